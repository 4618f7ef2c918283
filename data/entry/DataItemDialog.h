#pragma once
// The data-field picker ("数据源列表") as a headless controller, and the
// catalogue it lists: the label's own fields as the group "默认", then in
// local mode one group per JSON file of Files/DataFields, otherwise the groups
// of the web data service's GetDataFields reply.

#include <string>
#include <vector>

#include "core/DataField.h"
#include "data/entry/DataService.h"
#include "data/entry/WebCall.h"
#include "platform/dialogs/DialogService.h"

namespace tarnok {

// Control ids of the picker (dialog 14041).
enum DataItemControl : int {
    kDataItemTabs = 15290,
    kDataItemList = 15291,
    kDataItemSearch = 15292,
    kDataItemSearchButton = 15293,
};

// The catalogue folder of the program: <program folder>/Files/DataFields.
std::string DataFieldCatalogueFolder();

// One group per "*.json" file of folder (not sub-folders), in directory order, named by the file
// name without its last five characters. Entries need a non-empty string "name" and a string
// "desc"; a file without such an entry adds no group. Groups are appended to out.
void LoadDataFieldCatalogue(const std::string& folder, DataFieldGroupList& out);

// The groups of a GetDataFields reply, appended to out, with the picker's messages for a reply
// that is empty, unreadable or refused. Items or entries that are not objects stop the reading
// with "JSON解析异常！" (groups read so far stay); entries without a non-empty string "FName"
// are skipped, a description that is not a string reads as empty.
void ReadDataFieldReply(const std::string& reply, DataFieldGroupList& out, DialogService& prompter);

class DataItemController {
public:
    // labelFields may be null; catalogueFolder is used in local mode, service otherwise.
    DataItemController(bool localMode, const DataFieldList* labelFields, std::u16string currentName,
                       std::string catalogueFolder, DataService* service, DialogService& prompter,
                       WaitRunner wait = RunWithoutWaitDialog);

    // Builds the groups (local files, or the web call behind the wait dialog) and fills tab 0.
    void Open();
    // One tab text per group, or the single tab "默认" when there is no group.
    std::vector<std::u16string> TabTexts() const;
    const DataFieldGroupList& Groups() const { return groups_; }

    // The rows of the list: (name, description), sorted by name.
    struct Row {
        std::u16string name, description;
    };
    // Fills the list with the tab's fields whose name or description contains filter
    // (case-sensitive; an empty filter takes all). A negative tab empties the list.
    void Fill(int tab, const std::u16string& filter = u"");
    const std::vector<Row>& Rows() const { return rows_; }
    int CurrentTab() const { return tab_; }
    std::u16string searchText;
    void Search() { Fill(tab_, searchText); }

    // OK: false after "请选择一个字段！" when selection is no row.
    bool Ok(int selection);
    const std::u16string& ChosenName() const { return name_; }

private:
    void AddLabelGroup();

    bool localMode_;
    const DataFieldList* labelFields_;
    std::u16string name_;
    std::string folder_;
    DataService* service_;
    DialogService& prompter_;
    WaitRunner wait_;
    DataFieldGroupList groups_;
    std::vector<Row> rows_;
    int tab_ = -1;
};

}  // namespace tarnok

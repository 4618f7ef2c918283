#pragma once
// The page list's model without its window: the label to print and what its
// elements bind (keys, form inputs, serial numbers, format rules), the pages
// built from print rows, and the serial numbers written into them. The print
// dialog's page list holds one and draws its items; the print run walks them.

#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "labelfile/VMQFormat.h"
#include "printing/FormInput.h"
#include "printing/PrintRows.h"

namespace tarnok {

class DBFlowHelper;
class PrintHost;

// Status texts of loading.
inline constexpr const char16_t* kRowsBadFormat = u"打印数据格式不正确！";
inline constexpr const char16_t* kRowsEmpty = u"打印数据不能为空！";
inline constexpr const char16_t* kRowsLoadFault = u"打印数据加载异常！";
inline constexpr const char16_t* kRowsLoaded = u"打印数据加载成功！";

// What the label's text, 1-D and 2-D elements bind, in element order.
struct LabelBindings {
    struct Format {
        int formatType = 0;
        std::u16string text;
    };
    struct Input {
        std::u16string field;
        FormInput definition;
    };

    std::u16string labelId;
    int columns = 1;  // each at least 1
    int rows = 1;
    std::vector<std::u16string> keyFields;
    std::vector<Input> inputs;
    std::set<std::u16string> serialFactors;                // definition ids
    std::map<std::u16string, std::u16string> fieldSerial;  // field -> definition id (first wins)
    std::map<std::u16string, Format> fieldFormats;         // field -> rule (first wins)

    bool MultiLabel() const { return columns > 1 || rows > 1; }
    // The reader bounds the sheet (vmq::kMaxSheetCells), so the count fits an int.
    int CellsPerSheet() const {
        return static_cast<int>(std::min(vmq::SheetCells(columns, rows), vmq::kMaxSheetCells));
    }
    void Clear() { *this = LabelBindings(); }
};

class PrintPageList {
public:
    // Most records one load may expand to (rows x serial copies): beyond it the load is refused.
    static constexpr int kMaxLoadedRecords = 100000;
    // Most memory the records of one load may take once expanded (each copy of a record is a
    // whole copy), estimated from their values: beyond it the load is refused as well. The most
    // records a load may hold still load at about fifty short members each.
    static constexpr size_t kMaxLoadedBytes = size_t{512} << 20;
    // ParsePrintData result for a load beyond either cap.
    static constexpr int kTooManyRecords = -5;

    explicit PrintPageList(PrintHost* host = nullptr);
    virtual ~PrintPageList();
    PrintPageList(const PrintPageList&) = delete;
    PrintPageList& operator=(const PrintPageList&) = delete;

    void SetHost(PrintHost* host) { host_ = host; }
    // The serial-number store; null (the default) takes DBFlowHelper::GetInstance().
    void SetFlowStore(DBFlowHelper* store) { flowStore_ = store; }
    DBFlowHelper* FlowStore() const;

    // Keeps a copy of the label and analyses its bindings: 0, or -1 (nothing kept) when the bytes
    // are not a label.
    int LoadLabel(const uint8_t* bytes, size_t length);
    void Reset();
    void ClearItems();

    // The dialog's serial copies (1..10000).
    void SetSerialCopies(int n);
    int SerialCopies() const { return serialCopies_; }
    // Whether the records of a multi-label paper are grouped into sheets (the default); off, every
    // record is a page of its own.
    void SetGroupSheets(bool on) { groupSheets_ = on; }
    bool GroupsSheets() const { return groupSheets_ && bindings_.MultiLabel(); }

    // Loads print rows: 0; -1 not JSON (or a fault while loading), -2 root neither array nor null,
    // -3 no element, -4 no record left, kTooManyRecords. The status texts go to the host.
    int ParsePrintData(const char* utf8, int length);
    // The same from rows already read (a query's records), without a round trip through text; the
    // table stays as it is.
    int LoadPrintRows(const RecordTable& rows);
    // Replaces the pages by pages built from the records, with previewed serial numbers.
    void LoadRecords(Json::Value& records);
    // Takes the page's serial numbers for good and writes them into it. 0, or a negative code with
    // message: the page must then not be printed (its numbers would be previews).
    int FillSerialNumbers(PrintItem& item, std::u16string& message);
    // The same on the page already expanded (item.Page()), which is written back into the item.
    int FillSerialNumbers(PrintItem& item, Json::Value& page, std::u16string& message);

    // Form inputs of the page list.
    void FillFormInputMap(int itemIndex, int subIndex, FormInputMap* out) const;
    bool ApplyFormInputMap(int itemIndex, int subIndex, FormInputMap* in);
    void FillFormInputMapArray(int itemIndex, FormInputMapArray* out) const;
    void FillAllFormInputs(FormInputMapArray* out) const;
    bool ApplyFormInputMapArray(FormInputMapArray* in);

    void GetSerialFactorFields(const std::u16string& id, std::vector<std::u16string>& out) const;

    bool IsLoaded() const { return loaded_; }
    const LabelBindings& Bindings() const { return bindings_; }
    const std::u16string& LabelId() const { return bindings_.labelId; }
    bool HasKeyFields() const { return !bindings_.keyFields.empty(); }
    bool HasFormInputs() const { return !bindings_.inputs.empty(); }
    bool UsesSerialNumbers() const { return !bindings_.serialFactors.empty(); }
    const std::vector<uint8_t>& LabelBytes() const { return labelBytes_; }
    // Held by value: a list may hold 100,000 pages, and a pointer and an allocation each would add
    // about a third to what a page takes.
    std::vector<PrintItem>& Items() { return items_; }
    const std::vector<PrintItem>& Items() const { return items_; }
    size_t ItemCount() const { return items_.size(); }

private:
    int Fail(int code, const char16_t* text);
    void SetStatus(const std::u16string& text);
    void FillInputs(const Json::Value& page, int subIndex, FormInputMap* out) const;
    int ApplyInputs(PrintItem& item, int subIndex, const FormInputMap& in);
    void LoadDone();
    // The pages of records given one at a time by a source (text or values).
    template <class Records>
    int BuildPages(Records& records);
    class PageBuilder;

    PrintHost* host_ = nullptr;
    DBFlowHelper* flowStore_ = nullptr;
    bool loaded_ = false;
    LabelBindings bindings_;
    std::vector<uint8_t> labelBytes_;
    std::vector<PrintItem> items_;
    int serialCopies_ = 1;
    bool groupSheets_ = true;
};

}  // namespace tarnok

/*
 * Builds the data-field picker's catalogue and drives its list without any window. Open fills
 * groups_ with the label's own fields and then either the *.json files of a folder or the groups
 * of a web GetDataFields reply, read by ReadDataFieldReply. Fill turns one group into filtered,
 * name-sorted rows_, and Ok copies the chosen row's name into name_. Open must run before Fill and
 * Ok, because rows_ exist only after a Fill and Ok reads rows_ by index.
 */
#include "data/entry/DataItemDialog.h"

#include <dirent.h>
#include <json/reader.h>
#include <json/value.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/TextHelpers.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace tarnok {

namespace {

// The reader's error text is dropped, so callers learn only whether parsing succeeded.
bool ParseJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

// A name must have at least one character before the suffix, so a file named exactly ".json" (size
// 5) is rejected. The suffix is lower-cased before comparing, so "A.JSON" also passes.
bool EndsWithJson(const std::string& name) {
    if (name.size() <= 5) return false;
    std::string ext = name.substr(name.size() - 5);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".json";
}

// Reads the whole file as bytes and expects a top-level JSON array. The group takes the file name
// minus its last five characters, so "Goods.json" becomes "Goods". EndsWithJson has already made
// sure those five characters are the extension. Returns null when the file cannot be opened, is
// not an array, or yields no field.
std::unique_ptr<DataFieldGroup> ReadCatalogueFile(const std::string& path, const std::string& fileName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value root;
    if (!ParseJson(text.str(), root) || !root.isArray()) return nullptr;
    auto group = std::make_unique<DataFieldGroup>();
    group->name = Utf8StringToWide(fileName.substr(0, fileName.size() - 5));
    for (const Json::Value& entry : root) {
        // A bad entry is skipped without a message and does not stop the rest of the file.
        if (!entry.isObject() || !entry["name"].isString() || !entry["desc"].isString()) continue;
        const std::string name = entry["name"].asString();
        if (name.empty()) continue;
        group->fields.push_back(std::make_unique<DataField>(
            DataField{Utf8StringToWide(name), Utf8StringToWide(entry["desc"].asString())}));
    }
    // An array with no usable entry adds no tab, rather than an empty one.
    if (group->fields.empty()) return nullptr;
    return group;
}

}  // namespace

std::string DataFieldCatalogueFolder() { return win::JoinPath(win::GetProgramFolder(), "Files/DataFields"); }

// Tabs keep readdir order, so their order depends on the file system. An unreadable folder adds
// nothing and shows no message.
void LoadDataFieldCatalogue(const std::string& folder, DataFieldGroupList& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (!EndsWithJson(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        // stat follows the name, so a directory called "x.json" is skipped rather than opened.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (auto group = ReadCatalogueFile(path, name)) out.push_back(std::move(group));
    }
    closedir(dir);
}

// Each failure path shows one message and returns. Groups already appended before the failure stay
// in out.
void ReadDataFieldReply(const std::string& reply, DataFieldGroupList& out, DialogService& prompter) {
    if (reply.empty()) {
        prompter.MessageBox(u"获取数据字段列表失败！");
        return;
    }
    Json::Value root;
    if (!ParseJson(reply, root) || !root.isObject() || !root.isMember("ret")) {
        prompter.MessageBox(u"JSON格式不正确！");
        return;
    }
    // A ret that is non-zero, or not an integer, shows the server's msg when it is a string, and
    // otherwise the generic failure text.
    if (!root["ret"].isInt() || root["ret"].asInt() != 0) {
        std::u16string msg;
        prompter.MessageBox(GetJsonStringMember(root, "msg", msg) ? msg : u"获取数据字段列表失败！");
        return;
    }
    const Json::Value& data = root["data"];
    // A missing or non-array data counts as an empty catalogue and shows no message.
    if (!data.isArray()) return;
    for (const Json::Value& item : data) {
        if (!item.isObject()) {
            prompter.MessageBox(u"JSON解析异常！");
            return;
        }
        auto group = std::make_unique<DataFieldGroup>();
        GetJsonStringMember(item, "FName", group->name);
        const Json::Value& fields = item["FFields"];
        if (fields.isArray()) {
            for (const Json::Value& entry : fields) {
                if (!entry.isObject()) {
                    // The partly read group is appended before stopping, so fields read ahead of
                    // the bad entry stay visible.
                    out.push_back(std::move(group));
                    prompter.MessageBox(u"JSON解析异常！");
                    return;
                }
                auto field = std::make_unique<DataField>();
                // A missing FDesc leaves the description empty, because GetJsonStringMember clears
                // its output.
                if (!GetJsonStringMember(entry, "FName", field->name) || field->name.empty()) continue;
                GetJsonStringMember(entry, "FDesc", field->description);
                group->fields.push_back(std::move(field));
            }
        }
        out.push_back(std::move(group));
    }
}

// labelFields is only borrowed. It is dereferenced during Open, so it must outlive that call.
DataItemController::DataItemController(bool localMode, const DataFieldList* labelFields,
                                       std::u16string currentName, std::string catalogueFolder,
                                       DataService* service, DialogService& prompter, WaitRunner wait)
    : localMode_(localMode),
      labelFields_(labelFields),
      name_(std::move(currentName)),
      folder_(std::move(catalogueFolder)),
      service_(service),
      prompter_(prompter),
      wait_(std::move(wait)) {}

// Copies each non-null field, so groups_ owns its own DataField objects. The label group always
// comes first when present.
void DataItemController::AddLabelGroup() {
    if (!labelFields_ || labelFields_->empty()) return;
    auto group = std::make_unique<DataFieldGroup>();
    group->name = u"默认";
    for (const auto& f : *labelFields_)
        if (f) group->fields.push_back(std::make_unique<DataField>(*f));
    groups_.push_back(std::move(group));
}

// Clearing first lets Open run again. In web mode with no service it returns before Fill, leaving
// tab_ unchanged and rows_ empty.
void DataItemController::Open() {
    groups_.clear();
    rows_.clear();
    if (localMode_) {
        AddLabelGroup();
        LoadDataFieldCatalogue(folder_, groups_);
    } else {
        if (!service_) return;
        WebCallResult result;
        const bool finished = RunWebCall(
            wait_, u"正在获取数据字段列表...", u"加载数据字段列表失败：网络异常！", service_,
            [service = service_](std::string& reply) { return service->GetDataFields(reply); }, result);
        AddLabelGroup();
        // A wait given up leaves only the label's own group.
        if (finished && result.rc != 0)
            prompter_.MessageBox(result.error);
        else if (finished)
            ReadDataFieldReply(result.reply, groups_, prompter_);
    }
    // Fill(-1) empties the rows without touching tab_. tab_ is therefore set to 0 here to match
    // the single 默认 tab that TabTexts shows.
    Fill(groups_.empty() ? -1 : 0);
    if (groups_.empty()) tab_ = 0;
}

std::vector<std::u16string> DataItemController::TabTexts() const {
    std::vector<std::u16string> tabs;
    for (const auto& g : groups_) tabs.push_back(g->name);
    if (tabs.empty()) tabs.push_back(u"默认");
    return tabs;
}

// tab_ is stored even when tab is past the last group, so Search keeps that index and the rows
// stay empty. The match is a plain substring search on UTF-16 text. Sorting is stable: fields B,
// A, B2 show as A, B, B2, and equal names keep catalogue order.
void DataItemController::Fill(int tab, const std::u16string& filter) {
    rows_.clear();
    if (tab < 0) return;
    tab_ = tab;
    if (tab >= static_cast<int>(groups_.size())) return;
    for (const auto& f : groups_[static_cast<size_t>(tab)]->fields) {
        if (filter.empty() || f->name.find(filter) != std::u16string::npos ||
            f->description.find(filter) != std::u16string::npos)
            rows_.push_back({f->name, f->description});
    }
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
}

// selection indexes rows_ as last filled, so it must come from the list as shown now. On failure
// name_ keeps its previous value.
bool DataItemController::Ok(int selection) {
    if (selection < 0 || selection >= static_cast<int>(rows_.size())) {
        prompter_.MessageBox(u"请选择一个字段！");
        return false;
    }
    name_ = rows_[static_cast<size_t>(selection)].name;
    return true;
}

}  // namespace tarnok

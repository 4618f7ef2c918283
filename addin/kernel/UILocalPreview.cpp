/*
 * Implements the add-in's preview-mode print kernel. Init builds the screen over a page view that
 * shares the serial-number store, and it reads the saved option settings. After that the caller
 * must load a label, then rows: text in UTF-8 or UTF-16, manual entry, or a database query. The
 * last text that parsed is kept in currentData_, so a change of serial copies parses it again. A
 * print click runs the whole PrintRun on this thread, with this object as its PrintHost. A run
 * that finishes or stops leaves the result JSON for GetPrintResult and posts the run-ended and
 * close requests to the host. pageView_ stays null until Init succeeds, and every loader answers
 * -1 before then.
 */
#include "addin/kernel/UILocalPreview.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "addin/kernel/KernelMessages.h"
#include "core/TextHelpers.h"
#include "data/VariantToText.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/DialogService.h"
#include "printing/CIniFile.h"
#include "printing/DBFlowHelper.h"
#include "printing/ProgramIni.h"
#include "printing/UIBasePrint.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"
#include "ui/UINumericUpDown.h"

namespace tarnok {

using namespace preview;

namespace {

// Shown by the data loaders when pageView_ is null, that is, when no successful Init has built the
// screen.
constexpr const char16_t* kNotPrintMode = u"该函数只能在打印模式调用！";
constexpr const char16_t* kNoLabelForData = u"加载标签数据失败：标签版本不存在！";
constexpr const char16_t* kNoData = u"加载标签数据失败：打印数据不能为空！";

}  // namespace

// "total" counts the statuses, while "failture" is whatever count the caller passes. For example,
// statuses {0, -3} with failed 1 give total 2, failture 1, and the items {index 0, ret 0} and
// {index 1, ret -3}.
std::string PrintResultJson(const std::vector<int>& statuses, int failed) {
    Json::Value result(Json::objectValue);
    result["total"] = static_cast<int>(statuses.size());
    result["failture"] = failed;  // the spelling hosts read
    Json::Value& items = result["items"] = Json::Value(Json::arrayValue);
    for (size_t i = 0; i < statuses.size(); ++i) {
        Json::Value item(Json::objectValue);
        item["index"] = Json::UInt(i);
        item["ret"] = statuses[i];
        items.append(std::move(item));
    }
    return Json::StyledWriter().write(result);
}

UILocalPreview::UILocalPreview(AddinFolders folders) : UILocalExample(kModePreview, std::move(folders)) {}

UILocalPreview::~UILocalPreview() {
    // The page view points at the serial store and at this host: the tree goes first.
    DestroyTree();
}

bool UILocalPreview::Init(LocalHostWindow* host) {
    // If the base Init fails, nothing below runs and pageView_ stays null, so every loader and
    // RunPrint refuse.
    if (!UILocalExample::Init(host)) return false;
    RegisterPrintingResources();
    // The store must exist before BuildScreen, because BuildScreen hands its pointer to the page
    // list.
    flowStore_ = std::make_unique<DBFlowHelper>(Folders().flowDbPath);
    BuildScreen();
    // Runs after BuildScreen, because it writes into the option controls and the page view that
    // BuildScreen just created.
    ReadOptionSettings(CIniFile(Folders().settingsPath), options_, pageView_);
    Manager()->LayoutRoot();
    return true;
}

void UILocalPreview::BuildScreen() {
    // The one data button is read back as dataButtons[0]. The target chooser exists only if
    // SetDialogs was called before Init with dialogs that offer one.
    PrintScreenSpec spec{
        .editAllId = kLocalEditAll,
        .printId = kLocalPrint,
        .closeId = kLocalClose,
        .dataButtons = {{.id = kLocalManualData,
                         .x = 20,
                         .y = 80,
                         .w = 100,
                         .h = 27,
                         .normal = 13449,
                         .pressed = 13450}},
        .totalHeight = 12,
        .statusWidth = 280,
        .statusHeight = 18,
        .targetChooser = dialogs_ && dialogs_->HasTargetChooser(),
    };
    PrintScreen screen = BuildPrintScreen(Root(), Manager(), spec, this, this, this, this, this);
    pageView_ = screen.pageList;
    SetPageList(pageView_);
    pageView_->Pages().SetFlowStore(flowStore_.get());
    totalLabel_ = screen.total;
    statusLabel_ = screen.status;
    // Assigned directly rather than through SetStatus, so the status label itself is not written
    // here.
    statusText_ = kStatusLogin;
    manualDataButton_ = screen.dataButtons[0];
    editAllButton_ = screen.editAll;
    printButton_ = screen.print;
    options_ = screen.options;
}

void UILocalPreview::Destroy(int flags) {
    // Dropping the kept rows stops a later serial-copies change from parsing data from before the
    // destroy.
    currentData_.clear();
    UILocalExample::Destroy(flags);
}

UIControl* UILocalPreview::FindControl(int id) const { return preview::FindControl(Root(), id); }

// ------------------------------------------------------------------ status

const char16_t* UILocalPreview::GetStatusText() { return statusText_.c_str(); }

void UILocalPreview::SetStatusText(const char16_t* text) { SetStatus(text ? text : u""); }

// statusText_ is kept even without a label, because ParsePrintData compares it with kRowsLoadFault
// to pick its result.
void UILocalPreview::SetStatus(const std::u16string& text) {
    statusText_ = text;
    if (statusLabel_) statusLabel_->SetText(text.c_str());  // repaints when the text changed
}

void UILocalPreview::Alert(const char16_t* text) {
    // Without a host or a dialog service the alert is dropped. It does not fall back to the status
    // line as the base Alert does.
    DialogService* dialogs = Host() ? Host()->Dialogs() : nullptr;
    if (dialogs) dialogs->MessageBox(text ? text : u"", MsgButtons::Ok);
}

void UILocalPreview::SetTotalText(const std::u16string& text) {
    if (totalLabel_) {
        totalLabel_->SetText(text.c_str());
        totalLabel_->Invalidate();
    }
}

void UILocalPreview::EnablePrint(bool enabled) {
    if (printButton_) {
        printButton_->SetEnabled(enabled);
        printButton_->Invalidate();
    }
}

void UILocalPreview::EnableControls(bool enabled) {
    if (Root()) {
        Root()->SetEnabled(enabled);
        Root()->Invalidate();
    }
}

void UILocalPreview::ShowMessage(const std::u16string& text) { Alert(text.c_str()); }

// Without a host this returns true at once and pumps nothing.
bool UILocalPreview::PumpMessagesFor(unsigned ms) { return Host() ? Host()->PumpMessagesFor(ms) : true; }

// ------------------------------------------------------------------ loading

int UILocalPreview::LoadLabelBytes(const char16_t* path, const uint8_t* bytes, size_t length,
                                   int showManualDataButton) {
    if (!pageView_) return -1;
    // The kept rows go whatever the outcome, so they are never parsed again against a different
    // label.
    currentData_.clear();
    const int rc = pageView_->LoadLabel(bytes, length);
    // Print stays disabled after any label load. Of the loaders here, only the database loader
    // turns it back on.
    EnablePrint(false);
    // On failure the page view's code is returned unchanged and labelPath_ is emptied.
    if (rc != 0) {
        labelPath_.clear();
        SetStatus(kLabelLoadFailed);
        return rc;
    }
    labelPath_ = path ? path : u"";
    const PrintPageList& pages = pageView_->Pages();
    // These lines rely on BuildScreen having set the buttons and option controls. The key-field
    // options show only when the label has key fields.
    editAllButton_->SetVisible(pages.HasFormInputs() && dialogs_ && dialogs_->HasRecordForms());
    options_.uniqueKey->SetVisible(pages.HasKeyFields());
    options_.keyOption->SetVisible(pages.HasKeyFields());
    SetStatus(kLabelLoaded);
    // LoadLabelFile passes 0, so only a host calling LoadLabelBytes directly with a nonzero flag
    // can show this button.
    manualDataButton_->SetVisible(showManualDataButton != 0 && dialogs_ && dialogs_->HasDataEntry());
    SetTotalText(kTotalUnknown);
    // Re-enables the root that LoadLabelFile disabled before reading.
    Root()->SetEnabled(true);
    Manager()->LayoutRoot();
    pageView_->ItemsChanged();
    return 0;
}

int UILocalPreview::LoadLabelFile(const char16_t* path) {
    if (!path || !*path) {
        SetStatus(u"加载标签失败：标签版本不存在！");
        return -1;
    }
    SetStatus(u"正在加载标签...");
    // The read failures below return with the root still disabled. Only a successful
    // LoadLabelBytes enables it again.
    if (Root()) Root()->SetEnabled(false);
    std::ifstream in(WideStringToUtf8(path), std::ios::binary);
    if (!in) {
        SetStatus(u"标签模板读取出错！");
        return -1;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An empty file gets its own status text, distinct from the read-error text.
    if (size == 0) {
        SetStatus(u"标签模板内容为空！");
        return -1;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // tellg returns -1 when the position cannot be read, so a negative size counts as a read
    // error.
    if (size < 0 || bytes.empty()) {
        SetStatus(u"标签模板读取出错！");
        return -1;
    }
    return LoadLabelBytes(path, bytes.data(), bytes.size(), 0);
}

int UILocalPreview::ParsePrintData(const char* utf8, int length, int flag) {
    if (!pageView_) return -1;
    PrintPageList& pages = pageView_->Pages();
    // A serial-copies spinner at 0 or below still parses with 1 copy. A nonzero flag groups the
    // sheets.
    pages.SetSerialCopies(std::max(1, options_.serialCopies->GetValue()));
    pages.SetGroupSheets(flag != 0);
    const int rc = pages.ParsePrintData(utf8, length);
    pageView_->ItemsChanged();
    // Example: a page-list result of -3 becomes -103. A result of -1 becomes -106 if the status
    // text equals kRowsLoadFault after the parse, else -101. The record cap maps to kLoadTooMany
    // (-105).
    switch (rc) {
        case 0:
            return 0;
        case -1:
            return statusText_ == kRowsLoadFault ? -106 : -101;
        case PrintPageList::kTooManyRecords:
            return kLoadTooMany;
        default:
            return -100 + rc;  // -2 .. -4 -> -102 .. -104
    }
}

// The checks run in order, so the result is -1 with no screen, -2 with no label, and -3 for null
// or non-positive length.
int UILocalPreview::LoadPrintData(const char* utf8, int length, int flag) {
    if (!pageView_) {
        SetStatus(kNotPrintMode);
        return -1;
    }
    if (!pageView_->Pages().IsLoaded()) {
        SetStatus(kNoLabelForData);
        return -2;
    }
    if (!utf8 || length <= 0) {
        SetStatus(kNoData);
        return -3;
    }
    const int rc = ParsePrintData(utf8, length, flag);
    // The pointer test skips copying when the caller passed currentData_'s own buffer, as
    // OnValueChanged does.
    if (rc == 0 && utf8 != currentData_.data()) currentData_.assign(utf8, static_cast<size_t>(length));
    return rc;
}

int UILocalPreview::LoadPrintDataText(const char16_t* text, int flag) {
    if (!pageView_) {
        SetStatus(kNotPrintMode);
        return -1;
    }
    if (!pageView_->Pages().IsLoaded()) {
        SetStatus(kNoLabelForData);
        return -2;
    }
    if (!text || !*text) {
        SetStatus(kNoData);
        return -3;
    }
    std::string utf8 = WideCStrToUtf8(text);
    const int rc = ParsePrintData(utf8.data(), static_cast<int>(utf8.size()), flag);
    // The UTF-8 form is what gets kept, so a serial-copies change parses it again without
    // converting.
    if (rc == 0) currentData_ = std::move(utf8);
    return rc;
}

// The flag is ignored. Every failure answers -1 except the row cap, which answers kLoadTooMany.
int UILocalPreview::LoadPrintDataFromDatabase(const char16_t* connection, const char16_t* sql, int) {
    if (!pageView_) {
        SetStatus(kNotPrintMode);
        return -1;
    }
    if (!pageView_->Pages().IsLoaded()) {
        SetStatus(u"标签版本不存在！");
        return -1;
    }
    if (!connection || !*connection) {
        SetStatus(u"数据库连接字符串不能为空！");
        return -1;
    }
    if (!sql || !*sql) {
        SetStatus(u"SQL语句不能为空！");
        return -1;
    }
    db::Connection db;
    db::Error error;
    if (!db.Open(WideStringToUtf8(connection), error)) {
        SetStatus(u"打印数据加载失败：数据库连接失败！");
        return -1;
    }
    std::unique_ptr<db::Recordset> rows = db.Execute(WideStringToUtf8(sql), {}, error);
    if (!rows) {
        SetStatus(u"打印数据加载失败：" + Utf8StringToWide(error.description));
        return -1;
    }
    if (rows->IsEOF()) {
        SetStatus(u"打印数据加载失败：查询结果集为空！");
        return -1;
    }
    const int fields = rows->FieldCount();
    // No fields fails with -1 and leaves the status text as it was.
    if (fields <= 0) return -1;
    std::vector<std::string> names;
    for (int i = 0; i < fields; ++i) names.push_back(rows->FieldName(i));

    // Read whole before the pages go, so that a failure part way leaves the previous pages.
    std::vector<Json::Value> records;
    while (!rows->IsEOF()) {
        Json::Value record(Json::objectValue);
        for (int i = 0; i < fields; ++i) {
            db::Variant value;
            std::string text;
            if (!rows->GetValue(i, value, error)) {
                SetStatus(u"打印数据加载失败：" + Utf8StringToWide(error.description));
                return -1;
            }
            VariantToUtf8(value, text);
            // Every value is stored as text under its field name. A repeated field name keeps only
            // the last column's value in the record.
            record[names[static_cast<size_t>(i)]] = text;
        }
        records.push_back(std::move(record));
        // The check runs after the push, so with a cap of N, row N+1 fails and at most N rows ever
        // load. The pages are untouched on every failure.
        if (records.size() > static_cast<size_t>(PrintPageList::kMaxLoadedRecords)) {
            SetStatus(Utf8StringToWide("打印数据过多：最多" +
                                       std::to_string(PrintPageList::kMaxLoadedRecords) + "张标签！"));
            return kLoadTooMany;
        }
        if (!rows->MoveNext(error)) {
            SetStatus(u"打印数据加载失败：" + Utf8StringToWide(error.description));
            return -1;
        }
    }
    PrintPageList& pages = pageView_->Pages();
    // Only here are the old items replaced, and only after every row has been read.
    pages.ClearItems();
    for (const Json::Value& record : records) pages.Items().emplace_back().SetPage(record);
    // Database rows are not kept as text, so a later serial-copies change does not parse old text
    // over them.
    currentData_.clear();
    SetTotalText(u"总计：" + Utf8StringToWide(std::to_string(pages.ItemCount())) + u" 张标签");
    pageView_->ItemsChanged();
    EnablePrint(true);
    SetStatus(kRowsLoaded);
    return 0;
}

// ------------------------------------------------------------------ target and copies

std::u16string UILocalPreview::RunTarget() const {
    // A port chosen with SelectPrintPort wins over the PrintPort entry in the settings file.
    if (!selectedPort_.empty()) return selectedPort_;
    std::u16string port;
    CIniFile(Folders().settingsPath).GetString(kDefaultSection, u"PrintPort", port);
    return port;
}

int UILocalPreview::SelectPrintPort(const char16_t* name) {
    if (!name || !*name) return -1;
    std::vector<std::u16string> sections;
    CIniFile(Folders().settingsPath).GetSectionNames(sections);
    for (const std::u16string& section : sections) {
        // Empty section names are skipped, and the first section that SameIniName matches wins.
        if (section.empty() || !SameIniName(section, name)) continue;
        // The name shown and the target the next run prints to.
        selectedPort_ = section;
        // The label shows the name as the caller spelled it, while selectedPort_ keeps the
        // section's own spelling.
        options_.target->SetText(name);
        options_.target->Invalidate();
        return 0;
    }
    return -1;
}

int UILocalPreview::SetPrintCopies(int copies) {
    if (copies < 1) return -1;
    UINumericUpDown* spin = options_.copies;
    // A value outside the spinner's range leaves the spinner as it was, yet the call still returns
    // 0. Example: with a maximum of 999, passing 5000 keeps the old value and applies it again.
    if (copies >= spin->GetMinimum() && copies <= spin->GetMaximum()) spin->SetValue(copies);
    // Pushes the spinner's current value, at least 1, into the page view's copies.
    OnValueChanged(spin, spin->GetValue());
    return 0;
}

// ------------------------------------------------------------------ input

void UILocalPreview::OnClick(UIControl* sender) {
    switch (sender->GetId()) {
        case kLocalClose:
            // Closing is only requested: the host receives kWmCloseRequest and decides.
            if (Host()) Host()->PostMessage(kWmCloseRequest, 0, 0);
            break;
        case kLocalPrint:
            RunPrint();
            break;
        case kLocalEditAll:
            EditAllRecords(pageView_, dialogs_, DialogParent());
            break;
        case kLocalManualData:
            RunManualData();
            break;
        case kLocalChooseTarget:
            RunChooseTarget();
            break;
        default:
            break;
    }
}

void UILocalPreview::OnCheckChanged(UIControl* sender, bool checked) {
    if (sender == options_.defaultValues) pageView_->SetPrintDefaultValues(checked);
}

void UILocalPreview::OnValueChanged(UIControl* sender, int) {
    if (sender == options_.copies) {
        pageView_->SetCopies(std::max(1, options_.copies->GetValue()));
    } else if (sender == options_.serialCopies && !currentData_.empty()) {
        ParsePrintData(currentData_.data(), static_cast<int>(currentData_.size()), 1);
    }
}

void UILocalPreview::OnDataItemDbClick(UIControl*, int index) {
    EditPageRecords(pageView_, dialogs_, DialogParent(), index);
}

void UILocalPreview::RunManualData() {
    if (!dialogs_ || !dialogs_->HasDataEntry()) return;
    std::vector<std::u16string> fields;
    pageView_->GetBoundFieldNames(fields);
    std::string rows;
    if (!dialogs_->RunDataEntry(DialogParent(), fields, rows)) return;
    // The entered rows are kept only when they parse.
    if (ParsePrintData(rows.data(), static_cast<int>(rows.size()), 1) == 0) currentData_ = rows;
}

void UILocalPreview::RunChooseTarget() {
    if (!dialogs_ || !dialogs_->HasTargetChooser()) return;
    std::u16string chosen;
    // The chooser opens on the current run target.
    if (!dialogs_->RunTargetChooser(DialogParent(), RunTarget(), chosen)) return;
    // The dialog wrote PrintPort: it is the target now.
    selectedPort_.clear();
    options_.target->SetText(chosen.c_str());
    options_.target->Invalidate();
}

// ------------------------------------------------------------------ the run

void UILocalPreview::RunPrint() {
    // Guards against re-entry: a print click that arrives while the run pumps messages returns at
    // once.
    if (printing_ || !pageView_) return;
    printing_ = true;
    stopRequested_ = false;
    // The run page is cleared both before and after the run, so no stale page outlives it.
    ClearRunPage();
    PrintRunOptions options = RunOptionsOf(options_);
    options.settingsPath = Folders().settingsPath;
    options.logFolder = Folders().logsFolder;
    options.targetName = selectedPort_;
    options.keysBeforeSerials = true;
    options.requireLog = true;
    options.configureContext = configureContext_;
    PrintRun run(pageView_->Pages(), *this);
    lastRun_ = run.Run(options);
    printing_ = false;
    ClearRunPage();
    using End = PrintRunResult::End;
    // Only a finished or stopped run writes the result and tells the host that the run ended.
    if (lastRun_.end != End::Finished && lastRun_.end != End::Stopped) {
        // Refused, or quitting; a close the user asked for meanwhile still closes.
        if (stopRequested_ && lastRun_.end != End::Quit && Host()) Host()->PostMessage(kWmCloseRequest, 0, 0);
        return;
    }
    WriteResult();
    if (Host()) {
        Host()->PostMessage(kWmRunEnded, kRunEndedPrint, 0);
        // A close is requested after a stop, or when the run reports that the dialog should close.
        if (stopRequested_ || lastRun_.closeDialog) Host()->PostMessage(kWmCloseRequest, 0, 0);
    }
}

void UILocalPreview::WriteResult() {
    std::vector<int> statuses;
    // Statuses follow item order, so each "index" in the JSON is the item's position in the page
    // list.
    for (const PrintItem& item : pageView_->Pages().Items()) statuses.push_back(item.status);
    printResultJson_ = Utf8StringToWide(PrintResultJson(statuses, lastRun_.failed));
}

}  // namespace tarnok

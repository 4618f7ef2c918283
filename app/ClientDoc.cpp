/*
 * Carries one designer label from creation or opening through editing, saving, timed saves,
 * printing and closing. CQOVClientDoc registers itself with its canvas as every listener, mirrors
 * selection and data-source changes to the frame, and keeps the data-set binding (set name, field
 * mapping, field types) next to the label in its query scheme, keyed by the paper id. CQOVProDoc
 * adds reading files, library-aware saving, timed saves and the print dialog guard. Dialogs and
 * the clock come from the ShellContext given at construction; its frame and folders are checked
 * for null before each use.
 */
#include "app/ClientDoc.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/ClientData.h"
#include "core/DIconPath.h"
#include "core/DLine.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/TextHelpers.h"
#include "data/LabelDataBinding.h"
#include "labelfile/VMQCodec.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"
#include "printing/DBFlowHelper.h"
#include "printing/FlowNO.h"
#include "printing/ProgramIni.h"

using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

// Counts up once per new label for the whole run and never counts down, so closing a label does
// not reuse its number.
int CQOVClientDoc::NewLabelCounter = 0;

// A millisecond tick that can wrap around; callers compare ticks by unsigned subtraction.
uint32_t SystemClock::TickMs() { return win::GetTickCount(); }

void SystemClock::LocalTime(int& hour, int& minute, int& second) {
    time_t t = time(nullptr);
    tm local{};
    // localtime_r fills the caller's own tm rather than a shared static buffer.
    localtime_r(&t, &local);
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

namespace {

// Only the first "%s" is replaced; a pattern without one comes back unchanged.
std::u16string Format1(const char16_t* pattern, const std::u16string& arg) {
    std::u16string out(pattern);
    auto at = out.find(u"%s");
    if (at != std::u16string::npos) out.replace(at, 2, arg);
    return out;
}

// Widens byte by byte, which is only right for ASCII text such as snprintf and to_string output.
std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Both '/' and '\\' split the path, and empty parts are kept: "/a/b" gives "", "a", "b".
std::vector<std::u16string> SplitComponents(const std::u16string& path) {
    std::vector<std::u16string> parts;
    std::u16string cur;
    for (char16_t c : path) {
        if (c == u'/' || c == u'\\') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // The text after the last separator is always pushed, so "a/" ends with an empty component.
    parts.push_back(cur);
    return parts;
}

}  // namespace

bool ReplacePathComponents(const std::u16string& path, const std::u16string& oldText,
                           const std::u16string& newText, std::u16string& out) {
    out = path;
    if (oldText.empty()) return false;
    auto p = SplitComponents(path);
    auto o = SplitComponents(oldText);
    auto n = SplitComponents(newText);
    // Separators of oldText at its ends ("/a/" or "a/") do not count as components.
    while (o.size() > 1 && o.back().empty()) o.pop_back();
    while (n.size() > 1 && n.back().empty()) n.pop_back();
    std::vector<std::u16string> result;
    bool replaced = false;
    // Worked case: path "/lib/old/x.vmq", old "old", new "new" gives "", "lib", "new", "x.vmq",
    // joined as "/lib/new/x.vmq". After a match the scan resumes past it, so matches never
    // overlap.
    for (size_t i = 0; i < p.size();) {
        bool match = i + o.size() <= p.size();
        for (size_t k = 0; match && k < o.size(); ++k) match = p[i + k] == o[k];
        if (match) {
            result.insert(result.end(), n.begin(), n.end());
            i += o.size();
            replaced = true;
        } else {
            result.push_back(p[i++]);
        }
    }
    // With no match, out keeps the unchanged path set at the start.
    if (!replaced) return false;
    // The rebuilt path always uses '/', even where the input used '\\'.
    out.clear();
    for (size_t i = 0; i < result.size(); ++i) {
        if (i) out.push_back(u'/');
        out += result[i];
    }
    return true;
}

std::u16string FileTitleOf(const std::u16string& path) {
    auto slash = path.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind(u'.');
    // A leading dot is not taken as an extension, so ".hidden" stays whole.
    return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

// ---- CQOVClientDoc

CQOVClientDoc::CQOVClientDoc(const ShellContext& context) : canvas(&uiManager, 1), ctx_(context) {
    // The document receives the canvas's tool, selection, property and data-source events. The
    // canvas is built from uiManager, so uiManager must stay declared before canvas.
    canvas.listeners.tool = this;
    canvas.listeners.selection = this;
    canvas.listeners.properties = this;
    canvas.listeners.dataSource = this;
    uiManager.SetRoot(&canvas);
    canvas.SetVisible(false);
}

CQOVClientDoc::~CQOVClientDoc() {
    // Listeners are cleared first so the canvas cannot call back into this document while its
    // members are torn down.
    canvas.listeners = {};
    uiManager.SetRoot(nullptr);
}

bool CQOVClientDoc::OnNewDocument() {
    tarnok::DPaper params;
    if (!Dialogs().RunPaperWizard(localMode, params)) return false;
    ++NewLabelCounter;
    // The first new label gets the bare title and later ones a number, for example the third
    // becomes "<title> (3)".
    if (NewLabelCounter == 1) {
        labelTitle = docmsg::kNewLabelTitle;
    } else {
        labelTitle =
            std::u16string(docmsg::kNewLabelTitle) + u" (" + Ascii(std::to_string(NewLabelCounter)) + u")";
    }
    fieldMapping.clear();
    canvas.NewLabel(params);
    canvas.SetVisible(true);
    // Called with no selection, this fills the frame's property pane with the paper's properties.
    OnSelectItemsChanged(&canvas, 0);
    // The auto-save interval starts counting from the moment the label is created.
    lastSaveTick = Now();
    title = labelTitle;
    return true;
}

uint32_t CQOVClientDoc::AutoSaveIntervalMs() const {
    // A setting below 1 minute counts as 1, so the interval is never zero: 0 gives 60000 ms and 5
    // gives 300000 ms.
    int minutes = tarnok::AutoSaveMinutes < 1 ? 1 : tarnok::AutoSaveMinutes;
    return static_cast<uint32_t>(minutes) * 60000u;
}

bool CQOVClientDoc::IsAutoSaveDue() {
    if (tarnok::AutoSaveEnabled == 0) return false;
    uint32_t now = Now();
    // Unsigned subtraction keeps the elapsed time right across a tick wraparound.
    if (now - lastSaveTick < AutoSaveIntervalMs()) return false;
    if (IsModified()) return true;
    // An unchanged label restarts the interval, so the next save comes a full interval after the
    // label changes.
    lastSaveTick = now;
    return false;
}

bool CQOVClientDoc::OnCloseDocument() {
    // The data binding is saved with the label: a changed one asks too.
    return File().MayClose([this] { return Save() != 0; }, bindingChanged_);
}

void CQOVClientDoc::OnSaveAs() {
    // The copy keeps its own query scheme: the binding goes with it under its new id.
    std::u16string copyId;
    // The binding is written under the copy's id only when the copy was really saved.
    if (File().SaveCopy(title, copyId)) tarnok::SaveQueryScheme(copyId, Binding(), Dialogs());
}

bool CQOVClientDoc::BuildPrintJob(tarnok::PrintJob& job) {
    std::vector<uint8_t> bytes;
    if (!File().Encode(bytes)) return false;
    job.labelBytes = std::move(bytes);
    // Mode 1 with the label's file path as key; callers add the print data themselves.
    job.mode = 1;
    job.labelKey = canvas.filePath;
    return true;
}

void CQOVClientDoc::OnPrint() {
    // Printing needs a saved label, because its file path is the job's key.
    if (canvas.filePath.empty()) {
        Dialogs().MessageBox(docmsg::kSaveFirst);
        return;
    }
    tarnok::PrintJob job;
    if (!BuildPrintJob(job)) return;
    canvas.BuildPrintData(job.printData);
    ShowPrintPreview(1, &job);
}

bool CQOVClientDoc::PrintReceivedRows(const std::string& utf8Rows) {
    // Refused before any encoding work while a print dialog is already open.
    if (ctx_.printDialogOpen && *ctx_.printDialogOpen) return false;
    tarnok::PrintJob job;
    if (!BuildPrintJob(job)) return false;
    // Rows pass through the text helpers so that malformed UTF-8 never reaches the dialog.
    job.printData = WideStringToUtf8(Utf8StringToWide(utf8Rows));
    // Passing 0 keeps the query-scheme choice out of the dialog for rows handed in from outside.
    ShowPrintPreview(0, &job);
    return true;
}

void CQOVClientDoc::OnSamplePrint() {
    if (Dialogs().RunSamplePrint(canvas, title, localMode ? 0 : 1)) LogStatus(docmsg::kPrinted);
}

void CQOVClientDoc::LogStatus(const std::u16string& text) {
    // Without a frame there is no status bar, so nothing is logged.
    if (!ctx_.frame) return;
    int h = 0, m = 0, s = 0;
    ctx_.clock->LocalTime(h, m, s);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", h, m, s);
    // Status pane 2 shows, for example, "[09:05:07] " followed by the text.
    ctx_.frame->SetStatusText(2, Ascii(stamp) + text);
}

void CQOVClientDoc::SelectElementById(int elementId) {
    // An unknown id changes nothing: the selection, counts and property pane stay as they were.
    if (canvas.elements.find(elementId) == canvas.elements.end()) return;
    canvas.SelectById(elementId);
    canvas.CountSelection(&selectionCounts);
    OnPropetiesChanged(&canvas);
}

bool CQOVClientDoc::FollowRenamedPath(const std::u16string& oldText, const std::u16string& newText) {
    std::u16string renamed;
    if (!ReplacePathComponents(canvas.filePath, oldText, newText, renamed)) return false;
    // ReplacePathComponents joins with '/', so if no slash is found, npos + 1 is 0 and the whole
    // path is the name.
    std::u16string name = renamed.substr(renamed.find_last_of(u'/') + 1);
    // The renamed path must exist as a file and have a dot in its name, or the document keeps its
    // old path.
    if (!win::FileExists(WideStringToUtf8(renamed)) || name.find(u'.') == std::u16string::npos) return false;
    // The recent-file entry is looked up by the framework path if there is one, else by the canvas
    // path.
    std::u16string before = pathName.empty() ? canvas.filePath : pathName;
    labelTitle = FileTitleOf(renamed);
    canvas.SetFilePath(renamed.c_str());
    title = labelTitle;
    pathName = renamed;
    if (ctx_.frame) ctx_.frame->RenameRecentFile(before, renamed);
    return true;
}

// ---- listeners

void CQOVClientDoc::OnMouseMove(tarnok::UIControl*, tarnok::POINT* point) {
    // Subtracting the canvas origin and its view offset gives a point relative to the view, which
    // ViewPointToLabel then turns into label units.
    if (!ctx_.frame || !point) return;
    tarnok::POINT label{point->x - canvas.GetX() - canvas.viewRect.left,
                        point->y - canvas.GetY() - canvas.viewRect.top};
    canvas.ViewPointToLabel(&label);
    char text[64];
    // Label units are shown divided by 100 with two decimals, so 1234 shows as "12.34".
    std::snprintf(text, sizeof text, "[%.2f, %.2f]", label.x / 100.0, label.y / 100.0);
    ctx_.frame->SetStatusText(3, u"坐标：" + Ascii(text));
}

void CQOVClientDoc::OnCheckIndexChanged(tarnok::UIControl*, int index) { canvas.SetTool(index); }

void CQOVClientDoc::OnSelectItemsChanged(tarnok::UIControl*, int) {
    canvas.CountSelection(&selectionCounts);
    // With nothing selected the paper's properties are shown and the method returns early.
    if (selectionCounts.selected == 0) {
        if (ctx_.frame) ctx_.frame->ShowPaperProperties(canvas);
        return;
    }
    // Toolbar colours follow only a single selection; with several selected, only the property
    // pane is refreshed.
    if (selectionCounts.selected == 1 && ctx_.frame) {
        tarnok::DElement* e = canvas.FirstSelected();
        if (auto* line = dynamic_cast<tarnok::DLine*>(e)) {
            ctx_.frame->SetLineColorButton(line->color);
        } else if (auto* text = dynamic_cast<tarnok::DLabel*>(e)) {
            // The one point rule both ways: the size box shows what it sends back.
            int points = win::MulDiv(std::abs(text->font.lfHeight), 72, 2540);
            ctx_.frame->SetFontControls(std::u16string(text->font.lfFaceName), points, text->textColor,
                                        text->backgroundColor);
        } else if (auto* shape = dynamic_cast<tarnok::DShape*>(e)) {
            ctx_.frame->SetLineColorButton(shape->lineColor);
            ctx_.frame->SetFillColorButton(shape->fillColor);
        } else if (auto* table = dynamic_cast<tarnok::DTable*>(e)) {
            ctx_.frame->SetLineColorButton(table->lineColor);
            ctx_.frame->SetFillColorButton(table->fillColor);
        } else if (auto* icon = dynamic_cast<tarnok::DPath*>(e)) {
            ctx_.frame->SetFillColorButton(icon->fillColor);
        }
    }
    OnPropetiesChanged(&canvas);
}

void CQOVClientDoc::OnPropetiesChanged(tarnok::UIControl*) {
    if (!ctx_.frame) return;
    if (tarnok::DElement* e = canvas.FirstSelected()) {
        ctx_.frame->ShowElementProperties(canvas, e);
    } else {
        ctx_.frame->ShowPaperProperties(canvas);
    }
}

void CQOVClientDoc::OnDataSourceChanged(tarnok::UIControl*) {
    if (ctx_.folders) {
        // The shared binding list is rebuilt from scratch, so bindings of removed elements do not
        // remain.
        ctx_.folders->dataFields.clear();
        canvas.CollectDataBindings(ctx_.folders->dataFields);
    }
    if (ctx_.frame) ctx_.frame->RefreshDataFieldPane(dataSetName, fieldMapping, fieldTypes);
}

// ---- data-set binding

void CQOVClientDoc::SetFieldMapping(const std::u16string& elementName, const std::u16string& fieldName) {
    auto it = fieldMapping.find(elementName);
    // Setting the same field again does not mark the binding as changed.
    if (it != fieldMapping.end() && it->second == fieldName) return;
    fieldMapping[elementName] = fieldName;
    bindingChanged_ = true;
}

void CQOVClientDoc::SaveBinding() {
    // The flag clears when the scheme was written, or when there is no data set or no mapping to
    // keep.
    if (SaveQueryScheme() != 0 || dataSetName.empty() || fieldMapping.empty()) bindingChanged_ = false;
}

bool CQOVClientDoc::ChooseDataSet() {
    std::u16string name;
    std::map<std::u16string, int> types;
    if (!Dialogs().ChooseDataSet(name, types)) return false;
    fieldTypes = std::move(types);
    dataSetName = name;
    // A new data set invalidates the old mapping, so every element starts unbound.
    fieldMapping.clear();
    FillLabelFields();
    bindingChanged_ = true;
    if (ctx_.frame) ctx_.frame->RefreshDataFieldPane(dataSetName, fieldMapping, fieldTypes);
    return true;
}

void CQOVClientDoc::ClearDataSet() {
    // Only a clear that actually removes something marks the binding as changed.
    if (!dataSetName.empty() || !fieldMapping.empty()) bindingChanged_ = true;
    dataSetName.clear();
    fieldMapping.clear();
    fieldTypes.clear();
    FillLabelFields();
    if (ctx_.frame) ctx_.frame->RefreshDataFieldPane(dataSetName, fieldMapping, fieldTypes);
}

tarnok::LabelDataBinding CQOVClientDoc::Binding() const { return {dataSetName, fieldMapping, fieldTypes}; }

int CQOVClientDoc::DeleteQueryScheme() { return tarnok::DeleteQueryScheme(canvas.paper.id); }

int CQOVClientDoc::SaveQueryScheme() {
    return tarnok::SaveQueryScheme(canvas.paper.id, Binding(), Dialogs());
}

void CQOVClientDoc::LoadQueryScheme() {
    // The current binding is passed in as the starting value for LoadQueryScheme to overwrite from
    // the stored scheme.
    tarnok::LabelDataBinding binding = Binding();
    tarnok::LoadQueryScheme(canvas.paper.id, binding, Dialogs());
    dataSetName = std::move(binding.dataSetName);
    fieldMapping = std::move(binding.fieldMapping);
    fieldTypes = std::move(binding.fieldTypes);
    FillLabelFields();
}

void CQOVClientDoc::FillLabelFields() {
    canvas.dataFields.clear();
    // One empty field per data-set field, in the map's sorted key order; without a data set the
    // list stays empty.
    for (const auto& [field, type] : fieldTypes)
        canvas.dataFields.push_back(std::make_unique<tarnok::DataField>(tarnok::DataField{field, {}}));
}

// ---- CQOVProDoc

bool CQOVProDoc::OnOpenDocument(const std::u16string& path) {
    std::vector<uint8_t> bytes;
    // Reading stops at 256 MiB (268435456 bytes); a larger or unreadable file shows the read
    // error.
    if (!win::ReadWholeFile(WideStringToUtf8(path), bytes, 256u << 20)) {
        Dialogs().MessageBox(docmsg::kReadFailed);
        return false;
    }
    // A file from outside the library is taken without its path, so its first
    // save asks for a category and name and makes a library copy.
    std::u16string library = ctx_.folders ? ctx_.folders->UserLabelsFolder() + u"/" : std::u16string();
    // The library prefix ends in '/', so a sibling folder such as "UserLabels2" does not count as
    // inside the library.
    bool inLibrary = !library.empty() && path.compare(0, library.size(), library) == 0;
    std::u16string canvasPath = inLibrary ? path : std::u16string();
    if (!canvas.LoadLabel(canvasPath.c_str(), bytes.data(), bytes.size())) return false;
    labelTitle = FileTitleOf(path);
    canvas.SetVisible(true);
    OnSelectItemsChanged(&canvas, 0);
    lastSaveTick = Now();
    openedPath = path;
    pathName = path;
    title = labelTitle;
    if (ctx_.frame) ctx_.frame->AddRecentFile(path);

    tarnok::FlowBindingList flows;
    canvas.CollectFlowBindings(flows);
    if (!flows.empty()) {
        if (tarnok::DBFlowHelper* store = tarnok::DBFlowHelper::GetInstance()) {
            // The canvas lists each definition once, so each missing one is told once.
            tarnok::FlowBindingList applied;
            for (const auto& [id, name] : flows) {
                tarnok::FlowNO flow;
                std::u16string number;
                // A found definition supplies its next number. A missing one is reported and still
                // applied with an empty number.
                if (store->Get(id, flow)) {
                    std::list<std::u16string> numbers;
                    tarnok::GenerateFlowNumbers(1, flow, numbers);
                    if (!numbers.empty()) number = numbers.front();
                } else {
                    Dialogs().MessageBox(Format1(docmsg::kFlowMissing, name));
                }
                applied.emplace_back(id, number);
            }
            canvas.ApplyFlowDefinitions(applied);
        }
    }
    // The query scheme is keyed by the paper id, so it can only be loaded once the label is in the
    // canvas.
    LoadQueryScheme();
    return true;
}

int CQOVProDoc::Save() {
    using Saved = tarnok::library::LabelFileSession::Saved;
    SaveLabelChoice choice;
    const Saved saved = File().Save(
        [this](SaveLabelChoice& c) {
            return ctx_.folders && Dialogs().RunSaveLabelDialog(ctx_.folders->UserLabelsFolder(), c);
        },
        choice);
    // A cancelled or failed save changes nothing and reports 0.
    if (saved == Saved::No) return 0;
    if (saved == Saved::ToOwnFile) {
        LogStatus(docmsg::kSaved);
        lastSaveTick = Now();
        SaveBinding();
        return 1;
    }
    // A first save made a new library file, so the frame's label list and recent files follow the
    // new path.
    if (ctx_.frame) {
        ctx_.frame->RefreshMyLabels();
        ctx_.frame->ShowMyLabel(choice.filePath);
    }
    LogStatus(docmsg::kSaved);
    pathName = choice.filePath;
    if (ctx_.frame) ctx_.frame->AddRecentFile(choice.filePath);
    title = choice.name;
    lastSaveTick = Now();
    openedPath = choice.filePath;
    SaveBinding();
    return 1;
}

int CQOVProDoc::AutoSave() {
    uint32_t now = Now();
    // The timer must be past the interval, and only a label with a file path is written in place.
    if (now - lastSaveTick <= AutoSaveIntervalMs() || canvas.filePath.empty()) return 0;
    // The timer restarts before encoding, so a failed encode or write is retried only after
    // another full interval.
    lastSaveTick = now;
    std::vector<uint8_t> bytes;
    if (!File().Encode(bytes)) {
        LogStatus(docmsg::kAutoEncodeFailed);
        return 0;
    }
    if (!tarnok::library::LabelFileSession::WriteBytes(canvas.filePath, bytes)) {
        LogStatus(docmsg::kAutoWriteFailed);
        return 0;
    }
    // Only a successful write marks the canvas saved and then stores the binding.
    canvas.MarkSaved();
    LogStatus(docmsg::kAutoSaved);
    SaveBinding();
    return 1;
}

void CQOVProDoc::ShowPrintPreview(int offerQueryScheme, tarnok::PrintJob* job) {
    if (!job) return;
    bool* open = ctx_.printDialogOpen;
    if (open && *open) return;  // never a second modal print dialog on top of the first
    // The shared flag is held for the whole modal dialog, which is what blocks PrintReceivedRows
    // meanwhile.
    if (open) *open = true;
    Dialogs().RunPrintDialog(offerQueryScheme, *job);
    if (open) *open = false;
}

bool CQOVProDoc::FollowRenamedPath(const std::u16string& oldText, const std::u16string& newText) {
    if (!CQOVClientDoc::FollowRenamedPath(oldText, newText)) return false;
    // openedPath follows the canvas path only when the rename was accepted.
    openedPath = canvas.filePath;
    return true;
}

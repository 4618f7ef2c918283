/*
 * Holds the controller logic shared by every editor dialog. A per-thread runner drives DoModal.
 * CFloatEdit boxes are kept by control id and rebound whenever a host attaches or detaches.
 * Helpers for the outline, font, format, serial and rotation controls reach controls only through
 * the host. The second part keeps one replaceable hook per picker type, and each call reports
 * false when no hook is installed, the same as a cancel.
 */
#include "editors/EditorDialog.h"

#include "core/ValueFormat.h"
#include "editors/EditorIds.h"
#include "editors/PenStyleComboBox.h"

namespace editors {

namespace {
// One runner per thread, empty until SetModalRunner installs one; DoModal cancels while it is
// empty.
thread_local ModalRunner tRunner;
}  // namespace

ModalRunner SetModalRunner(ModalRunner runner) {
    // The old runner is moved out first so the caller gets it back, which is how ScopedModalRunner
    // restores it.
    ModalRunner previous = std::move(tRunner);
    tRunner = std::move(runner);
    return previous;
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::Attach(DialogHost* host) {
    host_ = host;
    // Each box is rebuilt bound to the new host, with its scale, step and range carried over; the
    // box text lives in the host, so no value is copied. Boxes made by Float before any Attach
    // start with a null host and are bound here.
    for (auto& [id, edit] : floats_) {
        CFloatEdit copy(host, id);
        copy.SetScale(edit.GetScale());
        copy.SetStep(edit.GetStep());
        int lo = 0, hi = 0;
        edit.GetRange(lo, hi);
        copy.SetRange(lo, hi);
        edit = copy;
    }
}

void EditorDialog::Detach() { Attach(nullptr); }

int EditorDialog::DoModal() {
    // Without a window layer (a headless caller) nothing can be confirmed.
    if (!tRunner) return IDCANCEL;
    ModalRunner runner = tRunner;  // a nested dialog may install another
    int rc = runner(*this);
    // After the run every box is unbound, so none keeps the runner's host; a GetValue after
    // DoModal reads 0.
    Detach();
    // Any other code from the runner folds into IDCANCEL.
    return rc == IDOK || rc == IDNO ? rc : IDCANCEL;
}

CFloatEdit& EditorDialog::Float(int editId, int spinId) {
    auto it = floats_.find(editId);
    // A later call with the same id returns the existing box and keeps its creation order. A
    // nonzero spinId still maps to it, replacing any earlier mapping of that spin.
    if (it == floats_.end()) {
        it = floats_.emplace(editId, CFloatEdit(host_, editId)).first;
        floatOrder_[editId] = nextOrder_++;
    }
    if (spinId) spinToFloat_[spinId] = editId;
    return it->second;
}

void EditorDialog::OnSpinDelta(int spinId, int delta) {
    auto it = spinToFloat_.find(spinId);
    // Spins never passed to Float are ignored; after Float(13213, 13223), a delta of +1 on 13223
    // steps box 13213 once.
    if (it != spinToFloat_.end()) floats_.at(it->second).Step(delta);
}

bool EditorDialog::AcceptsChar(int id, char32_t ch, const std::u16string& text, int selStart,
                               int selEnd) const {
    auto it = floats_.find(id);
    if (it != floats_.end()) return it->second.AcceptsChar(ch, text, selStart, selEnd);
    return true;
}

bool EditorDialog::ValidateFloats() const {
    // In the order the boxes were made, which is the order they are shown.
    std::map<int, int> byOrder;
    // floatOrder_ iterates by id, so it is inverted into creation order: a box made first is
    // checked first even when its id is larger. Disabled boxes are skipped only while a host is
    // attached, and the first failing box ends the check after its own balloon.
    for (auto& [id, order] : floatOrder_) byOrder[order] = id;
    for (auto& [order, id] : byOrder) {
        if (host_ && !host_->IsEnabled(id)) continue;
        int v = 0;
        if (!floats_.at(id).Validate(v)) return false;
    }
    return true;
}

void EditorDialog::ShowOutline(int lineWidth, win::COLORREF lineColour, win::COLORREF fillColour,
                               int dashStyle, int angle) {
    CFloatEdit& width = Float(ids::kLineWidth, ids::kLineWidthSpin);
    width.SetRange(0, 100000);
    width.SetValue(lineWidth);
    Host().SetColour(ids::kLineColour, lineColour);
    Host().SetColour(ids::kFillColour, fillColour);
    CPenStyleComboBox::Fill(Host(), ids::kPenStyle, dashStyle);
    InitRotation(angle);
}

void EditorDialog::ReadOutline(int& lineWidth, win::COLORREF& lineColour, win::COLORREF& fillColour,
                               int& dashStyle, int& angle) {
    angle = ReadRotation();
    // Without a spin id, this finds the box ShowOutline made and leaves its spin mapping as it
    // was.
    lineWidth = Float(ids::kLineWidth).GetValue();
    lineColour = Host().GetColour(ids::kLineColour);
    fillColour = Host().GetColour(ids::kFillColour);
    dashStyle = CPenStyleComboBox::Read(Host(), ids::kPenStyle);
}

bool EditorDialog::ChooseFontFor(DialogFont& font) {
    // The font dialog works on a copy, so a cancel leaves the caller's font untouched.
    win::LOGFONTW chosen = font.Dialog();
    if (!Host().ChooseFont(chosen)) return false;
    font.Dialog() = chosen;
    Host().SetText(ids::kFontCaption, font.Caption());
    return true;
}

bool EditorDialog::RunFormatButton(int nameId, int contentId, int& formatType, std::u16string& formatText,
                                   const std::vector<std::pair<std::u16string, std::u16string>>& variables) {
    std::u16string name = Host().GetText(nameId);
    if (name.empty()) {
        Host().ShowBalloon(nameId, u"数据源名称不能为空！");
        return false;
    }
    // The name box's entry goes ahead of the caller's variables; formatType and formatText are
    // written only when the format dialog returns true.
    FormatRequest request{formatType, formatText, {{name, Host().GetText(contentId)}}};
    request.variables.insert(request.variables.end(), variables.begin(), variables.end());
    if (!RunFormatDialog(request)) return false;
    formatType = request.formatType;
    formatText = request.formatText;
    Host().SetText(ids::kFormatText, formatText);
    return true;
}

bool EditorDialog::CheckFormatRule(int formatType, const std::u16string& formatText) {
    if (formatText.empty()) {
        Host().ShowBalloon(ids::kFormatText, u"格式串不能为空！");
        return false;
    }
    if (!tarnok::ValidateFieldFormat(formatType, formatText.c_str())) {
        Host().ShowBalloon(ids::kFormatText, u"格式串格式不正确！");
        return false;
    }
    return true;
}

bool EditorDialog::RunSerialButton(int localMode, int contentId, SerialChoice& chosen) {
    // Picks into a local so a cancel leaves chosen as it was.
    SerialChoice picked;
    if (!PickSerial(localMode, picked)) return false;
    chosen = picked;
    Host().SetText(ids::kSerialName, chosen.name);
    Host().SetText(contentId, chosen.sample);
    return true;
}

void EditorDialog::InitRotation(int angle) {
    // The spin takes -360 to 360, and ReadRotation reads the angle back from the spin position,
    // not the box text.
    Host().SetSpinRange(ids::kAngleSpin, -360, 360);
    Host().SetSpinPos(ids::kAngleSpin, angle);
}

bool EditorDialog::HandleRotationButton(int id) {
    // True only for the four preset buttons, so a caller can pass any command id and fall through
    // on false.
    switch (id) {
        case ids::kAngle0:
            Host().SetSpinPos(ids::kAngleSpin, 0);
            return true;
        case ids::kAngle90:
            Host().SetSpinPos(ids::kAngleSpin, 90);
            return true;
        case ids::kAngle180:
            Host().SetSpinPos(ids::kAngleSpin, 180);
            return true;
        case ids::kAngle270:
            Host().SetSpinPos(ids::kAngleSpin, 270);
            return true;
        default:
            return false;
    }
}

int EditorDialog::ReadRotation() const { return Host().GetSpinPos(ids::kAngleSpin); }

}  // namespace editors

#include "editors/Pickers.h"

namespace editors {

namespace {
// One static per hook type, created empty on first use and shared by all threads, unlike the
// thread-local modal runner.
template <class Hook>
Hook& Installed() {
    static Hook hook;
    return hook;
}
template <class Hook>
Hook Install(Hook hook) {
    Hook previous = std::move(Installed<Hook>());
    Installed<Hook>() = std::move(hook);
    return previous;
}
}  // namespace

DataFieldPicker SetDataFieldPicker(DataFieldPicker picker) { return Install(std::move(picker)); }
bool PickDataField(const DataFieldRequest& request, std::u16string& chosen) {
    auto& hook = Installed<DataFieldPicker>();
    // With no picker installed the answer is false and chosen is not written.
    return hook ? hook(request, chosen) : false;
}

SerialPicker SetSerialPicker(SerialPicker picker) { return Install(std::move(picker)); }
bool PickSerial(int localMode, SerialChoice& chosen) {
    auto& hook = Installed<SerialPicker>();
    return hook ? hook(localMode, chosen) : false;
}

FormatDialog SetFormatDialog(FormatDialog dialog) { return Install(std::move(dialog)); }
bool RunFormatDialog(FormatRequest& request) {
    auto& hook = Installed<FormatDialog>();
    return hook ? hook(request) : false;
}

DatePatternFormatter SetDatePatternFormatter(DatePatternFormatter formatter) {
    return Install(std::move(formatter));
}
bool FormatNowWithPattern(const std::u16string& pattern, std::u16string& out) {
    auto& hook = Installed<DatePatternFormatter>();
    return hook ? hook(pattern, out) : false;
}

}  // namespace editors

/*
 * Runs an EditorDialog against control records held in memory. The constructor flattens the
 * dialog's layout into a map keyed by control id, adds OK and Cancel, attaches the dialog and
 * calls its OnInit. User actions change the records and then call the dialog's handlers, as a
 * window would. The DialogHost overrides let the dialog read and write the same records. result_
 * stays 0 while the dialog is open; any user action after that is logged as a misuse. MemoryRunner
 * plays scripted sessions against dialogs opened modally.
 */
#include "editors/MemoryDialogHost.h"

#include <cstdio>
#include <memory>

namespace editors {

MemoryDialogHost::MemoryDialogHost(EditorDialog& dialog, int screenDpi) : dialog_(dialog), dpi_(screenDpi) {
    DialogLayout layout = dialog.Layout();
    int radioGroup = 0;
    for (const GroupSpec& g : layout.groups) {
        for (const ControlRow& row : g.rows) {
            for (const ControlSpec& spec : row) {
                // Controls with id 0, such as most labels, get no record. When the layout repeats
                // an id, the later spec replaces the earlier one.
                if (spec.id == 0) continue;
                Control c;
                c.spec = spec;
                c.enabled = !spec.disabled;
                if (spec.kind == ControlKind::Radio) {
                    // A radio flagged firstInGroup, or the first radio seen, starts a new group
                    // number. The radios that follow join that group until the next flagged one.
                    if (spec.firstInGroup || radioGroup == 0) ++radioGroup;
                    c.radioGroup = radioGroup;
                }
                if (spec.kind == ControlKind::Label || spec.kind == ControlKind::Button) c.text = spec.text;
                if (spec.kind == ControlKind::Tabs) {
                    c.items = spec.items;
                    c.selection = 0;
                }
                controls_[spec.id] = c;
                // A spin is recorded as its own control. Only an IntSpin's spin gets its box as
                // buddy. Other spins are unbuddied and forward their clicks to the dialog.
                if (spec.spinId) {
                    Control s;
                    s.spec = ControlSpec{.kind = ControlKind::Label, .id = spec.spinId};
                    s.enabled = !spec.disabled;
                    if (spec.kind == ControlKind::IntSpin) s.buddy = spec.id;
                    controls_[spec.spinId] = s;
                }
            }
        }
    }
    // OK and Cancel are added after the layout, so they replace any layout control with those ids.
    controls_[IDOK] = Control{.spec = ControlSpec{.kind = ControlKind::Button, .id = IDOK, .text = u"确定"}};
    controls_[IDCANCEL] =
        Control{.spec = ControlSpec{.kind = ControlKind::Button, .id = IDCANCEL, .text = u"取消"}};
    // The dialog is attached before OnInit, because OnInit works through Host().
    dialog_.Attach(this);
    dialog_.OnInit();
}

MemoryDialogHost::~MemoryDialogHost() {
    if (dialog_.GetHost() == this) dialog_.Detach();
}

MemoryDialogHost::Control& MemoryDialogHost::At(int id) {
    auto it = controls_.find(id);
    if (it != controls_.end()) return it->second;
    // An unknown id is logged as a misuse and gets a freshly reset throwaway record. Writes to it
    // are lost, and reads see default values.
    Misuse("no control " + std::to_string(id));
    spare_ = Control();
    return spare_;
}

const MemoryDialogHost::Control& MemoryDialogHost::At(int id) const {
    return const_cast<MemoryDialogHost*>(this)->At(id);
}

bool MemoryDialogHost::RequireOpen() const {
    if (result_ == 0) return true;
    Misuse("the dialog is closed");
    return false;
}

void MemoryDialogHost::Misuse(const std::string& what) const {
    // A test that drives a control the dialog does not have: said loudly,
    // and kept for the test to check, without throwing out of the library.
    misuses_.push_back(what);
    std::fprintf(stderr, "MemoryDialogHost: %s\n", what.c_str());
}

// ---- user actions ----

std::u16string MemoryDialogHost::Type(int id, const std::u16string& text, bool replace) {
    if (!RequireOpen()) return {};
    Control& c = At(id);
    // A disabled or read-only box ignores typing and returns its text unchanged.
    if (!c.enabled || c.spec.readOnly) return c.text;
    if (replace) c.text.clear();
    bool digitsOnly = c.spec.kind == ControlKind::DigitsEdit || c.spec.kind == ControlKind::IntSpin;
    for (char16_t ch : text) {
        // Each character is filtered with the caret after the current text and nothing selected.
        // The dialog is told of each change one character at a time.
        int end = static_cast<int>(c.text.size());
        // Digit-only boxes accept a minus sign only as the first character, and only when the
        // buddied spin's minimum is below 0.
        bool ok = digitsOnly ? AcceptsDigitChar(ch) || (ch == u'-' && end == 0 && SpinAllowsMinus(id))
                             : dialog_.AcceptsChar(id, ch, c.text, end, end);
        if (!ok) continue;
        c.text.push_back(ch);
        dialog_.OnTextChanged(id);
    }
    return c.text;
}

bool MemoryDialogHost::SpinAllowsMinus(int boxId) const {
    for (auto& [id, c] : controls_)
        if (c.buddy == boxId) return c.spinMin < 0;
    return false;
}

void MemoryDialogHost::Paste(int id, const std::u16string& text) {
    if (!RequireOpen()) return;
    // Pasting skips the key filter and the enabled check, unlike Type.
    At(id).text = text;
    dialog_.OnTextChanged(id);
}

void MemoryDialogHost::Click(int id) {
    if (!RequireOpen()) return;
    if (id == IDOK) {
        PressOk();
        return;
    }
    if (id == IDCANCEL) {
        PressCancel();
        return;
    }
    Control& c = At(id);
    if (!c.enabled) return;
    // Any enabled control reaches OnCommand. Only check boxes and radios also change state first.
    if (c.spec.kind == ControlKind::Check) c.checked = !c.checked;
    if (c.spec.kind == ControlKind::Radio) {
        // Clearing every radio of the group before checking this one keeps exactly one radio of
        // the group checked.
        for (auto& [other, oc] : controls_)
            if (oc.spec.kind == ControlKind::Radio && oc.radioGroup == c.radioGroup) oc.checked = false;
        c.checked = true;
    }
    dialog_.OnCommand(id);
}

void MemoryDialogHost::Spin(int spinId, int delta) {
    if (!RequireOpen()) return;
    Control& s = At(spinId);
    if (!s.enabled) return;
    if (s.buddy) {
        // Stepping reads the position from the box text, so a value typed into the box is stepped
        // from. The result is clamped and written back into the box. Example: with range 1..1000
        // and box text "1000", +1 stays at 1000.
        SetSpinPos(spinId, GetSpinPos(spinId) + delta);
        dialog_.OnTextChanged(s.buddy);
    } else {
        dialog_.OnSpinDelta(spinId, delta);
    }
}

void MemoryDialogHost::Select(int listId, int index) {
    if (!RequireOpen()) return;
    // An index outside the items clears the selection, and OnCommand is still sent.
    SetListSelection(listId, index);
    dialog_.OnCommand(listId);
}

void MemoryDialogHost::ChooseAutomatic(int id) {
    Control& c = At(id);
    if (c.spec.autoLabel.empty()) {
        Misuse("no automatic entry on " + std::to_string(id));
        return;
    }
    c.colour = c.spec.autoColour;
}

void MemoryDialogHost::ChooseColourOn(int id, win::COLORREF colour) { At(id).colour = colour; }

void MemoryDialogHost::ChooseOther(int id) {
    win::COLORREF c = At(id).colour;
    // With no colourAnswer, this counts as a cancel and the colour is unchanged.
    if (ChooseColour(c)) At(id).colour = c;
}

bool MemoryDialogHost::PressOk() {
    if (!RequireOpen()) return false;
    // A refused OnOk leaves result_ at 0, so the dialog stays open for further actions.
    if (!dialog_.OnOk()) return false;
    result_ = IDOK;
    return true;
}

void MemoryDialogHost::EndDialog(int result) {
    if (RequireOpen()) result_ = result;
}

void MemoryDialogHost::PressCancel() {
    if (!RequireOpen()) return;
    result_ = IDCANCEL;
}

std::vector<std::u16string> MemoryDialogHost::ListItems(int id) const { return At(id).items; }
std::pair<int, int> MemoryDialogHost::SpinRange(int id) const { return {At(id).spinMin, At(id).spinMax}; }
bool MemoryDialogHost::IsShown(int id) const { return At(id).shown; }

// ---- DialogHost ----

void MemoryDialogHost::SetText(int id, const std::u16string& text) {
    At(id).text = text;
    dialog_.OnTextChanged(id);
}
std::u16string MemoryDialogHost::GetText(int id) const { return At(id).text; }
void MemoryDialogHost::SetCheck(int id, bool on) { At(id).checked = on; }
bool MemoryDialogHost::GetCheck(int id) const { return At(id).checked; }
void MemoryDialogHost::Enable(int id, bool on) { At(id).enabled = on; }
bool MemoryDialogHost::IsEnabled(int id) const { return At(id).enabled; }
void MemoryDialogHost::Show(int id, bool on) { At(id).shown = on; }

void MemoryDialogHost::SetListItems(int id, const std::vector<std::u16string>& items) {
    Control& c = At(id);
    c.items = items;
    // New items always clear the selection.
    c.selection = -1;
}

void MemoryDialogHost::SetListSelection(int id, int index) {
    Control& c = At(id);
    c.selection = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
}

int MemoryDialogHost::GetListSelection(int id) const { return At(id).selection; }

void MemoryDialogHost::SetSpinRange(int id, int minimum, int maximum) {
    Control& c = At(id);
    c.spinMin = minimum;
    c.spinMax = maximum;
}

void MemoryDialogHost::SetSpinPos(int id, int pos) {
    Control& c = At(id);
    // The position is clamped into the range. A buddy box gets its decimal digits. Example: with
    // range 1..1000, pos 0 gives 1 and the box shows "1".
    if (pos < c.spinMin) pos = c.spinMin;
    if (pos > c.spinMax) pos = c.spinMax;
    c.spinPos = pos;
    if (c.buddy) {
        std::string digits = std::to_string(pos);
        At(c.buddy).text.assign(digits.begin(), digits.end());
    }
}

int MemoryDialogHost::GetSpinPos(int id) const {
    const Control& c = At(id);
    if (!c.buddy) return c.spinPos;
    // Like a spin reading its buddy: a whole number in the box, kept inside
    // the range; a box without one leaves the position as it was.
    const std::u16string& t = At(c.buddy).text;
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && t[i] == u'-') {
        neg = true;
        ++i;
    }
    // Text with no leading digit after an optional minus leaves the position unchanged, for
    // example "abc" or "-".
    if (i >= t.size() || t[i] < u'0' || t[i] > u'9') return c.spinPos;
    long long v = 0;
    // Parsing stops at the first non-digit, so "12ab" reads as 12. Stopping once the value exceeds
    // 10^9 keeps it from overflowing before the clamp.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        v = v * 10 + (t[i] - u'0');
        if (v > 1000000000LL) break;
    }
    if (neg) v = -v;
    if (v < c.spinMin) v = c.spinMin;
    if (v > c.spinMax) v = c.spinMax;
    // spinPos is mutable so this const read can store the clamped value it returns.
    c.spinPos = static_cast<int>(v);
    return c.spinPos;
}

void MemoryDialogHost::SetColour(int id, win::COLORREF colour) { At(id).colour = colour; }
win::COLORREF MemoryDialogHost::GetColour(int id) const { return At(id).colour; }

void MemoryDialogHost::ShowBalloon(int id, const std::u16string& text) { balloons_.push_back({id, text}); }

int MemoryDialogHost::MessageBox(const std::u16string& text, MessageButtons buttons) {
    messages_.push_back(text);
    // When the queue is empty, a Yes/No question is answered No and any other box is answered OK.
    // Queued answers are used first-in, first-out.
    if (messageAnswers.empty()) return buttons == MessageButtons::YesNo ? IDNO : IDOK;
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

bool MemoryDialogHost::ChooseColour(win::COLORREF& colour) {
    if (!colourAnswer) return false;
    colour = *colourAnswer;
    return true;
}

bool MemoryDialogHost::ChooseFont(win::LOGFONTW& font) {
    if (!fontAnswer) return false;
    font = *fontAnswer;
    return true;
}

bool MemoryDialogHost::ChooseOpenFile(const OpenFileRequest& request, std::u16string& path) {
    // The request is recorded even when the answer is a cancel.
    openFileRequests.push_back(request);
    if (!openFileAnswer) return false;
    path = *openFileAnswer;
    return true;
}

ModalRunner MemoryRunner(std::vector<std::function<void(MemoryDialogHost&)>> scripts, int screenDpi) {
    // The queue is shared, so every copy of the runner consumes the same scripts in order across
    // nested dialogs.
    auto queue =
        std::make_shared<std::deque<std::function<void(MemoryDialogHost&)>>>(scripts.begin(), scripts.end());
    return [queue, screenDpi](EditorDialog& dialog) {
        // Building the host runs the dialog's OnInit even when no script is left.
        MemoryDialogHost host(dialog, screenDpi);
        if (queue->empty()) return IDCANCEL;
        auto script = std::move(queue->front());
        queue->pop_front();
        script(host);
        // Only IDOK and IDNO pass through. A still-open dialog (0), Cancel, or any other EndDialog
        // value reads as IDCANCEL.
        return host.Result() == IDOK || host.Result() == IDNO ? host.Result() : IDCANCEL;
    };
}

}  // namespace editors

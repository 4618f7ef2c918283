#pragma once
// The edit box for lengths in every wizard and editor: an integer count of
// hundredths (by default) shown with two decimals. The box itself is a control
// of the dialog host; this object holds its scale, step and range and does the
// showing, reading, stepping and key filtering.

#include <string>

namespace editors {
class DialogHost;
}

class CFloatEdit {
public:
    CFloatEdit() = default;
    CFloatEdit(editors::DialogHost* host, int id) : host_(host), id_(id) {}

    int GetId() const { return id_; }
    int GetScale() const { return scale_; }
    void SetScale(int scale) {
        if (scale > 0) scale_ = scale;
    }
    int GetStep() const { return step_; }
    void SetStep(int step) { step_ = step; }
    void GetRange(int& minimum, int& maximum) const {
        minimum = minimum_;
        maximum = maximum_;
    }
    void SetRange(int minimum, int maximum) {
        minimum_ = minimum;
        maximum_ = maximum;
    }

    // The current value plus clicks × step, kept inside the range, shown.
    bool Step(int clicks);
    // Shows the value; false when it lies outside the range. The value is
    // shown all the same, so a length that came in out of range is seen and
    // refused at OK rather than silently becoming an empty box read as 0.
    bool SetValue(int value);
    // The text read as a decimal number times the scale, rounded half away
    // from zero; text that is no number reads as 0. The range is not applied.
    int GetValue() const;
    // The check at OK: the text must be a number the keys could have typed
    // (pasted text included) and inside the range. On failure it shows the
    // balloon on the box and returns false.
    bool Validate(int& value) const;

    // The key filter: whether a typed character reaches the box, given the
    // box's text and selection (code-unit positions).
    bool AcceptsChar(char32_t ch, const std::u16string& text, int selStart, int selEnd) const;

    static std::u16string Format(int value, int scale = 100);
    static int Parse(const std::u16string& text, int scale = 100);
    // Whether the text is a plain decimal number: an optional minus sign
    // (when allowed), digits, at most one point, at least one digit.
    static bool IsPlainNumber(const std::u16string& text, bool allowMinus);

private:
    editors::DialogHost* host_ = nullptr;
    int id_ = 0;
    int scale_ = 100;
    int step_ = 10;
    int minimum_ = 0;
    int maximum_ = 100000;
};

namespace editors {
// The messages of a refused length at OK.
inline constexpr const char16_t* kMsgNotANumber = u"请输入有效的数值！";
// "%s" and "%s": the range's ends as the box shows them.
std::u16string RangeMessage(const CFloatEdit& edit);
// The key filter of the digits-only boxes.
bool AcceptsDigitChar(char32_t ch);
}  // namespace editors

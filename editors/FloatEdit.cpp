/*
 * Converts between a fixed-point int and one box's text: 1234 with scale 100 shows as 12.34.
 * SetValue, GetValue and Step go through the host's text, AcceptsChar filters typing, and Validate
 * checks the text at OK with a balloon.
 */
#include "editors/FloatEdit.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "editors/DialogHost.h"

namespace {

std::u16string Ascii(const char* s) {
    std::u16string out;
    while (*s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s++)));
    return out;
}

}  // namespace

std::u16string CFloatEdit::Format(int value, int scale) {
    if (scale <= 0) scale = 100;
    // Sign and magnitude are printed apart, the magnitude as long long so INT_MIN negates safely:
    // -5 at scale 100 gives 0 and 5, printed as -0.05.
    long long m = value < 0 ? -static_cast<long long>(value) : value;
    char buf[48];
    std::snprintf(buf, sizeof buf, value < 0 ? "-%lld.%02lld" : "%lld.%02lld", m / scale, m % scale);
    return Ascii(buf);
}

int CFloatEdit::Parse(const std::u16string& text, int scale) {
    // Read like the C library's decimal reading: leading blanks, a sign, the
    // longest number at the front; anything else reads as 0. Done by hand on
    // ASCII so that no locale's decimal comma changes the reading.
    std::string ascii;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    // Copying stops at the first non-ASCII character. '+' is skipped since from_chars takes none,
    // and fixed format leaves an exponent unread, so 1e5 reads as 1.
    for (; i < text.size() && text[i] < 0x80; ++i) ascii.push_back(static_cast<char>(text[i]));
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    if (first != last && *first == '+') ++first;
    double number = 0;
    auto r = std::from_chars(first, last, number, std::chars_format::fixed);
    if (r.ec != std::errc()) number = 0;
    double c = number * scale;
    // Rounds half away from zero: -0.125 at scale 100 gives -12.5, then -13; results at or past
    // the int limits clamp to them.
    double rounded = c > 0 ? std::floor(c + 0.5) : std::ceil(c - 0.5);
    if (!(rounded < static_cast<double>(INT_MAX))) return INT_MAX;
    if (!(rounded > static_cast<double>(INT_MIN))) return INT_MIN;
    return static_cast<int>(rounded);
}

bool CFloatEdit::IsPlainNumber(const std::u16string& text, bool allowMinus) {
    size_t i = 0;
    if (allowMinus && !text.empty() && text[0] == u'-') i = 1;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    // Needs a digit and at most one point, with no blanks: -.5 passes when a minus is allowed; "."
    // and empty text fail.
    return digit;
}

bool CFloatEdit::SetValue(int value) {
    if (host_) host_->SetText(id_, Format(value, scale_));
    return value >= minimum_ && value <= maximum_;
}

int CFloatEdit::GetValue() const { return host_ ? Parse(host_->GetText(id_), scale_) : 0; }

bool CFloatEdit::Step(int clicks) {
    // Summed in long long so the step cannot overflow before the clamp: 990 plus a step of 25 with
    // maximum 1000 gives 1000.
    long long v = static_cast<long long>(GetValue()) + static_cast<long long>(clicks) * step_;
    if (v < minimum_) v = minimum_;
    if (v > maximum_) v = maximum_;
    return SetValue(static_cast<int>(v));
}

bool CFloatEdit::Validate(int& value) const {
    std::u16string text = host_ ? host_->GetText(id_) : std::u16string();
    if (!IsPlainNumber(text, minimum_ < 0)) {
        if (host_) host_->ShowBalloon(id_, editors::kMsgNotANumber);
        return false;
    }
    int v = Parse(text, scale_);
    if (v < minimum_ || v > maximum_) {
        if (host_) host_->ShowBalloon(id_, editors::RangeMessage(*this));
        return false;
    }
    value = v;
    return true;
}

bool CFloatEdit::AcceptsChar(char32_t ch, const std::u16string& text, int selStart, int selEnd) const {
    if (ch < 32 || (ch >= U'0' && ch <= U'9')) return true;
    if (ch == U'.') return text.empty() || text.find(u'.') == std::u16string::npos;
    if (ch == U'-') {
        // A minus is allowed only at the start, and only if the selection covers any existing one:
        // with text -5, selection 0 to 0 is refused, 0 to 1 accepted.
        if (minimum_ >= 0 || selStart != 0) return false;
        size_t minus = text.find(u'-');
        return minus == std::u16string::npos || selEnd > static_cast<int>(minus);
    }
    return false;
}

namespace editors {

std::u16string RangeMessage(const CFloatEdit& edit) {
    int lo = 0, hi = 0;
    edit.GetRange(lo, hi);
    // Bounds show in display form: 0 to 100000 at scale 100 reads 0.00 and 1000.00.
    return u"请输入" + CFloatEdit::Format(lo, edit.GetScale()) + u"到" +
           CFloatEdit::Format(hi, edit.GetScale()) + u"之间的数值！";
}

bool AcceptsDigitChar(char32_t ch) { return ch < 32 || (ch >= U'0' && ch <= U'9'); }

}  // namespace editors

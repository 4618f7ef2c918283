#include "barcode/Pdf417Encoder.h"

#include <cmath>
#include <cstring>

namespace tarnok {

namespace {

#include "barcode/Pdf417Patterns.inc"  // kPatterns[3][929]

constexpr int kMod = 929;
constexpr int kMaxDataCodewords = 926;
constexpr uint32_t kStartPattern = 0x1fea8;  // 11111111010101000
constexpr uint32_t kStopPattern = 0x3fa29;   // 111111101000101001

constexpr int kTextLatch = 900, kByteLatch = 901, kByteLatch6 = 924, kNumericLatch = 902, kByteShift = 913;

enum SubMode { kAlpha = 1, kLower = 2, kMixed = 4, kPunct = 8 };

constexpr char kMixedTable[] = "0123456789&\r\t,:#-.$/+%*=^";
constexpr char kPunctTable[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

struct Segment {
    char kind;  // 'T' text, 'N' numeric, 'B' byte
    int start;
    int end;
    int Length() const { return end - start; }
};

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsText(uint8_t b) { return (b >= 32 && b <= 126) || b == '\t' || b == '\n' || b == '\r'; }

// Sub-mode membership and the value of a byte in text compaction.
void Classify(uint8_t b, int& types, int& mixedValue, int& punctValue) {
    types = 0;
    mixedValue = punctValue = -1;
    if (b >= 'A' && b <= 'Z') {
        types = kAlpha;
        return;
    }
    if (b >= 'a' && b <= 'z') {
        types = kLower;
        return;
    }
    if (b == ' ') {
        types = kAlpha | kLower | kMixed;
        return;
    }
    if (b == 0) return;
    if (const char* p = std::strchr(kMixedTable, b)) {
        types |= kMixed;
        mixedValue = static_cast<int>(p - kMixedTable);
    }
    if (const char* p = std::strchr(kPunctTable, b)) {
        types |= kPunct;
        punctValue = static_cast<int>(p - kPunctTable);
    }
}

class Writer {
public:
    explicit Writer(Pdf417Params& p) : p_(p) {}
    // Every codeword write goes through here; a full array is an error, never
    // a write past its end.
    void Put(int cw) {
        if (pos_ >= Pdf417Params::kMaxCodewords) {
            p_.errorCode = Pdf417Params::kErrorTextTooBig;
            return;
        }
        p_.codewords[pos_++] = cw;
    }
    int Pos() const { return pos_; }
    bool Failed() const { return p_.errorCode != Pdf417Params::kErrorNone; }
    void Fail() { p_.errorCode = Pdf417Params::kErrorTextTooBig; }

private:
    Pdf417Params& p_;
    int pos_ = 1;  // codeword 0 is the symbol length descriptor
};

void ByteCompaction(Writer& w, const uint8_t* t, int start, int length) {
    if (w.Pos() + length - length / 6 > kMaxDataCodewords) return w.Fail();
    int i = 0;
    for (; i + 6 <= length; i += 6) {
        uint64_t v = 0;
        for (int k = 0; k < 6; ++k) v = v << 8 | t[start + i + k];
        int cw[5];
        for (int k = 4; k >= 0; --k, v /= 900) cw[k] = static_cast<int>(v % 900);
        for (int k = 0; k < 5; ++k) w.Put(cw[k]);
    }
    for (; i < length; ++i) w.Put(t[start + i]);
}

void NumericCompaction(Writer& w, const uint8_t* t, int start, int length) {
    int full = length / 44, rest = length % 44;
    if (w.Pos() + full * 15 + (rest ? rest / 3 + 1 : 0) > kMaxDataCodewords) return w.Fail();
    for (int g = 0; g < length; g += 44) {
        int n = length - g < 44 ? length - g : 44;
        // "1" followed by the digits, converted to base 900 by long division.
        uint8_t dec[45];
        dec[0] = 1;
        for (int k = 0; k < n; ++k) dec[k + 1] = t[start + g + k] - '0';
        int len = n + 1;
        int out[16];
        int count = n / 3 + 1;
        for (int c = count - 1; c >= 0; --c) {
            int rem = 0;
            for (int k = 0; k < len; ++k) {
                int cur = rem * 10 + dec[k];
                dec[k] = static_cast<uint8_t>(cur / 900);
                rem = cur % 900;
            }
            out[c] = rem;
        }
        for (int c = 0; c < count; ++c) w.Put(out[c]);
    }
}

void TextCompaction(Writer& w, const uint8_t* t, int start, int end) {
    // Values of the sub-modes; -1 marks a byte shift whose byte follows.
    static thread_local int values[Pdf417Params::kMaxTextBytes * 4 + 8];
    int n = 0;
    int plain = 0;  // values that pair up into codewords
    int raw = 0;
    int mode = kAlpha;
    auto put = [&](int v) {
        values[n++] = v;
        ++plain;
    };
    for (int i = start; i < end; ++i) {
        int types, mv, pv;
        Classify(t[i], types, mv, pv);
        auto valueIn = [&](int m) {
            if (m == kAlpha) return t[i] == ' ' ? 26 : t[i] - 'A';
            if (m == kLower) return t[i] == ' ' ? 26 : t[i] - 'a';
            if (m == kMixed) return t[i] == ' ' ? 26 : mv;
            return pv;
        };
        auto nextTwo = [&](int m) {
            if (i + 2 >= end) return false;
            int ta, tb, x, y;
            Classify(t[i + 1], ta, x, y);
            Classify(t[i + 2], tb, x, y);
            return (ta & m) && (tb & m);
        };
        if (types & mode) {
            put(valueIn(mode));
            continue;
        }
        if (types == 0) {
            if (plain % 2) {
                put(29);
                if (mode == kPunct) mode = kAlpha;
            }
            values[n++] = -1;
            values[n++] = t[i];
            ++raw;
            continue;
        }
        switch (mode) {
            case kAlpha:
            case kLower:
            case kMixed:
                if ((types & kLower) && mode != kLower) {
                    put(27);
                    mode = kLower;
                } else if ((types & kAlpha) && mode == kLower) {
                    if (nextTwo(kAlpha)) {
                        put(28);
                        put(28);
                        mode = kAlpha;
                    } else {
                        put(27);  // shift: one capital letter
                        put(valueIn(kAlpha));
                        continue;
                    }
                } else if ((types & kAlpha) && mode == kMixed) {
                    put(28);
                    mode = kAlpha;
                } else if (types & kMixed) {
                    put(28);
                    mode = kMixed;
                } else {  // punctuation only
                    if (nextTwo(kPunct)) {
                        if (mode != kMixed) put(28);
                        put(25);
                        mode = kPunct;
                    } else {
                        put(29);  // shift: one punctuation character
                        put(pv);
                        continue;
                    }
                }
                put(valueIn(mode));
                break;
            case kPunct:
                put(29);
                mode = kAlpha;
                --i;  // take the same byte again
                break;
        }
    }
    if (plain % 2) put(29);
    if (w.Pos() + plain / 2 + 2 * raw > kMaxDataCodewords) return w.Fail();
    for (int k = 0; k < n && !w.Failed();) {
        if (values[k] == -1) {
            w.Put(kByteShift);
            w.Put(values[k + 1]);
            k += 2;
        } else {
            w.Put(values[k] * 30 + values[k + 1]);
            k += 2;
        }
    }
}

// Cuts the text into text, numeric and byte segments.
int SplitSegments(const uint8_t* t, int length, Segment* seg) {
    int count = 0;
    auto addRuns = [&](int from, int to) {
        for (int i = from; i < to;) {
            bool text = IsText(t[i]);
            int j = i + 1;
            while (j < to && IsText(t[j]) == text) ++j;
            seg[count++] = {text ? 'T' : 'B', i, j};
            i = j;
        }
    };
    int last = 0;
    for (int i = 0; i < length;) {
        if (!IsDigit(t[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < length && IsDigit(t[j])) ++j;
        if (j - i >= 13) {
            addRuns(last, i);
            seg[count++] = {'N', i, j};
            last = j;
        }
        i = j;
    }
    addRuns(last, length);

    auto erase = [&](int at) {
        std::memmove(&seg[at], &seg[at + 1], sizeof(Segment) * (count - at - 1));
        --count;
    };
    // A lone byte between two texts joins them when they are long enough.
    for (int k = 1; k + 1 < count; ++k) {
        if (seg[k].kind == 'B' && seg[k].Length() == 1 && seg[k - 1].kind == 'T' && seg[k + 1].kind == 'T' &&
            seg[k - 1].Length() + seg[k + 1].Length() > 2) {
            seg[k - 1].end = seg[k + 1].end;
            erase(k);
            erase(k);
            k = 0;
        }
    }
    // Long texts take in their neighbouring texts and lone bytes.
    for (int k = 0; k < count; ++k) {
        if (seg[k].kind != 'T' || seg[k].Length() < 5) continue;
        bool redo = false;
        if (k > 0 && (seg[k - 1].kind == 'T' || (seg[k - 1].kind == 'B' && seg[k - 1].Length() == 1))) {
            seg[k].start = seg[k - 1].start;
            erase(k - 1);
            --k;
            redo = true;
        }
        if (k + 1 < count &&
            (seg[k + 1].kind == 'T' || (seg[k + 1].kind == 'B' && seg[k + 1].Length() == 1))) {
            seg[k].end = seg[k + 1].end;
            erase(k + 1);
            redo = true;
        }
        if (redo) k = -1;
    }
    // Byte segments take in their neighbouring bytes and short texts.
    for (int k = 0; k < count; ++k) {
        if (seg[k].kind != 'B') continue;
        bool redo = false;
        if (k > 0 && (seg[k - 1].kind == 'B' || (seg[k - 1].kind == 'T' && seg[k - 1].Length() < 5))) {
            seg[k].start = seg[k - 1].start;
            erase(k - 1);
            --k;
            redo = true;
        }
        if (k + 1 < count &&
            (seg[k + 1].kind == 'B' || (seg[k + 1].kind == 'T' && seg[k + 1].Length() < 5))) {
            seg[k].end = seg[k + 1].end;
            erase(k + 1);
            redo = true;
        }
        if (redo) k = -1;
    }
    if (count == 1 && seg[0].kind == 'T' && seg[0].Length() >= 8) {
        bool digits = true;
        for (int i = seg[0].start; i < seg[0].end && digits; ++i) digits = IsDigit(t[i]);
        if (digits) seg[0].kind = 'N';
    }
    return count;
}

// Coefficients of the generator polynomial for 2^(level+1) codewords, lowest
// degree first (leading 1 implied).
void Generator(int k, int* a) {
    for (int i = 0; i < k; ++i) a[i] = 0;
    a[0] = 1;  // running product, degree grows by one per root
    int degree = 0;
    int root = 1;
    int poly[513] = {1};
    for (int r = 1; r <= k; ++r) {
        root = root * 3 % kMod;
        // poly *= (x - root)
        poly[degree + 1] = 0;
        for (int j = degree + 1; j >= 1; --j) poly[j] = (poly[j - 1] + kMod - poly[j] * root % kMod) % kMod;
        poly[0] = (kMod - poly[0] * root % kMod) % kMod;
        ++degree;
    }
    for (int i = 0; i < k; ++i) a[i] = poly[i];
}

void ErrorCorrection(Pdf417Params& p, int dataCount) {
    int level = p.eccLevel >= 0 && p.eccLevel <= 8 ? p.eccLevel : 0;
    int k = 2 << level;
    int a[512];
    Generator(k, a);
    int e[512] = {};
    for (int i = 0; i < dataCount; ++i) {
        int t1 = (p.codewords[i] + e[k - 1]) % kMod;
        for (int j = k - 1; j >= 1; --j) e[j] = (e[j - 1] + kMod - t1 * a[j] % kMod) % kMod;
        e[0] = (kMod - t1 * a[0] % kMod) % kMod;
    }
    for (int j = k - 1, pos = dataCount; j >= 0; --j, ++pos) p.codewords[pos] = e[j] ? kMod - e[j] : 0;
}

}  // namespace

uint32_t Pdf417Encoder::Pattern(int cluster, int value) { return kPatterns[cluster][value]; }

void Pdf417Encoder::Encode(Pdf417Params& p) {
    p.errorCode = Pdf417Params::kErrorNone;
    p.bits.clear();
    p.bitsLength = p.moduleColumns = p.rowCount = p.dataColumns = p.codewordCount = 0;
    const uint8_t* t = p.text;
    int length = p.textLength;
    if (t && length < 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(t)));
    if (!t || length <= 0 || length > Pdf417Params::kMaxTextBytes) {
        p.errorCode = Pdf417Params::kErrorTextTooBig;
        return;
    }

    static thread_local Segment seg[Pdf417Params::kMaxTextBytes + 1];
    int count = SplitSegments(t, length, seg);
    Writer w(p);
    for (int s = 0; s < count && !w.Failed(); ++s) {
        const Segment& sg = seg[s];
        switch (sg.kind) {
            case 'B':
                w.Put(sg.Length() % 6 == 0 ? kByteLatch6 : kByteLatch);
                ByteCompaction(w, t, sg.start, sg.Length());
                break;
            case 'N':
                w.Put(kNumericLatch);
                NumericCompaction(w, t, sg.start, sg.Length());
                break;
            default:
                if (s != 0) w.Put(kTextLatch);
                TextCompaction(w, t, sg.start, sg.end);
                break;
        }
    }
    if (w.Failed()) return;
    const int c = w.Pos();
    if (c > kMaxDataCodewords) {
        p.errorCode = Pdf417Params::kErrorTextTooBig;
        return;
    }
    p.codewordCount = c;
    p.codewords[0] = c;

    int level = c <= 40 ? 2 : c <= 160 ? 3 : c <= 320 ? 4 : 5;
    while (level > 0 && (2 << level) > Pdf417Params::kMaxCodewords - c) --level;
    p.eccLevel = level;

    const int total = c + (2 << level);
    float ratio = p.aspectRatio > 1000.0f ? 1000.0f : p.aspectRatio;
    if (!(ratio >= 0.001f)) ratio = 0.001f;  // also catches NaN
    double tt = ratio * 73.0 - 4.0;
    double columns = (std::sqrt(ratio * 68.0 * total * p.rowHeight + tt * tt) - tt) / (ratio * 34.0) + 0.5;
    // A row height that is no number (or negative) must not reach the cast.
    int cols =
        std::isfinite(columns) && columns >= 1.0 ? (columns >= 30.0 ? 30 : static_cast<int>(columns)) : 1;
    int rows = (total - 1) / cols + 1;
    if (rows < 3) rows = 3;
    if (rows > 90) {
        rows = 90;
        cols = (total - 1) / 90 + 1;
    }
    if (rows * cols > Pdf417Params::kMaxCodewords) {
        if (cols < 22) {
            cols = 16;
            rows = 58;
        } else {
            cols = 29;
            rows = 32;
        }
    }
    const int cells = rows * cols;
    level = 8;
    while (level > 0 && (2 << level) > cells - c) --level;
    p.eccLevel = level;
    const int ecCount = 2 << level;
    if (c + ecCount > cells) {
        p.errorCode = Pdf417Params::kErrorTextTooBig;
        return;
    }
    for (int i = c; i < cells - ecCount; ++i) p.codewords[i] = kTextLatch;
    p.codewords[0] = cells - ecCount;
    ErrorCorrection(p, cells - ecCount);
    p.codewordCount = cells;
    p.dataColumns = cols;
    p.rowCount = rows;
    p.moduleColumns = 17 * cols + 69;

    const int stride = (p.moduleColumns + 7) / 8;
    p.bitsLength = stride * rows;
    p.bits.assign(p.bitsLength, 0);
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = p.bits.data() + r * stride;
        int bit = 0;
        auto put = [&](uint32_t pattern, int width) {
            for (int k = width - 1; k >= 0; --k, ++bit)
                if ((pattern >> k) & 1) row[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
        };
        const int cluster = r % 3;
        const int base = 30 * (r / 3);
        int left, right;
        switch (cluster) {
            case 0:
                left = base + (rows - 1) / 3;
                right = base + cols - 1;
                break;
            case 1:
                left = base + 3 * level + (rows - 1) % 3;
                right = base + (rows - 1) / 3;
                break;
            default:
                left = base + cols - 1;
                right = base + 3 * level + (rows - 1) % 3;
                break;
        }
        put(kStartPattern, 17);
        put(kPatterns[cluster][left], 17);
        for (int col = 0; col < cols; ++col) put(kPatterns[cluster][p.codewords[r * cols + col]], 17);
        put(kPatterns[cluster][right], 17);
        put(kStopPattern, 18);
    }
    if (p.options & Pdf417Params::kOptionInvertBitmap)
        for (auto& b : p.bits) b = static_cast<uint8_t>(~b);
}

}  // namespace tarnok

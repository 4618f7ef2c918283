#include "barcode/QrCodeEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace tarnok {

namespace {

// Error correction codewords per block and number of blocks, by level (L, M,
// Q, H) and version; index 0 unused.
constexpr int8_t kEccPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};
constexpr int8_t kBlocks[4][41] = {
    {-1, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8,  9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};
// Format information bits of the levels L, M, Q, H.
constexpr int kLevelBits[4] = {1, 0, 3, 2};
// Character count widths by mode (numeric, alphanumeric, byte) and version group.
constexpr int kCountBits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
constexpr int kGroupFirst[3] = {1, 10, 27};
constexpr int kGroupLast[3] = {9, 26, 40};

int TotalCodewords(int v) {
    int modules = (16 * v + 128) * v + 64;
    if (v >= 2) {
        int align = v / 7 + 2;
        modules -= (25 * align - 10) * align - 55;
        if (v >= 7) modules -= 36;
    }
    return modules / 8;
}

int DataCodewords(int v, int level) { return TotalCodewords(v) - kEccPerBlock[level][v] * kBlocks[level][v]; }

int GroupOf(int v) { return v <= 9 ? 0 : v <= 26 ? 1 : 2; }

struct Gf256 {
    uint8_t exp[512];
    uint8_t log[256];
    constexpr Gf256() : exp(), log() {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = static_cast<uint8_t>(x);
            log[x] = static_cast<uint8_t>(i);
            x <<= 1;
            if (x & 0x100) x ^= 0x11D;
        }
        for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
    }
    uint8_t Mul(uint8_t a, uint8_t b) const { return a && b ? exp[log[a] + log[b]] : 0; }
};
constexpr Gf256 kGf;

// Remainder of data * x^n divided by the generator with roots a^0 .. a^(n-1).
void ReedSolomon(const uint8_t* data, int length, int n, uint8_t* ecc) {
    if (n <= 0 || n > 30) return;  // the version table holds 7 to 30
    uint8_t gen[32] = {};          // coefficients, highest degree first, leading 1 implied
    gen[n - 1] = 1;
    uint8_t root = 1;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            gen[j] = kGf.Mul(gen[j], root);
            if (j + 1 < n) gen[j] ^= gen[j + 1];
        }
        root = kGf.Mul(root, 2);
    }
    std::memset(ecc, 0, n);
    for (int i = 0; i < length; ++i) {
        uint8_t factor = data[i] ^ ecc[0];
        std::memmove(ecc, ecc + 1, n - 1);
        ecc[n - 1] = 0;
        for (int j = 0; j < n; ++j) ecc[j] ^= kGf.Mul(gen[j], factor);
    }
}

// No Kanji mode: the input is UTF-8, whose three-byte characters would pass a
// Shift JIS pair test and then be read back as other characters.
int ClassOf(uint8_t b) {
    if (b >= '0' && b <= '9') return QrCodeEncoder::kNumeric;
    if ((b >= 'A' && b <= 'Z') || b == ' ' || b == '$' || b == '%' || b == '*' || b == '+' || b == '-' ||
        b == '.' || b == '/' || b == ':')
        return QrCodeEncoder::kAlphanumeric;
    return QrCodeEncoder::kByte;
}

int AlnumValue(uint8_t b) {
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'Z') return b - 'A' + 10;
    switch (b) {
        case ' ':
            return 36;
        case '$':
            return 37;
        case '%':
            return 38;
        case '*':
            return 39;
        case '+':
            return 40;
        case '-':
            return 41;
        case '.':
            return 42;
        case '/':
            return 43;
        default:
            return 44;  // ':'
    }
}

// Cost in bits of a segment: mode indicator, count and data.
int SegmentBits(int mode, int n, int group) {
    int data = 0;
    switch (mode) {
        case QrCodeEncoder::kNumeric:
            data = 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
            break;
        case QrCodeEncoder::kAlphanumeric:
            data = 11 * (n / 2) + 6 * (n % 2);
            break;
        default:
            data = 8 * n;
            break;
    }
    return 4 + kCountBits[mode][group] + data;
}

int AlignmentPositions(int v, int* out) {
    if (v == 1) return 0;
    int count = v / 7 + 2;
    int step = v == 32 ? 26 : (v * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    int size = 4 * v + 17;
    out[0] = 6;
    for (int i = count - 1, pos = size - 7; i >= 1; --i, pos -= step) out[i] = pos;
    return count;
}

bool MaskBit(int m, int x, int y) {
    switch (m) {
        case 0:
            return (x + y) % 2 == 0;
        case 1:
            return y % 2 == 0;
        case 2:
            return x % 3 == 0;
        case 3:
            return (x + y) % 3 == 0;
        case 4:
            return (x / 3 + y / 2) % 2 == 0;
        case 5:
            return x * y % 2 + x * y % 3 == 0;
        case 6:
            return (x * y % 2 + x * y % 3) % 2 == 0;
        default:
            return ((x + y) % 2 + x * y % 3) % 2 == 0;
    }
}

constexpr uint8_t kFunction = 0x20, kFunctionDark = 0x10, kDataRaw = 0x02, kDataMasked = 0x01;

}  // namespace

bool QrCodeEncoder::Segment_(const uint8_t* data, int length, int group) {
    // Minimal bits over every way of cutting the data into modes: a shortest
    // path over (position, mode). Costs are kept in sixths of a bit so that a
    // numeric digit (10/3 bits) and an alphanumeric character (11/2 bits) are
    // whole; a segment ends on a whole bit, which rounding up at every mode
    // change gives exactly (4 or 7 bits for one or two trailing digits, 6 for
    // a trailing character).
    segmentCount = 0;
    // Below 10/3 bits a character nothing longer can fit any version.
    if (length > kMaxInput) return false;
    constexpr int kModes = 3;
    constexpr int kCharCost[kModes] = {20, 33, 48};
    constexpr long long kNone = -1;
    long long cost[kModes];
    for (int m = 0; m < kModes; ++m) cost[m] = 6LL * (4 + kCountBits[m][group]);
    auto allowed = [](int mode, uint8_t b) {
        const int cls = ClassOf(b);
        return mode == kByte || cls == mode || (mode == kAlphanumeric && cls == kNumeric);
    };
    for (int i = 0; i < length; ++i) {
        long long next[kModes];
        for (int m = 0; m < kModes; ++m) {
            next[m] = kNone;
            if (!allowed(m, data[i])) continue;
            // Stay in the mode (when the run so far was in it), or start a new
            // segment after the cheapest mode ending before this character.
            int from = -1;
            long long best = kNone;
            for (int p = 0; p < kModes; ++p) {
                if (cost[p] == kNone) continue;
                const long long c =
                    p == m ? cost[p] : (cost[p] + 5) / 6 * 6 + 6LL * (4 + kCountBits[m][group]);
                if (i == 0) {
                    // The first character always opens a segment of its mode.
                    if (p != m) continue;
                }
                if (best == kNone || c < best) {
                    best = c;
                    from = p;
                }
            }
            if (from < 0) continue;
            next[m] = best + kCharCost[m];
            cameFrom_[i][m] = static_cast<uint8_t>(from);
        }
        for (int m = 0; m < kModes; ++m) cost[m] = next[m];
    }
    int mode = 0;
    for (int m = 1; m < kModes; ++m)
        if (cost[m] != kNone && (cost[mode] == kNone || (cost[m] + 5) / 6 < (cost[mode] + 5) / 6)) mode = m;
    // Walk back, one segment per change of mode.
    for (int i = length - 1; i >= 0;) {
        int j = i;
        while (j > 0 && cameFrom_[j][mode] == mode) --j;
        if (segmentCount == kMaxSegments) return false;
        segments[segmentCount++] = {static_cast<uint8_t>(mode), i - j + 1};
        const int previous = cameFrom_[j][mode];
        i = j - 1;
        mode = previous;
    }
    std::reverse(segments, segments + segmentCount);
    return true;
}

void QrCodeEncoder::PutBits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, ++bitCount_) {
        if ((value >> i) & 1) bits_[bitCount_ >> 3] |= static_cast<uint8_t>(0x80 >> (bitCount_ & 7));
    }
}

int QrCodeEncoder::PackBits(const uint8_t* data, int group) {
    // Check the total first so that PutBits never runs past the buffer.
    int total = 0;
    for (int s = 0; s < segmentCount; ++s) {
        const Segment& seg = segments[s];
        // A run longer than the count field can hold does not fit this group.
        if (seg.length >= (1 << kCountBits[seg.mode][group])) return -1;
        total += SegmentBits(seg.mode, seg.length, group);
        if (total > kMaxDataBits) return -1;
    }
    std::memset(bits_, 0, sizeof bits_);
    bitCount_ = 0;
    const uint8_t* p = data;
    for (int s = 0; s < segmentCount; ++s) {
        const Segment& seg = segments[s];
        PutBits(1u << seg.mode, 4);
        PutBits(seg.length, kCountBits[seg.mode][group]);
        int n = seg.length;
        switch (seg.mode) {
            case kNumeric:
                for (int i = 0; i < n; i += 3) {
                    int chunk = std::min(3, n - i), v = 0;
                    for (int k = 0; k < chunk; ++k) v = v * 10 + (p[i + k] - '0');
                    PutBits(v, chunk * 3 + 1);
                }
                break;
            case kAlphanumeric:
                for (int i = 0; i + 1 < n; i += 2) PutBits(AlnumValue(p[i]) * 45 + AlnumValue(p[i + 1]), 11);
                if (n % 2) PutBits(AlnumValue(p[n - 1]), 6);
                break;
            default:
                for (int i = 0; i < n; ++i) PutBits(p[i], 8);
                break;
        }
        p += n;
    }
    return bitCount_;
}

void QrCodeEncoder::BuildCodewords(int dataCodewords) {
    // Terminator, byte padding, then the alternating pad codewords.
    int capacityBits = dataCodewords * 8;
    bitCount_ += std::min(4, capacityBits - bitCount_);
    bitCount_ = (bitCount_ + 7) / 8 * 8;
    for (int i = bitCount_ / 8, k = 0; i < dataCodewords; ++i, ++k) bits_[i] = k % 2 ? 0x11 : 0xEC;

    const int blocks = kBlocks[level][version];
    const int eccLen = kEccPerBlock[level][version];
    const int total = TotalCodewords(version);
    const int shortBlocks = blocks - total % blocks;
    const int shortData = total / blocks - eccLen;

    uint8_t ecc[kMaxCodewords];
    int offset = 0;
    for (int b = 0; b < blocks; ++b) {
        int len = shortData + (b >= shortBlocks ? 1 : 0);
        for (int j = 0; j < len; ++j) {
            // Data codeword j of block b; the extra codewords of the longer
            // blocks come after all others.
            int pos = j < shortData ? b + j * blocks : shortData * blocks + (b - shortBlocks);
            codewords_[pos] = bits_[offset + j];
        }
        ReedSolomon(bits_ + offset, len, eccLen, ecc + b * eccLen);
        offset += len;
    }
    for (int b = 0; b < blocks; ++b)
        for (int j = 0; j < eccLen; ++j) codewords_[dataCodewords + b + j * blocks] = ecc[b * eccLen + j];
    codewordCount_ = total;
}

void QrCodeEncoder::SetFunction(int x, int y, bool dark) {
    modules[x][y] = kFunction | (dark ? kFunctionDark : 0);
}

void QrCodeEncoder::DrawFunctionPatterns() {
    const int n = symbolSize;
    for (int i = 0; i < n; ++i) {
        SetFunction(6, i, i % 2 == 0);
        SetFunction(i, 6, i % 2 == 0);
    }
    const int corners[3][2] = {{3, 3}, {n - 4, 3}, {3, n - 4}};
    for (const auto& c : corners) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                int x = c[0] + dx, y = c[1] + dy;
                if (x < 0 || y < 0 || x >= n || y >= n) continue;
                int dist = std::max(std::abs(dx), std::abs(dy));
                SetFunction(x, y, dist != 2 && dist != 4);
            }
    }
    int pos[7];
    int count = AlignmentPositions(version, pos);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            // The three corners hold the finder patterns.
            if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0)) continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    SetFunction(pos[i] + dx, pos[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
        }
    DrawFormat(0);  // reserves the format areas; rewritten with the real mask
    if (version >= 7) {
        int rem = version;
        for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
        long bits = static_cast<long>(version) << 12 | rem;
        for (int i = 0; i < 18; ++i) {
            bool bit = (bits >> i) & 1;
            int a = n - 11 + i % 3, b = i / 3;
            SetFunction(a, b, bit);
            SetFunction(b, a, bit);
        }
    }
}

void QrCodeEncoder::DrawFormat(int maskNo) {
    int data = kLevelBits[level] << 3 | maskNo;
    int rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    int bits = (data << 10 | rem) ^ 0x5412;
    auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    const int n = symbolSize;
    for (int i = 0; i <= 5; ++i) SetFunction(8, i, bit(i));
    SetFunction(8, 7, bit(6));
    SetFunction(8, 8, bit(7));
    SetFunction(7, 8, bit(8));
    for (int i = 9; i < 15; ++i) SetFunction(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i) SetFunction(n - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i) SetFunction(8, n - 15 + i, bit(i));
    SetFunction(8, n - 8, true);
}

void QrCodeEncoder::PlaceCodewords() {
    const int n = symbolSize;
    const int totalBits = codewordCount_ * 8;
    int i = 0;
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;
        for (int vert = 0; vert < n; ++vert) {
            for (int j = 0; j < 2; ++j) {
                int x = right - j;
                bool upward = ((right + 1) & 2) == 0;
                int y = upward ? n - 1 - vert : vert;
                if (modules[x][y] & kFunction) continue;
                if (i < totalBits && ((codewords_[i >> 3] >> (7 - (i & 7))) & 1)) modules[x][y] = kDataRaw;
                ++i;
            }
        }
    }
}

namespace {
template <int M>
void MaskModules(uint8_t (*modules)[QrCodeEncoder::kMaxSize], int n) {
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            uint8_t& m = modules[x][y];
            if (m & kFunction) continue;
            bool dark = ((m & kDataRaw) != 0) != MaskBit(M, x, y);
            m = static_cast<uint8_t>((m & kDataRaw) | (dark ? kDataMasked : 0));
        }
}
}  // namespace

void QrCodeEncoder::ApplyMask(int maskNo) {
    using Fn = void (*)(uint8_t(*)[kMaxSize], int);
    static constexpr Fn masks[8] = {MaskModules<0>, MaskModules<1>, MaskModules<2>, MaskModules<3>,
                                    MaskModules<4>, MaskModules<5>, MaskModules<6>, MaskModules<7>};
    masks[maskNo](modules, symbolSize);
    DrawFormat(maskNo);
}

bool QrCodeEncoder::Dark(int x, int y) const {
    uint8_t m = modules[x][y];
    return (m & kFunction) ? (m & kFunctionDark) != 0 : (m & kDataMasked) != 0;
}

namespace {

// A line of modules as bits, dark set: module i at bit i + 4, with light
// modules around it (four before, the rest after), as the finder rule reads
// the line's outside.
struct Line {
    static constexpr int kPad = 4;
    static constexpr int kWords = 3;  // 177 modules and their padding
    uint64_t w[kWords] = {};

    void Set(int module) { w[(module + kPad) >> 6] |= uint64_t{1} << ((module + kPad) & 63); }
    // Bit p of the result is bit p + k of this line (0 <= k < 64).
    Line Down(int k) const {
        Line r;
        for (int i = 0; i < kWords; ++i) {
            r.w[i] = w[i] >> k;
            if (k != 0 && i + 1 < kWords) r.w[i] |= w[i + 1] << (64 - k);
        }
        return r;
    }
    // Bits [from, to) set.
    static Line Range(int from, int to) {
        Line r;
        for (int p = from; p < to; ++p) r.w[p >> 6] |= uint64_t{1} << (p & 63);
        return r;
    }
    Line operator&(const Line& o) const {
        return Map(o, [](uint64_t a, uint64_t b) { return a & b; });
    }
    Line operator|(const Line& o) const {
        return Map(o, [](uint64_t a, uint64_t b) { return a | b; });
    }
    Line operator^(const Line& o) const {
        return Map(o, [](uint64_t a, uint64_t b) { return a ^ b; });
    }
    Line operator~() const {
        Line r;
        for (int i = 0; i < kWords; ++i) r.w[i] = ~w[i];
        return r;
    }
    int Count() const {
        int n = 0;
        for (uint64_t v : w) n += std::popcount(v);
        return n;
    }

private:
    template <class F>
    Line Map(const Line& o, F f) const {
        Line r;
        for (int i = 0; i < kWords; ++i) r.w[i] = f(w[i], o.w[i]);
        return r;
    }
};

// The run and finder penalties of one line of n modules.
int LinePenalty(const Line& line, int n) {
    int penalty = 0;
    // Runs of five or more: the places where a module differs from the next.
    const Line changes = (line ^ line.Down(1)) & Line::Range(Line::kPad, Line::kPad + n - 1);
    int runStart = Line::kPad;
    for (int i = 0; i < Line::kWords; ++i) {
        for (uint64_t v = changes.w[i]; v != 0; v &= v - 1) {
            const int last = i * 64 + std::countr_zero(v);
            const int run = last + 1 - runStart;
            if (run >= 5) penalty += run - 2;
            runStart = last + 1;
        }
    }
    const int run = Line::kPad + n - runStart;
    if (run >= 5) penalty += run - 2;
    // Finder-like 1011101 at s + 4 with four light modules before it and one
    // after, or one before and four after; both on one line counted once.
    Line at[15];
    for (int k = 0; k < 15; ++k) at[k] = line.Down(k);
    const Line core = at[4] & ~at[5] & at[6] & at[7] & at[8] & ~at[9] & at[10];
    const Line lightBefore = ~(at[0] | at[1] | at[2] | at[3]) & ~at[11];
    const Line lightAfter = ~at[3] & ~(at[11] | at[12] | at[13] | at[14]);
    penalty += 40 * (core & (lightBefore | lightAfter)).Count();
    return penalty;
}

}  // namespace

int QrCodeEncoder::Penalty() const {
    const int n = symbolSize;
    static thread_local Line rows[kMaxSize], cols[kMaxSize];
    for (int i = 0; i < n; ++i) rows[i] = cols[i] = Line();
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            const uint8_t m = modules[x][y];
            if ((m & kFunction) ? (m & kFunctionDark) : (m & kDataMasked)) {
                rows[y].Set(x);
                cols[x].Set(y);
            }
        }
    int penalty = 0, dark = 0;
    for (int a = 0; a < n; ++a) {
        penalty += LinePenalty(rows[a], n) + LinePenalty(cols[a], n);
        dark += rows[a].Count();
    }
    // 2x2 blocks of one colour.
    const Line blockStarts = Line::Range(Line::kPad, Line::kPad + n - 1);
    for (int y = 0; y + 1 < n; ++y) {
        const Line& r0 = rows[y];
        const Line& r1 = rows[y + 1];
        penalty += 3 * (~(r0 ^ r1) & ~(r0 ^ r0.Down(1)) & ~(r1 ^ r1.Down(1)) & blockStarts).Count();
    }
    int p = (n * n - dark) * 100 / (n * n);
    penalty += std::abs(50 - p) / 5 * 10;
    return penalty;
}

bool QrCodeEncoder::Encode(int levelIn, int versionIn, bool autoExtend, int maskIn, const uint8_t* data,
                           int length) {
    // Every table below is indexed by these; refuse anything outside them.
    if (levelIn < 0 || levelIn > 3 || versionIn < 0 || versionIn > 40 || maskIn < -1 || maskIn > 7 || !data ||
        length < 0)
        return false;
    if (length == 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(data)));
    if (length == 0) return false;
    level = levelIn;
    mask = maskIn;

    int fit = 0;
    for (int group = GroupOf(versionIn == 0 ? 1 : versionIn); group < 3 && fit == 0; ++group) {
        if (!Segment_(data, length, group)) return false;
        int bitsUsed = PackBits(data, group);
        if (bitsUsed < 0) continue;
        int bytes = (bitsUsed + 7) / 8;
        for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v) {
            if (DataCodewords(v, level) >= bytes) {
                fit = v;
                break;
            }
        }
    }
    if (fit == 0) return false;
    if (versionIn != 0 && fit <= versionIn)
        version = versionIn;
    else if (versionIn != 0 && !autoExtend)
        return false;
    else
        version = fit;

    BuildCodewords(DataCodewords(version, level));
    symbolSize = 4 * version + 17;
    std::memset(modules, 0, sizeof modules);
    DrawFunctionPatterns();
    PlaceCodewords();

    if (mask < 0) {
        int best = 0, bestPenalty = 0;
        for (int m = 0; m < 8; ++m) {
            ApplyMask(m);
            int p = Penalty();
            if (m == 0 || p < bestPenalty) {
                best = m;
                bestPenalty = p;
            }
        }
        mask = best;
    }
    ApplyMask(mask);
    for (int x = 0; x < symbolSize; ++x)
        for (int y = 0; y < symbolSize; ++y) modules[x][y] = Dark(x, y) ? 1 : 0;
    return true;
}

}  // namespace tarnok

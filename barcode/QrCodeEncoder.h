#pragma once
// QR Code (model 2) encoder: bytes in, a square grid of modules out. A plain
// working object made anew per symbol; every buffer lives inside it, so an
// encoding never allocates.

#include <cstdint>

namespace tarnok {

class QrCodeEncoder {
public:
    static constexpr int kMaxSize = 177;
    static constexpr int kMaxSegments = 2956;
    static constexpr int kMaxDataBits = 23648;
    static constexpr int kMaxCodewords = 3706;
    // The most characters any symbol holds (digits at 40-L); longer data
    // cannot fit.
    static constexpr int kMaxInput = 7089;

    // level 0 L, 1 M, 2 Q, 3 H; version 0 for the smallest that fits, else
    // 1-40; autoExtend lets a too small requested version grow; mask -1 for the
    // lowest penalty, else 0-7. length 0 takes the bytes up to the first zero.
    // Out-of-range arguments, empty data and data too big for the level fail.
    bool Encode(int level, int version, bool autoExtend, int mask, const uint8_t* data, int length);

    bool IsDark(int x, int y) const { return modules[x][y] != 0; }

    int level = 0;
    int version = 0;
    int mask = -1;
    int symbolSize = 0;
    // [x][y]: x the column from the left, y the row from the top; 1 dark.
    uint8_t modules[kMaxSize][kMaxSize];

    enum Mode : uint8_t { kNumeric = 0, kAlphanumeric = 1, kByte = 2 };
    struct Segment {
        uint8_t mode;
        int length;  // input bytes
    };
    // Filled by the last Encode: the segments of the version group used.
    Segment segments[kMaxSegments];
    int segmentCount = 0;

private:
    bool Segment_(const uint8_t* data, int length, int group);
    int PackBits(const uint8_t* data, int group);  // bits, or -1 when they do not fit
    void PutBits(uint32_t value, int count);
    void BuildCodewords(int dataCodewords);
    void DrawFunctionPatterns();
    void DrawFormat(int maskNo);
    void SetFunction(int x, int y, bool dark);
    void PlaceCodewords();
    void ApplyMask(int maskNo);
    int Penalty() const;
    bool Dark(int x, int y) const;

    uint8_t bits_[kMaxDataBits / 8];
    int bitCount_ = 0;
    uint8_t codewords_[kMaxCodewords];
    // The segmenter's way back: the mode before each character in each mode.
    uint8_t cameFrom_[kMaxInput][3];
    int codewordCount_ = 0;
};

}  // namespace tarnok

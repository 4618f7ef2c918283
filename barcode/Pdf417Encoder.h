#pragma once
// PDF417 encoder: bytes in, a one-bit bitmap out, one bitmap row per codeword
// row (the caller stretches rows as it likes).

#include <cstdint>
#include <vector>

namespace tarnok {

struct Pdf417Params {
    static constexpr int kMaxCodewords = 928;
    static constexpr int kMaxTextBytes = 5420;
    static constexpr int kOptionInvertBitmap = 0x80;
    static constexpr int kErrorNone = 0;
    static constexpr int kErrorTextTooBig = 1;

    std::vector<uint8_t> bits;  // painted rows, most significant bit first
    int bitsLength = 0;
    int moduleColumns = 0;  // 17 x dataColumns + 69
    int rowCount = 0;       // 3 to 90
    int dataColumns = 0;    // 1 to 30
    int codewords[kMaxCodewords] = {};
    int codewordCount = 0;
    int eccLevel = 0;
    const uint8_t* text = nullptr;
    int textLength = -1;  // negative: up to the first zero byte
    int options = 0;
    float aspectRatio = 0.5f;
    float rowHeight = 3.0f;
    int errorCode = kErrorNone;
};

class Pdf417Encoder {
public:
    // Encodes params.text and fills the result fields. On errorCode other than
    // 0 no bitmap is made and the size fields stay 0. An empty text is refused
    // (errorCode 1): it would paint a symbol without a length descriptor.
    static void Encode(Pdf417Params& params);

    // The 17-module pattern of codeword value (0-928) in cluster 0, 1 or 2
    // (the symbology's clusters 0, 3, 6), most significant bit first.
    static uint32_t Pattern(int cluster, int value);
};

}  // namespace tarnok

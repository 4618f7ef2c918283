#include "barcode/DataMatrixEncoder.h"

#include <cstdlib>
#include <memory>

extern "C" {
#include <iec16022ecc200.h>
}

namespace tarnok {

namespace {
// 132 x 132. The library's 144 x 144 symbols (1558 codewords) interleave their
// blocks wrongly and do not read back, so data needing that size is refused
// rather than printed unreadable.
constexpr int kMaxCodewords = 1304;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
}  // namespace

bool EncodeDataMatrix(const std::string& bytes, DataMatrixSymbol& out) {
    // The library's buffers hold at most MAXBARCODE bytes; the largest symbol
    // holds fewer still, so anything longer can only fail.
    if (bytes.empty() || bytes.size() > MAXBARCODE) return false;
    // ASCII encodation: a digit pair or a byte below 128 takes one codeword, a
    // byte above two.
    int codewords = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        bool pair =
            c >= '0' && c <= '9' && i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
        codewords += c >= 128 ? 2 : 1;
        if (pair) ++i;
    }
    if (codewords > kMaxCodewords) return false;
    std::string data = bytes;
    std::string encoding(bytes.size(), 'A');
    char* encodingPtr = encoding.data();
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, FreeDeleter> grid(
        iec16022ecc200(&w, &h, &encodingPtr, static_cast<int>(data.size()),
                       reinterpret_cast<unsigned char*>(data.data()), nullptr, nullptr, nullptr));
    if (!grid || w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.grid.assign(grid.get(), grid.get() + static_cast<size_t>(w) * h);
    return true;
}

}  // namespace tarnok

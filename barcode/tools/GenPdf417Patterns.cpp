// Regenerates barcode/Pdf417Patterns.inc, the 3 x 929 bar-space patterns of
// the PDF417 codewords, by reading them off symbols that zxing-cpp's writer
// draws for known codeword sequences (pure numeric content, error level 8,
// whose codewords this tool computes itself). Every value is seen many times;
// the tool refuses to write a table unless each value has one pattern, each
// pattern one value, and every pattern sits in its row's cluster.
//
//   g++ -std=c++20 -O2 GenPdf417Patterns.cpp -lZXing -o gen && ./gen > ../Pdf417Patterns.inc

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kMod = 929;

std::vector<int> Numeric(const std::string& digits) {
    std::vector<int> out;
    for (size_t g = 0; g < digits.size(); g += 44) {
        std::string part = "1" + digits.substr(g, 44);
        std::vector<int> dec;
        for (char c : part) dec.push_back(c - '0');
        int count = static_cast<int>(part.size() - 1) / 3 + 1;
        std::vector<int> cw(count);
        for (int c = count - 1; c >= 0; --c) {
            int rem = 0;
            for (int& d : dec) {
                int cur = rem * 10 + d;
                d = cur / 900;
                rem = cur % 900;
            }
            cw[c] = rem;
        }
        out.insert(out.end(), cw.begin(), cw.end());
    }
    return out;
}

std::vector<int> ErrorCorrection(const std::vector<int>& data, int k) {
    std::vector<int> poly{1};
    int root = 1;
    for (int r = 1; r <= k; ++r) {
        root = root * 3 % kMod;
        std::vector<int> next(poly.size() + 1, 0);
        for (size_t j = 0; j < poly.size(); ++j) {
            next[j + 1] = (next[j + 1] + poly[j]) % kMod;
            next[j] = (next[j] + kMod - poly[j] * root % kMod) % kMod;
        }
        poly = next;
    }
    std::vector<int> e(k, 0);
    for (int d : data) {
        int t1 = (d + e[k - 1]) % kMod;
        for (int j = k - 1; j >= 1; --j) e[j] = (e[j - 1] + kMod - t1 * poly[j] % kMod) % kMod;
        e[0] = (kMod - t1 * poly[0] % kMod) % kMod;
    }
    std::vector<int> out;
    for (int j = k - 1; j >= 0; --j) out.push_back(e[j] ? kMod - e[j] : 0);
    return out;
}

int ClusterOf(uint32_t pattern) {
    int widths[8], w = 0, idx = 0;
    bool cur = true;
    for (int b = 16; b >= 0; --b) {
        bool bit = (pattern >> b) & 1;
        if (bit != cur) {
            widths[idx++] = w;
            w = 0;
            cur = bit;
        }
        ++w;
    }
    widths[idx++] = w;
    if (idx != 8) return -1;
    return (widths[0] - widths[2] + widths[4] - widths[6] + 9) % 9;
}

}  // namespace

int main() {
    std::vector<std::vector<long>> table(3, std::vector<long>(kMod, -1));
    std::mt19937 rng(417);
    for (int round = 0; round < 400; ++round) {
        int digitsCount = 13 + static_cast<int>(rng() % 300);
        std::string digits;
        for (int i = 0; i < digitsCount; ++i) digits += static_cast<char>('0' + rng() % 10);
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::PDF417);
        writer.setMargin(0);
        writer.setEccLevel(8);
        ZXing::BitMatrix m = writer.encode(digits, 0, 0);
        const int cols = (m.width() - 69) / 17;
        if (cols < 1 || (m.width() - 69) % 17 != 0 || m.height() % 4 != 0) {
            std::fprintf(stderr, "unexpected symbol shape %dx%d\n", m.width(), m.height());
            return 1;
        }
        const int rows = m.height() / 4;
        std::vector<int> high{902};
        for (int cw : Numeric(digits)) high.push_back(cw);
        const int ec = 512;
        const int pad = rows * cols - 1 - static_cast<int>(high.size()) - ec;
        if (pad < 0) continue;
        std::vector<int> data{1 + static_cast<int>(high.size()) + pad};
        data.insert(data.end(), high.begin(), high.end());
        data.insert(data.end(), pad, 900);
        std::vector<int> all = data;
        for (int e : ErrorCorrection(data, ec)) all.push_back(e);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                uint32_t pattern = 0;
                for (int x = 0; x < 17; ++x) pattern = pattern << 1 | (m.get(34 + 17 * c + x, r * 4) ? 1 : 0);
                int value = all[r * cols + c];
                long& slot = table[r % 3][value];
                if (slot >= 0 && slot != static_cast<long>(pattern)) {
                    std::fprintf(stderr, "value %d of cluster %d seen with two patterns\n", value, r % 3);
                    return 1;
                }
                slot = pattern;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        std::vector<bool> seen(1 << 17, false);
        for (int v = 0; v < kMod; ++v) {
            long p = table[k][v];
            if (p < 0) {
                std::fprintf(stderr, "cluster %d value %d never seen\n", k, v);
                return 1;
            }
            if (seen[p] || ClusterOf(static_cast<uint32_t>(p)) != 3 * k) {
                std::fprintf(stderr, "cluster %d value %d: pattern duplicated or in the wrong cluster\n", k,
                             v);
                return 1;
            }
            seen[p] = true;
        }
    }
    std::printf("// Generated by barcode/tools/GenPdf417Patterns.cpp; do not edit.\n");
    std::printf("// Bar-space patterns of codewords 0-928 in clusters 0, 3 and 6, 17 modules\n");
    std::printf("// each, most significant bit first.\n");
    std::printf("constexpr uint32_t kPatterns[3][929] = {\n");
    for (int k = 0; k < 3; ++k) {
        std::printf("    {");
        for (int v = 0; v < kMod; ++v) {
            if (v % 10 == 0) std::printf("\n        ");
            std::printf("0x%05lx,%s", table[k][v], v % 10 == 9 || v == kMod - 1 ? "" : " ");
        }
        std::printf("\n    },\n");
    }
    std::printf("};\n");
    return 0;
}

#include "printer/tests/GraphicDecoders.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tarnok::testing {

ZplGraphic DecodeZpl(const std::string& text) {
    ZplGraphic g;
    if (text.rfind("~DGR:", 0) != 0) throw std::runtime_error("no ~DGR:");
    const size_t c1 = text.find(',', 5);
    const size_t c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
    const size_t c3 = c2 == std::string::npos ? c2 : text.find(',', c2 + 1);
    if (c3 == std::string::npos) throw std::runtime_error("~DG header incomplete");
    g.name = text.substr(5, c1 - 5);
    g.total = std::stoi(text.substr(c1 + 1, c2 - c1 - 1));
    g.bytesPerRow = std::stoi(text.substr(c2 + 1, c3 - c2 - 1));
    std::string hex;
    int repeat = 0;
    size_t i = c3 + 1;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '^' || ch == '~') break;
        if (ch >= 'G' && ch <= 'Y') {
            repeat += ch - 'G' + 1;
        } else if (ch >= 'g' && ch <= 'z') {
            repeat += (ch - 'g' + 1) * 20;
        } else if (std::isxdigit(static_cast<unsigned char>(ch))) {
            hex.append(repeat > 0 ? repeat : 1, ch);
            repeat = 0;
        } else {
            throw std::runtime_error("unexpected character in ZPL graphic data");
        }
    }
    if (repeat != 0 || hex.size() % 2 != 0) throw std::runtime_error("dangling repeat or half byte");
    for (size_t k = 0; k < hex.size(); k += 2)
        g.data.push_back(static_cast<uint8_t>(std::stoi(hex.substr(k, 2), nullptr, 16)));
    if (static_cast<int>(g.data.size()) != g.total)
        throw std::runtime_error("~DG total differs from its data");
    if (g.bytesPerRow <= 0 || g.total % g.bytesPerRow != 0)
        throw std::runtime_error("~DG rows do not divide");
    g.consumed = i;
    return g;
}

PcxImage DecodePcx(const Bytes& in) {
    if (in.size() < 128 || in[0] != 10 || in[1] != 5 || in[2] != 1 || in[3] != 1 || in[65] != 1)
        throw std::runtime_error("bad PCX header");
    auto le16 = [&in](int at) { return in[at] | (in[at + 1] << 8); };
    PcxImage p;
    p.width = le16(8) - le16(4) + 1;
    p.height = le16(10) - le16(6) + 1;
    p.bytesPerLine = le16(66);
    size_t i = 128;
    for (int row = 0; row < p.height; ++row) {
        int filled = 0;
        while (filled < p.bytesPerLine) {
            if (i >= in.size()) throw std::runtime_error("PCX data ends early");
            uint8_t b = in[i++];
            int run = 1;
            if ((b & 0xC0) == 0xC0) {
                run = b & 0x3F;
                b = in.at(i++);
            }
            if (filled + run > p.bytesPerLine) throw std::runtime_error("PCX run crosses a line");
            p.data.insert(p.data.end(), run, b);
            filled += run;
        }
    }
    p.consumed = i;
    return p;
}

IplImage DecodeIpl(const std::vector<char>& in, int paddedHeight) {
    size_t i = 0;
    auto byte = [&]() -> uint8_t {
        if (i >= in.size()) throw std::runtime_error("IPL data ends early");
        return static_cast<uint8_t>(in[i++]);
    };
    auto count = [&]() -> int {
        const uint8_t b = byte();
        if (b & 0x80) return b & 0x7F;
        if ((b & 0xC0) != 0x40) throw std::runtime_error("bad IPL count");
        const uint8_t lo = byte();
        if (!(lo & 0x80)) throw std::runtime_error("bad IPL count low byte");
        return (b & 0x3F) * 128 + (lo & 0x7F);
    };
    auto quote = [&]() {
        if (byte() != '"') throw std::runtime_error("IPL column without closing quote");
    };
    IplImage g;
    if (byte() != '!') throw std::runtime_error("no IPL header");
    g.x = count();
    g.bottom = count();
    quote();
    while (i < in.size()) {
        const uint8_t op = byte();
        std::vector<char> col(paddedHeight, 0);
        if (op == '$') {
            const int n = count();
            if (g.columns.empty()) throw std::runtime_error("repeat before any column");
            for (int k = 0; k < n; ++k) g.columns.push_back(g.columns.back());
            continue;
        }
        if (op == '"') {
        } else if (op == '%') {
            const int n = count();
            if (n > paddedHeight) throw std::runtime_error("IPL run longer than the column");
            std::fill(col.begin(), col.begin() + n, 1);
            quote();
        } else if (op == '&') {
            const int clear = count();
            const int set = count();
            if (clear + set > paddedHeight) throw std::runtime_error("IPL run longer than the column");
            std::fill(col.begin() + clear, col.begin() + clear + set, 1);
            quote();
        } else if (op == '\'') {
            int at = 0;
            for (uint8_t b = byte(); b != '"'; b = byte()) {
                for (int k = 0; k < 7 && at + k < paddedHeight; ++k) col[at + k] = (b >> k) & 1;
                at += 7;
            }
        } else {
            throw std::runtime_error("unknown IPL column code");
        }
        g.columns.push_back(col);
    }
    return g;
}

EscPosImage DecodeEscPos(const Bytes& in) {
    // As the command reference has it: GS v 0 prints its rows and feeds the
    // paper past them; ESC J n feeds n blank rows.
    EscPosImage img;
    if (in.size() < 2 || in[0] != 0x1B || in[1] != '@') throw std::runtime_error("no ESC @");
    size_t i = 2;
    while (i < in.size()) {
        if (in[i] == 0x1D && in.at(i + 1) == 'v' && in.at(i + 2) == '0') {
            const int bpr = in.at(i + 4) | (in.at(i + 5) << 8);
            const int rows = in.at(i + 6) | (in.at(i + 7) << 8);
            if (img.bytesPerRow >= 0 && bpr != img.bytesPerRow) throw std::runtime_error("width changes");
            img.bytesPerRow = bpr;
            i += 8;
            if (i + static_cast<size_t>(bpr) * rows > in.size())
                throw std::runtime_error("band data ends early");
            for (int r = 0; r < rows; ++r, i += bpr)
                img.rows.emplace_back(in.begin() + i, in.begin() + i + bpr);
            img.bandRows.push_back(rows);
        } else if (in[i] == 0x1B && in.at(i + 1) == 'J') {
            const int feed = in.at(i + 2);
            i += 3;
            for (int r = 0; r < feed; ++r) img.rows.emplace_back();  // blank, filled in below
        } else {
            img.trailer.assign(in.begin() + i, in.end());
            break;
        }
    }
    for (Bytes& r : img.rows)
        if (r.empty()) r.assign(img.bytesPerRow < 0 ? 0 : img.bytesPerRow, 0);
    return img;
}

GreyImage BitsToGrey(const uint8_t* rows, int bytesPerRow, int width, int height, bool darkBit, int margin) {
    GreyImage img;
    img.width = width + 2 * margin;
    img.height = height + 2 * margin;
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool bit = (rows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
            if (bit == darkBit) img.pixels[static_cast<size_t>(y + margin) * img.width + x + margin] = 0;
        }
    return img;
}

}  // namespace tarnok::testing

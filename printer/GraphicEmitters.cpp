#include "printer/GraphicEmitters.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarnok {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Compresses a stream of hex characters as they are produced, so a graphic is
// written in one pass without an uncompressed copy.
class ZplRunWriter {
public:
    explicit ZplRunWriter(std::string& out) : out_(out) {}
    ~ZplRunWriter() { Flush(); }

    void Put(char c) {
        if (count_ > 0 && c == current_) {
            ++count_;
            return;
        }
        Flush();
        current_ = c;
        count_ = 1;
    }
    // Both digits of a byte; a byte that continues the run (blank rows, solid
    // areas) only extends the count.
    void PutByte(uint8_t b) {
        const char hi = kHexDigits[b >> 4];
        const char lo = kHexDigits[b & 0x0F];
        if (hi == lo && count_ > 0 && hi == current_) {
            count_ += 2;
            return;
        }
        Put(hi);
        Put(lo);
    }
    // count copies of c, as as many Put(c) calls.
    void PutRun(char c, int count) {
        if (count_ > 0 && c == current_) {
            count_ += count;
            return;
        }
        Flush();
        current_ = c;
        count_ = count;
    }
    void Flush() {
        if (count_ == 0) return;
        ZplRepeatLetters(count_, out_);
        out_.push_back(current_);
        count_ = 0;
    }

private:
    std::string& out_;
    char current_ = 0;
    int count_ = 0;
};

void PutLe16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

// ---- ZPL ----

void ZplRepeatLetters(int count, std::string& out) {
    if (count <= 1) return;
    while (count > 0) {
        if (count >= 20) {
            int twenties = count / 20;
            if (twenties > 20) twenties = 20;
            out.push_back(static_cast<char>('g' + twenties - 1));
            count -= twenties * 20;
        } else {
            out.push_back(static_cast<char>('G' + count - 1));
            count = 0;
        }
    }
}

void ZplCompressHex(int length, const char* hex, std::string& out) {
    if (hex == nullptr || length <= 0) return;
    ZplRunWriter writer(out);
    for (int i = 0; i < length; ++i) writer.Put(hex[i]);
}

void AppendZplGraphic(const OneBitRaster& bits, std::string_view name, std::string& out) {
    const long total = static_cast<long>(bits.height) * bits.stride;
    char head[64];
    std::snprintf(head, sizeof head, ",%05ld,%03d,", total, bits.stride);
    out.append("~DGR:").append(name).append(head);
    ZplRunWriter writer(out);
    // Most of a graphic is runs of one byte whose two digits are alike (paper,
    // solid ink): a run is measured eight bytes at a time and counted at once.
    const uint8_t* p = bits.bits.data();
    const size_t n = bits.bits.size();
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        if ((b >> 4) != (b & 0x0F)) {
            writer.PutByte(b);
            ++i;
            continue;
        }
        const uint64_t word = 0x0101010101010101ull * b;
        size_t j = i + 1;
        for (uint64_t w; j + 8 <= n && (std::memcpy(&w, p + j, 8), w == word);) j += 8;
        while (j < n && p[j] == b) ++j;
        // Counts stay in int: a graphic holds far fewer than 2^30 bytes.
        writer.PutRun(kHexDigits[b & 0x0F], static_cast<int>(2 * (j - i)));
        i = j;
    }
}

// ---- PCX ----

void PcxHeader::AppendTo(std::vector<char>& out) const {
    const size_t start = out.size();
    out.push_back(static_cast<char>(manufacturer));
    out.push_back(static_cast<char>(version));
    out.push_back(static_cast<char>(encoding));
    out.push_back(static_cast<char>(bitsPerPixel));
    PutLe16(out, xMin);
    PutLe16(out, yMin);
    PutLe16(out, xMax);
    PutLe16(out, yMax);
    PutLe16(out, hDpi);
    PutLe16(out, vDpi);
    out.insert(out.end(), reinterpret_cast<const char*>(palette),
               reinterpret_cast<const char*>(palette) + 48);
    out.push_back(static_cast<char>(reserved));
    out.push_back(static_cast<char>(planes));
    PutLe16(out, bytesPerLine);
    PutLe16(out, paletteInfo);
    out.resize(start + kPcxHeaderSize, 0);
}

int PackPcxRle(const PcxHeader* header, const char* line, char* dst) {
    const int length = header->planes * header->bytesPerLine;
    int written = 0;
    int i = 0;
    while (i < length) {
        const char b = line[i];
        int run = 1;
        while (i + run < length && run < 63 && line[i + run] == b) ++run;
        if (run >= 2) {
            dst[written++] = static_cast<char>(0xC0 | run);
            dst[written++] = b;
        } else if (static_cast<uint8_t>(b) >= 0xC0) {
            dst[written++] = static_cast<char>(0xC1);
            dst[written++] = b;
        } else {
            dst[written++] = b;
        }
        i += run;
    }
    return written;
}

bool AppendPcx(const OneBitRaster& bits, std::vector<char>& out) {
    if (bits.width <= 0 || bits.height <= 0 || bits.width > 65536 || bits.height > 65536 ||
        bits.stride > 0xFFFF)
        return false;
    PcxHeader header;
    header.xMax = static_cast<uint16_t>(bits.width - 1);
    header.yMax = static_cast<uint16_t>(bits.height - 1);
    header.bytesPerLine = static_cast<uint16_t>(bits.stride);
    header.AppendTo(out);
    std::vector<char> packed(static_cast<size_t>(bits.stride) * 2);
    for (int y = 0; y < bits.height; ++y) {
        int n = PackPcxRle(&header, reinterpret_cast<const char*>(bits.Row(y)), packed.data());
        out.insert(out.end(), packed.begin(), packed.begin() + n);
    }
    return true;
}

// ---- IPL ----

void IplGraphicPacker::IplPutCount(int n) {
    if (n < 0) n = 0;
    if (n > kMaxCount) n = kMaxCount;
    if (n <= 127) {
        PutByte(static_cast<char>(0x80 | n));
    } else {
        PutByte(static_cast<char>(0x40 | (n / 128)));
        PutByte(static_cast<char>(0x80 | (n % 128)));
    }
}

void IplGraphicPacker::IplPack7Dots(const char* dots, int count) {
    PutByte('\'');
    int i = 0;
    for (; i + 7 <= count; i += 7) {
        int b = 0x80;
        for (int k = 0; k < 7; ++k)
            if (dots[i + k]) b |= 1 << k;
        PutByte(static_cast<char>(b));
    }
    if (i < count) {
        int b = 0x80;
        for (int k = 0; i + k < count; ++k)
            if (dots[i + k]) b |= 1 << k;
        PutByte(static_cast<char>(b));
    }
    PutByte('"');
}

void IplGraphicPacker::FlushRepeat() {
    if (repeat <= 0) return;
    PutByte('$');
    IplPutCount(repeat);
    repeat = 0;
}

void IplGraphicPacker::Flush() { FlushRepeat(); }

void IplGraphicPacker::IplPackRow(const char* dots, int count) {
    if (count <= 0) return;
    const bool same =
        previous.size() == static_cast<size_t>(count) && std::memcmp(previous.data(), dots, count) == 0;
    // A repeat beyond the largest count is cut: the column is written out again
    // and the count starts over, so a long run never wraps into wrong bytes.
    if (same && repeat < kMaxCount) {
        ++repeat;
        return;
    }
    FlushRepeat();
    previous.assign(dots, dots + count);

    int runs = 1;
    int first = 0;
    int second = 0;
    int length = 1;
    for (int i = 1; i < count; ++i) {
        if ((dots[i] != 0) == (dots[i - 1] != 0)) {
            ++length;
            continue;
        }
        if (runs == 1) first = length;
        if (runs == 2) second = length;
        ++runs;
        length = 1;
    }
    if (runs == 1) first = length;
    if (runs == 2) second = length;
    const bool startsSet = dots[0] != 0;

    // Counts above the two-byte range go out as plain 7-dot groups.
    if (runs == 1 && (!startsSet || count <= kMaxCount)) {
        if (startsSet) {
            PutByte('%');
            IplPutCount(count);
        }
        PutByte('"');
    } else if (runs == 2 && startsSet && first <= kMaxCount) {
        PutByte('%');
        IplPutCount(first);
        PutByte('"');
    } else if ((runs == 2 || runs == 3) && !startsSet && first <= kMaxCount && second <= kMaxCount) {
        PutByte('&');
        IplPutCount(first);
        IplPutCount(second);
        PutByte('"');
    } else {
        IplPack7Dots(dots, count);
    }
}

bool IplGraphicFromPixels(const BgrView& image, int threshold, bool invert, int x, int y,
                          std::vector<char>& out) {
    return IplGraphicFromLuma(ComputeLuma(image), threshold, invert, x, y, out);
}

bool IplGraphicFromLuma(const LumaPlane& plane, int threshold, bool invert, int x, int y,
                        std::vector<char>& out) {
    if (plane.width <= 0 || plane.height <= 0) return false;
    const int padded = (plane.height + 7) / 8 * 8;
    const long bottom = static_cast<long>(y) + padded;
    if (x < 0 || x > IplGraphicPacker::kMaxCount || bottom < 0 || bottom > IplGraphicPacker::kMaxCount)
        return false;

    IplGraphicPacker packer;
    packer.bytes.reserve(static_cast<size_t>(plane.width) * 4 + 8);
    packer.PutByte('!');
    packer.IplPutCount(x);
    packer.IplPutCount(static_cast<int>(bottom));
    packer.PutByte('"');

    const char clear = invert ? 1 : 0;
    const char set = invert ? 0 : 1;
    // The rows that pad the box to a multiple of 8 lie below the graphic and
    // stay clear, inverted or not.
    std::vector<char> column(padded, 0);
    for (int c = 0; c < plane.width; ++c) {
        std::fill(column.begin() + (padded - plane.height), column.end(), clear);
        for (int r = 0; r < plane.height; ++r)
            if (plane.Row(r)[c] < threshold) column[padded - 1 - r] = set;
        packer.IplPackRow(column.data(), padded);
    }
    packer.Flush();
    out = std::move(packer.bytes);
    return true;
}

// ---- rows ----

namespace {

// Bytes of each row, without the padding when there is some.
template <typename Sink>
bool ForEachRow(const OneBitRaster& bits, int size[2], Sink&& sink) {
    if (bits.width <= 0 || bits.height <= 0) return false;
    const int bytesPerRow = (bits.width + 7) / 8;
    const int used = bytesPerRow < bits.stride ? bytesPerRow : bits.stride;
    for (int y = 0; y < bits.height; ++y) sink(bits.Row(y), used);
    size[0] = used;
    size[1] = bits.height;
    return true;
}

}  // namespace

bool AppendHexRows(const OneBitRaster& bits, std::string& hex, int size[2]) {
    hex.reserve(hex.size() + static_cast<size_t>(bits.height) * bits.stride * 2);
    return ForEachRow(bits, size, [&hex](const uint8_t* row, int n) {
        for (int i = 0; i < n; ++i) {
            hex.push_back(kHexDigits[row[i] >> 4]);
            hex.push_back(kHexDigits[row[i] & 0x0F]);
        }
    });
}

bool PackRows(const OneBitRaster& bits, std::vector<char>& out, int size[2]) {
    std::vector<char> rows;
    rows.reserve(static_cast<size_t>(bits.height) * bits.stride);
    if (!ForEachRow(bits, size, [&rows](const uint8_t* row, int n) {
            rows.insert(rows.end(), reinterpret_cast<const char*>(row),
                        reinterpret_cast<const char*>(row) + n);
        }))
        return false;
    out = std::move(rows);
    return true;
}

// ---- ESC/POS ----

bool AppendEscPosRaster(const OneBitRaster& bits, std::vector<char>& out) {
    constexpr int kBand = 24;
    out.push_back(0x1B);
    out.push_back('@');
    const int bytesPerRow = (bits.width + 7) / 8;
    if (bytesPerRow <= 0 || bits.stride < bytesPerRow || bytesPerRow > 0xFFFF) return false;

    for (int start = 0; start < bits.height; start += kBand) {
        const int rows = bits.height - start < kBand ? bits.height - start : kBand;
        bool ink = false;
        for (int r = 0; r < rows && !ink; ++r) {
            const uint8_t* row = bits.Row(start + r);
            for (int i = 0; i < bytesPerRow; ++i)
                if (row[i] != 0) {
                    ink = true;
                    break;
                }
        }
        // GS v 0 feeds the paper by the height it prints, so the next band
        // joins it; a blank band is only fed. Every GS v 0 carries exactly
        // the rows it counts.
        if (ink) {
            const char head[] = {0x1D,
                                 'v',
                                 '0',
                                 0,
                                 static_cast<char>(bytesPerRow & 0xFF),
                                 static_cast<char>(bytesPerRow >> 8),
                                 static_cast<char>(rows),
                                 0};
            out.insert(out.end(), head, head + sizeof head);
            for (int r = 0; r < rows; ++r) {
                const char* row = reinterpret_cast<const char*>(bits.Row(start + r));
                out.insert(out.end(), row, row + bytesPerRow);
            }
        } else {
            out.push_back(0x1B);
            out.push_back('J');
            out.push_back(static_cast<char>(rows));
        }
    }
    const char tail[] = {0x1B, 'd', 1, 0x1B, 'r', 0, 0x1B, '@'};
    out.insert(out.end(), tail, tail + sizeof tail);
    return true;
}

}  // namespace tarnok

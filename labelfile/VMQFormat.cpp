#include "labelfile/VMQFormat.h"

#include <array>
#include <concepts>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarnok::vmq {
namespace {

// ------------------------------------------------------------------ reading

// A bounds-checked view of the image. Every accessor checks its range first;
// the first failure marks the view bad and later reads return zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    size_t size() const { return size_; }

    bool Has(uint64_t offset, uint64_t length) {
        if (offset > size_ || length > size_ - offset) ok_ = false;
        return ok_;
    }
    uint8_t Byte(uint64_t off) { return Has(off, 1) ? data_[off] : 0; }
    int32_t I32(uint64_t off) {
        if (!Has(off, 4)) return 0;
        uint32_t v = static_cast<uint32_t>(data_[off]) | static_cast<uint32_t>(data_[off + 1]) << 8 |
                     static_cast<uint32_t>(data_[off + 2]) << 16 |
                     static_cast<uint32_t>(data_[off + 3]) << 24;
        return static_cast<int32_t>(v);
    }
    uint32_t U32(uint64_t off) { return static_cast<uint32_t>(I32(off)); }
    float F32(uint64_t off) {
        uint32_t v = U32(off);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // A fixed text field: the bytes up to the first NUL within the field.
    std::string Fixed(uint64_t off, size_t width) {
        if (!Has(off, width)) return std::string();
        const char* p = reinterpret_cast<const char*>(data_ + off);
        size_t n = 0;
        while (n < width && p[n]) ++n;
        return std::string(p, n);
    }
    win::LOGFONTW Font(uint64_t off) {
        win::LOGFONTW lf;
        if (Has(off, sizeof lf)) std::memcpy(&lf, data_ + off, sizeof lf);
        return lf;
    }
    std::vector<uint8_t> Bytes(uint64_t off, uint64_t n) {
        if (!Has(off, n)) return {};
        return std::vector<uint8_t>(data_ + off, data_ + off + n);
    }
    // length+1 text: the stored bytes up to the first NUL.
    std::string Text(uint64_t off, uint64_t n) {
        if (!Has(off, n)) return std::string();
        const char* p = reinterpret_cast<const char*>(data_ + off);
        size_t len = 0;
        while (len < n && p[len]) ++len;
        return std::string(p, len);
    }

private:
    const uint8_t* data_;
    size_t size_;
    bool ok_ = true;
};

// ------------------------------------------------------------------ layouts

// Each record's byte layout is written once, as a function template that names
// its fields to a visitor: FieldReader fills a record from an image, FieldWriter
// writes one, TailBytes counts what its variable parts take. Offsets are from
// the start of the record. The kinds of field:
//
//   Flag(off, bool)              one byte, 0 or 1
//   Byte(off, uint8_t)
//   I32(off, int32_t)            little-endian
//   F32(off, float)              the float's bits, little-endian
//   Fixed(off, width, string)    text padded with NULs; read up to the first NUL,
//                                written cut to width - 1 bytes
//   Font(off, LOGFONTW)          the structure's bytes
//   ZeroOnWrite(off, int32_t)    read, always written 0
//   Constant(off, uint8_t)       not read, always written as given
//
// and the variable parts, which follow the fixed part in the order named:
//
//   Text(countOff, optional<string>)      count = length + 1 (0: absent), then the text and a NUL
//   RawText(countOff, optional<string>)   version 6 only (never written): count = length, no NUL
//   Bytes(countOff, vector<uint8_t>)      count = length, then the bytes
//   Array(countOff, vector<E>, size)      count = entries; each entry `size` bytes laid out by
//                                         Layout(v, E&); a count of 0 or below: none
//   Counted(count, vector<E>, size)       the same, counted by fields named before it; a
//                                         negative count is damage
//
// The reader checks every part against the image and fails the image when one
// reaches past its end; the writer sizes nothing itself (TailBytes does).

// R is T or const T: the reader fills the record it visits, the writer and TailBytes only read it.
template <class R, class T>
concept Of = std::same_as<std::remove_const_t<R>, T>;

// Array entries: a table's row heights and column widths, its cells, a path's points.
template <class V, Of<int32_t> R>
void Layout(V& v, R& n) {
    v.I32(0, n);
}

template <class V, Of<TableCell> R>
void Layout(V& v, R& c) {
    v.I32(0, c.rowSpan);
    v.I32(4, c.colSpan);
    v.Flag(8, c.merged);
}

template <class V, Of<PathPoint> R>
void Layout(V& v, R& p) {
    v.Byte(0, p.type);
    v.F32(4, p.x);
    v.F32(8, p.y);
}

// The header after its magic (0), total length (4) and version (8); the element
// count (172) belongs to the table that follows the blobs.
template <class V, Of<Image> R>
void Layout(V& v, R& img) {
    auto& p = img.paper;
    v.I32(12, p.marginLeft);
    v.I32(16, p.marginTop);
    v.I32(20, p.marginRight);
    v.I32(24, p.marginBottom);
    v.I32(28, p.labelWidth);
    v.I32(32, p.labelHeight);
    v.I32(36, p.rows);
    v.I32(40, p.columns);
    v.I32(44, p.rowGap);
    v.I32(48, p.columnGap);
    v.I32(52, p.dpi);
    v.I32(56, p.backgroundColor);
    v.I32(60, p.cornerRadius);
    v.I32(64, p.texture);
    v.I32(68, p.rotation);
    v.Fixed(kPaperIdOffset, kPaperIdSize, p.id);
    v.Fixed(122, 50, p.language);
    v.I32(180, p.offsetHorizontal);
    v.I32(184, p.offsetVertical);
    v.Text(176, img.fieldList);
    v.Text(188, img.rfidJson);
}

template <class V, Of<LineRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.x2);
    v.I32(16, r.y2);
    v.ZeroOnWrite(20, r.angle);  // a line stores no angle
    v.I32(24, r.lineWidth);
    v.I32(28, r.color);
    v.I32(32, r.dashStyle);
}

template <class V, Of<ShapeRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.height);
    v.I32(20, r.angle);
    v.I32(24, r.lineWidth);
    v.I32(28, r.lineColor);
    v.I32(32, r.fillColor);
    v.I32(36, r.dashStyle);
}

template <class V, Of<RectangleRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.height);
    v.I32(20, r.lineWidth);
    v.I32(24, r.cornerRadius);
    v.I32(28, r.lineColor);
    v.I32(32, r.fillColor);
    v.I32(36, r.dashStyle);
    v.I32(40, r.angle);
}

template <class V, Of<TableRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.angle);
    v.I32(16, r.rows);
    v.I32(20, r.columns);
    v.I32(24, r.lineWidth);
    v.I32(28, r.lineColor);
    v.I32(32, r.fillColor);
    v.I32(36, r.dashStyle);
    v.Counted(r.rows, r.rowHeights, 4);
    v.Counted(r.columns, r.columnWidths, 4);
    // Row-major, one per cell; no cells when either count is 0.
    const int64_t cells = r.rows > 0 && r.columns > 0 ? int64_t{r.rows} * r.columns : 0;
    v.Counted(cells, r.cells, 12);
}

template <class V, Of<PictureRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.height);
    v.I32(20, r.angle);
    v.Fixed(28, 72, r.dataSource);
    v.Bytes(24, r.png);
}

// The box, colours, font and data source, where versions 6 and 7 agree.
template <class V, Of<TextRecord> R>
void TextBox(V& v, R& r) {
    v.I32(8, r.x);
    v.I32(12, r.y);
    v.I32(16, r.width);
    v.I32(20, r.height);
    v.I32(24, r.angle);
    v.I32(28, r.textColor);
    v.I32(32, r.backgroundColor);
    v.I32(36, r.hAlign);
    v.I32(40, r.vAlign);
    v.Font(44, r.font);
    v.Fixed(136, 50, r.dataSource);
}

template <class V, Of<TextRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.Flag(1, r.inverse);
    v.Flag(2, r.autoSize);
    v.Flag(3, r.singleLine);
    v.Flag(4, r.fillBox);
    v.Flag(5, r.serialFactor);
    v.Flag(6, r.formInput);
    v.Flag(7, r.keyField);
    TextBox(v, r);
    v.Fixed(186, 50, r.serialFactorId);
    v.Fixed(236, 50, r.serialFactorName);
    v.Byte(296, r.formatType);
    v.Flag(297, r.shrinkToFit);
    v.Byte(298, r.inputType);
    v.I32(304, r.lineHeight);
    v.Text(288, r.content);
    v.Text(292, r.format);
    v.Text(300, r.inputDefinition);
}

template <class V>
void LayoutV6(V& v, TextRecord& r) {
    v.Flag(0, r.printable);
    v.Flag(1, r.contentIsFormat);
    v.Flag(2, r.inverse);
    v.Flag(3, r.autoSize);
    v.Flag(4, r.singleLine);
    TextBox(v, r);
    v.Flag(192, r.fillBox);
    v.Flag(193, r.formInput);
    v.Flag(194, r.keyField);
    v.RawText(188, r.content);
}

template <class V, Of<Barcode1DRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printFlag);
    v.Flag(1, r.showText);
    v.Flag(2, r.textOnTop);
    v.Flag(3, r.autoCheckDigit);
    v.Flag(4, r.showStars);
    v.Flag(5, r.printAsGraphic);
    v.Flag(6, r.customFont);
    v.Flag(7, r.serialFactor);
    v.Flag(8, r.formInput);
    v.Flag(9, r.keyField);
    v.I32(12, r.x);
    v.I32(16, r.y);
    v.I32(20, r.width);
    v.I32(24, r.height);
    v.I32(28, r.narrowWidth);
    v.I32(32, r.symbolHeight);
    v.I32(36, r.angle);
    v.I32(40, r.textAlign);
    v.F32(44, r.wideRatio);
    v.Font(48, r.font);
    v.Fixed(140, 50, r.symbology);
    v.Fixed(190, 50, r.dataSource);
    v.Fixed(240, 50, r.serialFactorId);
    v.Fixed(290, 50, r.serialFactorName);
    v.Byte(448, r.formatType);
    v.I32(452, r.color);
    v.I32(456, r.backgroundColor);
    v.I32(460, r.quietZone);
    v.Text(440, r.content);
    v.Text(444, r.format);
}

template <class V>
void LayoutV6(V& v, Barcode1DRecord& r) {
    v.Flag(0, r.printFlag);
    v.Flag(2, r.showText);
    v.Flag(3, r.textOnTop);
    v.Flag(4, r.autoCheckDigit);
    v.Flag(5, r.showStars);
    v.Flag(6, r.printAsGraphic);
    v.Flag(7, r.customFont);
    v.I32(8, r.x);
    v.I32(12, r.y);
    v.I32(16, r.width);
    v.I32(20, r.height);
    v.I32(24, r.narrowWidth);
    v.I32(28, r.symbolHeight);
    v.I32(32, r.angle);
    v.I32(36, r.textAlign);
    v.F32(40, r.wideRatio);
    v.Font(44, r.font);
    v.Fixed(136, 50, r.symbology);
    v.Fixed(186, 50, r.dataSource);
    v.Flag(240, r.formInput);
    v.Flag(241, r.keyField);
    v.RawText(236, r.content);
}

template <class V, Of<Barcode2DRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.Flag(1, r.printAsGraphic);
    v.Flag(2, r.qrAutoExtend);
    v.Flag(3, r.serialFactor);
    v.Flag(4, r.formInput);
    v.Flag(5, r.keyField);
    v.I32(8, r.x);
    v.I32(12, r.y);
    v.I32(16, r.width);
    v.I32(20, r.height);
    v.I32(24, r.angle);
    v.I32(28, r.magnificationX);
    v.I32(32, r.magnificationY);
    v.I32(36, r.qrLevel);
    v.I32(40, r.qrVersion);
    v.I32(44, r.qrMask);
    v.Fixed(48, 50, r.symbology);
    v.Fixed(98, 50, r.dataSource);
    v.Fixed(148, 50, r.serialFactorId);
    v.Fixed(198, 50, r.serialFactorName);
    v.Byte(260, r.formatType);
    v.I32(264, r.color);
    v.I32(268, r.backgroundColor);
    v.I32(272, r.quietZone);
    v.Flag(276, r.fixedSize);
    v.Text(248, r.content);
    v.Text(252, r.format);
    v.Bytes(256, r.logo);
}

template <class V>
void LayoutV6(V& v, Barcode2DRecord& r) {
    v.Flag(0, r.printable);
    v.Flag(1, r.contentIsFormat);
    v.Flag(2, r.printAsGraphic);
    v.Flag(3, r.qrAutoExtend);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.height);
    v.I32(20, r.angle);
    v.I32(24, r.magnificationX);
    v.I32(28, r.magnificationY);
    v.I32(32, r.qrLevel);
    v.I32(36, r.qrVersion);
    v.I32(40, r.qrMask);
    v.Fixed(44, 50, r.symbology);
    v.Fixed(94, 50, r.dataSource);
    v.Flag(152, r.formInput);
    v.Flag(153, r.keyField);
    v.RawText(144, r.content);
    v.Bytes(148, r.logo);
}

template <class V, Of<IconPathRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.height);
    v.I32(20, r.angle);
    v.I32(24, r.fillColor);
    v.I32(28, r.backgroundColor);
    v.Array(32, r.points, 12);
}

template <class V, Of<WordArtRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.Flag(1, r.outline);
    v.I32(4, r.style);
    v.I32(8, r.x);
    v.I32(12, r.y);
    v.I32(16, r.width);
    v.I32(20, r.height);
    v.I32(24, r.angle);
    v.I32(28, r.color);
    v.I32(32, r.angleStep);
    v.I32(36, r.outlineWidth);
    v.Font(40, r.font);
    v.Text(132, r.text);
}

template <class V, Of<SerialTextRecord> R>
void Layout(V& v, R& r) {
    v.Flag(0, r.printable);
    v.Flag(1, r.inverse);
    v.Flag(2, r.secondFlag);
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.height);
    v.I32(20, r.angle);
    v.I32(24, r.color);
    v.I32(28, r.backgroundColor);
    v.ZeroOnWrite(32, r.reservedValue);
    v.Font(36, r.font);
    v.Fixed(128, 100, r.text);
    v.Text(228, r.definition);
}

template <class V, Of<GridRecord> R>
void Layout(V& v, R& r) {
    v.Constant(0, 1);  // a grid is always printable, whatever byte +0 holds
    v.I32(4, r.x);
    v.I32(8, r.y);
    v.I32(12, r.width);
    v.I32(16, r.rowHeight);
    v.I32(20, r.rowsFollowData);
    v.I32(24, r.rows);
    v.I32(28, r.lineWidth);
    v.I32(32, r.dashStyle);
    v.I32(36, r.lineColor);
    v.I32(40, r.reservedValue);
    v.Font(44, r.font);
    v.Fixed(136, 50, r.dataSource);
    v.Text(188, r.columnsJson);
}

// ------------------------------------------------------------------ visitors

// Fills a record from the image at `start`, whose variable parts begin at `tail`.
class FieldReader {
public:
    FieldReader(Reader& r, uint64_t start, uint64_t tail) : r_(r), start_(start), tail_(tail) {}
    uint64_t tail() const { return tail_; }

    void Flag(uint32_t off, bool& v) { v = r_.Byte(start_ + off) != 0; }
    void Byte(uint32_t off, uint8_t& v) { v = r_.Byte(start_ + off); }
    void I32(uint32_t off, int32_t& v) { v = r_.I32(start_ + off); }
    void F32(uint32_t off, float& v) { v = r_.F32(start_ + off); }
    void Fixed(uint32_t off, size_t width, std::string& v) { v = r_.Fixed(start_ + off, width); }
    void Font(uint32_t off, win::LOGFONTW& v) { v = r_.Font(start_ + off); }
    void ZeroOnWrite(uint32_t off, int32_t& v) { I32(off, v); }
    void Constant(uint32_t, uint8_t) {}

    void Text(uint32_t countOff, std::optional<std::string>& v) {
        const int32_t n = r_.I32(start_ + countOff);
        if (n <= 0) {
            v.reset();
            return;
        }
        v = r_.Text(tail_, static_cast<uint64_t>(n));
        tail_ += static_cast<uint64_t>(n);
    }
    void RawText(uint32_t countOff, std::optional<std::string>& v) {
        const int32_t n = r_.I32(start_ + countOff);
        if (n <= 0 || !r_.Has(tail_, static_cast<uint64_t>(n))) {
            v.reset();
            return;
        }
        std::vector<uint8_t> b = r_.Bytes(tail_, static_cast<uint64_t>(n));
        v.emplace(b.begin(), b.end());
        tail_ += static_cast<uint64_t>(n);
    }
    void Bytes(uint32_t countOff, std::vector<uint8_t>& v) {
        const int32_t n = r_.I32(start_ + countOff);
        if (n <= 0) {
            v.clear();
            return;
        }
        v = r_.Bytes(tail_, static_cast<uint64_t>(n));
        tail_ += static_cast<uint64_t>(n);
    }
    template <class E>
    void Array(uint32_t countOff, std::vector<E>& v, uint32_t size) {
        const int32_t n = r_.I32(start_ + countOff);
        if (n > 0) Entries(static_cast<uint64_t>(n), v, size);
    }
    template <class E>
    void Counted(int64_t n, std::vector<E>& v, uint32_t size) {
        if (n < 0) {
            r_.fail();
            return;
        }
        Entries(static_cast<uint64_t>(n), v, size);
    }

private:
    // The whole extent is checked before anything is allocated.
    template <class E>
    void Entries(uint64_t n, std::vector<E>& v, uint32_t size) {
        if (n > r_.size() / size) {  // past the end; n * size below cannot overflow
            r_.fail();
            return;
        }
        if (!r_.Has(tail_, n * size)) return;
        v.resize(static_cast<size_t>(n));
        for (E& e : v) {
            FieldReader entry(r_, tail_, tail_ + size);
            Layout(entry, e);
            tail_ += size;
        }
    }

    Reader& r_;
    uint64_t start_;
    uint64_t tail_;
};

// Writes a record: its fixed part zero-filled at the end of `out`, then the
// variable parts appended as they are named.
class FieldWriter {
public:
    FieldWriter(std::vector<uint8_t>& out, uint32_t fixedSize) : out_(out), start_(out.size()) {
        out_.resize(start_ + fixedSize, 0);
    }

    void Flag(uint32_t off, bool v) { out_[start_ + off] = v ? 1 : 0; }
    void Byte(uint32_t off, uint8_t v) { out_[start_ + off] = v; }
    void I32(uint32_t off, int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_[start_ + off + i] = static_cast<uint8_t>(u >> (8 * i));
    }
    void F32(uint32_t off, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        I32(off, static_cast<int32_t>(u));
    }
    void Fixed(uint32_t off, size_t width, const std::string& text) {
        std::string cut = CutUtf8(text, width - 1);
        std::memcpy(out_.data() + start_ + off, cut.data(), cut.size());
    }
    void Font(uint32_t off, const win::LOGFONTW& lf) {
        std::memcpy(out_.data() + start_ + off, &lf, sizeof lf);
    }
    void ZeroOnWrite(uint32_t off, int32_t) { I32(off, 0); }
    void Constant(uint32_t off, uint8_t v) { Byte(off, v); }

    void Text(uint32_t countOff, const std::optional<std::string>& t) {
        I32(countOff, t ? static_cast<int32_t>(t->size() + 1) : 0);
        if (!t) return;
        out_.insert(out_.end(), t->begin(), t->end());
        out_.push_back(0);
    }
    void Bytes(uint32_t countOff, const std::vector<uint8_t>& b) {
        I32(countOff, static_cast<int32_t>(b.size()));
        out_.insert(out_.end(), b.begin(), b.end());
    }
    template <class E>
    void Array(uint32_t countOff, const std::vector<E>& v, uint32_t size) {
        I32(countOff, static_cast<int32_t>(v.size()));
        Counted(0, v, size);
    }
    // The count is in fields already written.
    template <class E>
    void Counted(int64_t, const std::vector<E>& v, uint32_t size) {
        for (const E& e : v) {
            FieldWriter entry(out_, size);
            Layout(entry, e);
        }
    }

private:
    std::vector<uint8_t>& out_;
    size_t start_;
};

// Adds up the bytes a record's variable parts take, so an image is sized before it is written.
class TailBytes {
public:
    uint64_t bytes = 0;

    void Flag(uint32_t, bool) {}
    void Byte(uint32_t, uint8_t) {}
    void I32(uint32_t, int32_t) {}
    void F32(uint32_t, float) {}
    void Fixed(uint32_t, size_t, const std::string&) {}
    void Font(uint32_t, const win::LOGFONTW&) {}
    void ZeroOnWrite(uint32_t, int32_t) {}
    void Constant(uint32_t, uint8_t) {}

    void Text(uint32_t, const std::optional<std::string>& t) { bytes += t ? t->size() + 1 : 0; }
    void Bytes(uint32_t, const std::vector<uint8_t>& b) { bytes += b.size(); }
    template <class E>
    void Array(uint32_t, const std::vector<E>& v, uint32_t size) {
        bytes += uint64_t{size} * v.size();
    }
    template <class E>
    void Counted(int64_t, const std::vector<E>& v, uint32_t size) {
        bytes += uint64_t{size} * v.size();
    }
};

// ------------------------------------------------------------------ records

// The body each record code is read into; an ellipse and a diamond share one.
constexpr size_t BodyIndex(RecordType type) {
    switch (type) {
        case RecordType::Line:
            return 0;
        case RecordType::Ellipse:
        case RecordType::Diamond:
            return 1;
        case RecordType::Rectangle:
            return 2;
        case RecordType::Table:
            return 3;
        case RecordType::Picture:
            return 4;
        case RecordType::Text:
            return 5;
        case RecordType::Barcode1D:
            return 6;
        case RecordType::Barcode2D:
            return 7;
        case RecordType::IconPath:
            return 8;
        case RecordType::WordArt:
            return 9;
        case RecordType::SerialText:
            return 10;
        case RecordType::Grid:
            return 11;
    }
    return std::variant_npos;
}

template <class Body>
RecordBody ReadBody(Reader& r, uint64_t off, RecordType type, int version) {
    Body body;
    FieldReader v(r, off, off + RecordSize(type, version));
    if constexpr (requires(Body & b) { b.version; }) {
        body.version = version;
        if (version < 7) {
            LayoutV6(v, body);
            return body;
        }
    }
    Layout(v, body);
    return body;
}

using BodyReader = RecordBody (*)(Reader&, uint64_t, RecordType, int);

template <size_t... I>
constexpr std::array<BodyReader, sizeof...(I)> BodyReaders(std::index_sequence<I...>) {
    return {&ReadBody<std::variant_alternative_t<I, RecordBody>>...};
}

constexpr auto kBodyReaders = BodyReaders(std::make_index_sequence<std::variant_size_v<RecordBody>>{});

// Bytes a record takes, fixed part and variable parts.
uint64_t RecordBytes(const Record& rec) {
    TailBytes tail;
    std::visit([&](const auto& body) { Layout(tail, body); }, rec.body);
    return RecordSize(rec.type) + tail.bytes;
}

bool BodyMatches(const Record& rec) {
    if (rec.body.index() != BodyIndex(rec.type)) return false;
    if (auto* t = std::get_if<TableRecord>(&rec.body)) {
        if (t->rows < 0 || t->columns < 0) return false;
        size_t r = static_cast<size_t>(t->rows), c = static_cast<size_t>(t->columns);
        return t->rowHeights.size() == r && t->columnWidths.size() == c &&
               t->cells.size() == ((r > 0 && c > 0) ? r * c : 0);
    }
    return true;
}

void WriteRecord(std::vector<uint8_t>& out, const Record& rec) {
    FieldWriter w(out, RecordSize(rec.type));
    std::visit([&](const auto& body) { Layout(w, body); }, rec.body);
}

}  // namespace

std::string CutUtf8(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t n = maxBytes;
    // Step back over continuation bytes so the cut never splits a character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

uint32_t RecordSize(RecordType type, int version) {
    bool v6 = version < 7;
    switch (type) {
        case RecordType::Line:
            return 56;
        case RecordType::Ellipse:
        case RecordType::Rectangle:
        case RecordType::Diamond:
        case RecordType::Table:
            return 60;
        case RecordType::Picture:
            return 100;
        case RecordType::Text:
            return v6 ? 212 : 496;
        case RecordType::Barcode1D:
            return v6 ? 260 : 644;
        case RecordType::Barcode2D:
            return v6 ? 172 : 460;
        case RecordType::IconPath:
            return 56;
        case RecordType::WordArt:
            return 156;
        case RecordType::SerialText:
            return 252;
        case RecordType::Grid:
            return 212;
    }
    return 0;
}

ParseStatus CheckHeaderOfFile(const uint8_t* head, size_t headSize, uint64_t fileSize) {
    if (!head || headSize < 3 || std::memcmp(head, "VMQ", 3) != 0) return ParseStatus::Damaged;
    // Everything below needs the whole header.
    if (headSize < kHeaderSize || fileSize < headSize) return ParseStatus::Damaged;
    Reader r(head, headSize);
    if (r.U32(4) != fileSize) return ParseStatus::Damaged;
    if (r.I32(8) < kOldestVersion) return ParseStatus::TooOld;
    return ParseStatus::Ok;
}

ParseStatus CheckHeader(const uint8_t* data, size_t size) { return CheckHeaderOfFile(data, size, size); }

void BoundSheet(int32_t& columns, int32_t& rows) {
    if (columns > kMaxSheetSide) columns = kMaxSheetSide;
    const int32_t maxRows = MaxSheetSide(columns);
    if (rows > maxRows) rows = maxRows;
}

ParseStatus ParseImage(const uint8_t* data, size_t size, Image& out) {
    ParseStatus st = CheckHeader(data, size);
    if (st != ParseStatus::Ok) return st;
    Reader r(data, size);
    Image img;
    img.version = r.I32(8);
    int version = img.version >= 7 ? 7 : 6;
    int32_t count = r.I32(172);
    if (count < 0) return ParseStatus::Damaged;
    FieldReader header(r, 0, kHeaderSize);
    Layout(header, img);
    BoundSheet(img.paper.columns, img.paper.rows);

    uint64_t pos = header.tail();
    uint64_t tableBytes = static_cast<uint64_t>(count) * 8;
    if (!r.Has(pos, tableBytes)) return ParseStatus::Damaged;

    img.records.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        uint64_t entry = pos + 8 * static_cast<uint64_t>(i);
        uint64_t off = r.U32(entry);
        uint32_t code = r.U32(entry + 4);
        if (code < 1 || code > 13) continue;  // unknown codes are passed over
        auto type = static_cast<RecordType>(code);
        if (off < kHeaderSize || !r.Has(off, RecordSize(type, version))) return ParseStatus::Damaged;
        Record rec{type, kBodyReaders[BodyIndex(type)](r, off, type, version)};
        if (!r.ok()) return ParseStatus::Damaged;
        img.records.push_back(std::move(rec));
    }
    if (!r.ok()) return ParseStatus::Damaged;
    out = std::move(img);
    return ParseStatus::Ok;
}

bool WriteImage(const Image& image, std::vector<uint8_t>& out) {
    TailBytes blobs;
    Layout(blobs, image);
    uint64_t total = kHeaderSize + blobs.bytes + 8 * static_cast<uint64_t>(image.records.size());
    for (const auto& rec : image.records) {
        if (!BodyMatches(rec)) return false;
        total += RecordBytes(rec);
    }
    if (total > std::numeric_limits<uint32_t>::max() ||
        image.records.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;

    std::vector<uint8_t> buf;
    buf.reserve(static_cast<size_t>(total));
    {
        FieldWriter w(buf, kHeaderSize);
        w.Byte(0, 'V');
        w.Byte(1, 'M');
        w.Byte(2, 'Q');
        w.I32(4, static_cast<int32_t>(static_cast<uint32_t>(total)));
        w.I32(8, kWrittenVersion);
        w.I32(172, static_cast<int32_t>(image.records.size()));
        Layout(w, image);
    }

    // The table, then the records; each entry's offset is known from the sizes.
    uint64_t offset = buf.size() + 8 * static_cast<uint64_t>(image.records.size());
    for (const auto& rec : image.records) {
        FieldWriter entry(buf, 8);
        entry.I32(0, static_cast<int32_t>(static_cast<uint32_t>(offset)));
        entry.I32(4, static_cast<int32_t>(rec.type));
        offset += RecordBytes(rec);
    }
    for (const auto& rec : image.records) WriteRecord(buf, rec);
    out = std::move(buf);
    return true;
}

}  // namespace tarnok::vmq

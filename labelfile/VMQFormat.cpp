#include "labelfile/VMQFormat.h"

#include <cstring>
#include <limits>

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

// The variable parts after a fixed record, taken in order.
class Tail {
public:
    Tail(Reader& r, uint64_t start) : r_(r), pos_(start) {}
    // A length+1 text (0 or below: absent).
    std::optional<std::string> CountedText(int32_t lengthPlusOne) {
        if (lengthPlusOne <= 0) return std::nullopt;
        std::string s = r_.Text(pos_, static_cast<uint64_t>(lengthPlusOne));
        pos_ += static_cast<uint64_t>(lengthPlusOne);
        return s;
    }
    // A text of exactly n bytes without a NUL (the version-6 layouts).
    std::optional<std::string> RawText(int32_t n) {
        if (n <= 0) return std::nullopt;
        if (!r_.Has(pos_, static_cast<uint64_t>(n))) return std::nullopt;
        std::vector<uint8_t> b = r_.Bytes(pos_, static_cast<uint64_t>(n));
        pos_ += static_cast<uint64_t>(n);
        return std::string(b.begin(), b.end());
    }
    std::vector<uint8_t> Bytes(int32_t n) {
        if (n <= 0) return {};
        std::vector<uint8_t> b = r_.Bytes(pos_, static_cast<uint64_t>(n));
        pos_ += static_cast<uint64_t>(n);
        return b;
    }
    int32_t I32() {
        int32_t v = r_.I32(pos_);
        pos_ += 4;
        return v;
    }
    uint64_t pos() const { return pos_; }
    void Skip(uint64_t n) { pos_ += n; }

private:
    Reader& r_;
    uint64_t pos_;
};

bool Flag(Reader& r, uint64_t off) { return r.Byte(off) != 0; }

Record ReadLine(Reader& r, uint64_t o) {
    LineRecord v;
    v.printable = Flag(r, o);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.x2 = r.I32(o + 12);
    v.y2 = r.I32(o + 16);
    v.angle = r.I32(o + 20);
    v.lineWidth = r.I32(o + 24);
    v.color = r.I32(o + 28);
    v.dashStyle = r.I32(o + 32);
    return {RecordType::Line, v};
}

Record ReadShape(Reader& r, uint64_t o, RecordType type) {
    ShapeRecord v;
    v.printable = Flag(r, o);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.width = r.I32(o + 12);
    v.height = r.I32(o + 16);
    v.angle = r.I32(o + 20);
    v.lineWidth = r.I32(o + 24);
    v.lineColor = r.I32(o + 28);
    v.fillColor = r.I32(o + 32);
    v.dashStyle = r.I32(o + 36);
    return {type, v};
}

Record ReadRectangle(Reader& r, uint64_t o) {
    RectangleRecord v;
    v.printable = Flag(r, o);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.width = r.I32(o + 12);
    v.height = r.I32(o + 16);
    v.lineWidth = r.I32(o + 20);
    v.cornerRadius = r.I32(o + 24);
    v.lineColor = r.I32(o + 28);
    v.fillColor = r.I32(o + 32);
    v.dashStyle = r.I32(o + 36);
    v.angle = r.I32(o + 40);
    return {RecordType::Rectangle, v};
}

Record ReadTable(Reader& r, uint64_t o) {
    TableRecord v;
    v.printable = Flag(r, o);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.angle = r.I32(o + 12);
    v.rows = r.I32(o + 16);
    v.columns = r.I32(o + 20);
    v.lineWidth = r.I32(o + 24);
    v.lineColor = r.I32(o + 28);
    v.fillColor = r.I32(o + 32);
    v.dashStyle = r.I32(o + 36);
    if (v.rows < 0 || v.columns < 0) {
        r.fail();
        return {RecordType::Table, v};
    }
    uint64_t pos = o + 60;
    uint64_t rows = static_cast<uint64_t>(v.rows), cols = static_cast<uint64_t>(v.columns);
    // Check the whole extent before allocating anything.
    if (rows > 0 && cols > 0 && rows * cols > r.size() / 12) {  // product < 2^62: no overflow
        r.fail();
        return {RecordType::Table, v};
    }
    uint64_t cellBytes = (rows > 0 && cols > 0) ? rows * cols * 12 : 0;
    if (!r.Has(pos, rows * 4) || !r.Has(pos + rows * 4, cols * 4) ||
        !r.Has(pos + rows * 4 + cols * 4, cellBytes))
        return {RecordType::Table, v};
    for (uint64_t i = 0; i < rows; ++i) v.rowHeights.push_back(r.I32(pos + 4 * i));
    pos += rows * 4;
    for (uint64_t i = 0; i < cols; ++i) v.columnWidths.push_back(r.I32(pos + 4 * i));
    pos += cols * 4;
    if (cellBytes) {
        v.cells.resize(rows * cols);
        for (uint64_t i = 0; i < rows * cols; ++i) {
            v.cells[i].rowSpan = r.I32(pos);
            v.cells[i].colSpan = r.I32(pos + 4);
            v.cells[i].merged = r.Byte(pos + 8) != 0;
            pos += 12;
        }
    }
    return {RecordType::Table, v};
}

Record ReadPicture(Reader& r, uint64_t o) {
    PictureRecord v;
    v.printable = Flag(r, o);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.width = r.I32(o + 12);
    v.height = r.I32(o + 16);
    v.angle = r.I32(o + 20);
    int32_t count = r.I32(o + 24);
    v.dataSource = r.Fixed(o + 28, 72);
    Tail t(r, o + 100);
    v.png = t.Bytes(count);
    return {RecordType::Picture, v};
}

Record ReadText(Reader& r, uint64_t o, int version) {
    TextRecord v;
    v.version = version;
    if (version >= 7) {
        v.printable = Flag(r, o);
        v.inverse = Flag(r, o + 1);
        v.autoSize = Flag(r, o + 2);
        v.singleLine = Flag(r, o + 3);
        v.fillBox = Flag(r, o + 4);
        v.serialFactor = Flag(r, o + 5);
        v.formInput = Flag(r, o + 6);
        v.keyField = Flag(r, o + 7);
    } else {
        v.printable = Flag(r, o);
        v.contentIsFormat = Flag(r, o + 1);
        v.inverse = Flag(r, o + 2);
        v.autoSize = Flag(r, o + 3);
        v.singleLine = Flag(r, o + 4);
    }
    v.x = r.I32(o + 8);
    v.y = r.I32(o + 12);
    v.width = r.I32(o + 16);
    v.height = r.I32(o + 20);
    v.angle = r.I32(o + 24);
    v.textColor = r.I32(o + 28);
    v.backgroundColor = r.I32(o + 32);
    v.hAlign = r.I32(o + 36);
    v.vAlign = r.I32(o + 40);
    v.font = r.Font(o + 44);
    v.dataSource = r.Fixed(o + 136, 50);
    if (version >= 7) {
        v.serialFactorId = r.Fixed(o + 186, 50);
        v.serialFactorName = r.Fixed(o + 236, 50);
        int32_t contentLen = r.I32(o + 288);
        int32_t formatLen = r.I32(o + 292);
        v.formatType = r.Byte(o + 296);
        v.shrinkToFit = Flag(r, o + 297);
        v.inputType = r.Byte(o + 298);
        int32_t inputLen = r.I32(o + 300);
        v.lineHeight = r.I32(o + 304);
        Tail t(r, o + 496);
        v.content = t.CountedText(contentLen);
        v.format = t.CountedText(formatLen);
        v.inputDefinition = t.CountedText(inputLen);
    } else {
        int32_t contentLen = r.I32(o + 188);
        v.fillBox = Flag(r, o + 192);
        v.formInput = Flag(r, o + 193);
        v.keyField = Flag(r, o + 194);
        Tail t(r, o + 212);
        v.content = t.RawText(contentLen);
        if (contentLen > 0 && !v.content) r.fail();
    }
    return {RecordType::Text, v};
}

Record ReadBarcode1D(Reader& r, uint64_t o, int version) {
    Barcode1DRecord v;
    v.version = version;
    v.printFlag = Flag(r, o);
    if (version >= 7) {
        v.showText = Flag(r, o + 1);
        v.textOnTop = Flag(r, o + 2);
        v.autoCheckDigit = Flag(r, o + 3);
        v.showStars = Flag(r, o + 4);
        v.printAsGraphic = Flag(r, o + 5);
        v.customFont = Flag(r, o + 6);
        v.serialFactor = Flag(r, o + 7);
        v.formInput = Flag(r, o + 8);
        v.keyField = Flag(r, o + 9);
        v.x = r.I32(o + 12);
        v.y = r.I32(o + 16);
        v.width = r.I32(o + 20);
        v.height = r.I32(o + 24);
        v.narrowWidth = r.I32(o + 28);
        v.symbolHeight = r.I32(o + 32);
        v.angle = r.I32(o + 36);
        v.textAlign = r.I32(o + 40);
        v.wideRatio = r.F32(o + 44);
        v.font = r.Font(o + 48);
        v.symbology = r.Fixed(o + 140, 50);
        v.dataSource = r.Fixed(o + 190, 50);
        v.serialFactorId = r.Fixed(o + 240, 50);
        v.serialFactorName = r.Fixed(o + 290, 50);
        int32_t contentLen = r.I32(o + 440);
        int32_t formatLen = r.I32(o + 444);
        v.formatType = r.Byte(o + 448);
        v.color = r.I32(o + 452);
        v.backgroundColor = r.I32(o + 456);
        v.quietZone = r.I32(o + 460);
        Tail t(r, o + 644);
        v.content = t.CountedText(contentLen);
        v.format = t.CountedText(formatLen);
    } else {
        v.showText = Flag(r, o + 2);
        v.textOnTop = Flag(r, o + 3);
        v.autoCheckDigit = Flag(r, o + 4);
        v.showStars = Flag(r, o + 5);
        v.printAsGraphic = Flag(r, o + 6);
        v.customFont = Flag(r, o + 7);
        v.x = r.I32(o + 8);
        v.y = r.I32(o + 12);
        v.width = r.I32(o + 16);
        v.height = r.I32(o + 20);
        v.narrowWidth = r.I32(o + 24);
        v.symbolHeight = r.I32(o + 28);
        v.angle = r.I32(o + 32);
        v.textAlign = r.I32(o + 36);
        v.wideRatio = r.F32(o + 40);
        v.font = r.Font(o + 44);
        v.symbology = r.Fixed(o + 136, 50);
        v.dataSource = r.Fixed(o + 186, 50);
        int32_t contentLen = r.I32(o + 236);
        v.formInput = Flag(r, o + 240);
        v.keyField = Flag(r, o + 241);
        Tail t(r, o + 260);
        v.content = t.RawText(contentLen);
        if (contentLen > 0 && !v.content) r.fail();
    }
    return {RecordType::Barcode1D, v};
}

Record ReadBarcode2D(Reader& r, uint64_t o, int version) {
    Barcode2DRecord v;
    v.version = version;
    v.printable = Flag(r, o);
    if (version >= 7) {
        v.printAsGraphic = Flag(r, o + 1);
        v.qrAutoExtend = Flag(r, o + 2);
        v.serialFactor = Flag(r, o + 3);
        v.formInput = Flag(r, o + 4);
        v.keyField = Flag(r, o + 5);
        v.x = r.I32(o + 8);
        v.y = r.I32(o + 12);
        v.width = r.I32(o + 16);
        v.height = r.I32(o + 20);
        v.angle = r.I32(o + 24);
        v.magnificationX = r.I32(o + 28);
        v.magnificationY = r.I32(o + 32);
        v.qrLevel = r.I32(o + 36);
        v.qrVersion = r.I32(o + 40);
        v.qrMask = r.I32(o + 44);
        v.symbology = r.Fixed(o + 48, 50);
        v.dataSource = r.Fixed(o + 98, 50);
        v.serialFactorId = r.Fixed(o + 148, 50);
        v.serialFactorName = r.Fixed(o + 198, 50);
        int32_t contentLen = r.I32(o + 248);
        int32_t formatLen = r.I32(o + 252);
        int32_t logoLen = r.I32(o + 256);
        v.formatType = r.Byte(o + 260);
        v.color = r.I32(o + 264);
        v.backgroundColor = r.I32(o + 268);
        v.quietZone = r.I32(o + 272);
        v.fixedSize = Flag(r, o + 276);
        Tail t(r, o + 460);
        v.content = t.CountedText(contentLen);
        v.format = t.CountedText(formatLen);
        v.logo = t.Bytes(logoLen);
    } else {
        v.contentIsFormat = Flag(r, o + 1);
        v.printAsGraphic = Flag(r, o + 2);
        v.qrAutoExtend = Flag(r, o + 3);
        v.x = r.I32(o + 4);
        v.y = r.I32(o + 8);
        v.width = r.I32(o + 12);
        v.height = r.I32(o + 16);
        v.angle = r.I32(o + 20);
        v.magnificationX = r.I32(o + 24);
        v.magnificationY = r.I32(o + 28);
        v.qrLevel = r.I32(o + 32);
        v.qrVersion = r.I32(o + 36);
        v.qrMask = r.I32(o + 40);
        v.symbology = r.Fixed(o + 44, 50);
        v.dataSource = r.Fixed(o + 94, 50);
        int32_t contentLen = r.I32(o + 144);
        int32_t logoLen = r.I32(o + 148);
        v.formInput = Flag(r, o + 152);
        v.keyField = Flag(r, o + 153);
        Tail t(r, o + 172);
        v.content = t.RawText(contentLen);
        if (contentLen > 0 && !v.content) r.fail();
        v.logo = t.Bytes(logoLen);
    }
    return {RecordType::Barcode2D, v};
}

Record ReadIconPath(Reader& r, uint64_t o) {
    IconPathRecord v;
    v.printable = Flag(r, o);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.width = r.I32(o + 12);
    v.height = r.I32(o + 16);
    v.angle = r.I32(o + 20);
    v.fillColor = r.I32(o + 24);
    v.backgroundColor = r.I32(o + 28);
    int32_t n = r.I32(o + 32);
    if (n > 0 && r.Has(o + 56, static_cast<uint64_t>(n) * 12)) {
        v.points.resize(static_cast<size_t>(n));
        uint64_t pos = o + 56;
        for (auto& p : v.points) {
            p.type = r.Byte(pos);
            p.x = r.F32(pos + 4);
            p.y = r.F32(pos + 8);
            pos += 12;
        }
    }
    return {RecordType::IconPath, v};
}

Record ReadWordArt(Reader& r, uint64_t o) {
    WordArtRecord v;
    v.printable = Flag(r, o);
    v.outline = Flag(r, o + 1);
    v.style = r.I32(o + 4);
    v.x = r.I32(o + 8);
    v.y = r.I32(o + 12);
    v.width = r.I32(o + 16);
    v.height = r.I32(o + 20);
    v.angle = r.I32(o + 24);
    v.color = r.I32(o + 28);
    v.angleStep = r.I32(o + 32);
    v.outlineWidth = r.I32(o + 36);
    v.font = r.Font(o + 40);
    Tail t(r, o + 156);
    v.text = t.CountedText(r.I32(o + 132));
    return {RecordType::WordArt, v};
}

Record ReadSerialText(Reader& r, uint64_t o) {
    SerialTextRecord v;
    v.printable = Flag(r, o);
    v.inverse = Flag(r, o + 1);
    v.secondFlag = Flag(r, o + 2);
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.width = r.I32(o + 12);
    v.height = r.I32(o + 16);
    v.angle = r.I32(o + 20);
    v.color = r.I32(o + 24);
    v.backgroundColor = r.I32(o + 28);
    v.reservedValue = r.I32(o + 32);
    v.font = r.Font(o + 36);
    v.text = r.Fixed(o + 128, 100);
    Tail t(r, o + 252);
    v.definition = t.CountedText(r.I32(o + 228));
    return {RecordType::SerialText, v};
}

Record ReadGrid(Reader& r, uint64_t o) {
    GridRecord v;
    v.printable = true;  // a grid is always printable, whatever byte +0 holds
    v.x = r.I32(o + 4);
    v.y = r.I32(o + 8);
    v.width = r.I32(o + 12);
    v.rowHeight = r.I32(o + 16);
    v.rowsFollowData = r.I32(o + 20);
    v.rows = r.I32(o + 24);
    v.lineWidth = r.I32(o + 28);
    v.dashStyle = r.I32(o + 32);
    v.lineColor = r.I32(o + 36);
    v.reservedValue = r.I32(o + 40);
    v.font = r.Font(o + 44);
    v.dataSource = r.Fixed(o + 136, 50);
    Tail t(r, o + 212);
    v.columnsJson = t.CountedText(r.I32(o + 188));
    return {RecordType::Grid, v};
}

// ------------------------------------------------------------------ writing

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    size_t pos() const { return out_.size(); }
    // Starts a zero-filled fixed record; field offsets are relative to it.
    void Begin(uint32_t size) {
        base_ = out_.size();
        out_.resize(base_ + size, 0);
    }
    void Byte(uint32_t off, uint8_t v) { out_[base_ + off] = v; }
    void Flag(uint32_t off, bool v) { out_[base_ + off] = v ? 1 : 0; }
    void I32(uint32_t off, int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_[base_ + off + i] = static_cast<uint8_t>(u >> (8 * i));
    }
    void F32(uint32_t off, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        I32(off, static_cast<int32_t>(u));
    }
    void Fixed(uint32_t off, size_t width, const std::string& text) {
        std::string cut = CutUtf8(text, width - 1);
        std::memcpy(out_.data() + base_ + off, cut.data(), cut.size());
    }
    void Font(uint32_t off, const win::LOGFONTW& lf) {
        std::memcpy(out_.data() + base_ + off, &lf, sizeof lf);
    }
    // Length+1 of an optional text: 0 when absent.
    static int32_t CountOf(const std::optional<std::string>& t) {
        return t ? static_cast<int32_t>(t->size() + 1) : 0;
    }
    void AppendText(const std::optional<std::string>& t) {
        if (!t) return;
        out_.insert(out_.end(), t->begin(), t->end());
        out_.push_back(0);
    }
    void AppendBytes(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void AppendI32(int32_t v) {
        size_t at = out_.size();
        out_.resize(at + 4);
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(u >> (8 * i));
    }

private:
    std::vector<uint8_t>& out_;
    size_t base_ = 0;
};

uint64_t TextCount(const std::optional<std::string>& t) { return t ? t->size() + 1 : 0; }

// Bytes a record takes, fixed part and variable parts, so the image is sized once.
uint64_t RecordBytes(const Record& rec) {
    uint64_t n = RecordSize(rec.type);
    if (auto* t = std::get_if<TableRecord>(&rec.body)) {
        n += 4 * t->rowHeights.size() + 4 * t->columnWidths.size() + 12 * t->cells.size();
    } else if (auto* p = std::get_if<PictureRecord>(&rec.body)) {
        n += p->png.size();
    } else if (auto* x = std::get_if<TextRecord>(&rec.body)) {
        n += TextCount(x->content) + TextCount(x->format) + TextCount(x->inputDefinition);
    } else if (auto* b = std::get_if<Barcode1DRecord>(&rec.body)) {
        n += TextCount(b->content) + TextCount(b->format);
    } else if (auto* q = std::get_if<Barcode2DRecord>(&rec.body)) {
        n += TextCount(q->content) + TextCount(q->format) + q->logo.size();
    } else if (auto* i = std::get_if<IconPathRecord>(&rec.body)) {
        n += 12 * i->points.size();
    } else if (auto* w = std::get_if<WordArtRecord>(&rec.body)) {
        n += TextCount(w->text);
    } else if (auto* s = std::get_if<SerialTextRecord>(&rec.body)) {
        n += TextCount(s->definition);
    } else if (auto* g = std::get_if<GridRecord>(&rec.body)) {
        n += TextCount(g->columnsJson);
    }
    return n;
}

bool BodyMatches(const Record& rec) {
    switch (rec.type) {
        case RecordType::Line:
            return std::holds_alternative<LineRecord>(rec.body);
        case RecordType::Ellipse:
        case RecordType::Diamond:
            return std::holds_alternative<ShapeRecord>(rec.body);
        case RecordType::Rectangle:
            return std::holds_alternative<RectangleRecord>(rec.body);
        case RecordType::Table: {
            auto* t = std::get_if<TableRecord>(&rec.body);
            if (!t || t->rows < 0 || t->columns < 0) return false;
            size_t r = static_cast<size_t>(t->rows), c = static_cast<size_t>(t->columns);
            return t->rowHeights.size() == r && t->columnWidths.size() == c &&
                   t->cells.size() == ((r > 0 && c > 0) ? r * c : 0);
        }
        case RecordType::Picture:
            return std::holds_alternative<PictureRecord>(rec.body);
        case RecordType::Text:
            return std::holds_alternative<TextRecord>(rec.body);
        case RecordType::Barcode1D:
            return std::holds_alternative<Barcode1DRecord>(rec.body);
        case RecordType::Barcode2D:
            return std::holds_alternative<Barcode2DRecord>(rec.body);
        case RecordType::IconPath:
            return std::holds_alternative<IconPathRecord>(rec.body);
        case RecordType::WordArt:
            return std::holds_alternative<WordArtRecord>(rec.body);
        case RecordType::SerialText:
            return std::holds_alternative<SerialTextRecord>(rec.body);
        case RecordType::Grid:
            return std::holds_alternative<GridRecord>(rec.body);
    }
    return false;
}

void WriteRecord(Writer& w, const Record& rec) {
    w.Begin(RecordSize(rec.type));
    switch (rec.type) {
        case RecordType::Line: {
            const auto& v = std::get<LineRecord>(rec.body);
            w.Flag(0, v.printable);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.x2);
            w.I32(16, v.y2);
            w.I32(20, 0);  // a line stores no angle
            w.I32(24, v.lineWidth);
            w.I32(28, v.color);
            w.I32(32, v.dashStyle);
            break;
        }
        case RecordType::Ellipse:
        case RecordType::Diamond: {
            const auto& v = std::get<ShapeRecord>(rec.body);
            w.Flag(0, v.printable);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.width);
            w.I32(16, v.height);
            w.I32(20, v.angle);
            w.I32(24, v.lineWidth);
            w.I32(28, v.lineColor);
            w.I32(32, v.fillColor);
            w.I32(36, v.dashStyle);
            break;
        }
        case RecordType::Rectangle: {
            const auto& v = std::get<RectangleRecord>(rec.body);
            w.Flag(0, v.printable);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.width);
            w.I32(16, v.height);
            w.I32(20, v.lineWidth);
            w.I32(24, v.cornerRadius);
            w.I32(28, v.lineColor);
            w.I32(32, v.fillColor);
            w.I32(36, v.dashStyle);
            w.I32(40, v.angle);
            break;
        }
        case RecordType::Table: {
            const auto& v = std::get<TableRecord>(rec.body);
            w.Flag(0, v.printable);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.angle);
            w.I32(16, v.rows);
            w.I32(20, v.columns);
            w.I32(24, v.lineWidth);
            w.I32(28, v.lineColor);
            w.I32(32, v.fillColor);
            w.I32(36, v.dashStyle);
            for (int32_t h : v.rowHeights) w.AppendI32(h);
            for (int32_t c : v.columnWidths) w.AppendI32(c);
            for (const auto& cell : v.cells) {
                w.AppendI32(cell.rowSpan);
                w.AppendI32(cell.colSpan);
                w.AppendI32(cell.merged ? 1 : 0);  // merged byte then 3 zero bytes
            }
            break;
        }
        case RecordType::Picture: {
            const auto& v = std::get<PictureRecord>(rec.body);
            w.Flag(0, v.printable);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.width);
            w.I32(16, v.height);
            w.I32(20, v.angle);
            w.I32(24, static_cast<int32_t>(v.png.size()));
            w.Fixed(28, 72, v.dataSource);
            w.AppendBytes(v.png);
            break;
        }
        case RecordType::Text: {
            const auto& v = std::get<TextRecord>(rec.body);
            w.Flag(0, v.printable);
            w.Flag(1, v.inverse);
            w.Flag(2, v.autoSize);
            w.Flag(3, v.singleLine);
            w.Flag(4, v.fillBox);
            w.Flag(5, v.serialFactor);
            w.Flag(6, v.formInput);
            w.Flag(7, v.keyField);
            w.I32(8, v.x);
            w.I32(12, v.y);
            w.I32(16, v.width);
            w.I32(20, v.height);
            w.I32(24, v.angle);
            w.I32(28, v.textColor);
            w.I32(32, v.backgroundColor);
            w.I32(36, v.hAlign);
            w.I32(40, v.vAlign);
            w.Font(44, v.font);
            w.Fixed(136, 50, v.dataSource);
            w.Fixed(186, 50, v.serialFactorId);
            w.Fixed(236, 50, v.serialFactorName);
            w.I32(288, Writer::CountOf(v.content));
            w.I32(292, Writer::CountOf(v.format));
            w.Byte(296, v.formatType);
            w.Flag(297, v.shrinkToFit);
            w.Byte(298, v.inputType);
            w.I32(300, Writer::CountOf(v.inputDefinition));
            w.I32(304, v.lineHeight);
            w.AppendText(v.content);
            w.AppendText(v.format);
            w.AppendText(v.inputDefinition);
            break;
        }
        case RecordType::Barcode1D: {
            const auto& v = std::get<Barcode1DRecord>(rec.body);
            w.Flag(0, v.printFlag);
            w.Flag(1, v.showText);
            w.Flag(2, v.textOnTop);
            w.Flag(3, v.autoCheckDigit);
            w.Flag(4, v.showStars);
            w.Flag(5, v.printAsGraphic);
            w.Flag(6, v.customFont);
            w.Flag(7, v.serialFactor);
            w.Flag(8, v.formInput);
            w.Flag(9, v.keyField);
            w.I32(12, v.x);
            w.I32(16, v.y);
            w.I32(20, v.width);
            w.I32(24, v.height);
            w.I32(28, v.narrowWidth);
            w.I32(32, v.symbolHeight);
            w.I32(36, v.angle);
            w.I32(40, v.textAlign);
            w.F32(44, v.wideRatio);
            w.Font(48, v.font);
            w.Fixed(140, 50, v.symbology);
            w.Fixed(190, 50, v.dataSource);
            w.Fixed(240, 50, v.serialFactorId);
            w.Fixed(290, 50, v.serialFactorName);
            w.I32(440, Writer::CountOf(v.content));
            w.I32(444, Writer::CountOf(v.format));
            w.Byte(448, v.formatType);
            w.I32(452, v.color);
            w.I32(456, v.backgroundColor);
            w.I32(460, v.quietZone);
            w.AppendText(v.content);
            w.AppendText(v.format);
            break;
        }
        case RecordType::Barcode2D: {
            const auto& v = std::get<Barcode2DRecord>(rec.body);
            w.Flag(0, v.printable);
            w.Flag(1, v.printAsGraphic);
            w.Flag(2, v.qrAutoExtend);
            w.Flag(3, v.serialFactor);
            w.Flag(4, v.formInput);
            w.Flag(5, v.keyField);
            w.I32(8, v.x);
            w.I32(12, v.y);
            w.I32(16, v.width);
            w.I32(20, v.height);
            w.I32(24, v.angle);
            w.I32(28, v.magnificationX);
            w.I32(32, v.magnificationY);
            w.I32(36, v.qrLevel);
            w.I32(40, v.qrVersion);
            w.I32(44, v.qrMask);
            w.Fixed(48, 50, v.symbology);
            w.Fixed(98, 50, v.dataSource);
            w.Fixed(148, 50, v.serialFactorId);
            w.Fixed(198, 50, v.serialFactorName);
            w.I32(248, Writer::CountOf(v.content));
            w.I32(252, Writer::CountOf(v.format));
            w.I32(256, static_cast<int32_t>(v.logo.size()));
            w.Byte(260, v.formatType);
            w.I32(264, v.color);
            w.I32(268, v.backgroundColor);
            w.I32(272, v.quietZone);
            w.Flag(276, v.fixedSize);
            w.AppendText(v.content);
            w.AppendText(v.format);
            w.AppendBytes(v.logo);
            break;
        }
        case RecordType::IconPath: {
            const auto& v = std::get<IconPathRecord>(rec.body);
            w.Flag(0, v.printable);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.width);
            w.I32(16, v.height);
            w.I32(20, v.angle);
            w.I32(24, v.fillColor);
            w.I32(28, v.backgroundColor);
            w.I32(32, static_cast<int32_t>(v.points.size()));
            for (const auto& p : v.points) {
                w.AppendI32(p.type);  // type byte then 3 zero bytes
                uint32_t u;
                std::memcpy(&u, &p.x, 4);
                w.AppendI32(static_cast<int32_t>(u));
                std::memcpy(&u, &p.y, 4);
                w.AppendI32(static_cast<int32_t>(u));
            }
            break;
        }
        case RecordType::WordArt: {
            const auto& v = std::get<WordArtRecord>(rec.body);
            w.Flag(0, v.printable);
            w.Flag(1, v.outline);
            w.I32(4, v.style);
            w.I32(8, v.x);
            w.I32(12, v.y);
            w.I32(16, v.width);
            w.I32(20, v.height);
            w.I32(24, v.angle);
            w.I32(28, v.color);
            w.I32(32, v.angleStep);
            w.I32(36, v.outlineWidth);
            w.Font(40, v.font);
            w.I32(132, Writer::CountOf(v.text));
            w.AppendText(v.text);
            break;
        }
        case RecordType::SerialText: {
            const auto& v = std::get<SerialTextRecord>(rec.body);
            w.Flag(0, v.printable);
            w.Flag(1, v.inverse);
            w.Flag(2, v.secondFlag);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.width);
            w.I32(16, v.height);
            w.I32(20, v.angle);
            w.I32(24, v.color);
            w.I32(28, v.backgroundColor);
            w.I32(32, 0);  // written 0
            w.Font(36, v.font);
            w.Fixed(128, 100, v.text);
            w.I32(228, Writer::CountOf(v.definition));
            w.AppendText(v.definition);
            break;
        }
        case RecordType::Grid: {
            const auto& v = std::get<GridRecord>(rec.body);
            w.Byte(0, 1);
            w.I32(4, v.x);
            w.I32(8, v.y);
            w.I32(12, v.width);
            w.I32(16, v.rowHeight);
            w.I32(20, v.rowsFollowData);
            w.I32(24, v.rows);
            w.I32(28, v.lineWidth);
            w.I32(32, v.dashStyle);
            w.I32(36, v.lineColor);
            w.I32(40, v.reservedValue);
            w.Font(44, v.font);
            w.Fixed(136, 50, v.dataSource);
            w.I32(188, Writer::CountOf(v.columnsJson));
            w.AppendText(v.columnsJson);
            break;
        }
    }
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
    PaperBlock& p = img.paper;
    p.marginLeft = r.I32(12);
    p.marginTop = r.I32(16);
    p.marginRight = r.I32(20);
    p.marginBottom = r.I32(24);
    p.labelWidth = r.I32(28);
    p.labelHeight = r.I32(32);
    p.rows = r.I32(36);
    p.columns = r.I32(40);
    p.rowGap = r.I32(44);
    p.columnGap = r.I32(48);
    p.dpi = r.I32(52);
    p.backgroundColor = r.I32(56);
    p.cornerRadius = r.I32(60);
    p.texture = r.I32(64);
    p.rotation = r.I32(68);
    p.id = r.Fixed(kPaperIdOffset, kPaperIdSize);
    p.language = r.Fixed(122, 50);
    int32_t count = r.I32(172);
    int32_t fieldListLen = r.I32(176);
    p.offsetHorizontal = r.I32(180);
    p.offsetVertical = r.I32(184);
    int32_t rfidLen = r.I32(188);
    if (count < 0) return ParseStatus::Damaged;
    BoundSheet(p.columns, p.rows);

    uint64_t pos = kHeaderSize;
    if (fieldListLen > 0) {
        img.fieldList = r.Text(pos, static_cast<uint64_t>(fieldListLen));
        pos += static_cast<uint64_t>(fieldListLen);
    }
    if (rfidLen > 0) {
        img.rfidJson = r.Text(pos, static_cast<uint64_t>(rfidLen));
        pos += static_cast<uint64_t>(rfidLen);
    }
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
        Record rec;
        switch (type) {
            case RecordType::Line:
                rec = ReadLine(r, off);
                break;
            case RecordType::Ellipse:
            case RecordType::Diamond:
                rec = ReadShape(r, off, type);
                break;
            case RecordType::Rectangle:
                rec = ReadRectangle(r, off);
                break;
            case RecordType::Table:
                rec = ReadTable(r, off);
                break;
            case RecordType::Picture:
                rec = ReadPicture(r, off);
                break;
            case RecordType::Text:
                rec = ReadText(r, off, version);
                break;
            case RecordType::Barcode1D:
                rec = ReadBarcode1D(r, off, version);
                break;
            case RecordType::Barcode2D:
                rec = ReadBarcode2D(r, off, version);
                break;
            case RecordType::IconPath:
                rec = ReadIconPath(r, off);
                break;
            case RecordType::WordArt:
                rec = ReadWordArt(r, off);
                break;
            case RecordType::SerialText:
                rec = ReadSerialText(r, off);
                break;
            case RecordType::Grid:
                rec = ReadGrid(r, off);
                break;
        }
        if (!r.ok()) return ParseStatus::Damaged;
        img.records.push_back(std::move(rec));
    }
    if (!r.ok()) return ParseStatus::Damaged;
    out = std::move(img);
    return ParseStatus::Ok;
}

bool WriteImage(const Image& image, std::vector<uint8_t>& out) {
    uint64_t total = kHeaderSize;
    if (image.fieldList) total += image.fieldList->size() + 1;
    if (image.rfidJson) total += image.rfidJson->size() + 1;
    total += 8 * static_cast<uint64_t>(image.records.size());
    for (const auto& rec : image.records) {
        if (!BodyMatches(rec)) return false;
        total += RecordBytes(rec);
    }
    if (total > std::numeric_limits<uint32_t>::max() ||
        image.records.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;

    std::vector<uint8_t> buf;
    buf.reserve(static_cast<size_t>(total));
    Writer w(buf);
    w.Begin(kHeaderSize);
    w.Byte(0, 'V');
    w.Byte(1, 'M');
    w.Byte(2, 'Q');
    w.I32(4, static_cast<int32_t>(static_cast<uint32_t>(total)));
    w.I32(8, kWrittenVersion);
    const PaperBlock& p = image.paper;
    w.I32(12, p.marginLeft);
    w.I32(16, p.marginTop);
    w.I32(20, p.marginRight);
    w.I32(24, p.marginBottom);
    w.I32(28, p.labelWidth);
    w.I32(32, p.labelHeight);
    w.I32(36, p.rows);
    w.I32(40, p.columns);
    w.I32(44, p.rowGap);
    w.I32(48, p.columnGap);
    w.I32(52, p.dpi);
    w.I32(56, p.backgroundColor);
    w.I32(60, p.cornerRadius);
    w.I32(64, p.texture);
    w.I32(68, p.rotation);
    w.Fixed(kPaperIdOffset, kPaperIdSize, p.id);
    w.Fixed(122, 50, p.language);
    w.I32(172, static_cast<int32_t>(image.records.size()));
    w.I32(176, Writer::CountOf(image.fieldList));
    w.I32(180, p.offsetHorizontal);
    w.I32(184, p.offsetVertical);
    w.I32(188, Writer::CountOf(image.rfidJson));
    w.AppendText(image.fieldList);
    w.AppendText(image.rfidJson);

    // The table, then the records; each entry's offset is known from the sizes.
    uint64_t offset = buf.size() + 8 * static_cast<uint64_t>(image.records.size());
    for (const auto& rec : image.records) {
        w.AppendI32(static_cast<int32_t>(static_cast<uint32_t>(offset)));
        w.AppendI32(static_cast<int32_t>(rec.type));
        offset += RecordBytes(rec);
    }
    for (const auto& rec : image.records) WriteRecord(w, rec);
    out = std::move(buf);
    return true;
}

}  // namespace tarnok::vmq

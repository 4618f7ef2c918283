#include "labelfile/VMQCodec.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "core/DBarcode.h"
#include "core/DElementKinds.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DSerialText.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"
#include "core/ImageHelpers.h"
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "labelfile/VMQFormat.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Files.h"

namespace tarnok {

namespace {

constexpr char16_t kDamagedMessage[] = u"标签文件已损坏！";
constexpr char16_t kTooOldMessage[] = u"标签版本不兼容！";

// Without a label height to measure against, a grid keeps at most this many rows.
constexpr int kGridRowsWithoutPaper = 1000;

void DefaultSink(const std::u16string& message) {
    std::fprintf(stderr, "%s\n", WideStringToUtf8(message).c_str());
}

VMQMessageSink& Sink() {
    static VMQMessageSink sink = DefaultSink;
    return sink;
}

void Report(const char16_t* message) {
    VMQMessageSink& sink = Sink();
    if (sink) sink(message);
}

std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }
std::u16string U16(const std::string& s) { return Utf8StringToWide(s); }
int32_t Color(COLORREF c) { return static_cast<int32_t>(c); }
COLORREF Colorref(int32_t c) { return static_cast<COLORREF>(c); }

// A text part that is present only when not empty.
std::optional<std::string> Part(const std::u16string& s) {
    if (s.empty()) return std::nullopt;
    return U8(s);
}

// Font heights beyond this (units, either sign) are no font a label can hold;
// a damaged file's are clamped on reading, and a stored height never exceeds it.
constexpr int kMaxFontHeight = 100000;

// Stored fonts keep the element's font, except that a negative (character)
// height is replaced by the text height GDI reports for it.
win::LOGFONTW StoredFont(const LOGFONTW& font) {
    win::LOGFONTW lf = font;
    if (lf.lfHeight < 0) {
        // Measured from a height inside the limits so a damaged value cannot wrap.
        win::LOGFONTW measured = font;
        measured.lfHeight = std::max(lf.lfHeight, -kMaxFontHeight);
        lf.lfHeight = std::clamp(Gdiplus::GdiTextHeight(measured), 1, kMaxFontHeight);
    }
    return lf;
}

// PNG bytes of a bitmap; false when the bitmap exists but cannot be encoded.
bool EncodePng(const Gdiplus::Bitmap* bitmap, std::vector<uint8_t>& out) {
    out.clear();
    if (bitmap == nullptr) return true;
    Gdiplus::CLSID clsid;
    if (!GetEncoderClsid(u"image/png", &clsid)) return false;
    std::vector<uint8_t> bytes;
    if (bitmap->Save(bytes, &clsid) != Gdiplus::Ok || bytes.empty()) return false;
    out = std::move(bytes);
    return true;
}

// ---------------------------------------------------------------- writing

// The binding a text, 1-D or 2-D code shares: its field, serial factor, typed
// content and format rule. The factor and the rule are kept only while the
// element is bound; the field goes into the image's field list.
template <class T, class R>
void WriteBinding(const T& v, R& r, Json::Value& fields) {
    const bool isBound = !v.dataSource.empty();
    r.serialFactor = isBound && v.serialFactor && !v.serialFactorId.empty();
    r.formInput = v.formInput;
    r.keyField = v.keyField;
    r.dataSource = U8(v.dataSource);
    if (r.serialFactor) {
        r.serialFactorId = U8(v.serialFactorId);
        r.serialFactorName = U8(v.serialFactorName);
    }
    r.content = Part(v.defaultContent);
    if (isBound && !v.format.empty()) {
        r.format = U8(v.format);
        r.formatType = v.formatType;
    }
    if (isBound) fields.append(U8(v.dataSource));
}

bool WriteLine(const DLine& v, vmq::LineRecord& r, Json::Value&) {
    r.printable = v.printable != 0;
    r.x = v.x;
    r.y = v.y;
    r.x2 = v.x2;
    r.y2 = v.y2;
    r.lineWidth = v.lineWidth;
    r.color = Color(v.color);
    r.dashStyle = v.dashStyle;
    return true;
}

bool WriteShape(const DShape& v, vmq::ShapeRecord& r, Json::Value&) {
    r.printable = v.printable != 0;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.lineWidth = v.lineWidth;
    r.lineColor = Color(v.lineColor);
    r.fillColor = Color(v.fillColor);
    r.dashStyle = v.dashStyle;
    return true;
}

bool WriteRectangle(const DBox& v, vmq::RectangleRecord& r, Json::Value&) {
    r.printable = v.printable != 0;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.lineWidth = v.lineWidth;
    r.cornerRadius = v.cornerRadius;
    r.lineColor = Color(v.lineColor);
    r.fillColor = Color(v.fillColor);
    r.dashStyle = v.dashStyle;
    r.angle = v.angle;
    return true;
}

bool WriteTable(const DTable& v, vmq::TableRecord& r, Json::Value&) {
    // The arrays must match the counts in the file; an inconsistent table
    // is written as the reader would normalise it.
    DTable t(v);
    t.Normalize();
    r.printable = t.printable != 0;
    r.x = t.x;
    r.y = t.y;
    r.angle = t.angle;
    r.rows = t.rows;
    r.columns = t.columns;
    r.lineWidth = t.lineWidth;
    r.lineColor = Color(t.lineColor);
    r.fillColor = Color(t.fillColor);
    r.dashStyle = t.dashStyle;
    r.rowHeights.assign(t.rowHeights.begin(), t.rowHeights.end());
    r.columnWidths.assign(t.columnWidths.begin(), t.columnWidths.end());
    if (t.rows > 0 && t.columns > 0) {
        for (const auto& row : t.cells) {
            for (const TableCell& c : row) r.cells.push_back({c.rowSpan, c.colSpan, c.merged != 0});
        }
    }
    return true;
}

bool WritePicture(const DImage& v, vmq::PictureRecord& r, Json::Value& fields) {
    r.printable = v.printable != 0;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.dataSource = U8(v.dataSource);
    if (!EncodePng(v.bitmap.get(), r.png)) return false;
    if (!v.dataSource.empty()) fields.append(U8(v.dataSource));
    return true;
}

bool WriteText(const DLabel& v, vmq::TextRecord& r, Json::Value& fields) {
    r.printable = v.printable != 0;
    r.inverse = v.inverse != 0;
    r.autoSize = v.autoSize != 0;
    r.singleLine = v.IsSingleLine();
    r.fillBox = v.fillBox != 0;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.textColor = Color(v.textColor);
    r.backgroundColor = Color(v.backgroundColor);
    r.hAlign = v.hAlign;
    r.vAlign = v.vAlign;
    r.font = StoredFont(v.font);
    r.shrinkToFit = v.shrinkToFit != 0;
    if (!v.dataSource.empty() && r.singleLine && v.inputType != 0 && !v.inputDefinition.empty()) {
        r.inputType = v.inputType;
        r.inputDefinition = U8(v.inputDefinition);
    }
    r.lineHeight = v.lineHeight;
    WriteBinding(v, r, fields);
    return true;
}

bool WriteBarcode(const DBarcode& v, vmq::Barcode1DRecord& r, Json::Value& fields) {
    r.printFlag = v.printFlag;
    r.showText = v.showText;
    r.textOnTop = v.textOnTop;
    r.autoCheckDigit = v.autoCheckDigit;
    r.showStars = v.showStars;
    r.printAsGraphic = v.printAsGraphic;
    r.customFont = v.customFont;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.narrowWidth = v.narrowWidth;
    r.symbolHeight = v.symbolHeight;
    r.angle = v.angle;
    r.textAlign = v.textAlign;
    r.wideRatio = v.wideRatio;
    r.font = v.font;  // the human-readable height is in bar widths: stored as is
    r.symbology = U8(v.symbology);
    r.color = Color(v.color);
    r.backgroundColor = Color(v.backgroundColor);
    r.quietZone = v.quietZone;
    WriteBinding(v, r, fields);
    return true;
}

bool WriteBarcode2D(const DBarcode2D& v, vmq::Barcode2DRecord& r, Json::Value& fields) {
    r.printable = v.printable != 0;
    r.printAsGraphic = v.printAsGraphic;
    r.qrAutoExtend = v.qrAutoExtend;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.magnificationX = v.magnificationX;
    r.magnificationY = v.magnificationY;
    r.qrLevel = v.qrLevel;
    r.qrVersion = v.qrVersion;
    r.qrMask = v.qrMask;
    r.symbology = U8(v.symbology);
    if (!EncodePng(v.logo.get(), r.logo)) return false;
    r.color = Color(v.color);
    r.backgroundColor = Color(v.backgroundColor);
    r.quietZone = v.quietZone;
    r.fixedSize = v.fixedSize;
    WriteBinding(v, r, fields);
    return true;
}

bool WriteIconPath(const DPath& v, vmq::IconPathRecord& r, Json::Value&) {
    r.printable = v.printable != 0;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.fillColor = Color(v.fillColor);
    r.backgroundColor = Color(v.backgroundColor);
    if (v.path) {
        // A path whose points cannot be taken would be saved as an empty
        // icon, which the reader drops: refuse instead.
        if (v.path->GetLastStatus() != Gdiplus::Ok || v.path->Types().size() != v.path->Points().size())
            return false;
        std::vector<DPathPoint> pts;
        v.GetPoints(pts);
        for (const DPathPoint& p : pts) r.points.push_back({p.type, p.x, p.y});
    }
    return true;
}

bool WriteWordArt(const DWordArt& v, vmq::WordArtRecord& r, Json::Value&) {
    r.printable = v.printable != 0;
    r.outline = v.outline;
    r.style = v.style;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.color = Color(v.color);
    r.angleStep = v.angleStep;
    r.outlineWidth = v.outlineWidth;
    r.font = StoredFont(v.font);
    r.text = Part(v.text);
    return true;
}

bool WriteSerialText(const DVariable& v, vmq::SerialTextRecord& r, Json::Value&) {
    r.printable = v.printable != 0;
    r.inverse = v.inverse;
    r.secondFlag = v.secondFlag;
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.height = v.height;
    r.angle = v.angle;
    r.color = Color(v.color);
    r.backgroundColor = Color(v.backgroundColor);
    r.font = StoredFont(v.font);
    r.text = U8(v.text);
    if (!v.definition.empty()) r.definition = v.definition;
    return true;
}

bool WriteGrid(const DGrid& v, vmq::GridRecord& r, Json::Value&) {
    r.x = v.x;
    r.y = v.y;
    r.width = v.width;
    r.rowHeight = v.rowHeight;
    r.rowsFollowData = v.rowsFollowData;
    r.rows = v.rows;
    r.lineWidth = v.lineWidth;
    r.dashStyle = v.dashStyle;
    r.lineColor = Color(v.lineColor);
    r.reservedValue = v.reservedValue;
    r.font = StoredFont(v.font);
    r.dataSource = U8(v.dataSource);
    std::string json;
    v.ColumnsToJson(json);
    r.columnsJson = std::move(json);
    return true;
}

// ---------------------------------------------------------------- reading

// Limits on the values a damaged or hostile file may hand to the model, which
// computes sizes from them in int. Every label the designer can hold stays
// inside them, so a sound file reads back unchanged.
constexpr int kMaxLength = 1000000;    // units: 10 m
constexpr int kMaxQuietZone = 100000;  // units
constexpr int kMaxNarrowWidth = 255;   // dots

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// A position or length of the label (either sign, since a damaged file may hold
// a negative size that a sound one never does): inside +-10 m, so that the
// model's sums of a position and a size, a drag and a scale stay inside int.
int Len(int v) { return Clamp(v, -kMaxLength, kMaxLength); }

// An angle of a full turn or more (only a damaged file holds one) as the same
// turn below 360 degrees, so the model may negate and add to it.
int Angle(int v) { return v % 360; }

// Table sizes: each entry and every running total stay inside +-kMaxLength, so
// the table's width, height and the line positions the designer adds up from
// either end never overflow. A sound table is far inside and reads unchanged.
void ClampTableSizes(std::vector<int>& sizes) {
    long long total = 0;
    for (int& v : sizes) {
        v = static_cast<int>(std::clamp<long long>(v, -kMaxLength - total, kMaxLength - total));
        total += v;
    }
}

// A record's content text. Version-6 contents are counted bytes that may hold
// a NUL, which a saved (NUL-terminated) text cannot: the text ends there.
std::u16string ContentOf(const std::optional<std::string>& content) {
    if (!content) return std::u16string();
    return U16(content->substr(0, content->find('\0')));
}

// The bound values the designer shows for formatted fields: each bound text
// or code's content under its field name, then the page members.
Json::Value SampleRecord(const vmq::Image& img) {
    Json::Value rec(Json::objectValue);
    if (img.version >= 7) {
        for (const vmq::Record& r : img.records) {
            const std::string* ds = nullptr;
            const std::optional<std::string>* content = nullptr;
            if (auto* t = std::get_if<vmq::TextRecord>(&r.body)) {
                ds = &t->dataSource;
                content = &t->content;
            } else if (auto* b = std::get_if<vmq::Barcode1DRecord>(&r.body)) {
                ds = &b->dataSource;
                content = &b->content;
            } else if (auto* q = std::get_if<vmq::Barcode2DRecord>(&r.body)) {
                ds = &q->dataSource;
                content = &q->content;
            }
            if (ds && !ds->empty()) rec[*ds] = content->value_or(std::string());
        }
    }
    rec["$页码$"] = 1;
    rec["$总页数$"] = 100;
    return rec;
}

std::u16string Formatted(bool humanReadable, int formatType, const std::u16string& format,
                         const std::u16string& field, const Json::Value& sample) {
    std::u16string out;
    if (!FormatFieldValue(humanReadable, formatType, format.c_str(), field.c_str(), sample, out)) out.clear();
    return out;
}

std::shared_ptr<Gdiplus::Bitmap> DecodePng(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    std::shared_ptr<Gdiplus::Bitmap> bmp(BitmapFromMemory(bytes.data(), static_cast<int>(bytes.size())));
    if (!bmp || bmp->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return bmp;
}

struct DecodeContext {
    DPaper* paper;
    const Json::Value& sample;
    std::list<std::shared_ptr<Gdiplus::Bitmap>>* bitmaps;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>>* paths;

    void Keep(const std::shared_ptr<Gdiplus::Bitmap>& b) const {
        if (b && bitmaps) bitmaps->push_back(b);
    }
};

// The binding of a text, 1-D or 2-D code as WriteBinding stores it. The
// caller sets the shown content first; a version-7 format rule replaces it
// with the rule's value of the sample record.
template <class R, class T>
void ReadBinding(const R& r, T& v, bool humanReadable, const DecodeContext& cx) {
    v.formInput = r.formInput;
    v.keyField = r.keyField;
    v.dataSource = U16(r.dataSource);
    v.defaultContent = ContentOf(r.content);
    if (r.version < 7) return;
    v.serialFactor = r.serialFactor;
    if (v.dataSource.empty()) return;
    if (r.serialFactor) {
        v.serialFactorId = U16(r.serialFactorId);
        v.serialFactorName = U16(r.serialFactorName);
    }
    if (r.format) {
        v.format = U16(*r.format);
        v.formatType = r.formatType;
        v.content = Formatted(humanReadable, v.formatType, v.format, v.dataSource, cx.sample);
    }
}

std::unique_ptr<DElement> MakeLine(const vmq::LineRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementLine);
    auto* v = static_cast<DLine*>(e.get());
    v->printable = r.printable;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->x2 = Len(r.x2);
    v->y2 = Len(r.y2);
    v->lineWidth = Len(r.lineWidth);
    v->color = Colorref(r.color);
    v->dashStyle = r.dashStyle;
    return e;
}

template <int Type>
std::unique_ptr<DElement> MakeShape(const vmq::ShapeRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, Type);
    auto* v = static_cast<DShape*>(e.get());
    v->printable = r.printable;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->lineWidth = Len(r.lineWidth);
    v->lineColor = Colorref(r.lineColor);
    v->fillColor = Colorref(r.fillColor);
    v->dashStyle = r.dashStyle;
    return e;
}

std::unique_ptr<DElement> MakeRectangle(const vmq::RectangleRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementBox);
    auto* v = static_cast<DBox*>(e.get());
    v->printable = r.printable;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->lineWidth = Len(r.lineWidth);
    v->cornerRadius = Len(r.cornerRadius);
    v->lineColor = Colorref(r.lineColor);
    v->fillColor = Colorref(r.fillColor);
    v->dashStyle = r.dashStyle;
    v->angle = Angle(r.angle);
    return e;
}

std::unique_ptr<DElement> MakeTable(const vmq::TableRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementTable);
    auto* v = static_cast<DTable*>(e.get());
    v->printable = r.printable;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->angle = Angle(r.angle);
    v->rows = r.rows;
    v->columns = r.columns;
    v->lineWidth = Len(r.lineWidth);
    v->lineColor = Colorref(r.lineColor);
    v->fillColor = Colorref(r.fillColor);
    v->dashStyle = r.dashStyle;
    v->rowHeights.assign(r.rowHeights.begin(), r.rowHeights.end());
    v->columnWidths.assign(r.columnWidths.begin(), r.columnWidths.end());
    ClampTableSizes(v->rowHeights);
    ClampTableSizes(v->columnWidths);
    v->cells.clear();
    if (r.rows > 0 && r.columns > 0 && r.cells.size() == size_t(r.rows) * size_t(r.columns)) {
        v->cells.resize(static_cast<size_t>(r.rows));
        size_t i = 0;
        for (auto& row : v->cells) {
            row.resize(static_cast<size_t>(r.columns));
            for (TableCell& c : row) {
                const vmq::TableCell& src = r.cells[i++];
                c.rowSpan = src.rowSpan;
                c.colSpan = src.colSpan;
                c.merged = src.merged ? 1 : 0;
            }
        }
    }
    // Spans from a file may reach past the table.
    v->Normalize();
    return e;
}

std::unique_ptr<DElement> MakePicture(const vmq::PictureRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementImage);
    auto* v = static_cast<DImage*>(e.get());
    v->printable = r.printable;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->dataSource = U16(r.dataSource);
    v->bitmap = DecodePng(r.png);
    cx.Keep(v->bitmap);
    return e;
}

std::unique_ptr<DElement> MakeText(const vmq::TextRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, r.singleLine ? kElementSingleLine : kElementMultiLine);
    auto* v = static_cast<DLabel*>(e.get());
    v->printable = r.printable;
    v->inverse = r.inverse;
    v->autoSize = r.autoSize;
    v->fillBox = r.fillBox;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->textColor = Colorref(r.textColor);
    v->backgroundColor = Colorref(r.backgroundColor);
    v->hAlign = r.hAlign;
    v->vAlign = r.vAlign;
    v->font = r.font;
    v->font.lfHeight = Clamp(r.font.lfHeight, -kMaxFontHeight, kMaxFontHeight);
    v->content = ContentOf(r.content);
    ReadBinding(r, *v, true, cx);
    if (r.version >= 7) {
        v->shrinkToFit = r.shrinkToFit;
        v->lineHeight = r.lineHeight;
        if (!v->dataSource.empty() && r.inputDefinition) {
            v->inputDefinition = U16(*r.inputDefinition);
            v->inputType = r.inputType;
        }
    } else if (r.contentIsFormat) {
        v->format = v->defaultContent;
    }
    v->Relayout(false);
    return e;
}

// A 1-D or 2-D record without content only stays when it is bound: the record
// is then a placeholder for print-time data, and dropping it would lose it on
// the next save.
bool KeepCode(const std::optional<std::string>& content, const std::string& dataSource) {
    return !ContentOf(content).empty() || !dataSource.empty();
}

std::unique_ptr<DElement> MakeBarcode(const vmq::Barcode1DRecord& r, const DecodeContext& cx) {
    if (!KeepCode(r.content, r.dataSource)) return nullptr;
    auto e = CreateElement(cx.paper, kElementBarcode);
    auto* v = static_cast<DBarcode*>(e.get());
    v->printFlag = r.printFlag;
    v->showText = r.showText;
    v->textOnTop = r.textOnTop;
    v->autoCheckDigit = r.autoCheckDigit;
    v->showStars = r.showStars;
    v->printAsGraphic = r.printAsGraphic;
    v->customFont = r.customFont;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->narrowWidth = Clamp(r.narrowWidth, 0, kMaxNarrowWidth);
    v->symbolHeight = Clamp(r.symbolHeight, 0, kMaxLength);
    v->angle = Angle(r.angle);
    v->textAlign = r.textAlign;
    v->wideRatio = std::isfinite(r.wideRatio) ? std::clamp(r.wideRatio, 1.0f, 10.0f) : 2.0f;
    v->font = r.font;
    v->symbology = U16(r.symbology);
    v->content = ContentOf(r.content);
    if (r.version >= 7) {
        v->color = Colorref(r.color);
        v->backgroundColor = Colorref(r.backgroundColor);
        v->quietZone = Clamp(r.quietZone, 0, kMaxQuietZone);
    }
    ReadBinding(r, *v, false, cx);
    // A content far beyond any printable code keeps its texts and gets no
    // symbol (the model refuses to size it), the same after an undo.
    v->Regenerate();
    return e;
}

std::unique_ptr<DElement> MakeBarcode2D(const vmq::Barcode2DRecord& r, const DecodeContext& cx) {
    if (!KeepCode(r.content, r.dataSource)) return nullptr;
    auto e = CreateElement(cx.paper, kElementBarcode2D);
    auto* v = static_cast<DBarcode2D*>(e.get());
    v->printable = r.printable;
    v->printAsGraphic = r.printAsGraphic;
    v->qrAutoExtend = r.qrAutoExtend;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->magnificationX = Clamp(r.magnificationX, 1, 100);
    v->magnificationY = Clamp(r.magnificationY, 1, 100);
    v->qrLevel = Clamp(r.qrLevel, 0, 3);
    v->qrVersion = Clamp(r.qrVersion, 0, 40);
    v->qrMask = Clamp(r.qrMask, -1, 7);
    v->symbology = U16(r.symbology);
    v->logo = DecodePng(r.logo);
    cx.Keep(v->logo);
    if (r.version >= 7) {
        v->content = ContentOf(r.content);
        v->color = Colorref(r.color);
        v->backgroundColor = Colorref(r.backgroundColor);
        v->quietZone = Clamp(r.quietZone, 0, kMaxQuietZone);
        v->fixedSize = r.fixedSize;
    }
    ReadBinding(r, *v, false, cx);
    if (r.version >= 7) {
        v->Regenerate(false);
    } else {
        if (r.contentIsFormat) v->format = v->defaultContent;
        v->SetContent(v->defaultContent.c_str());
    }
    return e;
}

std::unique_ptr<DElement> MakeIconPath(const vmq::IconPathRecord& r, const DecodeContext& cx) {
    if (r.points.empty() || r.points.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    std::vector<Gdiplus::PointF> pts;
    std::vector<Gdiplus::BYTE> types;
    pts.reserve(r.points.size());
    types.reserve(r.points.size());
    for (const vmq::PathPoint& p : r.points) {
        pts.emplace_back(p.x, p.y);
        types.push_back(p.type);
    }
    auto path = std::make_shared<Gdiplus::GraphicsPath>(
        pts.data(), types.data(), static_cast<int>(pts.size()), Gdiplus::FillModeAlternate);
    // Points that make no path (bad type bytes) are dropped like an icon
    // without points: kept, the icon would show nothing and vanish on the next
    // save anyway.
    if (path->GetLastStatus() != Gdiplus::Ok || path->GetPointCount() < 1) return nullptr;
    auto e = CreateElement(cx.paper, kElementPath);
    auto* v = static_cast<DPath*>(e.get());
    v->printable = r.printable;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->fillColor = Colorref(r.fillColor);
    v->backgroundColor = Colorref(r.backgroundColor);
    v->path = path;
    if (cx.paths) cx.paths->push_back(path);
    return e;
}

std::unique_ptr<DElement> MakeWordArt(const vmq::WordArtRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementWordArt);
    auto* v = static_cast<DWordArt*>(e.get());
    v->printable = r.printable;
    v->outline = r.outline;
    v->style = r.style;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->color = Colorref(r.color);
    v->angleStep = r.angleStep;
    v->outlineWidth = Len(r.outlineWidth);
    v->font = r.font;
    if (r.text) v->text = U16(*r.text);
    return e;
}

std::unique_ptr<DElement> MakeSerialText(const vmq::SerialTextRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementVariable);
    auto* v = static_cast<DVariable*>(e.get());
    v->printable = r.printable;
    v->inverse = r.inverse;
    v->secondFlag = r.secondFlag;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->height = Len(r.height);
    v->angle = Angle(r.angle);
    v->color = Colorref(r.color);
    v->backgroundColor = Colorref(r.backgroundColor);
    v->reservedValue = r.reservedValue;
    v->font = r.font;
    if (!r.text.empty()) v->text = U16(r.text);
    if (r.definition) v->definition = *r.definition;
    return e;
}

std::unique_ptr<DElement> MakeGrid(const vmq::GridRecord& r, const DecodeContext& cx) {
    auto e = CreateElement(cx.paper, kElementGrid);
    auto* v = static_cast<DGrid*>(e.get());
    v->printable = 1;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->width = Len(r.width);
    v->rowHeight = Len(r.rowHeight);
    v->rowsFollowData = r.rowsFollowData;
    // A negative count with rows following the data asks for every record,
    // as the print side reads it; bounded by the label like any count.
    const int maxRows = MaxGridRows(*cx.paper, v->rowHeight);
    v->rows = r.rows < 0 && r.rowsFollowData != 0 ? maxRows : std::clamp(r.rows, 0, maxRows);
    v->lineWidth = Len(r.lineWidth);
    v->dashStyle = r.dashStyle;
    v->lineColor = Colorref(r.lineColor);
    v->font = r.font;
    v->dataSource = U16(r.dataSource);
    if (r.columnsJson && !r.columnsJson->empty())
        v->ColumnsFromJson(
            r.columnsJson->data(),
            static_cast<int>(std::min<size_t>(r.columnsJson->size(), std::numeric_limits<int>::max())));
    return e;
}

// ---------------------------------------------------------------- the record of each kind

// Each kind's record is the kinds table's file code; this table says how an
// element of the kind becomes its record and back. Elements whose class does
// not match their type are not stored.
template <class T, class R, auto Write>
bool WriteAs(const DElement& e, vmq::RecordType type, vmq::Image& img, Json::Value& fields) {
    const T* v = dynamic_cast<const T*>(&e);
    if (v == nullptr) return true;
    R r;
    if (!Write(*v, r, fields)) return false;
    img.records.push_back({type, std::move(r)});
    return true;
}

template <class R, auto Make>
std::unique_ptr<DElement> ReadAs(const vmq::Record& rec, const DecodeContext& cx) {
    return Make(std::get<R>(rec.body), cx);
}

struct RecordCodec {
    vmq::RecordType record;
    bool (*write)(const DElement& e, vmq::RecordType type, vmq::Image& img, Json::Value& fields);
    std::unique_ptr<DElement> (*read)(const vmq::Record& rec, const DecodeContext& cx);
};

// Both texts are record 7; the record's single-line flag picks the kind.
constexpr RecordCodec kRecordCodecs[] = {
    {vmq::RecordType::Line, WriteAs<DLine, vmq::LineRecord, WriteLine>, ReadAs<vmq::LineRecord, MakeLine>},
    {vmq::RecordType::Ellipse, WriteAs<DEllipse, vmq::ShapeRecord, WriteShape>,
     ReadAs<vmq::ShapeRecord, MakeShape<kElementEllipse>>},
    {vmq::RecordType::Rectangle, WriteAs<DBox, vmq::RectangleRecord, WriteRectangle>,
     ReadAs<vmq::RectangleRecord, MakeRectangle>},
    {vmq::RecordType::Diamond, WriteAs<DDiamond, vmq::ShapeRecord, WriteShape>,
     ReadAs<vmq::ShapeRecord, MakeShape<kElementDiamond>>},
    {vmq::RecordType::Table, WriteAs<DTable, vmq::TableRecord, WriteTable>,
     ReadAs<vmq::TableRecord, MakeTable>},
    {vmq::RecordType::Picture, WriteAs<DImage, vmq::PictureRecord, WritePicture>,
     ReadAs<vmq::PictureRecord, MakePicture>},
    {vmq::RecordType::Text, WriteAs<DLabel, vmq::TextRecord, WriteText>, ReadAs<vmq::TextRecord, MakeText>},
    {vmq::RecordType::Barcode1D, WriteAs<DBarcode, vmq::Barcode1DRecord, WriteBarcode>,
     ReadAs<vmq::Barcode1DRecord, MakeBarcode>},
    {vmq::RecordType::Barcode2D, WriteAs<DBarcode2D, vmq::Barcode2DRecord, WriteBarcode2D>,
     ReadAs<vmq::Barcode2DRecord, MakeBarcode2D>},
    {vmq::RecordType::IconPath, WriteAs<DPath, vmq::IconPathRecord, WriteIconPath>,
     ReadAs<vmq::IconPathRecord, MakeIconPath>},
    {vmq::RecordType::WordArt, WriteAs<DWordArt, vmq::WordArtRecord, WriteWordArt>,
     ReadAs<vmq::WordArtRecord, MakeWordArt>},
    {vmq::RecordType::SerialText, WriteAs<DVariable, vmq::SerialTextRecord, WriteSerialText>,
     ReadAs<vmq::SerialTextRecord, MakeSerialText>},
    {vmq::RecordType::Grid, WriteAs<DGrid, vmq::GridRecord, WriteGrid>, ReadAs<vmq::GridRecord, MakeGrid>},
};

const RecordCodec* FindRecordCodec(uint32_t record) {
    for (const RecordCodec& c : kRecordCodecs) {
        if (static_cast<uint32_t>(c.record) == record) return &c;
    }
    return nullptr;
}

bool AddRecord(const DElement& e, vmq::Image& img, Json::Value& fields) {
    const DElementKind* kind = FindElementKind(e.type);
    // The rubber band and unknown kinds are not stored.
    const RecordCodec* codec =
        kind != nullptr ? FindRecordCodec(static_cast<uint32_t>(kind->fileCode)) : nullptr;
    return codec == nullptr || codec->write(e, codec->record, img, fields);
}

std::unique_ptr<DElement> MakeElement(const vmq::Record& rec, const DecodeContext& cx) {
    const RecordCodec* codec = FindRecordCodec(static_cast<uint32_t>(rec.type));
    return codec != nullptr ? codec->read(rec, cx) : nullptr;
}

template <class Map>
bool EncodeMap(const DPaper& paper, const Map& elements, std::vector<uint8_t>& out) {
    vmq::Image img;
    vmq::PaperBlock& p = img.paper;
    p.marginLeft = paper.marginLeft;
    p.marginTop = paper.marginTop;
    p.marginRight = paper.marginRight;
    p.marginBottom = paper.marginBottom;
    p.labelWidth = paper.labelWidth;
    p.labelHeight = paper.labelHeight;
    p.rows = paper.rows;
    p.columns = paper.columns;
    p.rowGap = paper.rowGap;
    p.columnGap = paper.columnGap;
    p.dpi = paper.dpi;
    p.backgroundColor = Color(paper.backgroundColor);
    p.cornerRadius = paper.cornerRadius;
    p.texture = paper.texture;
    p.rotation = paper.rotation;
    p.id = U8(paper.id);
    p.language = U8(paper.language);
    p.offsetHorizontal = paper.offsetHorizontal;
    p.offsetVertical = paper.offsetVertical;

    Json::Value fields(Json::arrayValue);
    for (const auto& [id, element] : elements) {
        if (element == nullptr) continue;
        if (!AddRecord(*element, img, fields)) return false;
    }
    if (!fields.empty()) img.fieldList = WriteStyledJson(fields);
    if (!paper.rfidJson.empty()) img.rfidJson = paper.rfidJson;

    std::vector<uint8_t> bytes;
    if (!vmq::WriteImage(img, bytes)) return false;
    out = std::move(bytes);
    return true;
}

void LoadPaper(const vmq::Image& img, DPaper& paper) {
    const vmq::PaperBlock& p = img.paper;
    paper.marginLeft = Len(p.marginLeft);
    paper.marginTop = Len(p.marginTop);
    paper.marginRight = Len(p.marginRight);
    paper.marginBottom = Len(p.marginBottom);
    paper.labelWidth = Len(p.labelWidth);
    paper.labelHeight = Len(p.labelHeight);
    paper.rows = p.rows;
    paper.columns = p.columns;
    paper.rowGap = Len(p.rowGap);
    paper.columnGap = Len(p.columnGap);
    paper.dpi = p.dpi > 0 ? Clamp(p.dpi, tarnok::kMinDpi, tarnok::kMaxDpi) : p.dpi;  // 0: the default dpi
    paper.backgroundColor = Colorref(p.backgroundColor);
    paper.cornerRadius = Len(p.cornerRadius);
    paper.texture = p.texture;
    paper.rotation = p.rotation;
    paper.id = U16(p.id);
    paper.language = U16(p.language);
    paper.offsetHorizontal = Len(p.offsetHorizontal);
    paper.offsetVertical = Len(p.offsetVertical);
    paper.rfidJson = img.rfidJson.value_or(std::string());
}

}  // namespace

VMQMessageSink SetVMQMessageSink(VMQMessageSink sink) {
    VMQMessageSink previous = std::move(Sink());
    Sink() = sink ? std::move(sink) : VMQMessageSink(DefaultSink);
    return previous;
}

int MaxGridRows(const DPaper& paper, int rowHeight) {
    if (paper.labelHeight <= 0) return kGridRowsWithoutPaper;
    // Lenient by one row (the header is not counted) so that no grid the
    // designer lets a user draw loses a row; at least one row always stays.
    // A damaged file's negative row height counts by its size, so the rows never
    // reach further from the grid's top than the label is high.
    return std::max(paper.labelHeight / std::max(std::abs(rowHeight), 1), 1);
}

bool EncodeVMQ(const DPaper& paper, const DElementMap& elements, std::vector<uint8_t>& out) {
    std::map<int, const DElement*> view;
    for (const auto& [id, e] : elements) view.emplace(id, e.get());
    return EncodeMap(paper, view, out);
}

bool EncodeVMQ(const DPaper& paper, const std::map<int, DElement*>& elements, std::vector<uint8_t>& out) {
    return EncodeMap(paper, elements, out);
}

bool DecodeVMQ(const uint8_t* data, size_t length, DPaper* paper, DElementMap* elements,
               std::list<std::shared_ptr<Gdiplus::Bitmap>>* bitmaps,
               std::list<std::shared_ptr<Gdiplus::GraphicsPath>>* paths, bool loadPaper) {
    if (paper == nullptr || elements == nullptr) return false;
    vmq::Image img;
    vmq::ParseStatus st = vmq::ParseImage(data, length, img);
    if (st != vmq::ParseStatus::Ok) {
        Report(st == vmq::ParseStatus::TooOld ? kTooOldMessage : kDamagedMessage);
        return false;
    }
    if (loadPaper) LoadPaper(img, *paper);

    Json::Value sample = SampleRecord(img);
    DecodeContext cx{paper, sample, bitmaps, paths};
    for (const vmq::Record& rec : img.records) {
        std::unique_ptr<DElement> e = MakeElement(rec, cx);
        if (!e) continue;
        // A paper whose counter lags behind the map must not replace an element.
        while (elements->count(e->id) != 0) e->id = paper->NewId();
        int id = e->id;
        (*elements)[id] = std::move(e);
    }
    return true;
}

bool CopyLabelFileWithNewId(const std::string& srcPath, const std::string& dstPath) {
    std::vector<uint8_t> bytes;
    if (!win::ReadWholeFile(srcPath, bytes, std::numeric_limits<uint32_t>::max())) return false;
    if (vmq::CheckHeader(bytes.data(), bytes.size()) != vmq::ParseStatus::Ok) return false;
    std::string guid;
    if (!NewGuidStringA(guid) || guid.empty()) return false;
    std::memset(bytes.data() + vmq::kPaperIdOffset, 0, vmq::kPaperIdSize);
    std::memcpy(bytes.data() + vmq::kPaperIdOffset, guid.data(),
                std::min<size_t>(guid.size(), vmq::kPaperIdSize - 1));
    return win::WriteFileNoReplace(dstPath, bytes.data(), bytes.size());
}

bool ReadLabelIdFromFile(const std::string& path, std::u16string& id) {
    // Only the header is read; the length it must state comes from the file system, so a large
    // file that is no label costs no memory.
    std::vector<uint8_t> bytes;
    uint64_t fileSize = 0;
    if (!win::ReadFileHead(path, vmq::kHeaderSize, bytes, fileSize)) return false;
    if (vmq::CheckHeaderOfFile(bytes.data(), bytes.size(), fileSize) != vmq::ParseStatus::Ok) return false;
    const char* field = reinterpret_cast<const char*>(bytes.data() + vmq::kPaperIdOffset);
    size_t n = 0;
    while (n < vmq::kPaperIdSize && field[n] != 0) ++n;
    id = Utf8StringToWide(std::string(field, n));
    return true;
}

}  // namespace tarnok

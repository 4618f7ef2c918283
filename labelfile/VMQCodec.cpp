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

bool AddRecord(const DElement& e, vmq::Image& img, Json::Value& fields) {
    const DElementKind* kind = FindElementKind(e.type);
    if (kind == nullptr) return true;  // rubber band and unknown kinds are not stored
    auto bound = [&fields](const std::u16string& ds) {
        if (!ds.empty()) fields.append(U8(ds));
    };
    switch (e.type) {
        case kElementLine: {
            auto* v = dynamic_cast<const DLine*>(&e);
            if (!v) return true;
            vmq::LineRecord r;
            r.printable = v->printable != 0;
            r.x = v->x;
            r.y = v->y;
            r.x2 = v->x2;
            r.y2 = v->y2;
            r.lineWidth = v->lineWidth;
            r.color = Color(v->color);
            r.dashStyle = v->dashStyle;
            img.records.push_back({vmq::RecordType::Line, r});
            return true;
        }
        case kElementEllipse:
        case kElementDiamond: {
            const DShape* v = e.type == kElementEllipse
                                  ? static_cast<const DShape*>(dynamic_cast<const DEllipse*>(&e))
                                  : static_cast<const DShape*>(dynamic_cast<const DDiamond*>(&e));
            if (!v) return true;
            vmq::ShapeRecord r;
            r.printable = v->printable != 0;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.lineWidth = v->lineWidth;
            r.lineColor = Color(v->lineColor);
            r.fillColor = Color(v->fillColor);
            r.dashStyle = v->dashStyle;
            img.records.push_back(
                {e.type == kElementEllipse ? vmq::RecordType::Ellipse : vmq::RecordType::Diamond, r});
            return true;
        }
        case kElementBox: {
            auto* v = dynamic_cast<const DBox*>(&e);
            if (!v) return true;
            vmq::RectangleRecord r;
            r.printable = v->printable != 0;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.lineWidth = v->lineWidth;
            r.cornerRadius = v->cornerRadius;
            r.lineColor = Color(v->lineColor);
            r.fillColor = Color(v->fillColor);
            r.dashStyle = v->dashStyle;
            r.angle = v->angle;
            img.records.push_back({vmq::RecordType::Rectangle, r});
            return true;
        }
        case kElementTable: {
            auto* v = dynamic_cast<const DTable*>(&e);
            if (!v) return true;
            // The arrays must match the counts in the file; an inconsistent table
            // is written as the reader would normalise it.
            DTable t(*v);
            t.Normalize();
            vmq::TableRecord r;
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
            img.records.push_back({vmq::RecordType::Table, std::move(r)});
            return true;
        }
        case kElementImage: {
            auto* v = dynamic_cast<const DImage*>(&e);
            if (!v) return true;
            vmq::PictureRecord r;
            r.printable = v->printable != 0;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.dataSource = U8(v->dataSource);
            if (!EncodePng(v->bitmap.get(), r.png)) return false;
            bound(v->dataSource);
            img.records.push_back({vmq::RecordType::Picture, std::move(r)});
            return true;
        }
        case kElementSingleLine:
        case kElementMultiLine: {
            auto* v = dynamic_cast<const DLabel*>(&e);
            if (!v) return true;
            bool isBound = !v->dataSource.empty();
            vmq::TextRecord r;
            r.printable = v->printable != 0;
            r.inverse = v->inverse != 0;
            r.autoSize = v->autoSize != 0;
            r.singleLine = v->IsSingleLine();
            r.fillBox = v->fillBox != 0;
            r.serialFactor = isBound && v->serialFactor != 0 && !v->serialFactorId.empty();
            r.formInput = v->formInput != 0;
            r.keyField = v->keyField != 0;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.textColor = Color(v->textColor);
            r.backgroundColor = Color(v->backgroundColor);
            r.hAlign = v->hAlign;
            r.vAlign = v->vAlign;
            r.font = StoredFont(v->font);
            r.dataSource = U8(v->dataSource);
            if (r.serialFactor) {
                r.serialFactorId = U8(v->serialFactorId);
                r.serialFactorName = U8(v->serialFactorName);
            }
            r.content = Part(v->defaultContent);
            if (isBound && !v->format.empty()) {
                r.format = U8(v->format);
                r.formatType = v->formatType;
            }
            r.shrinkToFit = v->shrinkToFit != 0;
            if (isBound && r.singleLine && v->inputType != 0 && !v->inputDefinition.empty()) {
                r.inputType = v->inputType;
                r.inputDefinition = U8(v->inputDefinition);
            }
            r.lineHeight = v->lineHeight;
            bound(v->dataSource);
            img.records.push_back({vmq::RecordType::Text, std::move(r)});
            return true;
        }
        case kElementBarcode: {
            auto* v = dynamic_cast<const DBarcode*>(&e);
            if (!v) return true;
            bool isBound = !v->dataSource.empty();
            vmq::Barcode1DRecord r;
            r.printFlag = v->printFlag;
            r.showText = v->showText;
            r.textOnTop = v->textOnTop;
            r.autoCheckDigit = v->autoCheckDigit;
            r.showStars = v->showStars;
            r.printAsGraphic = v->printAsGraphic;
            r.customFont = v->customFont;
            r.serialFactor = isBound && v->serialFactor && !v->serialFactorId.empty();
            r.formInput = v->formInput;
            r.keyField = v->keyField;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.narrowWidth = v->narrowWidth;
            r.symbolHeight = v->symbolHeight;
            r.angle = v->angle;
            r.textAlign = v->textAlign;
            r.wideRatio = v->wideRatio;
            r.font = v->font;  // the human-readable height is in bar widths: stored as is
            r.symbology = U8(v->symbology);
            r.dataSource = U8(v->dataSource);
            if (r.serialFactor) {
                r.serialFactorId = U8(v->serialFactorId);
                r.serialFactorName = U8(v->serialFactorName);
            }
            r.content = Part(v->defaultContent);
            if (isBound && !v->format.empty()) {
                r.format = U8(v->format);
                r.formatType = v->formatType;
            }
            r.color = Color(v->color);
            r.backgroundColor = Color(v->backgroundColor);
            r.quietZone = v->quietZone;
            bound(v->dataSource);
            img.records.push_back({vmq::RecordType::Barcode1D, std::move(r)});
            return true;
        }
        case kElementBarcode2D: {
            auto* v = dynamic_cast<const DBarcode2D*>(&e);
            if (!v) return true;
            bool isBound = !v->dataSource.empty();
            vmq::Barcode2DRecord r;
            r.printable = v->printable != 0;
            r.printAsGraphic = v->printAsGraphic;
            r.qrAutoExtend = v->qrAutoExtend;
            r.serialFactor = isBound && v->serialFactor && !v->serialFactorId.empty();
            r.formInput = v->formInput;
            r.keyField = v->keyField;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.magnificationX = v->magnificationX;
            r.magnificationY = v->magnificationY;
            r.qrLevel = v->qrLevel;
            r.qrVersion = v->qrVersion;
            r.qrMask = v->qrMask;
            r.symbology = U8(v->symbology);
            r.dataSource = U8(v->dataSource);
            if (r.serialFactor) {
                r.serialFactorId = U8(v->serialFactorId);
                r.serialFactorName = U8(v->serialFactorName);
            }
            r.content = Part(v->defaultContent);
            if (isBound && !v->format.empty()) {
                r.format = U8(v->format);
                r.formatType = v->formatType;
            }
            if (!EncodePng(v->logo.get(), r.logo)) return false;
            r.color = Color(v->color);
            r.backgroundColor = Color(v->backgroundColor);
            r.quietZone = v->quietZone;
            r.fixedSize = v->fixedSize;
            bound(v->dataSource);
            img.records.push_back({vmq::RecordType::Barcode2D, std::move(r)});
            return true;
        }
        case kElementPath: {
            auto* v = dynamic_cast<const DPath*>(&e);
            if (!v) return true;
            vmq::IconPathRecord r;
            r.printable = v->printable != 0;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.fillColor = Color(v->fillColor);
            r.backgroundColor = Color(v->backgroundColor);
            if (v->path) {
                // A path whose points cannot be taken would be saved as an empty
                // icon, which the reader drops: refuse instead.
                if (v->path->GetLastStatus() != Gdiplus::Ok ||
                    v->path->Types().size() != v->path->Points().size())
                    return false;
                std::vector<DPathPoint> pts;
                v->GetPoints(pts);
                for (const DPathPoint& p : pts) r.points.push_back({p.type, p.x, p.y});
            }
            img.records.push_back({vmq::RecordType::IconPath, std::move(r)});
            return true;
        }
        case kElementWordArt: {
            auto* v = dynamic_cast<const DWordArt*>(&e);
            if (!v) return true;
            vmq::WordArtRecord r;
            r.printable = v->printable != 0;
            r.outline = v->outline;
            r.style = v->style;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.color = Color(v->color);
            r.angleStep = v->angleStep;
            r.outlineWidth = v->outlineWidth;
            r.font = StoredFont(v->font);
            r.text = Part(v->text);
            img.records.push_back({vmq::RecordType::WordArt, std::move(r)});
            return true;
        }
        case kElementVariable: {
            auto* v = dynamic_cast<const DVariable*>(&e);
            if (!v) return true;
            vmq::SerialTextRecord r;
            r.printable = v->printable != 0;
            r.inverse = v->inverse;
            r.secondFlag = v->secondFlag;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.height = v->height;
            r.angle = v->angle;
            r.color = Color(v->color);
            r.backgroundColor = Color(v->backgroundColor);
            r.font = StoredFont(v->font);
            r.text = U8(v->text);
            if (!v->definition.empty()) r.definition = v->definition;
            img.records.push_back({vmq::RecordType::SerialText, std::move(r)});
            return true;
        }
        case kElementGrid: {
            auto* v = dynamic_cast<const DGrid*>(&e);
            if (!v) return true;
            vmq::GridRecord r;
            r.x = v->x;
            r.y = v->y;
            r.width = v->width;
            r.rowHeight = v->rowHeight;
            r.rowsFollowData = v->rowsFollowData;
            r.rows = v->rows;
            r.lineWidth = v->lineWidth;
            r.dashStyle = v->dashStyle;
            r.lineColor = Color(v->lineColor);
            r.reservedValue = v->reservedValue;
            r.font = StoredFont(v->font);
            r.dataSource = U8(v->dataSource);
            std::string json;
            v->ColumnsToJson(json);
            r.columnsJson = std::move(json);
            img.records.push_back({vmq::RecordType::Grid, std::move(r)});
            return true;
        }
        default:
            return true;
    }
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

std::unique_ptr<DElement> MakeLine(const vmq::LineRecord& r, DPaper* paper) {
    auto e = CreateElement(paper, kElementLine);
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

std::unique_ptr<DElement> MakeShape(const vmq::ShapeRecord& r, DPaper* paper, int type) {
    auto e = CreateElement(paper, type);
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

std::unique_ptr<DElement> MakeRectangle(const vmq::RectangleRecord& r, DPaper* paper) {
    auto e = CreateElement(paper, kElementBox);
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

std::unique_ptr<DElement> MakeTable(const vmq::TableRecord& r, DPaper* paper) {
    auto e = CreateElement(paper, kElementTable);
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
    v->formInput = r.formInput;
    v->keyField = r.keyField;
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
    v->dataSource = U16(r.dataSource);
    std::u16string content = ContentOf(r.content);
    v->content = content;
    v->defaultContent = content;
    if (r.version >= 7) {
        v->serialFactor = r.serialFactor;
        v->shrinkToFit = r.shrinkToFit;
        v->lineHeight = r.lineHeight;
        if (!v->dataSource.empty()) {
            if (r.serialFactor) {
                v->serialFactorId = U16(r.serialFactorId);
                v->serialFactorName = U16(r.serialFactorName);
            }
            if (r.format) {
                v->format = U16(*r.format);
                v->formatType = r.formatType;
                v->content = Formatted(true, v->formatType, v->format, v->dataSource, cx.sample);
            }
            if (r.inputDefinition) {
                v->inputDefinition = U16(*r.inputDefinition);
                v->inputType = r.inputType;
            }
        }
    } else if (r.contentIsFormat) {
        v->format = content;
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
    v->formInput = r.formInput;
    v->keyField = r.keyField;
    v->x = Len(r.x);
    v->y = Len(r.y);
    v->narrowWidth = Clamp(r.narrowWidth, 0, kMaxNarrowWidth);
    v->symbolHeight = Clamp(r.symbolHeight, 0, kMaxLength);
    v->angle = Angle(r.angle);
    v->textAlign = r.textAlign;
    v->wideRatio = std::isfinite(r.wideRatio) ? std::clamp(r.wideRatio, 1.0f, 10.0f) : 2.0f;
    v->font = r.font;
    v->symbology = U16(r.symbology);
    v->dataSource = U16(r.dataSource);
    v->defaultContent = v->content = ContentOf(r.content);
    if (r.version >= 7) {
        v->serialFactor = r.serialFactor;
        v->color = Colorref(r.color);
        v->backgroundColor = Colorref(r.backgroundColor);
        v->quietZone = Clamp(r.quietZone, 0, kMaxQuietZone);
        if (!v->dataSource.empty()) {
            if (r.serialFactor) {
                v->serialFactorId = U16(r.serialFactorId);
                v->serialFactorName = U16(r.serialFactorName);
            }
            if (r.format) {
                v->format = U16(*r.format);
                v->formatType = r.formatType;
                v->content = Formatted(false, v->formatType, v->format, v->dataSource, cx.sample);
            }
        }
    }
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
    v->formInput = r.formInput;
    v->keyField = r.keyField;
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
    v->dataSource = U16(r.dataSource);
    std::u16string content = ContentOf(r.content);
    v->defaultContent = content;
    v->logo = DecodePng(r.logo);
    cx.Keep(v->logo);
    if (r.version >= 7) {
        v->content = content;
        v->serialFactor = r.serialFactor;
        v->color = Colorref(r.color);
        v->backgroundColor = Colorref(r.backgroundColor);
        v->quietZone = Clamp(r.quietZone, 0, kMaxQuietZone);
        v->fixedSize = r.fixedSize;
        if (!v->dataSource.empty()) {
            if (r.serialFactor) {
                v->serialFactorId = U16(r.serialFactorId);
                v->serialFactorName = U16(r.serialFactorName);
            }
            if (r.format) {
                v->format = U16(*r.format);
                v->formatType = r.formatType;
                v->content = Formatted(false, v->formatType, v->format, v->dataSource, cx.sample);
            }
        }
        v->Regenerate(false);
    } else {
        if (r.contentIsFormat) v->format = content;
        v->SetContent(content.c_str());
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

std::unique_ptr<DElement> MakeWordArt(const vmq::WordArtRecord& r, DPaper* paper) {
    auto e = CreateElement(paper, kElementWordArt);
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

std::unique_ptr<DElement> MakeSerialText(const vmq::SerialTextRecord& r, DPaper* paper) {
    auto e = CreateElement(paper, kElementVariable);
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

std::unique_ptr<DElement> MakeElement(const vmq::Record& rec, const DecodeContext& cx) {
    switch (rec.type) {
        case vmq::RecordType::Line:
            return MakeLine(std::get<vmq::LineRecord>(rec.body), cx.paper);
        case vmq::RecordType::Ellipse:
            return MakeShape(std::get<vmq::ShapeRecord>(rec.body), cx.paper, kElementEllipse);
        case vmq::RecordType::Diamond:
            return MakeShape(std::get<vmq::ShapeRecord>(rec.body), cx.paper, kElementDiamond);
        case vmq::RecordType::Rectangle:
            return MakeRectangle(std::get<vmq::RectangleRecord>(rec.body), cx.paper);
        case vmq::RecordType::Table:
            return MakeTable(std::get<vmq::TableRecord>(rec.body), cx.paper);
        case vmq::RecordType::Picture:
            return MakePicture(std::get<vmq::PictureRecord>(rec.body), cx);
        case vmq::RecordType::Text:
            return MakeText(std::get<vmq::TextRecord>(rec.body), cx);
        case vmq::RecordType::Barcode1D:
            return MakeBarcode(std::get<vmq::Barcode1DRecord>(rec.body), cx);
        case vmq::RecordType::Barcode2D:
            return MakeBarcode2D(std::get<vmq::Barcode2DRecord>(rec.body), cx);
        case vmq::RecordType::IconPath:
            return MakeIconPath(std::get<vmq::IconPathRecord>(rec.body), cx);
        case vmq::RecordType::WordArt:
            return MakeWordArt(std::get<vmq::WordArtRecord>(rec.body), cx.paper);
        case vmq::RecordType::SerialText:
            return MakeSerialText(std::get<vmq::SerialTextRecord>(rec.body), cx.paper);
        case vmq::RecordType::Grid:
            return MakeGrid(std::get<vmq::GridRecord>(rec.body), cx);
    }
    return nullptr;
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

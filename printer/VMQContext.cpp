#include "printer/VMQContext.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "barcode/BarcodeText.h"
#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KPath.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/KWordArt.h"
#include "labelfile/VMQFormat.h"
#include "printer/BaseEncoder.h"
#include "printer/EncoderGraphicCache.h"
#include "printer/GraphicEmittersGdi.h"
#include "printer/TransportSpooler.h"

namespace tarnok {

namespace {

const char16_t kDamaged[] = u"加载失败：VMQ文件已损坏！";
const char16_t kTooOld[] = u"加载失败：VMQ版本已废弃！";

// The label's own dpi as the designer reads it: a damaged header's dpi is held
// to the designer's range (a few thousand dpi would make every raster of the
// label enormous), and no dpi at all is the default 203.
constexpr int kMinLabelDpi = 72, kMaxLabelDpi = 2400, kDefaultLabelDpi = 203;
int LabelDpi(int headerDpi) {
    return headerDpi > 0 ? std::clamp(headerDpi, kMinLabelDpi, kMaxLabelDpi) : kDefaultLabelDpi;
}

std::u16string Format(const char* pattern, long long a, long long b = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return Utf8StringToWide(buf);
}

}  // namespace

// ---------------------------------------------------------------- binding

// The three ways a record reaches the elements differ in small rules: a bound
// code's empty value falls back to its default on pages and bitmaps, and a
// bitmap leaves grids out.
enum class BindPath { Encoder, Page, Bitmap };

namespace {

// Binds record into e; true when e is to be drawn. A 1-D code whose content its
// symbology refuses is not drawn and is named in invalid (the first only).
bool BindElement(KElement* e, bool useDefaults, const Json::Value& record, BindPath path,
                 std::u16string& invalid, bool& refused) {
    switch (e->GetType()) {
        case KTypeLabel: {
            auto* t = static_cast<KLabel*>(e);
            if (!t->dataSource.empty()) {
                std::u16string v;
                bool ok;
                if (!t->format.empty()) {
                    ok = FormatFieldValue(true, t->formatType, t->format.c_str(), t->dataSource.c_str(),
                                          record, v);
                } else {
                    ok = JsonGetTextWide(record, t->dataSource.c_str(), v);
                    if (path == BindPath::Page) {
                        if (!ok) v.clear();
                        ok = true;
                        if (v.empty() && useDefaults) v = t->content;
                    }
                }
                if (ok) {
                    t->text = std::move(v);
                } else if (useDefaults) {
                    t->text = t->content;
                } else {
                    return false;
                }
            }
            return !t->text.empty();
        }
        case KTypeBarcode:
        case KTypeBarcode2D: {
            const bool oneD = e->GetType() == KTypeBarcode;
            auto* b1 = oneD ? static_cast<KBarcode*>(e) : nullptr;
            auto* b2 = oneD ? nullptr : static_cast<KBarcode2D*>(e);
            const std::u16string& field = oneD ? b1->dataSource : b2->dataSource;
            const std::u16string& format = oneD ? b1->format : b2->format;
            const std::u16string& fallback = oneD ? b1->defaultContent : b2->defaultContent;
            std::u16string& value = oneD ? b1->value : b2->value;
            const int formatType = oneD ? b1->formatType : b2->formatType;
            if (!field.empty()) {
                std::u16string v;
                bool ok;
                if (!format.empty()) {
                    ok = FormatFieldValue(false, formatType, format.c_str(), field.c_str(), record, v);
                } else {
                    ok = JsonGetTextWide(record, field.c_str(), v);
                    if (path != BindPath::Encoder) {
                        if (!ok) v.clear();
                        ok = true;
                        if (v.empty() && useDefaults) v = fallback;
                    }
                }
                if (ok) {
                    value = std::move(v);
                } else if (useDefaults) {
                    value = fallback;
                } else {
                    return false;
                }
            }
            if (value.empty()) return false;
            // The symbologies read their content up to a NUL: a value holding
            // one would print as its first part, a silently wrong code, in
            // every language and on every page.
            const bool nul = value.find(u'\0') != std::u16string::npos;
            if (nul ||
                (oneD && !IsValidBarcodeText(b1->autoCheckDigit, b1->symbology.c_str(), value.c_str()))) {
                if (invalid.empty()) {
                    std::u16string shown = value;
                    for (size_t at = 0; (at = shown.find(u'\0', at)) != std::u16string::npos; at += 2)
                        shown.replace(at, 1, u"\\0");
                    const std::u16string& symbology = oneD ? b1->symbology : b2->symbology;
                    invalid = u"打印失败：条码内容不正确（" + symbology + u"：" + shown + u"）！";
                }
                refused = true;
                return false;
            }
            return true;
        }
        case KTypeImage: {
            auto* img = static_cast<KImage*>(e);
            if (!img->dataSource.empty()) {
                std::vector<char> bytes;
                const std::string name = WideStringToUtf8(img->dataSource);
                if (record.isObject() && record.isMember(name) && record[name].isString()) {
                    const char* begin = nullptr;
                    const char* end = nullptr;
                    record[name].getString(&begin, &end);
                    if (end > begin) Base64Decode(bytes, begin, static_cast<int>(end - begin));
                }
                if (!bytes.empty()) {
                    img->ShowBoundPicture(std::vector<uint8_t>(bytes.begin(), bytes.end()));
                } else if (useDefaults) {
                    img->ShowStoredPicture();
                } else {
                    img->ShowNothing();
                }
            }
            return !img->ShownBytes().empty();
        }
        case KTypeGrid: {
            if (path == BindPath::Bitmap) return false;
            auto* grid = static_cast<KGrid*>(e);
            std::string rows;
            if (grid->dataSource.empty() ||
                !JsonGetArrayText(WideStringToUtf8(grid->dataSource).c_str(), record, rows)) {
                rows = "[]";
            }
            grid->SetDataJson(rows);
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

// ---------------------------------------------------------------- life cycle

VMQContext::VMQContext() = default;

VMQContext::~VMQContext() { Clear(); }

void VMQContext::Clear() {
    elements.clear();
    keyFields.clear();
    graphicCache_.reset();
}

size_t VMQContext::TextGraphicsReused() const { return graphicCache_ ? graphicCache_->Hits() : 0; }

void VMQContext::StoreRepeatedGraphics(bool on) {
    if (!graphicCache_) graphicCache_ = std::make_unique<EncoderGraphicCache>();
    graphicCache_->SetStoring(on);
}

int VMQContext::Sent(int rc) {
    if (graphicCache_) graphicCache_->OutputSent(rc == 0);
    return rc;
}

bool VMQContext::OutputStoresGraphics() const { return graphicCache_ && graphicCache_->OutputStores(); }

int VMQContext::Fail(int code, std::u16string text) {
    errorCode = code;
    message = std::move(text);
    return code;
}

int VMQContext::Load(const char* data, int size, int dpi, int fullSetupFlag) {
    Clear();
    rfid.Reset();
    vmq::Image image;
    const vmq::ParseStatus status = data && size > 0 ? vmq::ParseImage(reinterpret_cast<const uint8_t*>(data),
                                                                       static_cast<size_t>(size), image)
                                                     : vmq::ParseStatus::Damaged;
    if (status == vmq::ParseStatus::TooOld) return Fail(-2, kTooOld);
    if (status != vmq::ParseStatus::Ok) return Fail(-1, kDamaged);

    image.paper.dpi = LabelDpi(image.paper.dpi);
    const int target = dpi > 0 ? dpi : image.paper.dpi;
    paper.InitFromHeader(target, image.paper);
    fullSetup = fullSetupFlag;
    if (image.rfidJson && !image.rfidJson->empty()) rfid.ParseJson(*image.rfidJson);

    for (const vmq::Record& record : image.records) {
        std::unique_ptr<KElement> e;
        std::visit(
            [&](const auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, vmq::LineRecord>) {
                    e = std::make_unique<KLine>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::ShapeRecord>) {
                    if (record.type == vmq::RecordType::Diamond)
                        e = std::make_unique<KDiamond>(target, r);
                    else
                        e = std::make_unique<KEllipse>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::RectangleRecord>) {
                    e = std::make_unique<KBox>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::TableRecord>) {
                    e = std::make_unique<KTable>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::PictureRecord>) {
                    e = std::make_unique<KImage>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::TextRecord>) {
                    auto t = std::make_unique<KLabel>(target, r);
                    if (r.keyField && !t->dataSource.empty()) keyFields.push_back(t->dataSource);
                    e = std::move(t);
                } else if constexpr (std::is_same_v<R, vmq::Barcode1DRecord>) {
                    auto b = std::make_unique<KBarcode>(target, r, image.paper);
                    if (r.keyField && !b->dataSource.empty()) keyFields.push_back(b->dataSource);
                    e = std::move(b);
                } else if constexpr (std::is_same_v<R, vmq::Barcode2DRecord>) {
                    auto b = std::make_unique<KBarcode2D>(target, r, image.paper);
                    if (r.keyField && !b->dataSource.empty()) keyFields.push_back(b->dataSource);
                    e = std::move(b);
                } else if constexpr (std::is_same_v<R, vmq::IconPathRecord>) {
                    if (!r.points.empty()) e = std::make_unique<KPath>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::WordArtRecord>) {
                    e = std::make_unique<KWordArt>(target, r);
                } else if constexpr (std::is_same_v<R, vmq::GridRecord>) {
                    e = std::make_unique<KGrid>(target, r, paper.labelHeightDots);
                }
                // Serial-number texts are shown in the designer only: never printed.
            },
            record.body);
        if (e) elements.push_back(std::move(e));
    }
    // A caller checking errorCode after a load must not see an earlier failure.
    errorCode = 0;
    message.clear();
    return 0;
}

bool VMQContext::GetFirstFieldName(std::u16string& out) const {
    if (keyFields.empty()) {
        out.clear();
        return false;
    }
    out = keyFields.front();
    return true;
}

void VMQContext::BuildDefaultDataRow(Json::Value& row) const {
    for (const auto& e : elements) {
        const std::u16string* field = nullptr;
        const std::u16string* value = nullptr;
        if (e->GetType() == KTypeLabel) {
            auto* t = static_cast<const KLabel*>(e.get());
            field = &t->dataSource, value = &t->content;
        } else if (e->GetType() == KTypeBarcode) {
            auto* b = static_cast<const KBarcode*>(e.get());
            field = &b->dataSource, value = &b->defaultContent;
        } else if (e->GetType() == KTypeBarcode2D) {
            auto* b = static_cast<const KBarcode2D*>(e.get());
            field = &b->dataSource, value = &b->defaultContent;
        }
        if (field && !field->empty()) row[WideStringToUtf8(*field)] = WideStringToUtf8(*value);
    }
}

// ---------------------------------------------------------------- records

// Which cell of the sheet each record goes to.
struct VMQContext::Cells {
    int columns = 1, rows = 1;
    bool multiUp = false;

    explicit Cells(const KPaper& p)
        : columns(std::max(p.columns, 1)), rows(std::max(p.rows, 1)), multiUp(p.columns > 1 || p.rows > 1) {}
    // The reader refuses larger sheets; the cap keeps a paper block set by hand from overflowing.
    int Count() const {
        return static_cast<int>(std::min(vmq::SheetCells(columns, rows), vmq::kMaxSheetCells));
    }

    // fn(cell index, record) for every cell that has a record: an array fills
    // the cells in order, anything else is one record for the first cell.
    template <class Fn>
    void ForEach(const Json::Value& value, Fn fn) const {
        if (value.isArray()) {
            const int n = static_cast<int>(std::min<long long>(value.size(), multiUp ? Count() : 1));
            for (int i = 0; i < n; ++i) fn(i, value[static_cast<Json::ArrayIndex>(i)]);
        } else {
            static const Json::Value null;
            fn(0, value.isObject() ? value : null);
        }
    }
};

// Parses the record text by its length and checks that it fits the sheet.
int VMQContext::CheckRecords(const char* json, int length, Json::Value& value, bool& multiUp) {
    value = Json::Value();
    if (json && length > 0 && !ParseJson(std::string(json, static_cast<size_t>(length)), value))
        return Fail(-3, u"JSON格式不正确");
    const Cells cells(paper);
    multiUp = cells.multiUp;
    if (!multiUp) {
        if (!value.isNull() && !value.isObject()) return Fail(-5, u"打印数据必须的JSON对象");
        return 0;
    }
    if (value.isObject()) return 0;
    if (!value.isNull() && !value.isArray()) return Fail(-4, u"打印数据必须的JSON对象或JSON对象数组");
    // A multi-up sheet printed without records would come out blank, and
    // records beyond its cells would silently be lost.
    if (value.isNull() || value.empty()) return Fail(context::kNoRecord, u"打印失败：没有打印数据！");
    return CheckRecordCells(value, true);
}

// An array of records that the sheet can hold, none of them empty (with
// objectsOnly, each an object, taken in order with the empty ones).
int VMQContext::CheckRecordCells(const Json::Value& records, bool objectsOnly) {
    const Cells cells(paper);
    if (static_cast<long long>(records.size()) > cells.Count()) {
        return Fail(context::kTooManyRecords,
                    Format("打印失败：打印数据有%lld条记录，超出标签纸的%lld个标签位！", records.size(),
                           cells.Count()));
    }
    for (Json::ArrayIndex i = 0; i < records.size(); ++i) {
        if (records[i].isNull())
            return Fail(context::kNoRecord, Format("打印失败：第%lld条打印数据为空！", i + 1));
        if (objectsOnly && !records[i].isObject()) return Fail(-4, u"打印数据必须的JSON对象或JSON对象数组");
    }
    return 0;
}

// ---------------------------------------------------------------- encoding

bool VMQContext::DrawAll(bool useDefaults, const Json::Value& record, BaseEncoder* encoder, int x, int y) {
    bool refused = false;
    for (const auto& e : elements) {
        if (!e->visible) continue;
        e->Offset(x, y);
        if (BindElement(e.get(), useDefaults, record, BindPath::Encoder, invalidBarcode_, refused))
            encoder->DrawElement(e.get());
        e->Offset(-x, -y);
    }
    return !refused;
}

namespace {

const char16_t* KindName(int type) {
    switch (type) {
        case KTypeLine:
            return u"线条";
        case KTypeImage:
            return u"图片";
        case KTypeLabel:
            return u"文本";
        case KTypeEllipse:
            return u"椭圆";
        case KTypeBox:
            return u"矩形";
        case KTypeTable:
            return u"表格";
        case KTypeBarcode:
            return u"一维码";
        case KTypeBarcode2D:
            return u"二维码";
        case KTypeDiamond:
            return u"菱形";
        case KTypePath:
            return u"图标";
        case KTypeWordArt:
            return u"艺术字";
        case KTypeGrid:
            return u"数据表格";
        default:
            return u"元素";
    }
}

const char16_t* ReasonText(UnwrittenReason reason) {
    switch (reason) {
        case UnwrittenReason::NoGraphic:
            return u"无法生成图形";
        case UnwrittenReason::UnknownSymbology:
            return u"打印机语言不支持该条码类型";
        case UnwrittenReason::ContentNotEncodable:
            return u"内容无法无损发送到打印机";
        case UnwrittenReason::NotSupported:
            return u"打印机语言不支持该元素";
        case UnwrittenReason::OutsideSheet:
            return u"位置超出打印范围";
        case UnwrittenReason::RfidLockPassword:
            return u"锁定密码不是8位十六进制数";
    }
    return u"";
}

}  // namespace

int VMQContext::Encode(bool useDefaults, int copies, const char* recordJson, int recordJsonLength,
                       std::vector<char>& out) {
    // Every send goes through here: whatever runs out on the way becomes the
    // send's error, never an exception in the print run.
    const int code =
        Guarded([&] { return EncodeJob(useDefaults, copies, recordJson, recordJsonLength, out); });
    if (code != 0) {
        out.clear();
        out.shrink_to_fit();
    }
    return code;
}

template <class Step>
int VMQContext::Guarded(Step&& step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return Fail(context::kOutOfMemory, u"打印失败：内存不足！");
    } catch (const std::exception&) {
        return Fail(-4, u"打印失败：无法生成打印数据！");
    }
}

int VMQContext::EncodeJob(bool useDefaults, int copies, const char* recordJson, int recordJsonLength,
                          std::vector<char>& out) {
    out.clear();
    if (copies < 1) return Fail(-1, u"打印份数不正确");
    if (elements.empty() && !rfid.valid) return Fail(-2, u"没有打印元素");
    Json::Value value;
    bool multiUp = false;
    if (int code = CheckRecords(recordJson, recordJsonLength, value, multiUp)) return code;

    if (IsEscPosLanguage(paper.language)) return EncodeEscPos(useDefaults, copies, value, out);

    std::unique_ptr<BaseEncoder> encoder =
        CreateEncoderFor(paper.language, &paper, copies, fullSetup, rfidLockPassword);
    if (!encoder) return Fail(-4, u"打印失败：不支持的打印机语言！");
    if (!graphicCache_) graphicCache_ = std::make_unique<EncoderGraphicCache>();
    graphicCache_->BeginOutput();
    encoder->SetGraphicCache(graphicCache_.get());
    encoder->Begin();
    if (rfid.valid) {
        std::string rfidValue;
        if (rfid.EvaluateValue(useDefaults, recordJson, recordJsonLength, rfidValue))
            encoder->WriteRfid(&rfid, rfidValue);
    }

    invalidBarcode_.clear();
    const Cells cells(paper);
    // Computed wide and clamped: a damaged paper block must not overflow a position.
    auto origin = [](long long index, int pitch, int gap, int margin) {
        const long long v = index * (static_cast<long long>(pitch) + gap) + margin;
        return static_cast<int>(std::clamp<long long>(v, -(1 << 30), 1 << 30));
    };
    cells.ForEach(value, [&](int i, const Json::Value& record) {
        DrawAll(useDefaults, record, encoder.get(),
                origin(i % cells.columns, paper.labelWidthDots, paper.columnGapDots, paper.marginLeftDots),
                origin(i / cells.columns, paper.labelHeightDots, paper.rowGapDots, paper.marginTopDots));
    });
    if (!invalidBarcode_.empty()) return Fail(context::kInvalidBarcode, std::move(invalidBarcode_));

    encoder->End();
    if (!encoder->Unwritten().empty()) {
        const UnwrittenElement& first = encoder->Unwritten().front();
        std::u16string text = u"打印失败：";
        const std::u16string detail = Utf8StringToWide(first.detail);
        // Sheet-level parts (the RFID tag) name themselves through the detail.
        if (first.elementType == KTypePaper && !detail.empty()) {
            text += detail;
        } else {
            text += KindName(first.elementType);
            if (!detail.empty()) text += u"[" + detail + u"]";
        }
        text += u"无法输出，";
        text += ReasonText(first.reason);
        text += u"！";
        return Fail(context::kElementUnwritten, std::move(text));
    }
    encoder->GetOutput(out);
    errorCode = 0;
    message.clear();
    return 0;
}

// ---------------------------------------------------------------- drawing

namespace {

std::unique_ptr<Gdiplus::Bitmap> NewWhiteBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat24bppRGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return bitmap;
}

}  // namespace

// labelOnly: one label cell without margins, value being its one record (the
// label bitmap). Otherwise the whole sheet, one record per cell. encodeRules:
// the binding of the label bitmap (background drawn, no grids); otherwise that
// of printer pages.
int VMQContext::RenderSheet(bool useDefaults, const Json::Value& value, bool labelOnly, bool monochrome,
                            bool encodeRules, std::unique_ptr<Gdiplus::Bitmap>& out) {
    out.reset();
    const BindPath path = encodeRules ? BindPath::Bitmap : BindPath::Page;
    const Cells cells(paper);
    const int labelW = paper.labelWidthDots, labelH = paper.labelHeightDots;
    const long long sheetW = static_cast<long long>(cells.columns) * labelW +
                             static_cast<long long>(cells.columns - 1) * paper.columnGapDots +
                             paper.marginLeftDots + paper.marginRightDots;
    const long long sheetH = static_cast<long long>(cells.rows) * labelH +
                             static_cast<long long>(cells.rows - 1) * paper.rowGapDots + paper.marginTopDots +
                             paper.marginBottomDots;
    // Dots; far beyond any label stock. One label is checked alone: its sheet may be wider.
    constexpr long long kLargest = 1 << 15;
    if (labelW > kLargest || labelH > kLargest || (!labelOnly && (sheetW > kLargest || sheetH > kLargest)))
        return Fail(context::kBitmapFailed, u"创建位图失败");

    std::unique_ptr<Gdiplus::Bitmap> label = NewWhiteBitmap(labelW, labelH);
    if (!label) return Fail(context::kBitmapFailed, u"创建位图失败");
    Gdiplus::Graphics g(label.get());
    if (encodeRules) {
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    } else {
        g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
    }
    invalidBarcode_.clear();
    bool refused = false;
    auto drawCell = [&](const Json::Value& record) {
        g.Clear(Gdiplus::Color(255, 255, 255, 255));
        if (encodeRules) paper.DrawBackground(0, &g);
        for (const auto& e : elements) {
            if (e->visible && BindElement(e.get(), useDefaults, record, path, invalidBarcode_, refused))
                e->Draw(monochrome ? 1 : 0, &g);
        }
    };

    if (labelOnly) {
        drawCell(value);
        if (refused) return Fail(context::kInvalidBarcode, std::move(invalidBarcode_));
        out = std::move(label);
        return 0;
    }

    std::unique_ptr<Gdiplus::Bitmap> sheet =
        NewWhiteBitmap(static_cast<int>(sheetW), static_cast<int>(sheetH));
    if (!sheet) return Fail(context::kBitmapFailed, u"创建位图失败");
    Gdiplus::Graphics sheetGraphics(sheet.get());
    sheetGraphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    cells.ForEach(value, [&](int i, const Json::Value& record) {
        drawCell(record);
        const int column = i % cells.columns, row = i / cells.columns;
        sheetGraphics.DrawImage(label.get(), column * (labelW + paper.columnGapDots) + paper.marginLeftDots,
                                row * (labelH + paper.rowGapDots) + paper.marginTopDots, labelW, labelH);
    });
    if (refused) return Fail(context::kInvalidBarcode, std::move(invalidBarcode_));
    out = std::move(sheet);
    return 0;
}

int VMQContext::EncodeEscPos(bool useDefaults, int copies, const Json::Value& value, std::vector<char>& out) {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    const bool multiUp = Cells(paper).multiUp;
    // One label as it is; a multi-up sheet with its cells, as every other language prints it.
    if (int code = RenderSheet(useDefaults, value, !multiUp, false, true, bitmap)) {
        if (code == context::kBitmapFailed) return Fail(-4, u"转位图失败");
        return code;
    }
    std::vector<char> one;
    if (!EncodeEscPosRaster(std::move(bitmap), one)) return Fail(-4, u"ESC编码失败");
    if (one.size() > context::kMaxJobBytes / static_cast<size_t>(copies))
        return Fail(context::kJobTooLarge, u"打印失败：打印数据过大，请减少打印份数！");
    out.reserve(one.size() * static_cast<size_t>(copies));
    for (int i = 0; i < copies; ++i) out.insert(out.end(), one.begin(), one.end());
    errorCode = 0;
    message = u"成功";
    return 0;
}

int VMQContext::RenderLabelBitmap(bool useDefaults, const char* recordJson, int recordJsonLength,
                                  Gdiplus::Bitmap** out) {
    if (out) *out = nullptr;
    return Guarded([&] { return RenderLabelBitmapStep(useDefaults, recordJson, recordJsonLength, out); });
}

int VMQContext::RenderLabelBitmapStep(bool useDefaults, const char* recordJson, int recordJsonLength,
                                      Gdiplus::Bitmap** out) {
    Json::Value value;
    if (recordJson && recordJsonLength > 0 &&
        !ParseJson(std::string(recordJson, static_cast<size_t>(recordJsonLength)), value))
        value = Json::Value();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (int code = RenderSheet(useDefaults, value, true, false, true, bitmap)) return code;
    if (!out) return 0;
    *out = bitmap.release();
    return 0;
}

int VMQContext::PrintToDC(bool useDefaults, const char* recordJson, int recordJsonLength,
                          const PrintPage& page, bool fitToPage, bool monochrome) {
    return Guarded([&] {
        return PrintToDCStep(useDefaults, recordJson, recordJsonLength, page, fitToPage, monochrome);
    });
}

int VMQContext::PrintToDCStep(bool useDefaults, const char* recordJson, int recordJsonLength,
                              const PrintPage& page, bool fitToPage, bool monochrome) {
    if (elements.empty()) return Fail(-1, u"没有打印元素");
    Json::Value value;
    if (recordJson && recordJsonLength > 0 &&
        !ParseJson(std::string(recordJson, static_cast<size_t>(recordJsonLength)), value))
        value = Json::Value();
    // An unreadable text binds as an empty record, but records that the sheet
    // cannot hold, or an empty entry among them, would be lost from a page
    // that is reported as printed.
    if (value.isArray()) {
        if (int code = CheckRecordCells(value, false)) return code;
    }
    std::unique_ptr<Gdiplus::Bitmap> sheet;
    if (int code = RenderSheet(useDefaults, value, false, monochrome, false, sheet)) return code;

    const double W = sheet->GetWidth(), H = sheet->GetHeight();
    const double HR = page.horzRes, VR = page.vertRes;
    const int rot = paper.rotation;
    constexpr double kQuarter = 1.57079632679489661923;
    if (!page.cr) return Fail(context::kPageDraw, u"打印失败：无法绘制打印页面！");
    cairo_save(page.cr);
    if (!fitToPage) {
        if (rot == 90) {
            cairo_translate(page.cr, H, 0);
            cairo_rotate(page.cr, kQuarter);
        } else if (rot == 180) {
            cairo_translate(page.cr, W, H);
            cairo_rotate(page.cr, 2 * kQuarter);
        } else if (rot == 270) {
            cairo_translate(page.cr, 0, W);
            cairo_rotate(page.cr, 3 * kQuarter);
        }
    } else if (rot == 90 || rot == 270) {
        // The turned sheet is H·s wide and W·s tall: centre that box on the
        // page, so it never reaches past an edge.
        const double s = std::min(VR / W, HR / H);
        if (rot == 90) {
            cairo_translate(page.cr, (HR + H * s) / 2, (VR - W * s) / 2);
            cairo_rotate(page.cr, kQuarter);
        } else {
            cairo_translate(page.cr, (HR - H * s) / 2, (VR + W * s) / 2);
            cairo_rotate(page.cr, 3 * kQuarter);
        }
        cairo_scale(page.cr, s, s);
    } else {
        const double s = std::min(HR / W, VR / H);
        if (rot == 180) {
            cairo_translate(page.cr, (HR - W * s) / 2 + W * s, (VR - H * s) / 2 + H * s);
            cairo_rotate(page.cr, 2 * kQuarter);
        } else {
            cairo_translate(page.cr, (HR - W * s) / 2, (VR - H * s) / 2);
        }
        cairo_scale(page.cr, s, s);
    }
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, static_cast<int>(W), static_cast<int>(H));
    bool painted = false;
    if (sheet->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &data) ==
        Gdiplus::Ok) {
        painted = PaintPageBitmap(page, static_cast<const uint8_t*>(data.Scan0), static_cast<int>(data.Width),
                                  static_cast<int>(data.Height), data.Stride);
        sheet->UnlockBits(&data);
    }
    cairo_restore(page.cr);
    if (!painted) return Fail(context::kPageDraw, u"打印失败：无法绘制打印页面！");
    errorCode = 0;
    message.clear();
    return 0;
}

}  // namespace tarnok

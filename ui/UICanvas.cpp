// The designer's canvas: clipboard, creation wizards, editors and cursors.

#include "ui/UICanvas.h"

#include <json/value.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/DElementKinds.h"
#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "labelfile/VMQCodec.h"
#include "platform/gdiplus/GdiPlus.h"
#include "ui/UIManager.h"

namespace tarnok {

// The manager is handed to the base class and also kept in uiManager, which every clipboard,
// dialog and cursor path below reads. Each of those paths checks it for null first. localMode is
// copied into every dialog context built by Context.
UICanvas::UICanvas(UIManager* manager, int mode) : UIBaseCanvas(manager), uiManager(manager) {
    localMode = mode;
}

UICanvas::~UICanvas() = default;

// ---------------------------------------------------------------- clipboard

bool UICanvas::Copy() {
    // An empty selection returns false before anything is encoded, so the clipboard keeps what it
    // had.
    if (selection.empty()) return false;
    std::vector<uint8_t> bytes;
    // The paper is encoded along with the selected elements. If encoding fails, false is returned
    // and the clipboard is left as it was.
    if (!EncodeVMQ(paper, selection, bytes)) return false;
    // A missing manager or a missing host window both count as "no clipboard" and give false.
    framework::UIHost* host = uiManager != nullptr ? uiManager->GetHostWindow() : nullptr;
    if (host == nullptr) return false;
    return host->SetClipboardData(kClipboardFormat, bytes);
}

// This checks only that data of the canvas's format is on the clipboard, not that it decodes.
// Paste can still return false after this returns true.
bool UICanvas::CanPaste() {
    framework::UIHost* host = uiManager != nullptr ? uiManager->GetHostWindow() : nullptr;
    return host != nullptr && host->HasClipboardFormat(kClipboardFormat);
}

bool UICanvas::Paste() {
    framework::UIHost* host = uiManager != nullptr ? uiManager->GetHostWindow() : nullptr;
    if (host == nullptr) return false;
    std::vector<uint8_t> bytes;
    // Both a failed read and zero bytes are treated as nothing to paste.
    if (!host->GetClipboardData(kClipboardFormat, bytes) || bytes.empty()) return false;
    // The bytes may come from any process: the checked decoder reads them into
    // a map of their own, so a damaged image leaves the label and its
    // selection as they were.
    DElementMap pasted;
    std::list<std::shared_ptr<Gdiplus::Bitmap>> newImages;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> newPaths;
    if (!DecodeVMQ(bytes.data(), bytes.size(), &paper, &pasted, &newImages, &newPaths, false)) return false;
    // If the decoder succeeds but yields no elements, false is returned before the decoded images
    // and paths are taken. They are then dropped with the local lists.
    if (pasted.empty()) return false;
    // The decoded bitmaps and icon paths are spliced only after a successful decode. This moves
    // the list nodes into the canvas's own lists without copying them.
    images.splice(images.end(), newImages);
    iconPaths.splice(iconPaths.end(), newPaths);
    selection.clear();
    // Every existing element's selection order is zeroed, so after the paste only the pasted
    // elements count as selected.
    for (auto& [id, e] : elements) e->selectionOrder = 0;
    // The paste offset is dpi × 20 / 25.4, rounded half away from zero. For example, 300 dpi gives
    // 236.22, so 236. The same d is applied on both axes, which keeps pasted items from landing
    // exactly on the originals.
    const int d = RoundHalfAwayFromZero(static_cast<float>(paper.dpi) * 20.0f / 25.4f);
    for (auto& [id, e] : pasted) {
        e->paper = &paper;
        e->Offset(d, d);
        // Each pasted element gets the next value of the running counter. The selection map is
        // keyed by that order, so pasted items keep their decode order in the selection.
        e->selectionOrder = ++selectionCounter;
        // The raw pointer is taken before the unique_ptr is moved into the map. The selection can
        // then still point at the element.
        DElement* raw = e.get();
        int key = id;
        // Ids come from the label's own counter; one taken all the same (a
        // counter behind its elements) moves on rather than replace one.
        if (elements.count(key) != 0) raw->id = key = paper.NewId();
        // The map takes ownership here, and raw stays valid because the element itself does not
        // move.
        elements[key] = std::move(e);
        selection[raw->selectionOrder] = raw;
    }
    // The whole paste is recorded as one undo step of kind kUndoAdd, however many elements it
    // brought in.
    PushUndo(kUndoAdd);
    NotifySelectionChanged();
    Repaint();
    return true;
}

// ---------------------------------------------------------------- shared pieces

CanvasDialogContext UICanvas::Context(int exceptId, bool withParent) const {
    // exceptId is the id of the element being edited, or 0 when creating. It goes only to
    // CollectDataSourceNames.
    CanvasDialogContext context;
    context.localMode = localMode;
    context.dataFields = &dataFields;
    CollectDataSourceNames(exceptId, context.dataSources);
    // The dialog parent is filled in only when withParent is set and a host window exists.
    // Otherwise context.parent keeps its default.
    if (withParent && uiManager != nullptr && uiManager->GetHostWindow() != nullptr)
        context.parent = uiManager->GetHostWindow()->GetDialogParent();
    return context;
}

std::u16string UICanvas::ShownValue(bool humanReadable, int formatType, const std::u16string& format,
                                    const std::u16string& dataSource, const std::u16string& typed,
                                    bool isNew) const {
    // Without a format string, the typed text is shown as it is. No sample record is built.
    if (format.empty()) return typed;
    Json::Value record(Json::objectValue);
    BuildSampleRecord(record);
    // For a new element, the typed content is written into the sample record under its own data
    // source name. The preview then formats what was just typed instead of the sample value.
    if (isNew && !dataSource.empty()) record[WideStringToUtf8(dataSource)] = WideStringToUtf8(typed);
    std::u16string out;
    // A formatting failure gives an empty string, not the typed text.
    if (!FormatFieldValue(humanReadable, formatType, format.c_str(), dataSource.c_str(), record, out))
        out.clear();
    return out;
}

// Key field: at most one bound element carries the mark, so a result with the
// mark and a data source first clears everyone else's. Serial binding: kept
// only with a data source, the flag and a factor name; otherwise it goes.
template <class E>
void UICanvas::ApplyKeyAndSerial(E& target, const E& result, bool serialCapable) {
    // The other marks are cleared before the target's own mark is set on the next line. So even if
    // the target was among those cleared, it ends up marked.
    if (result.keyField && !result.dataSource.empty()) ClearKeyFieldMarks();
    target.keyField = result.keyField;
    // With serialCapable false, the serial binding is always cleared, whatever the result holds.
    if (serialCapable && !result.dataSource.empty() && result.serialFactor &&
        !result.serialFactorId.empty()) {
        target.serialFactor = result.serialFactor;
        target.serialFactorId = result.serialFactorId;
        target.serialFactorName = result.serialFactorName;
    } else {
        target.serialFactor = 0;
        target.serialFactorId.clear();
        target.serialFactorName.clear();
    }
}

namespace {

// The new text's defaults from the canvas's current format.
void ApplyCurrentFormat(DLabel& text, const CanvasFormat& format) {
    // lfHeight may be negative, so its absolute value is taken. It is scaled by 2540/72 through
    // MulDiv; 12 gives 423. A zero height keeps the prototype's own lfHeight.
    LOGFONTW font = format.font;
    const int points = std::abs(static_cast<int>(font.lfHeight));
    font.lfHeight = points > 0 ? win::MulDiv(points, 2540, 72) : text.font.lfHeight;
    text.font = font;
    text.textColor = format.textColor;
    text.inverse = format.inverse;
    text.hAlign = format.hAlign;
    text.vAlign = format.vAlign;
}

// The printable flag, the option flags and the format type of an edited text;
// returns 1 when the auto-size flag changed (the text needs a new layout).
int TakeTextOptions(DLabel& text, const DLabel& copy) {
    // The auto-size comparison must happen before autoSize is overwritten two lines below.
    const int relayout = text.autoSize != copy.autoSize ? 1 : 0;
    text.printable = copy.printable;
    text.inverse = copy.inverse;
    text.autoSize = copy.autoSize;
    text.fillBox = copy.fillBox;
    text.shrinkToFit = copy.shrinkToFit;
    text.formInput = copy.formInput;
    text.inputType = copy.inputType;
    text.formatType = copy.formatType;
    return relayout;
}

// The font and the typed content; returns how many of them changed.
int TakeTextContent(DLabel& text, const DLabel& copy) {
    int changed = 0;
    // The fonts are compared byte for byte over the whole LOGFONTW, so any differing byte counts
    // as a change.
    if (std::memcmp(&text.font, &copy.font, sizeof(LOGFONTW)) != 0) {
        text.font = copy.font;
        ++changed;
    }
    if (text.defaultContent != copy.defaultContent) {
        text.defaultContent = copy.defaultContent;
        ++changed;
    }
    return changed;
}

}  // namespace

// ---------------------------------------------------------------- creation

bool UICanvas::NewRfid() {
    // Every creation and edit method returns false at once when no dialog provider is set.
    if (dialogs_ == nullptr) return false;
    DRfidSetting setting;
    // An existing RFID setting is loaded first, so the wizard opens on the current values.
    if (!paper.rfidJson.empty()) setting.FromJson(paper.rfidJson);
    const int result = dialogs_->RunRfidWizard(Context(0, false), setting);
    if (result == kDialogOk) {
        std::string json;
        setting.ToJson(json);
        // Accepting the wizard without changing the serialised setting returns false. No undo step
        // or repaint happens.
        if (json == paper.rfidJson) return false;
        paper.rfidJson = json;
    } else if (result == kDialogNo && !paper.rfidJson.empty()) {
        paper.rfidJson.clear();
    } else {
        return false;
    }
    // The lines below run only after the RFID JSON really changed. They push one kUndoProperties
    // step, notify, return to the select tool and repaint.
    SelectOnly(nullptr);
    PushUndo(kUndoProperties);
    NotifySelectionChanged();
    ResetToolToSelect();
    Repaint();
    return true;
}

bool UICanvas::NewTable(POINT) {
    if (dialogs_ == nullptr) return false;
    TableWizardValues v;
    // The wizard is given the label's width and height to size the table against.
    if (dialogs_->RunTableWizard(Context(0, true), paper.labelWidth, paper.labelHeight, v) != kDialogOk)
        return false;
    // Placed 1 mm in from the paper's corner wherever the click was.
    auto table = std::make_unique<DTable>(&paper, POINT{100, 100}, v.rows, v.columns, v.columnWidth,
                                          v.rowHeight, v.lineWidth, v.lineColor, v.fillColor, v.dashStyle);
    // The angle is set after construction because the constructor takes no angle.
    table->angle = v.angle;
    AddElement(std::move(table));
    return true;
}

bool UICanvas::NewText(bool multiLine, POINT at) {
    if (dialogs_ == nullptr) return false;
    DPaper scratch = paper;  // the wizard's copy takes no id of the label
    // The prototype lives on the scratch paper copy, so running the wizard never consumes an id
    // from the real label.
    std::unique_ptr<DLabel> proto =
        DLabel::Create(&scratch, multiLine ? kElementMultiLine : kElementSingleLine);
    ApplyCurrentFormat(*proto, currentFormat);
    // The position is set before the wizard so the wizard sees where the text will go.
    proto->x = at.x;
    proto->y = at.y;
    if (dialogs_->RunTextWizard(Context(0, true), *proto, false) != kDialogOk) return false;
    std::unique_ptr<DLabel> text;
    if (multiLine)
        text = std::make_unique<DLabelMultiline>(*proto, paper.NewId());
    else
        text = std::make_unique<DLabelSingleline>(*proto, paper.NewId());
    // The element is re-pointed from the scratch paper to the label's paper. The position is reset
    // to the click point, so any position set in the wizard is not kept.
    text->paper = &paper;
    text->x = at.x;
    text->y = at.y;
    // A multi-line text always loses the key mark and serial binding. A bound single-line text
    // goes through ApplyKeyAndSerial. An unbound one only loses the serial binding.
    if (multiLine) {
        text->keyField = 0;
        text->serialFactor = 0;
        text->serialFactorId.clear();
        text->serialFactorName.clear();
    } else if (!proto->dataSource.empty()) {
        ApplyKeyAndSerial(*text, *proto, true);
    } else {
        text->serialFactor = 0;
        text->serialFactorId.clear();
        text->serialFactorName.clear();
    }
    // isNew is true, so a formatted preview uses the typed default content as the data source's
    // value.
    text->content =
        ShownValue(true, text->formatType, text->format, text->dataSource, text->defaultContent, true);
    text->Relayout(true);
    AddElement(std::move(text));
    return true;
}

bool UICanvas::NewImage(POINT at) {
    if (dialogs_ == nullptr) return false;
    // The context is built once and reused for the failure message.
    const CanvasDialogContext context = Context(0, false);
    std::string path;
    if (dialogs_->RunOpenPictureDialog(
            context, u"图片(*.bmp;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif||", u".bmp",
            path) != kDialogOk)
        return false;
    // A file that does not decode shows a message and returns false. Nothing is added to the
    // canvas.
    std::shared_ptr<Gdiplus::Bitmap> bitmap = DecodePictureFile(path);
    if (!bitmap) {
        dialogs_->ShowMessage(context, u"图片加载失败！");
        return false;
    }
    // The bitmap is also kept in the canvas's image list, next to the element's own shared
    // pointer.
    images.push_back(bitmap);
    // On the screen the picture keeps its own pixel size.
    POINT size{static_cast<win::LONG>(bitmap->GetWidth()), static_cast<win::LONG>(bitmap->GetHeight())};
    ViewSizeToLabel(&size);
    auto image = std::make_unique<DImage>(&paper, at);
    image->width = size.x;
    image->height = size.y;
    image->bitmap = std::move(bitmap);
    AddElement(std::move(image));
    return true;
}

bool UICanvas::NewBarcode(POINT at) {
    if (dialogs_ == nullptr) return false;
    DPaper scratch = paper;
    DBarcode proto(&scratch);
    proto.x = at.x;
    proto.y = at.y;
    // The default font is captured before the wizard can change it. Unless the wizard turned
    // customFont on, the new barcode falls back to this font.
    const LOGFONTW defaultFont = proto.font;
    if (dialogs_->RunBarcodeWizard(Context(0, false), paper.dpi, proto, false) != kDialogOk) return false;
    // A barcode with empty content is not created.
    if (proto.defaultContent.empty()) return false;
    auto code = std::make_unique<DBarcode>(proto, paper.NewId());
    code->paper = &paper;
    code->x = at.x;
    code->y = at.y;
    if (!proto.customFont) code->font = defaultFont;
    if (!proto.dataSource.empty()) {
        ApplyKeyAndSerial(*code, proto, true);
    } else {
        // Without a data source, the serial binding and the format string are both dropped.
        code->serialFactor = false;
        code->serialFactorId.clear();
        code->serialFactorName.clear();
        code->format.clear();
    }
    // The preview is computed before Regenerate, which builds the symbol after the content is set.
    code->content =
        ShownValue(false, code->formatType, code->format, code->dataSource, code->defaultContent, true);
    code->Regenerate();
    AddElement(std::move(code));
    return true;
}

bool UICanvas::NewBarcode2D(POINT at) {
    if (dialogs_ == nullptr) return false;
    DPaper scratch = paper;
    DBarcode2D proto(&scratch);
    proto.x = at.x;
    proto.y = at.y;
    if (dialogs_->RunBarcode2DWizard(Context(0, false), proto, false) != kDialogOk) return false;
    if (proto.defaultContent.empty()) return false;
    auto code = std::make_unique<DBarcode2D>(proto, paper.NewId());
    code->paper = &paper;
    code->x = at.x;
    code->y = at.y;
    if (!proto.dataSource.empty()) {
        ApplyKeyAndSerial(*code, proto, true);
    } else {
        code->serialFactor = false;
        code->serialFactorId.clear();
        code->serialFactorName.clear();
        code->format.clear();
    }
    // The logo, when there is one, is added to the canvas's image list as well.
    if (code->logo) images.push_back(code->logo);
    code->content =
        ShownValue(false, code->formatType, code->format, code->dataSource, code->defaultContent, true);
    code->Regenerate(true);
    AddElement(std::move(code));
    return true;
}

bool UICanvas::NewWordArt(POINT at) {
    if (dialogs_ == nullptr) return false;
    DPaper scratch = paper;
    DWordArt proto(&scratch);
    proto.x = at.x;
    proto.y = at.y;
    if (dialogs_->RunWordArtWizard(Context(0, true), proto, false) != kDialogOk) return false;
    // No content check is made here, unlike the barcode wizards. Whatever the wizard accepted is
    // added.
    auto art = std::make_unique<DWordArt>(proto, paper.NewId());
    art->paper = &paper;
    art->x = at.x;
    art->y = at.y;
    AddElement(std::move(art));
    return true;
}

bool UICanvas::NewDataGrid(POINT) {
    if (dialogs_ == nullptr) return false;
    DPaper scratch = paper;
    DGrid proto(&scratch);
    if (dialogs_->RunDataGridWizard(Context(0, false), proto, false) != kDialogOk) return false;
    auto grid = std::make_unique<DGrid>(proto, paper.NewId());
    grid->paper = &paper;
    // 1 mm in from the corner, 1 mm free on each side.
    grid->x = 100;
    grid->y = 100;
    // The width leaves 100 units on each side. For example, a label 5000 wide gives 4800.
    grid->width = paper.labelWidth - 200;
    AddElement(std::move(grid));
    return true;
}

// ---------------------------------------------------------------- paper

bool UICanvas::EditPaper() {
    if (dialogs_ == nullptr) return false;
    const CanvasDialogContext context = Context(0, true);
    // The wizard edits a copy, so cancelling leaves the paper untouched.
    DPaper p = paper;
    if (dialogs_->RunPaperWizard(context, p) != kDialogOk) return false;
    // With the same dpi, the new parameters are applied directly. A dpi change must first be
    // confirmed, and declining returns false with the paper unchanged.
    if (p.dpi == paper.dpi) {
        SetPaperParams(p);
        return true;
    }
    if (dialogs_->AskYesNo(context, u"修改DPI可能导致部分控件失真，是否继续？") != kDialogYes) return false;
    SetPaperParamsWithDpi(p);
    return true;
}

// ---------------------------------------------------------------- editors

bool UICanvas::EditLine(DElement* element) {
    auto* line = dynamic_cast<DLine*>(element);
    if (dialogs_ == nullptr || line == nullptr) return false;
    // The line editor works on a copy. Only width, colour and dash style are taken back from it.
    DLine copy(*line);
    if (dialogs_->RunLineEditor(Context(line->id, false), copy) != kDialogOk) return false;
    line->lineWidth = copy.lineWidth;
    line->color = copy.color;
    line->dashStyle = copy.dashStyle;
    return true;
}

bool UICanvas::EditShape(DElement* element) {
    auto* shape = dynamic_cast<DShape*>(element);
    // The element's kind is looked up for its copy function, so the copy has the element's own
    // concrete type.
    const DElementKind* kind = element != nullptr ? FindElementKind(element->type) : nullptr;
    if (dialogs_ == nullptr || shape == nullptr || kind == nullptr) return false;
    std::unique_ptr<DElement> copyOwner = kind->copy(*element);
    auto* copy = dynamic_cast<DShape*>(copyOwner.get());
    // A copy that is not a shape counts the same as a cancelled dialog.
    if (copy == nullptr || dialogs_->RunShapeEditor(Context(element->id, false), *copy) != kDialogOk)
        return false;
    shape->angle = copy->angle;
    shape->lineWidth = copy->lineWidth;
    shape->lineColor = copy->lineColor;
    shape->fillColor = copy->fillColor;
    shape->dashStyle = copy->dashStyle;
    // The static_cast relies on the copy having the same concrete type as the shape. The setter
    // holds the radius between 0 and half the smaller side.
    if (auto* box = dynamic_cast<DBox*>(shape)) {
        // At least 0, at most half the smaller side.
        box->SetCornerRadius(static_cast<DBox*>(copy)->cornerRadius);
    }
    return true;
}

bool UICanvas::EditBox(DElement* element) {
    // Each typed editor only checks the concrete type, then defers to EditShape.
    return dynamic_cast<DBox*>(element) != nullptr && EditShape(element);
}
bool UICanvas::EditEllipse(DElement* element) {
    return dynamic_cast<DEllipse*>(element) != nullptr && EditShape(element);
}
bool UICanvas::EditDiamond(DElement* element) {
    return dynamic_cast<DDiamond*>(element) != nullptr && EditShape(element);
}

bool UICanvas::EditTable(DElement* element) {
    auto* table = dynamic_cast<DTable*>(element);
    if (dialogs_ == nullptr || table == nullptr) return false;
    DTable copy(*table);
    // The uniform row and column sizes come back separately from the edited copy.
    TableUniformSize uniform;
    if (dialogs_->RunTableEditor(Context(table->id, true), copy, uniform) != kDialogOk) return false;
    table->angle = copy.angle;
    table->lineWidth = copy.lineWidth;
    table->lineColor = copy.lineColor;
    table->fillColor = copy.fillColor;
    table->dashStyle = copy.dashStyle;
    // A uniform size is applied to every column or row only when it is positive. A zero leaves the
    // individual sizes as they were. The copy's own columnWidths and rowHeights are not taken.
    if (uniform.apply) {
        if (uniform.columnWidth > 0)
            std::fill(table->columnWidths.begin(), table->columnWidths.end(), uniform.columnWidth);
        if (uniform.rowHeight > 0)
            std::fill(table->rowHeights.begin(), table->rowHeights.end(), uniform.rowHeight);
    }
    return true;
}

bool UICanvas::EditSinglelineText(DElement* element) {
    auto* text = dynamic_cast<DLabelSingleline*>(element);
    if (dialogs_ == nullptr || text == nullptr) return false;
    DLabelSingleline copy(*text);
    if (dialogs_->RunTextWizard(Context(text->id, true), copy, true) != kDialogOk) return false;
    // An unbound text emptied by the wizard keeps what it had.
    if (!text->IsDataBound() && copy.defaultContent.empty()) return false;
    // relayout counts reasons for a new layout: the auto-size change, a format change, a width
    // change and font or content changes. Any nonzero total relayouts once.
    int relayout = TakeTextOptions(*text, copy);
    text->inputDefinition = copy.inputDefinition;
    // A bound text takes its key mark and serial binding through ApplyKeyAndSerial. An unbound one
    // takes the key flag as given, loses its serial binding, and has its format cleared.
    if (!copy.dataSource.empty()) {
        ApplyKeyAndSerial(*text, copy, true);
        if (text->format != copy.format) ++relayout;
        text->format = copy.format;
    } else {
        text->keyField = copy.keyField;
        text->serialFactor = 0;
        text->serialFactorId.clear();
        text->serialFactorName.clear();
        if (!text->format.empty()) ++relayout;
        text->format.clear();
    }
    text->dataSource = copy.dataSource;
    text->textColor = copy.textColor;
    text->backgroundColor = copy.backgroundColor;
    // The height goes through SetHeight rather than a plain assignment.
    text->SetHeight(copy.height);
    text->angle = copy.angle;
    // The width is taken only for a text that is not auto-sized. An auto-sized one keeps its
    // width.
    if (!copy.autoSize && text->width != copy.width) {
        text->width = copy.width;
        ++relayout;
    }
    relayout += TakeTextContent(*text, copy);
    // isNew is false here, so the preview uses the sample record as built.
    text->content =
        ShownValue(true, text->formatType, text->format, text->dataSource, text->defaultContent, false);
    if (relayout > 0) text->Relayout(false);
    return true;
}

bool UICanvas::EditMultilineText(DElement* element) {
    auto* text = dynamic_cast<DLabelMultiline*>(element);
    if (dialogs_ == nullptr || text == nullptr) return false;
    DLabelMultiline copy(*text);
    if (dialogs_->RunTextWizard(Context(text->id, true), copy, true) != kDialogOk) return false;
    if (!text->IsDataBound() && copy.defaultContent.empty()) return false;
    int relayout = TakeTextOptions(*text, copy);
    // Multi-line texts are never key fields nor serial-bound.
    text->serialFactor = 0;
    text->serialFactorId.clear();
    text->serialFactorName.clear();
    text->keyField = 0;
    // A format string survives only with a data source. An unbound multi-line text always ends
    // with an empty format.
    const std::u16string format = copy.dataSource.empty() ? std::u16string() : copy.format;
    if (text->format != format) ++relayout;
    text->format = format;
    text->dataSource = copy.dataSource;
    text->textColor = copy.textColor;
    text->backgroundColor = copy.backgroundColor;
    text->angle = copy.angle;
    // Size and alignment are taken only when auto-size is off. A change in any of the four asks
    // for a relayout.
    if (!copy.autoSize) {
        if (text->width != copy.width || text->height != copy.height || text->hAlign != copy.hAlign ||
            text->vAlign != copy.vAlign)
            ++relayout;
        text->width = copy.width;
        text->height = copy.height;
        text->hAlign = copy.hAlign;
        text->vAlign = copy.vAlign;
    }
    relayout += TakeTextContent(*text, copy);
    text->content =
        ShownValue(true, text->formatType, text->format, text->dataSource, text->defaultContent, false);
    // The relayout is told whether the text is auto-sized, from the edited copy.
    if (relayout > 0) text->Relayout(copy.autoSize != 0);
    return true;
}

bool UICanvas::EditImage(DElement* element) {
    auto* image = dynamic_cast<DImage*>(element);
    if (dialogs_ == nullptr || image == nullptr) return false;
    DImage copy(*image);
    std::shared_ptr<Gdiplus::Bitmap> picture;
    // The editor may hand back a new picture through the out parameter.
    if (dialogs_->RunImageEditor(Context(image->id, false), copy, picture) != kDialogOk) return false;
    image->dataSource = copy.dataSource;
    image->angle = copy.angle;
    image->printable = copy.printable;
    // Only a picture with nonzero width and height replaces the bitmap. Otherwise the old bitmap
    // and size stay. The new size is the picture's pixel size, converted to label units.
    if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0) {
        images.push_back(picture);
        POINT size{static_cast<win::LONG>(picture->GetWidth()), static_cast<win::LONG>(picture->GetHeight())};
        ViewSizeToLabel(&size);
        image->width = size.x;
        image->height = size.y;
        image->bitmap = std::move(picture);
    }
    return true;
}

bool UICanvas::EditBarcode(DElement* element) {
    auto* code = dynamic_cast<DBarcode*>(element);
    if (dialogs_ == nullptr || code == nullptr) return false;
    DBarcode copy(*code);
    if (dialogs_->RunBarcodeWizard(Context(code->id, false), paper.dpi, copy, true) != kDialogOk)
        return false;
    // Emptied content rejects the whole edit after the wizard closed with OK. The barcode stays as
    // it was.
    if (copy.defaultContent.empty()) return false;
    code->printFlag = copy.printFlag;
    code->printAsGraphic = copy.printAsGraphic;
    code->formInput = copy.formInput;
    code->formatType = copy.formatType;
    code->color = copy.color;
    code->backgroundColor = copy.backgroundColor;
    if (!copy.dataSource.empty()) {
        ApplyKeyAndSerial(*code, copy, true);
    } else {
        code->keyField = copy.keyField;
        code->serialFactor = false;
        code->serialFactorId.clear();
        code->serialFactorName.clear();
    }
    code->angle = copy.angle;
    code->format = copy.format;
    code->dataSource = copy.dataSource;
    code->defaultContent = copy.defaultContent;
    // The preview string, not the stored content, is what Configure encodes.
    const std::u16string shown =
        ShownValue(false, code->formatType, code->format, code->dataSource, code->defaultContent, false);
    // One step that regenerates the symbol when anything changed.
    code->Configure(shown.c_str(), copy.symbology.c_str(), copy.narrowWidth, copy.symbolHeight,
                    copy.quietZone, copy.textAlign, copy.wideRatio, copy.autoCheckDigit, copy.showText,
                    copy.textOnTop, copy.showStars, copy.customFont, &copy.font);
    return true;
}

bool UICanvas::EditBarcode2D(DElement* element) {
    auto* code = dynamic_cast<DBarcode2D*>(element);
    if (dialogs_ == nullptr || code == nullptr) return false;
    DBarcode2D copy(*code);
    if (dialogs_->RunBarcode2DWizard(Context(code->id, false), copy, true) != kDialogOk) return false;
    code->printable = copy.printable;
    code->printAsGraphic = copy.printAsGraphic;
    code->formInput = copy.formInput;
    code->formatType = copy.formatType;
    if (!copy.dataSource.empty()) {
        ApplyKeyAndSerial(*code, copy, true);
    } else {
        code->keyField = copy.keyField;
        code->serialFactor = false;
        code->serialFactorId.clear();
        code->serialFactorName.clear();
        // The copy's format is cleared rather than the element's. It is assigned below and
        // compared by symbolChange, so an unbound code ends with no format.
        copy.format.clear();
    }
    code->angle = copy.angle;
    code->color = copy.color;
    code->backgroundColor = copy.backgroundColor;
    // Only a new, non-null logo is taken. A null logo in the copy does not remove the existing
    // one.
    if (copy.logo && copy.logo != code->logo) {
        images.push_back(copy.logo);
        code->logo = copy.logo;
    }
    // Both change flags are computed before any field is assigned. After the assignments, the
    // comparisons would always be equal.
    bool sizeChange = code->fixedSize != copy.fixedSize || code->quietZone != copy.quietZone ||
                      code->magnificationX != copy.magnificationX ||
                      code->magnificationY != copy.magnificationY;
    const bool symbologyChange = code->symbology != copy.symbology;
    bool symbolChange = code->format != copy.format || code->defaultContent != copy.defaultContent ||
                        symbologyChange || code->qrLevel != copy.qrLevel ||
                        code->qrVersion != copy.qrVersion || code->qrMask != copy.qrMask ||
                        code->qrAutoExtend != copy.qrAutoExtend;
    code->fixedSize = copy.fixedSize;
    code->quietZone = copy.quietZone;
    code->magnificationX = copy.magnificationX;
    code->magnificationY = copy.magnificationY;
    code->format = copy.format;
    code->dataSource = copy.dataSource;
    code->defaultContent = copy.defaultContent;
    code->symbology = copy.symbology;
    code->qrLevel = copy.qrLevel;
    code->qrVersion = copy.qrVersion;
    code->qrMask = copy.qrMask;
    code->qrAutoExtend = copy.qrAutoExtend;
    code->content =
        ShownValue(false, code->formatType, code->format, code->dataSource, code->defaultContent, false);
    // A content or symbology change regenerates the symbol, passing whether the symbology changed.
    // A pure size change only updates the size, and only when the size is not fixed.
    if (symbolChange)
        code->Regenerate(symbologyChange);
    else if (sizeChange && !code->fixedSize)
        code->UpdateSize();
    return true;
}

bool UICanvas::EditIcon(DElement* element) {
    auto* icon = dynamic_cast<DPath*>(element);
    if (dialogs_ == nullptr || icon == nullptr) return false;
    DPath copy(*icon);
    // Only angle, fill colour and background colour are taken from the edited icon.
    if (dialogs_->RunIconEditor(Context(icon->id, false), copy) != kDialogOk) return false;
    icon->angle = copy.angle;
    icon->fillColor = copy.fillColor;
    icon->backgroundColor = copy.backgroundColor;
    return true;
}

bool UICanvas::EditWordArt(DElement* element) {
    auto* art = dynamic_cast<DWordArt*>(element);
    if (dialogs_ == nullptr || art == nullptr) return false;
    DWordArt copy(*art);
    if (dialogs_->RunWordArtWizard(Context(art->id, true), copy, true) != kDialogOk) return false;
    art->printable = copy.printable;
    art->outline = copy.outline;
    // Font and text go through setters rather than plain assignment.
    art->SetFont(&copy.font);
    art->color = copy.color;
    art->style = copy.style;
    art->angle = copy.angle;
    art->angleStep = copy.angleStep;
    art->outlineWidth = copy.outlineWidth;
    art->SetText(copy.text.c_str());
    return true;
}

bool UICanvas::EditDataGrid(DElement* element) {
    auto* grid = dynamic_cast<DGrid*>(element);
    if (dialogs_ == nullptr || grid == nullptr) return false;
    DGrid copy(*grid);
    if (dialogs_->RunDataGridWizard(Context(grid->id, false), copy, true) != kDialogOk) return false;
    bool changed = false;
    // The lambda needs only operator== on each field. It assigns and records a change only when
    // the values differ.
    auto take = [&changed](auto& field, const auto& value) {
        if (!(field == value)) {
            field = value;
            changed = true;
        }
    };
    take(grid->rowHeight, copy.rowHeight);
    take(grid->rowsFollowData, copy.rowsFollowData);
    take(grid->rows, copy.rows);
    take(grid->lineWidth, copy.lineWidth);
    take(grid->lineColor, copy.lineColor);
    take(grid->dashStyle, copy.dashStyle);
    // Each setter is called before the OR with changed. Short-circuiting therefore never skips a
    // setter.
    changed = grid->SetFont(&copy.font) || changed;
    changed = grid->SetDataSource(copy.dataSource.c_str()) || changed;
    changed = grid->SetColumns(copy.columns) || changed;
    // Unlike the other editors, an OK that changed nothing returns false.
    return changed;
}

// ---------------------------------------------------------------- cursor

void UICanvas::SetToolCursor(int kind) {
    // Without a host window, the cursor is left as it is.
    framework::UIHost* host = uiManager != nullptr ? uiManager->GetHostWindow() : nullptr;
    if (host == nullptr) return;
    using framework::CursorShape;
    // Any handle kind not listed, including plain moves, keeps the arrow.
    CursorShape shape = CursorShape::Arrow;
    switch (kind) {
        case kHandleTopLeft:
        case kHandleBottomRight:
            shape = CursorShape::SizeNWSE;
            break;
        case kHandleTop:
        case kHandleBottom:
        case kHandleTableRow:
            shape = CursorShape::SizeNS;
            break;
        case kHandleTopRight:
        case kHandleBottomLeft:
            shape = CursorShape::SizeNESW;
            break;
        case kHandleRight:
        case kHandleLeft:
        case kHandleTableColumn:
            shape = CursorShape::SizeWE;
            break;
        // A line end can move in any direction, so it gets the four-way cursor.
        case kHandleLineEnd:
            shape = CursorShape::SizeAll;
            break;
        default:
            break;
    }
    host->SetCursor(shape);
}

}  // namespace tarnok

/*
 * Implements the picture-loading helpers and the property dialogs for lines, outlined shapes,
 * icons and pictures. Each editor copies the element's fields in its constructor, shows them in
 * OnInit, and reads them back in OnOk only once validation passes. ApplyTo writes those fields
 * into an element. COutlineEditor serves the rectangle, ellipse and diamond through a Look that
 * sets the dialog id, the texts and whether the corner-radius row appears. A picture chosen in
 * CImageEditor is owned by the editor until ApplyTo moves it into the element.
 */
#include "editors/ShapeEditors.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"
#include "editors/EditorIds.h"
#include "editors/LayoutParts.h"
#include "editors/PenStyleComboBox.h"
#include "platform/gdiplus/GdiPlus.h"

using namespace editors;

namespace {

// The thickness row pairs a length edit with its spin, and the line and outline layouts share it.
ControlRow LineWidthRow() { return LengthRow(u"厚度(T)：", ids::kLineWidth, ids::kLineWidthSpin); }

// A length box with the editors' defaults: scale 100, step 10, 0 to 1000.00 mm.
void ShowLength(CFloatEdit& edit, int value) {
    // 100000 hundredths is 1000.00 mm, the upper end of the range.
    edit.SetRange(0, 100000);
    edit.SetValue(value);
}

// The path is converted to UTF-8 for the stream. An empty file counts as a failure, like an
// unopenable one.
bool ReadFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(tarnok::WideStringToUtf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

}  // namespace

// A read failure, a null bitmap, a non-Ok status or a zero width all give null, so callers see a
// single failure case.
std::unique_ptr<Gdiplus::Bitmap> editors::LoadPicture(const std::u16string& path) {
    std::vector<uint8_t> bytes;
    std::unique_ptr<Gdiplus::Bitmap> loaded;
    if (ReadFile(path, bytes))
        loaded.reset(tarnok::BitmapFromMemory(bytes.data(), static_cast<int>(bytes.size())));
    if (!loaded || loaded->GetLastStatus() != Gdiplus::Ok || loaded->GetWidth() == 0) return nullptr;
    return loaded;
}

// Cancelling returns null without a message; only a file that fails to load is reported.
std::unique_ptr<Gdiplus::Bitmap> editors::ChoosePicture(DialogHost& host) {
    std::u16string path;
    if (!host.ChooseOpenFile({kPictureFilter, u"bmp"}, path)) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> loaded = LoadPicture(path);
    if (!loaded) host.MessageBox(kMsgPictureFailed);
    return loaded;
}

// ---- line ----

CLineEditor::CLineEditor(const tarnok::DLine& line)
    : penWidth(line.lineWidth), colour(line.color), dashStyle(line.dashStyle) {}

DialogLayout CLineEditor::Layout() const {
    return {.dialogId = kDialogId,
            .caption = u"直线",
            .headerTitle = u"直线对象",
            .headerDescription = u"定义直线对象的内容和样式。",
            .groups = {{.title = u"尺寸(S)", .rows = {LineWidthRow()}},
                       ColourGroup(u"颜色(C)", ids::kLineColour, 0, u"默认", 0),
                       PenStyleGroup(0)}};
}

void CLineEditor::OnInit() {
    // Float pairs the width edit with its spin before the range and value are set.
    ShowLength(Float(ids::kLineWidth, ids::kLineWidthSpin), penWidth);
    Host().SetColour(ids::kLineColour, colour);
    CPenStyleComboBox::Fill(Host(), ids::kPenStyle, dashStyle);
}

bool CLineEditor::OnOk() {
    // If validation fails, the fields keep their values and the dialog stays open.
    if (!ValidateFloats()) return false;
    penWidth = Float(ids::kLineWidth).GetValue();
    colour = Host().GetColour(ids::kLineColour);
    dashStyle = CPenStyleComboBox::Read(Host(), ids::kPenStyle);
    return true;
}

void CLineEditor::ApplyTo(tarnok::DLine& line) const {
    line.lineWidth = penWidth;
    line.color = colour;
    line.dashStyle = dashStyle;
}

// ---- rectangle, ellipse, diamond ----

COutlineEditor::COutlineEditor(const tarnok::DShape& shape, const Look& look)
    : angle(shape.angle),
      lineWidth(shape.lineWidth),
      lineColour(shape.lineColor),
      fillColour(shape.fillColor),
      dashStyle(shape.dashStyle),
      look_(look) {}

DialogLayout COutlineEditor::Layout() const {
    DialogLayout l{.dialogId = look_.dialogId,
                   .caption = look_.caption,
                   .headerTitle = look_.title,
                   .headerDescription = look_.description};
    GroupSpec size{.title = u"尺寸(S)", .rows = {LineWidthRow()}};
    // Only the rectangle's Look sets radius, so only its dialog gets the radius row.
    if (look_.radius)
        size.rows.push_back(LengthRow(u"半径(R)：", CBoxEditor::kRadius, CBoxEditor::kRadiusSpin));
    l.groups = {size, ColourGroup(u"边框颜色(B)", ids::kLineColour, 0), FillGroup(0), PenStyleGroup(1),
                RotationGroup(1)};
    return l;
}

void COutlineEditor::OnInit() {
    ShowOutline(lineWidth, lineColour, fillColour, dashStyle, angle);
    // cornerRadius_ is filled by CBoxEditor's constructor body; this base class never sets it.
    if (look_.radius) ShowLength(Float(CBoxEditor::kRadius, CBoxEditor::kRadiusSpin), cornerRadius_);
}

void COutlineEditor::OnCommand(int id) { HandleRotationButton(id); }

bool COutlineEditor::OnOk() {
    if (!ValidateFloats()) return false;
    // ReadOutline runs only after the lengths have been validated, so it reads numbers that are in
    // range.
    ReadOutline(lineWidth, lineColour, fillColour, dashStyle, angle);
    return true;
}

void COutlineEditor::ApplyTo(tarnok::DShape& shape) const {
    shape.angle = angle;
    shape.lineWidth = lineWidth;
    shape.lineColor = lineColour;
    shape.fillColor = fillColour;
    shape.dashStyle = dashStyle;
}

CBoxEditor::CBoxEditor(const tarnok::DBox& box)
    : COutlineEditor(box, {kDialogId, u"矩形向导", u"矩形对象", u"定义矩形对象的内容和样式。", true}),
      cornerRadius(box.cornerRadius) {
    // Set in the body because the base constructor runs first. OnInit reads cornerRadius_, while
    // the public cornerRadius holds the result after OK.
    cornerRadius_ = box.cornerRadius;
}

bool CBoxEditor::OnOk() {
    if (!COutlineEditor::OnOk()) return false;
    // Read after the base OnOk has validated all the length boxes, the radius included.
    cornerRadius = Float(kRadius).GetValue();
    return true;
}

void CBoxEditor::ApplyTo(tarnok::DBox& box) const {
    COutlineEditor::ApplyTo(box);
    // The radius goes through SetCornerRadius rather than being assigned, so the box's own limit
    // applies.
    box.SetCornerRadius(cornerRadius);
}

CEllipseEditor::CEllipseEditor(const tarnok::DEllipse& ellipse)
    : COutlineEditor(ellipse, {kDialogId, u"椭圆", u"椭圆对象", u"定义椭圆对象的内容和样式。", false}) {}

CDiamondEditor::CDiamondEditor(const tarnok::DDiamond& diamond)
    : COutlineEditor(diamond, {kDialogId, u"菱形", u"菱形对象", u"定义菱形对象的内容和样式。", false}) {}

// ---- icon ----

CPathEditor::CPathEditor(const tarnok::DPath& path)
    : angle(path.angle), frameColour(path.fillColor), fillColour(path.backgroundColor) {}

// No size, pen-style or length rows are shown, which is why OnOk has no ValidateFloats.
DialogLayout CPathEditor::Layout() const {
    return {.dialogId = kDialogId,
            .caption = u"符号向导",
            .headerTitle = u"符号对象",
            .headerDescription = u"定义符号对象的内容和样式。",
            .groups = {ColourGroup(u"边框颜色(B)", ids::kLineColour, 0), FillGroup(0), RotationGroup(1)}};
}

void CPathEditor::OnInit() {
    Host().SetColour(ids::kLineColour, frameColour);
    Host().SetColour(ids::kFillColour, fillColour);
    InitRotation(angle);
}

void CPathEditor::OnCommand(int id) { HandleRotationButton(id); }

bool CPathEditor::OnOk() {
    frameColour = Host().GetColour(ids::kLineColour);
    fillColour = Host().GetColour(ids::kFillColour);
    angle = ReadRotation();
    return true;
}

void CPathEditor::ApplyTo(tarnok::DPath& path) const {
    // This mirrors the constructor: the frame colour is stored in fillColor and the fill colour in
    // backgroundColor.
    path.fillColor = frameColour;
    path.backgroundColor = fillColour;
    path.angle = angle;
}

// ---- picture ----

CImageEditor::CImageEditor(int localMode, LabelFields fields, const tarnok::DImage& image)
    : dataSource(image.dataSource),
      angle(image.angle),
      notPrinted(image.printable == 0),
      localMode_(localMode),
      fields_(std::move(fields)) {}

CImageEditor::~CImageEditor() = default;

DialogLayout CImageEditor::Layout() const {
    return {
        .dialogId = kDialogId,
        .caption = u"图片向导",
        .headerTitle = u"图片对象",
        .headerDescription = u"定义图片对象数据源。",
        .groups = {{.title = u"数据源(S)",
                    .rows = {{{.kind = ControlKind::Check, .id = ids::kDataSourceCheck, .text = u"数据源"}},
                             {{.kind = ControlKind::Edit,
                               .id = ids::kDataSourceName,
                               .width = 150,
                               .disabled = true},
                              {.kind = ControlKind::Button,
                               .id = ids::kPickDataField,
                               .text = u"选择(S)...",
                               .disabled = true}}}},
                   RotationGroup(0),
                   {.title = u"选项(O)",
                    .rows = {{{.kind = ControlKind::Check, .id = kNotPrinted, .text = u"不打印"}}}},
                   {.rows = {{{.kind = ControlKind::Button, .id = kChoosePicture, .text = u"选择新图片"}},
                             {{.kind = ControlKind::Picture, .id = 0}}},
                    .column = 1}},
        .pictureWidth = 150,
        .pictureHeight = 150};
}

// The name edit and the picker are enabled only when the image already has a data source.
void CImageEditor::OnInit() {
    bool bound = !dataSource.empty();
    if (bound) Host().SetText(ids::kDataSourceName, dataSource);
    Host().SetCheck(ids::kDataSourceCheck, bound);
    Host().Enable(ids::kDataSourceName, bound);
    Host().Enable(ids::kPickDataField, bound);
    Host().SetCheck(kNotPrinted, notPrinted);
    InitRotation(angle);
}

void CImageEditor::OnCommand(int id) {
    // Rotation buttons are handled first; a true result means the id was consumed.
    if (HandleRotationButton(id)) return;
    if (id == ids::kDataSourceCheck) {
        bool on = Host().GetCheck(ids::kDataSourceCheck);
        Host().Enable(ids::kDataSourceName, on);
        Host().Enable(ids::kPickDataField, on);
    } else if (id == ids::kPickDataField) {
        std::u16string chosen;
        if (PickDataField({localMode_, fields_, Host().GetText(ids::kDataSourceName)}, chosen))
            Host().SetText(ids::kDataSourceName, chosen);
    } else if (id == kChoosePicture) {
        std::unique_ptr<Gdiplus::Bitmap> loaded = ChoosePicture(Host());
        // On cancel or failure, the picture chosen earlier (if any) stays.
        if (!loaded) return;
        picture = std::move(loaded);
        Host().Repaint();
    }
}

bool CImageEditor::OnOk() {
    std::u16string name;
    if (Host().GetCheck(ids::kDataSourceCheck)) {
        name = Host().GetText(ids::kDataSourceName);
        if (name.empty()) {
            Host().MessageBox(u"数据源名称不能为空！");
            return false;
        }
    }
    // With binding unchecked, name stays empty, which clears the data source.
    dataSource = name;
    angle = ReadRotation();
    notPrinted = Host().GetCheck(kNotPrinted);
    return true;
}

// Pixels are divided by the zoom and scaled by 2540 per inch over the dpi, then rounded half away
// from zero. For 300 px at zoom 1 and 300 dpi the result is 2540; at zoom 2 it is 1270. A zoom or
// dpi of 0 or less gives 0.
int CImageEditor::PixelsToLabel(int pixels, float zoom, int dpi) {
    if (zoom <= 0 || dpi <= 0) return 0;
    double v = pixels / static_cast<double>(zoom) * 2540.0 / dpi;
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

void CImageEditor::ApplyTo(tarnok::DImage& image, float zoom, int dpi) {
    image.SetDataSource(dataSource.c_str());
    image.angle = angle;
    image.printable = notPrinted ? 0 : 1;
    // Width and height change only when a new picture was chosen. The release empties picture, so
    // a second ApplyTo leaves the size alone.
    if (picture) {
        image.width = PixelsToLabel(static_cast<int>(picture->GetWidth()), zoom, dpi);
        image.height = PixelsToLabel(static_cast<int>(picture->GetHeight()), zoom, dpi);
        image.bitmap = std::shared_ptr<Gdiplus::Bitmap>(picture.release());
    }
}

/*
 * Builds the property grid's rows for the paper and for each element kind, and converts row values
 * to and from the text the grid shows. A ListBuilder appends rows in order, stamping each with the
 * group set last and the target's id, which is 0 for the paper. Rows passed through Shown get id
 * -1 and become pick-only. Lengths are held in hundredths of a millimetre and shown with two
 * decimals. Colours show as #RRGGBB or as the row's automatic name. TopLevelOrder gives the grid's
 * top-level entries: a group, or the name of a row that has no group.
 */
#include "editors/PropertyLists.h"

#include <algorithm>
#include <cstdio>

#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DPaper.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"
#include "editors/FontUnits.h"

namespace editors {

namespace {

using tarnok::DElement;

// Widens byte by byte. In this file it is called only on snprintf output, which holds digits,
// signs, '#', hex digits and "(pt)".
std::u16string Ascii(const char* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
    return out;
}

// Lengths the pane sends at all, as the paper wizard's boxes hold them: up to
// 1000.00 mm; positions may lie left of or above the paper.
constexpr int kMaxLength = 100000;

// Builds one list: rows are appended in order, each in the group set last.
class ListBuilder {
public:
    explicit ListBuilder(int elementId) : id_(elementId) {}

    ListBuilder& Group(const char16_t* group) {
        group_ = group;
        return *this;
    }
    // The returned reference points into rows_ and can be invalidated by the next push_back.
    // Callers here finish setting one row before adding the next, as language, back and texture in
    // PaperRows do.
    PropertyRow& Add(const char16_t* name, RowKind kind, const std::u16string& description) {
        PropertyRow r;
        r.group = group_;
        r.name = name;
        r.kind = kind;
        r.description = description;
        r.elementId = id_;
        rows_.push_back(std::move(r));
        return rows_.back();
    }
    // Every length shares kMaxLength as its upper bound. Only the lower bound varies: 0 by
    // default, 1 for the paper's width and height, and -kMaxLength for positions.
    PropertyRow& Length(const char16_t* name, int value, const std::u16string& description, int minimum = 0) {
        PropertyRow& r = Add(name, RowKind::Length, description);
        r.number = value;
        r.minimum = minimum;
        r.maximum = kMaxLength;
        return r;
    }
    // Allows -100000 to 100000 hundredths, which the grid shows as -1000.00 to 1000.00.
    PropertyRow& Position(const char16_t* name, int value, const std::u16string& description) {
        return Length(name, value, description, -kMaxLength);
    }
    // Spin is on by default. Fixed rows such as ids and table counts set minimum and maximum to
    // the same value and switch spin off afterwards.
    PropertyRow& Integer(const char16_t* name, int value, const std::u16string& description, int minimum,
                         int maximum) {
        PropertyRow& r = Add(name, RowKind::Integer, description);
        r.number = value;
        r.spin = true;
        r.minimum = minimum;
        r.maximum = maximum;
        return r;
    }
    PropertyRow& Text(const char16_t* name, const std::u16string& value, const std::u16string& description) {
        PropertyRow& r = Add(name, RowKind::Text, description);
        r.text = value;
        return r;
    }
    // noneEntry picks the automatic entry. Fills and backgrounds get "无" mapped to win::kNoColor;
    // other colours get "默认" mapped to colour 0. RowText shows that name for that value, and
    // ParseRowColour accepts it back.
    PropertyRow& Colour(const char16_t* name, win::COLORREF value, const std::u16string& description,
                        bool noneEntry) {
        PropertyRow& r = Add(name, RowKind::Colour, description);
        r.number = static_cast<int>(value);
        r.autoName = noneEntry ? u"无" : u"默认";
        r.autoColour = noneEntry ? win::kNoColor : 0;
        return r;
    }
    PropertyRow& Font(const char16_t* name, const win::LOGFONTW& font, const std::u16string& description) {
        PropertyRow& r = Add(name, RowKind::Font, description);
        r.font = font;
        // The row shows points: a positive height in hundredths becomes -points.
        if (font.lfHeight > 0) r.font.lfHeight = -HeightToPoints(font.lfHeight);
        return r;
    }
    // A row that shows but never sends.
    PropertyRow& Shown(PropertyRow& r) {
        // Returns the same row so calls can chain, as Header does when it switches spin off after
        // Shown.
        r.elementId = -1;
        r.pickOnly = true;
        return r;
    }

    // Marks the last n rows as shown only.
    void ShownOnly(int n) {
        // Walks back from the end. With n = 2 right after Size, the 宽度 and 高度 rows become shown
        // only. An n larger than the list stops at its first row.
        for (int i = 0; i < n && i < static_cast<int>(rows_.size()); ++i) Shown(rows_[rows_.size() - 1 - i]);
    }

    // The two rows every element list begins with.
    void Header(const DElement& e) {
        // Minimum and maximum both equal the id, and spin is off, so the id row has no other value
        // it could take.
        Shown(Integer(u"编号", e.id, u"选中元素编号", e.id, e.id)).spin = false;
        Shown(Text(u"类型", e.GetTypeName(), u"选中元素类型"));
    }
    // X and Y of the element's top-left corner, in the group "位置".
    void Place(const DElement& e, const std::u16string& word) {
        Group(u"位置");
        Position(u"X", e.x, word + u"左上角相对于纸张左边的偏移量");
        Position(u"Y", e.y, word + u"左上角相对于纸张上边的偏移量");
    }
    void Size(int width, int height, const std::u16string& word) {
        Group(u"大小");
        Length(u"宽度", width, word + u"的宽度");
        Length(u"高度", height, word + u"的高度");
    }

    // Leaves rows_ moved from, so it is called once, at the end of a list.
    PropertyRows Take() { return std::move(rows_); }

private:
    int id_;
    std::u16string group_;
    PropertyRows rows_;
};

// Indexed by the paper's texture number. PaperRows clamps it to 0..3, so a texture of 5 shows as
// "墙纹" and -1 shows as "无".
const char16_t* const kTextures[] = {u"无", u"箱纹", u"布纹", u"墙纹"};

// Shared by the ellipse, diamond and box. corner is true only for the box, the one kind for which
// the static_cast to DBox holds.
void ShapeRows(ListBuilder& b, const tarnok::DShape& s, const std::u16string& word, bool corner) {
    b.Length(u"厚度", s.lineWidth, word + u"的边框厚度");
    if (corner) b.Length(u"圆角", static_cast<const tarnok::DBox&>(s).cornerRadius, word + u"的圆角半径");
    b.Group(u"颜色");
    b.Colour(u"边框颜色", s.lineColor, word + u"的边框颜色", false);
    b.Colour(u"填充颜色", s.fillColor, word + u"的填充颜色", true);
    b.Place(s, word);
    b.Size(s.width, s.height, word);
}

}  // namespace

// The first row only displays the kind. DPI is bounded by kMinDpi and kMaxDpi. Language and
// texture accept only their listed options.
PropertyRows PaperRows(const tarnok::DPaper& p) {
    ListBuilder b(0);
    b.Shown(b.Text(u"元素", u"纸张", u"选中元素类型"));
    b.Integer(u"DPI", p.dpi, u"指定打印机的DPI", tarnok::kMinDpi, tarnok::kMaxDpi);
    PropertyRow& language = b.Text(u"语言", p.language, u"其中之一: “ZPLII”、“PPLA”或“PPLB”");
    language.options = {u"ZPLII", u"PPLA", u"PPLB"};
    language.pickOnly = true;
    PropertyRow& back = b.Colour(u"背景颜色", p.backgroundColor, u"指定纸张的背景颜色", false);
    // The paper's "默认" means white, not the 0 that Colour sets, so a white background shows "默认"
    // and typing "默认" gives 0xFFFFFF.
    back.autoColour = 0xFFFFFF;
    PropertyRow& texture =
        b.Text(u"底纹", kTextures[std::clamp(p.texture, 0, 3)], u"其中之一: “无”、“箱纹”、“布纹”或“墙纹”");
    texture.options.assign(std::begin(kTextures), std::end(kTextures));
    texture.pickOnly = true;
    b.Group(u"尺寸");
    // A label of no width or height has nothing to print on.
    b.Length(u"宽度", p.labelWidth, u"纸张的宽度（单位：毫米）", 1);
    b.Length(u"高度", p.labelHeight, u"纸张的高度（单位：毫米）", 1);
    b.Group(u"布局");
    // Columns and rows each range from 1 to 100.
    b.Integer(u"列数", p.columns, u"纸张的列数", 1, 100);
    b.Integer(u"行数", p.rows, u"纸张的行数", 1, 100);
    b.Group(u"间距");
    b.Length(u"列间距", p.columnGap, u"纸张的列间距（单位：毫米）");
    b.Length(u"行间距", p.rowGap, u"纸张的行间距（单位：毫米）");
    b.Group(u"边距");
    b.Length(u"左边距", p.marginLeft, u"纸张的左边距（单位：毫米）");
    b.Length(u"右边距", p.marginRight, u"纸张的右边距（单位：毫米）");
    b.Length(u"上边距", p.marginTop, u"纸张的上边距（单位：毫米）");
    b.Length(u"下边距", p.marginBottom, u"纸张的下边距（单位：毫米）");
    return b.Take();
}

// Each listed kind starts with Header's shown 编号 and 类型 rows. Any other type falls to default and
// returns an empty list.
PropertyRows ElementRows(const DElement& e) {
    using namespace tarnok;
    ListBuilder b(e.id);
    switch (e.type) {
        case kElementLine: {
            // The static_cast relies on e.type matching the element's class; each case casts only
            // to the class named by its tag.
            auto& l = static_cast<const DLine&>(e);
            b.Header(e);
            b.Length(u"厚度", l.lineWidth, u"直线的厚度");
            b.Colour(u"颜色", l.color, u"直线的颜色", false);
            b.Group(u"位置");
            b.Position(u"X1", l.x, u"直线起点相对于纸张左边的偏移量");
            b.Position(u"Y1", l.y, u"直线起点相对于纸张上边的偏移量");
            b.Position(u"X2", l.x2, u"直线终点相对于纸张左边的偏移量");
            b.Position(u"Y2", l.y2, u"直线终点相对于纸张上边的偏移量");
            break;
        }
        case kElementImage: {
            auto& i = static_cast<const DImage&>(e);
            b.Header(e);
            b.Text(u"数据件", i.dataSource, u"数据件的名称");
            // The setter has no way to replace the picture: the row is shown
            // read-only rather than taking a file and doing nothing with it.
            b.Shown(b.Add(u"图标", RowKind::File, u"选择本地图标"));
            b.Place(e, u"图片");
            b.Size(i.width, i.height, u"图片");
            break;
        }
        case kElementSingleLine:
        case kElementMultiLine: {
            auto& t = static_cast<const DLabel&>(e);
            b.Header(e);
            b.Text(u"数据件", t.dataSource, u"数据件的名称");
            b.Text(u"内容", t.content, u"文本的内容");
            b.Font(u"字体", t.font, u"文本的字体");
            b.Group(u"颜色");
            b.Colour(u"字体颜色", t.textColor, u"文本的字体颜色", false);
            b.Colour(u"背景颜色", t.backgroundColor, u"文本的背景颜色", true);
            b.Place(e, u"文本");
            b.Size(t.width, t.height, u"文本");
            break;
        }
        case kElementEllipse:
        case kElementDiamond:
            b.Header(e);
            ShapeRows(b, static_cast<const DShape&>(e), e.type == kElementEllipse ? u"椭圆" : u"菱形", false);
            break;
        case kElementBox:
            b.Header(e);
            ShapeRows(b, static_cast<const DShape&>(e), u"矩形", true);
            break;
        case kElementTable: {
            auto& t = static_cast<const DTable&>(e);
            b.Header(e);
            // Table column and row counts display only: their range is the single current value
            // and they cannot be stepped.
            b.Shown(b.Integer(u"列数", t.columns, u"表格的列数", t.columns, t.columns)).spin = false;
            b.Shown(b.Integer(u"行数", t.rows, u"表格的行数", t.rows, t.rows)).spin = false;
            b.Length(u"厚度", t.lineWidth, u"表格的边框厚度");
            b.Colour(u"颜色", t.lineColor, u"表格的边框颜色", false);
            b.Place(e, u"表格");
            break;
        }
        case kElementBarcode2D: {
            auto& c = static_cast<const DBarcode2D&>(e);
            b.Header(e);
            b.Shown(b.Text(u"码字", c.symbology, u"二维码的类型"));
            b.Text(u"数据件", c.dataSource, u"数据件的名称");
            b.Text(u"文字", c.content, u"二维码的文字");
            // The row shows only magnificationX under the shorter name, and the setter receives it
            // under sendName.
            b.Integer(u"放大因子", c.magnificationX, u"二维码的放大因子", 1, 100).sendName = u"X方向放大因子";
            b.Place(e, u"二维码");
            b.Size(c.width, c.height, u"二维码");
            // The code's size follows its modules unless it is in free-size
            // mode, where the setter does not take a size.
            if (!c.fixedSize) b.ShownOnly(2);
            break;
        }
        case kElementBarcode: {
            auto& c = static_cast<const DBarcode&>(e);
            b.Header(e);
            b.Shown(b.Text(u"码字", c.symbology, u"一维码的类型"));
            b.Text(u"数据件", c.dataSource, u"数据件的名称");
            // Displayed as "文字" but sent under the name "内容".
            b.Text(u"文字", c.content, u"一维码的文字").sendName = u"内容";
            b.Integer(u"窄条宽度", c.narrowWidth, u"一维码的窄条宽度", 1, 100);
            b.Length(u"符号高度", c.symbolHeight, u"一维码的符号高度");
            // The barcode's text height is counted in bar widths, which the
            // font setter does not take: shown, never sent.
            PropertyRow& font = b.Shown(b.Add(u"字体", RowKind::Font, u"文本的字体"));
            font.font = c.font;
            // A height of 0 makes RowText show only the face name, with no point size.
            font.font.lfHeight = 0;
            b.Place(e, u"一维码");
            break;
        }
        case kElementPath: {
            auto& p = static_cast<const DPath&>(e);
            b.Header(e);
            b.Group(u"颜色");
            b.Colour(u"填充颜色", p.fillColor, u"图标的填充颜色", false);
            b.Colour(u"背景颜色", p.backgroundColor, u"图标的背景颜色", true);
            b.Place(e, u"图标");
            b.Size(p.width, p.height, u"图标");
            break;
        }
        case kElementWordArt: {
            auto& w = static_cast<const DWordArt&>(e);
            b.Header(e);
            PropertyRow& style = b.Add(u"样式", RowKind::Style, u"艺术字样式");
            style.text = DWordArt::StyleName(w.style);
            style.pickOnly = true;
            // Options are StyleName(0) to StyleName(7), so a style is picked from eight names and
            // never typed.
            for (int i = 0; i < 8; ++i) style.options.push_back(DWordArt::StyleName(i));
            b.Text(u"内容", w.text, u"艺术字的内容");
            b.Font(u"字体", w.font, u"艺术字的字体");
            b.Colour(u"颜色", w.color, u"艺术字的字体颜色", false);
            b.Integer(u"角度", w.angleStep, u"单个文字圆弧角度", 1, 100);
            // The boolean outline is offered as the pick-only pair "否" and "是".
            PropertyRow& hollow = b.Text(u"空心", w.outline ? u"是" : u"否", u"其中之一: “否”、“是”");
            hollow.options = {u"否", u"是"};
            hollow.pickOnly = true;
            b.Length(u"厚度", w.outlineWidth, u"艺术字的边框厚度");
            b.Place(e, u"艺术字");
            b.Size(w.width, w.height, u"艺术字");
            break;
        }
        case kElementGrid: {
            auto& g = static_cast<const DGrid&>(e);
            b.Header(e);
            b.Text(u"数据件", g.dataSource, u"数据件的名称");
            b.Font(u"字体", g.font, u"文本的字体");
            // The column count comes from the columns vector; the row count comes from
            // DrawnRowCount. Both are shown only.
            int columns = static_cast<int>(g.columns.size());
            b.Shown(b.Integer(u"列数", columns, u"表格的列数", columns, columns)).spin = false;
            int rows = g.DrawnRowCount();
            b.Shown(b.Integer(u"行数", rows, u"表格的行数", rows, rows)).spin = false;
            b.Length(u"厚度", g.lineWidth, u"表格的边框厚度");
            b.Colour(u"颜色", g.lineColor, u"表格的边框颜色", false);
            b.Place(e, u"表格");
            break;
        }
        default:
            break;  // the serial text has no list
    }
    return b.Take();
}

// Examples: an Integer 203 shows "203", a Length 6500 shows "65.00", and a Font height of -12
// shows the face followed by "(12pt)".
std::u16string RowText(const PropertyRow& row) {
    char buf[48];
    switch (row.kind) {
        case RowKind::Integer:
            std::snprintf(buf, sizeof buf, "%d", row.number);
            return Ascii(buf);
        case RowKind::Length:
            std::snprintf(buf, sizeof buf, "%.2f", row.number / 100.0);
            return Ascii(buf);
        case RowKind::Colour: {
            auto c = static_cast<win::COLORREF>(row.number);
            // The automatic colour is tested before the none check, so a fill equal to kNoColor
            // with the "无" entry returns that row's own autoName.
            if (c == row.autoColour) return row.autoName;
            if (tarnok::IsNoneColor(c)) return u"无";
            std::snprintf(buf, sizeof buf, "#%02X%02X%02X", win::GetRValue(c), win::GetGValue(c),
                          win::GetBValue(c));
            return Ascii(buf);
        }
        case RowKind::Font: {
            std::u16string face = win::GetFaceName(row.font);
            // A height of 0 or above shows the face only, as for the barcode's font row.
            if (row.font.lfHeight >= 0) return face;
            std::snprintf(buf, sizeof buf, "(%dpt)", -row.font.lfHeight);
            return face + Ascii(buf);
        }
        case RowKind::Text:
        case RowKind::File:
        case RowKind::Style:
            return row.text;
    }
    // Reached only if row.kind holds a value outside the listed kinds.
    return row.text;
}

// Accepts the row's automatic name exactly, or "#" followed by six hex digits in either case; the
// text is not trimmed here. Example: "#1A2B3C" builds value 0x1A2B3C and gives RGB(0x1A, 0x2B,
// 0x3C).
bool ParseRowColour(const PropertyRow& row, const std::u16string& text, win::COLORREF& colour) {
    if (!row.autoName.empty() && text == row.autoName) {
        colour = row.autoColour;
        return true;
    }
    // Length is checked first, so "#FFF" or "FF0000" fail before any digit is read.
    if (text.size() != 7 || text[0] != u'#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < 7; ++i) {
        char16_t c = text[i];
        int d = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : -1;
        if (d < 0) return false;
        value = value * 16 + static_cast<unsigned>(d);
    }
    colour = win::RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

// A group enters the order once, at its first row's position; a row with no group enters under its
// own name. The paper's order is 元素, DPI, 语言, 背景颜色, 底纹, 尺寸, 布局, 间距, 边距.
std::vector<std::u16string> TopLevelOrder(const PropertyRows& rows, bool alphabetic) {
    std::vector<std::u16string> order;
    for (const PropertyRow& r : rows) {
        const std::u16string& entry = r.group.empty() ? r.name : r.group;
        if (std::find(order.begin(), order.end(), entry) == order.end()) order.push_back(entry);
    }
    // Sorting compares UTF-16 code units, and stable_sort keeps equal entries in their list order.
    if (alphabetic) std::stable_sort(order.begin(), order.end());
    return order;
}

}  // namespace editors

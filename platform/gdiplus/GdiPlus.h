#pragma once
// The drawing layer the label model, the barcode builders, the print-side model
// and the raster pipeline are written against: a GDI+-shaped API (namespace
// Gdiplus) over Cairo, Pango, gdk-pixbuf, libtiff and libjpeg. Works headless.
//
// Conventions of this layer
// - Angles are degrees; a positive rotation turns clockwise on the y-down page.
// - Matrix order: MatrixOrderPrepend (the default) makes the new transform act on
//   points FIRST, before the existing one; MatrixOrderAppend makes it act last.
//   A point transforms as x' = m11*x + m21*y + dx, y' = m12*x + m22*y + dy.
// - Memory layouts are GDI+'s: 24bppRGB rows are B,G,R per pixel, 32bppARGB rows
//   are B,G,R,A (not premultiplied), 1bppIndexed rows hold the leftmost pixel in
//   the most significant bit with palette entry 0 black and 1 white. Every stride
//   is rounded up to a multiple of 4 bytes.
// - Integer rectangles cover exactly their pixels whatever the smoothing mode.
// - Objects that own native resources are non-copyable; use Clone().
// - Failures are kept as the object's last status (GetLastStatus) and returned.
//
// Contract with the text half of this layer (GdiPlusText.cpp)
// - The functions marked [text] below are defined in GdiPlusText.cpp, nowhere
//   else: FontFamily, Font, StringFormat (their Impl structs are defined there),
//   Graphics::DrawString / MeasureString / MeasureCharacterRanges,
//   GraphicsPath::AddString and GdiTextHeight. Everything else is defined in
//   GdiPlus.cpp (and its sibling GdiPlus*.cpp files) by the core half.
// - cairo_t* Graphics::NativeContext(): the graphics' cairo context, ready to
//   draw in world coordinates: the current world transform is the cairo matrix,
//   the current clip is applied, antialiasing follows the smoothing mode. Treat
//   it as borrowed: cairo_save()/cairo_restore() around any change. Every call
//   re-applies the state, so call it again after changing the transform or clip.
//   Without smoothing the matrix also carries a half-pixel device shift (see
//   Graphics::DeviceOffset); paths filled through FillPath get the same shift,
//   so text drawn on it lines up with AddString outlines filled on it.
//   A measuring-only Graphics (default constructor, FromScreen) has one too,
//   over a 1x1 scratch surface at 96 dpi.
// - Graphics::GetTextRenderingHint() gives the hint; SingleBitPerPixel* mean no
//   antialiasing of glyphs (CAIRO_ANTIALIAS_NONE), as the one-bit rasters need.
// - Graphics::SetStatus(Status) records a last status on a graphics.
// - GraphicsPath keeps two parallel arrays, points (PointF, world units of the
//   path) and types (BYTE, the PathPointType values). AddString builds glyph
//   outlines on a cairo context (e.g. pango_cairo_layout_path), takes them with
//   cairo_copy_path_flat or cairo_copy_path, and appends them with
//   GraphicsPath::AppendCairoPath, which starts new figures at each move-to,
//   turns curve-to into three Bezier points and close-path into the
//   CloseSubpath flag. GraphicsPath::SetStatus records a failure.
// - Region is a union of rectangles (core half); MeasureCharacterRanges fills
//   regions with Region::MakeEmpty / Region::Union(RectF).

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/System.h"
#include "platform/win/WinTypes.h"

namespace Gdiplus {

using INT = int;
using UINT = unsigned int;
using BYTE = uint8_t;
using REAL = float;
using ARGB = uint32_t;
using WCHAR = char16_t;
using LANGID = uint16_t;
using PixelFormat = INT;
using GraphicsState = UINT;
using GraphicsContainer = UINT;
using CLSID = win::GUID;
using GUID = win::GUID;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Start-up and shut-down exist so that callers written for GDI+ read naturally;
// the layer needs no global state.
struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
};
Status GdiplusStartup(uintptr_t* token, const GdiplusStartupInput* input, void* output);
void GdiplusShutdown(uintptr_t token);

// ---------------------------------------------------------------- geometry

struct Point {
    INT X = 0;
    INT Y = 0;
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
    bool Equals(const Point& p) const { return X == p.X && Y == p.Y; }
    bool operator==(const Point&) const = default;
    Point operator+(const Point& p) const { return {X + p.X, Y + p.Y}; }
    Point operator-(const Point& p) const { return {X - p.X, Y - p.Y}; }
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    PointF(const Point& p) : X(static_cast<REAL>(p.X)), Y(static_cast<REAL>(p.Y)) {}
    bool Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
    bool operator==(const PointF&) const = default;
    PointF operator+(const PointF& p) const { return {X + p.X, Y + p.Y}; }
    PointF operator-(const PointF& p) const { return {X - p.X, Y - p.Y}; }
};

struct Size {
    INT Width = 0;
    INT Height = 0;
    Size() = default;
    Size(INT w, INT h) : Width(w), Height(h) {}
    bool Empty() const { return Width == 0 && Height == 0; }
    bool operator==(const Size&) const = default;
};

struct SizeF {
    REAL Width = 0;
    REAL Height = 0;
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    bool Empty() const { return Width == 0 && Height == 0; }
    bool operator==(const SizeF&) const = default;
};

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    Rect(const Point& p, const Size& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    bool operator==(const Rect&) const = default;

    Rect* Clone() const { return new Rect(*this); }
    void GetLocation(Point* p) const { *p = Point(X, Y); }
    void GetSize(Size* s) const { *s = Size(Width, Height); }
    void GetBounds(Rect* r) const { *r = *this; }
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    bool Equals(const Rect& r) const { return *this == r; }
    // Half-open: the right and bottom edges are outside.
    bool Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Contains(const Point& p) const { return Contains(p.X, p.Y); }
    bool Contains(const Rect& r) const {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    void Inflate(INT dx, INT dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Inflate(const Point& p) { Inflate(p.X, p.Y); }
    void Offset(INT dx, INT dy) {
        X += dx;
        Y += dy;
    }
    void Offset(const Point& p) { Offset(p.X, p.Y); }
    bool IntersectsWith(const Rect& r) const {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
               GetBottom() > r.GetTop();
    }
    // c = a ∩ b; false (and c empty) when they do not overlap.
    static bool Intersect(Rect& c, const Rect& a, const Rect& b);
    bool Intersect(const Rect& r) { return Intersect(*this, *this, r); }
    static bool Union(Rect& c, const Rect& a, const Rect& b);
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    RectF(const Rect& r)
        : X(static_cast<REAL>(r.X)),
          Y(static_cast<REAL>(r.Y)),
          Width(static_cast<REAL>(r.Width)),
          Height(static_cast<REAL>(r.Height)) {}
    bool operator==(const RectF&) const = default;

    RectF* Clone() const { return new RectF(*this); }
    void GetLocation(PointF* p) const { *p = PointF(X, Y); }
    void GetSize(SizeF* s) const { *s = SizeF(Width, Height); }
    void GetBounds(RectF* r) const { *r = *this; }
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    bool Equals(const RectF& r) const { return *this == r; }
    bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Contains(const PointF& p) const { return Contains(p.X, p.Y); }
    bool Contains(const RectF& r) const {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    void Inflate(REAL dx, REAL dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Inflate(const PointF& p) { Inflate(p.X, p.Y); }
    void Offset(REAL dx, REAL dy) {
        X += dx;
        Y += dy;
    }
    void Offset(const PointF& p) { Offset(p.X, p.Y); }
    bool IntersectsWith(const RectF& r) const {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
               GetBottom() > r.GetTop();
    }
    static bool Intersect(RectF& c, const RectF& a, const RectF& b);
    bool Intersect(const RectF& r) { return Intersect(*this, *this, r); }
    static bool Union(RectF& c, const RectF& a, const RectF& b);
};

// ---------------------------------------------------------------- colour

class Color {
public:
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Lime = 0xFF00FF00,
        Blue = 0xFF0000FF,
        Yellow = 0xFFFFFF00,
        Cyan = 0xFF00FFFF,
        Magenta = 0xFFFF00FF,
        Gray = 0xFF808080,
        Transparent = 0x00FFFFFF,
    };
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };

    Color() : argb_(Black) {}
    Color(ARGB argb) : argb_(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}

    static constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
    }
    ARGB GetValue() const { return argb_; }
    void SetValue(ARGB argb) { argb_ = argb; }
    BYTE GetA() const { return BYTE(argb_ >> 24); }
    BYTE GetR() const { return BYTE(argb_ >> 16); }
    BYTE GetG() const { return BYTE(argb_ >> 8); }
    BYTE GetB() const { return BYTE(argb_); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    // An opaque colour from a COLORREF (red in the low byte).
    void SetFromCOLORREF(win::COLORREF c) {
        argb_ = MakeARGB(255, win::GetRValue(c), win::GetGValue(c), win::GetBValue(c));
    }
    static Color FromCOLORREF(win::COLORREF c) {
        Color col;
        col.SetFromCOLORREF(c);
        return col;
    }
    win::COLORREF ToCOLORREF() const { return win::RGB(GetR(), GetG(), GetB()); }
    bool operator==(const Color&) const = default;

private:
    ARGB argb_;
};

// ---------------------------------------------------------------- enums

enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
};

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

enum PathPointType : BYTE {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3,
};

enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum SmoothingMode {
    SmoothingModeInvalid = QualityModeInvalid,
    SmoothingModeDefault = QualityModeDefault,
    SmoothingModeHighSpeed = QualityModeLow,
    SmoothingModeHighQuality = QualityModeHigh,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum InterpolationMode {
    InterpolationModeInvalid = QualityModeInvalid,
    InterpolationModeDefault = QualityModeDefault,
    InterpolationModeLowQuality = QualityModeLow,
    InterpolationModeHighQuality = QualityModeHigh,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = QualityModeInvalid,
    PixelOffsetModeDefault = QualityModeDefault,
    PixelOffsetModeHighSpeed = QualityModeLow,
    PixelOffsetModeHighQuality = QualityModeHigh,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
    CompositingQualityDefault = QualityModeDefault,
    CompositingQualityHighSpeed = QualityModeLow,
    CompositingQualityHighQuality = QualityModeHigh,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

// Pixel formats, with GDI+'s numbering (bits per pixel in bits 8..15).
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
constexpr UINT GetPixelFormatSize(PixelFormat f) { return (UINT(f) >> 8) & 0xFF; }
constexpr bool IsIndexedPixelFormat(PixelFormat f) { return (f & PixelFormatIndexed) != 0; }
constexpr bool IsAlphaPixelFormat(PixelFormat f) { return (f & PixelFormatAlpha) != 0; }

enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

// Frame dimensions of multi-frame images (TIFF pages, GIF animation frames).
extern const GUID FrameDimensionPage;
extern const GUID FrameDimensionTime;

// ---------------------------------------------------------------- Matrix

class Matrix {
public:
    Matrix();  // identity
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    Matrix* Clone() const;
    Status GetElements(REAL* m) const;  // m[6] = {m11, m12, m21, m22, dx, dy}
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return m_[4]; }
    REAL OffsetY() const { return m_[5]; }
    Status Reset();
    Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL degrees, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL shx, REAL shy, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();  // InvalidParameter when singular; the matrix is left unchanged
    Status TransformPoints(PointF* pts, INT count = 1) const;
    Status TransformPoints(Point* pts, INT count = 1) const;  // results rounded to nearest
    Status TransformVectors(PointF* pts, INT count = 1) const;
    Status TransformVectors(Point* pts, INT count = 1) const;
    bool IsIdentity() const;
    bool IsInvertible() const;
    bool Equals(const Matrix* other) const;
    Status GetLastStatus() const { return lastStatus_; }

    // Core-internal helpers (also fine for the text half).
    void ToCairo(cairo_matrix_t* out) const;
    void FromCairo(const cairo_matrix_t& in);
    void TransformPoint(double& x, double& y) const;

private:
    REAL m_[6];
    mutable Status lastStatus_ = Ok;
};

// ---------------------------------------------------------------- brushes and pens

enum BrushType { BrushTypeSolidColor = 0 };

class Brush {
public:
    virtual ~Brush() = default;
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return BrushTypeSolidColor; }
    Status GetLastStatus() const { return lastStatus_; }
    // Sets the brush as the cairo source.
    virtual void ApplyTo(cairo_t* cr) const = 0;

protected:
    Brush() = default;
    Status lastStatus_ = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : color_(color) {}
    Brush* Clone() const override { return new SolidBrush(color_); }
    Status GetColor(Color* c) const {
        *c = color_;
        return Ok;
    }
    Status SetColor(const Color& c) {
        color_ = c;
        return Ok;
    }
    void ApplyTo(cairo_t* cr) const override;

private:
    Color color_;
};

class Pen {
public:
    Pen(const Color& color, REAL width = 1.0f);
    Pen(const Brush* brush, REAL width = 1.0f);  // takes the brush's colour
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    Pen* Clone() const;
    Status SetWidth(REAL w);
    REAL GetWidth() const { return width_; }
    Status SetColor(const Color& c);
    Status GetColor(Color* c) const;
    Status SetBrush(const Brush* b);
    // Dash style; Dash = 3,1; Dot = 1,1; DashDot = 3,1,1,1; DashDotDot = 3,1,1,1,1,1
    // (lengths in pen widths).
    Status SetDashStyle(DashStyle s);
    DashStyle GetDashStyle() const { return dashStyle_; }
    // Custom pattern: entries are dash and gap lengths in multiples of the pen
    // width, as GDI+ has it; sets the style to DashStyleCustom. Each entry must
    // be > 0 (InvalidParameter otherwise).
    Status SetDashPattern(const REAL* pattern, INT count);
    INT GetDashPatternCount() const;
    Status GetDashPattern(REAL* pattern, INT count) const;
    Status SetDashOffset(REAL offset);  // in pen widths
    REAL GetDashOffset() const { return dashOffset_; }
    Status SetDashCap(DashCap cap);
    Status SetAlignment(PenAlignment a);
    PenAlignment GetAlignment() const { return alignment_; }
    Status SetLineJoin(LineJoin j);
    LineJoin GetLineJoin() const { return lineJoin_; }
    Status SetStartCap(LineCap c);
    Status SetEndCap(LineCap c);
    Status SetLineCap(LineCap start, LineCap end, DashCap dash);
    LineCap GetStartCap() const { return startCap_; }
    LineCap GetEndCap() const { return endCap_; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return miterLimit_; }
    Status GetLastStatus() const { return lastStatus_; }

    // Sets colour, width, joins, caps and dashes on cr, for stroking in the
    // current cairo user space (world units).
    void ApplyTo(cairo_t* cr) const;
    // The effective dash array in pen widths (empty for a solid pen).
    std::vector<REAL> EffectiveDashes() const;

private:
    Color color_;
    REAL width_;
    DashStyle dashStyle_ = DashStyleSolid;
    std::vector<REAL> pattern_;
    REAL dashOffset_ = 0;
    DashCap dashCap_ = DashCapFlat;
    PenAlignment alignment_ = PenAlignmentCenter;
    LineJoin lineJoin_ = LineJoinMiter;
    LineCap startCap_ = LineCapFlat;
    LineCap endCap_ = LineCapFlat;
    REAL miterLimit_ = 10.0f;
    Status lastStatus_ = Ok;
};

// ---------------------------------------------------------------- text classes [text]

class Graphics;
class GraphicsPath;
namespace internal {
struct Extents;
}
class FontCollection;

struct CharacterRange {
    INT First = 0;
    INT Length = 0;
    CharacterRange() = default;
    CharacterRange(INT first, INT length) : First(first), Length(length) {}
};

// A font family by face name, resolved through fontconfig; a face that does not
// exist resolves to the generic sans-serif family (its metrics are then those
// of the fallback; GetLastStatus stays Ok so callers can draw on). [text]
class FontFamily {
public:
    FontFamily();  // empty; IsAvailable() is false
    explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr);
    ~FontFamily();
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;

    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    FontFamily* Clone() const;
    Status GetFamilyName(WCHAR name[win::LF_FACESIZE], LANGID language = 0) const;
    bool IsAvailable() const;
    bool IsStyleAvailable(INT style) const;
    // Design-unit metrics of the face in the given style.
    uint16_t GetEmHeight(INT style) const;
    uint16_t GetCellAscent(INT style) const;
    uint16_t GetCellDescent(INT style) const;
    uint16_t GetLineSpacing(INT style) const;
    Status GetLastStatus() const;

    struct Impl;
    Impl* GetImpl() const { return impl_.get(); }

private:
    friend class Font;
    std::unique_ptr<Impl> impl_;
};

// A font: family, em size in the given unit, FontStyle bits. UnitPixel means
// pixels (device units of the graphics); UnitPoint is 1/72 inch at the
// graphics' dpi; UnitWorld is world units. [text]
class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* collection = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    Font* Clone() const;
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const;
    INT GetStyle() const;
    Unit GetUnit() const;
    REAL GetHeight(const Graphics* g) const;  // line spacing in the graphics' units
    REAL GetHeight(REAL dpi) const;
    bool IsAvailable() const;
    Status GetLastStatus() const;

    struct Impl;
    Impl* GetImpl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

// The height (ascent + descent, in pixels) that GDI's text metrics would report
// for this LOGFONTW (lfHeight taken as pixels; negative = character height). [text]
INT GdiTextHeight(const win::LOGFONTW& lf);

// Layout options of DrawString / MeasureString; up to 32 measurable ranges. [text]
class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0, LANGID language = 0);
    explicit StringFormat(const StringFormat* format);
    ~StringFormat();
    StringFormat(const StringFormat&) = delete;
    StringFormat& operator=(const StringFormat&) = delete;

    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    StringFormat* Clone() const;
    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const;
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const;
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const;
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const;
    Status SetHotkeyPrefix(HotkeyPrefix prefix);
    HotkeyPrefix GetHotkeyPrefix() const;
    Status SetTabStops(REAL firstTabOffset, INT count, const REAL* tabStops);
    // More than 32 ranges: ValueOverflow, and the ranges are left unchanged.
    Status SetMeasurableCharacterRanges(INT count, const CharacterRange* ranges);
    INT GetMeasurableCharacterRangeCount() const;
    Status GetLastStatus() const;

    struct Impl;
    Impl* GetImpl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
};

// A set of rectangles in world units; what MeasureCharacterRanges gives back.
class Region {
public:
    Region();  // infinite, as GDI+'s
    explicit Region(const RectF& r);
    explicit Region(const Rect& r);
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    Region* Clone() const;
    Status MakeEmpty();
    Status MakeInfinite();
    Status Union(const RectF& r);
    Status Union(const Rect& r);
    Status Intersect(const RectF& r);
    Status Translate(REAL dx, REAL dy);
    // The smallest rectangle holding the region; an empty region gives 0,0,0,0.
    Status GetBounds(RectF* r, const Graphics* g = nullptr) const;
    Status GetBounds(Rect* r, const Graphics* g = nullptr) const;
    bool IsEmpty(const Graphics* g = nullptr) const;
    bool IsInfinite(const Graphics* g = nullptr) const;
    const std::vector<RectF>& GetRects() const { return rects_; }
    Status GetLastStatus() const { return lastStatus_; }

private:
    std::vector<RectF> rects_;
    bool infinite_ = true;
    Status lastStatus_ = Ok;
};

// ---------------------------------------------------------------- GraphicsPath

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    // From points and their PathPointType bytes (as files and GetPathTypes keep
    // them). Out-of-range counts or inconsistent types give InvalidParameter as
    // the last status and an empty path.
    GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const Point* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;

    GraphicsPath* Clone() const;
    Status Reset();  // empties the path; fill mode back to alternate
    FillMode GetFillMode() const { return fillMode_; }
    Status SetFillMode(FillMode mode);

    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& a, const PointF& b);
    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLine(const Point& a, const Point& b);
    Status AddLines(const PointF* pts, INT count);
    Status AddLines(const Point* pts, INT count);
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& r, REAL startAngle, REAL sweepAngle);
    Status AddArc(INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle);
    Status AddArc(const Rect& r, REAL startAngle, REAL sweepAngle);
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status AddBezier(const Point& p1, const Point& p2, const Point& p3, const Point& p4);
    Status AddBeziers(const PointF* pts, INT count);  // count = 1 + 3n
    Status AddBeziers(const Point* pts, INT count);
    Status AddRectangle(const RectF& r);
    Status AddRectangle(const Rect& r);
    Status AddRectangles(const RectF* rs, INT count);
    Status AddRectangles(const Rect* rs, INT count);
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
    Status AddEllipse(const RectF& r);
    Status AddEllipse(INT x, INT y, INT w, INT h);
    Status AddEllipse(const Rect& r);
    Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status AddPie(const RectF& r, REAL startAngle, REAL sweepAngle);
    Status AddPolygon(const PointF* pts, INT count);
    Status AddPolygon(const Point* pts, INT count);
    // Cardinal spline through the points (tension 0.5 as GDI+'s default).
    Status AddCurve(const PointF* pts, INT count, REAL tension = 0.5f);
    Status AddClosedCurve(const PointF* pts, INT count, REAL tension = 0.5f);
    Status AddPath(const GraphicsPath* other, bool connect);
    // AddPath(&other, false) with every point moved by (dx, dy) (float sums,
    // as a translated copy of other would hold them), without the copy.
    Status AddPathMoved(const GraphicsPath& other, REAL dx, REAL dy);

    // Glyph outlines of a string; origin is the top-left of the layout. [text]
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const Point& origin, const StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const Rect& layoutRect, const StringFormat* format);
    // AddString at a point, and in *added the bounds GetBounds would give of
    // the outlines it added (a run of serial numbers needs both, text after
    // text). [text]
    Status AddStringBounded(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                            const PointF& origin, const StringFormat* format, RectF* added);

    Status Transform(const Matrix* matrix);
    // Replaces curves by line segments within flatness (world units).
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    // Bounds of the path's points after matrix (control points of Béziers are
    // bounded by the curve itself); with a pen, widened by half its width.
    // The integer form is floor of left/top and ceiling of right/bottom.
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;

    INT GetPointCount() const { return static_cast<INT>(points_.size()); }
    Status GetPathPoints(PointF* points, INT count) const;
    Status GetPathPoints(Point* points, INT count) const;  // rounded
    Status GetPathTypes(BYTE* types, INT count) const;
    Status GetLastPoint(PointF* p) const;
    const std::vector<PointF>& Points() const { return points_; }
    const std::vector<BYTE>& Types() const { return types_; }

    // Hit tests in world units (g, when given, is unused beyond GDI+'s shape).
    bool IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    bool IsVisible(const PointF& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
    bool IsVisible(INT x, INT y, const Graphics* g = nullptr) const {
        return IsVisible(static_cast<REAL>(x), static_cast<REAL>(y), g);
    }
    bool IsVisible(const Point& p, const Graphics* g = nullptr) const { return IsVisible(p.X, p.Y, g); }
    bool IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* g = nullptr) const;
    bool IsOutlineVisible(const PointF& p, const Pen* pen, const Graphics* g = nullptr) const {
        return IsOutlineVisible(p.X, p.Y, pen, g);
    }
    bool IsOutlineVisible(INT x, INT y, const Pen* pen, const Graphics* g = nullptr) const {
        return IsOutlineVisible(static_cast<REAL>(x), static_cast<REAL>(y), pen, g);
    }
    bool IsOutlineVisible(const Point& p, const Pen* pen, const Graphics* g = nullptr) const {
        return IsOutlineVisible(p.X, p.Y, pen, g);
    }

    Status GetLastStatus() const { return lastStatus_; }
    void SetStatus(Status s) const { lastStatus_ = s; }

    // For the text half: appends a cairo path (move-to starts a figure, line-to
    // adds a line point, curve-to three Bezier points, close-path closes).
    Status AppendCairoPath(const cairo_path_t* path);
    // For the text half: appends whole closed figures as they are; false,
    // with nothing added, past the point limit.
    bool AppendFigures(const PointF* points, const BYTE* types, size_t count);
    // Appends this path to cr's current path (cr's matrix applies); the second
    // form only the points [first, end), which must be whole figures.
    void AppendTo(cairo_t* cr) const { AppendTo(cr, 0, points_.size()); }
    void AppendTo(cairo_t* cr, size_t first, size_t end) const;

private:
    Status AddPoint(REAL x, REAL y, BYTE type);
    Status BeginFigureAt(REAL x, REAL y);
    // AddString; where the outlines came from the ones kept per character,
    // *placed is set and their extent is in *extents (both may be null). [text]
    Status AddStringAt(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                       const RectF& layoutRect, const StringFormat* format, internal::Extents* extents,
                       bool* placed);

    std::vector<PointF> points_;
    std::vector<BYTE> types_;
    FillMode fillMode_ = FillModeAlternate;
    bool newFigure_ = true;
    mutable Status lastStatus_ = Ok;
};

// ---------------------------------------------------------------- images

struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    ::Gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    uintptr_t Reserved = 0;
};

struct ImageCodecInfo {
    CLSID Clsid{};
    GUID FormatID{};
    const WCHAR* CodecName = nullptr;
    const WCHAR* DllName = nullptr;
    const WCHAR* FormatDescription = nullptr;
    const WCHAR* FilenameExtension = nullptr;
    const WCHAR* MimeType = nullptr;
    UINT Flags = 0;
    UINT Version = 1;
    UINT SigCount = 0;
    UINT SigSize = 0;
};

// The encoders: "image/png", "image/jpeg", "image/bmp" (in that order).
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
const std::vector<ImageCodecInfo>& ImageEncoderList();
// The class id of the encoder whose MIME type equals mime exactly (case counts).
bool FindEncoderClsid(const WCHAR* mimeType, CLSID* out);

// Encoder options; only the JPEG quality exists (0..100; default 75).
struct EncoderParameters {
    INT JpegQuality = -1;  // -1: the encoder's default
};

// Limits on images decoded from outside bytes: each side at most kMaxImageSide
// and at most kMaxImagePixels pixels; larger images are refused before any
// pixel memory is allocated.
constexpr INT kMaxImageSide = 32767;
constexpr int64_t kMaxImagePixels = 100'000'000;

class ImageAttributes {
public:
    ImageAttributes() = default;
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;
    Status SetWrapMode(WrapMode mode, const Color& = Color(), bool = false) {
        wrapMode_ = mode;
        return Ok;
    }
    WrapMode GetWrapMode() const { return wrapMode_; }

private:
    WrapMode wrapMode_ = WrapModeClamp;
};

class Bitmap;

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes PNG, JPEG, BMP, GIF (first picture) or TIFF (every page, see
    // SelectActiveFrame) bytes; the bytes are copied. Never null: the last
    // status says what went wrong, and the image then has size 0:
    // InvalidParameter for no bytes or damaged data, UnknownImageFormat for
    // other formats, OutOfMemory for a size beyond the limits above.
    // RGB images come back as 24bppRGB, images with alpha as 32bppARGB,
    // bilevel TIFF pages as 1bppIndexed; resolution from the file, else 96.
    static Image* FromMemory(const void* data, size_t size);

    virtual Image* Clone() const;
    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const { return format_; }
    REAL GetHorizontalResolution() const { return dpiX_; }
    REAL GetVerticalResolution() const { return dpiY_; }
    Status GetLastStatus() const { return lastStatus_; }
    Status GetBounds(RectF* r, Unit* unit) const;

    UINT GetFrameDimensionsCount() const { return 1; }
    UINT GetFrameCount(const GUID* dimension) const;
    Status SelectActiveFrame(const GUID* dimension, UINT index);
    Status RotateFlip(RotateFlipType type);

    // Encodes with the encoder of clsid (see ImageEncoderList).
    Status Save(std::vector<uint8_t>& out, const CLSID* clsid,
                const EncoderParameters* params = nullptr) const;
    Status Save(const char* utf8Path, const CLSID* clsid, const EncoderParameters* params = nullptr) const;
    // Encodes by MIME type: "image/png", "image/jpeg" or "image/bmp".
    Status SaveToMemory(std::vector<uint8_t>& out, const char* mimeType,
                        const EncoderParameters* params = nullptr) const;

    // ---- core internals (also usable by the text half) ----
    // The pixels as a cairo surface (ARGB32 or RGB24; a 1-bit image is expanded
    // on the fly). Null when the image holds no pixels. Owned by the image.
    cairo_surface_t* CairoSurface() const;
    // Call after drawing into CairoSurface() directly.
    void MarkDirty();

protected:
    Image();
    friend class Graphics;
    friend class Bitmap;

    void SetStatus(Status s) const { lastStatus_ = s; }
    // rgb: the colour 24bppRGB and 32bppRGB pixels start as (else black);
    // paint false leaves 24bppRGB pixels unwritten (see Bitmap::Unpainted).
    bool AllocatePixels(INT w, INT h, PixelFormat format, ARGB rgb = 0, bool paint = true);
    void ReleasePixels();
    void TakePixels(Image& from);  // moves from's pixel storage here
    Status DecodeFrame(UINT index);

    PixelFormat format_ = PixelFormatUndefined;
    INT width_ = 0;
    INT height_ = 0;
    REAL dpiX_ = 96.0f;
    REAL dpiY_ = 96.0f;
    // 24bpp/32bpp: a cairo image surface; 1bpp: packed rows (stride padded to 4)
    // plus a lazily built cairo surface for drawing the image elsewhere.
    cairo_surface_t* surface_ = nullptr;
    std::vector<uint8_t> bits1_;
    INT stride1_ = 0;
    mutable cairo_surface_t* expanded1_ = nullptr;
    // Multi-frame sources keep their bytes to decode another frame on demand.
    std::vector<uint8_t> source_;
    UINT frameCount_ = 1;
    UINT activeFrame_ = 0;
    bool sourceIsTiff_ = false;
    mutable Status lastStatus_ = Ok;
    // Lock state of a Bitmap.
    bool locked_ = false;
    UINT lockFlags_ = 0;
    Rect lockRect_;
    std::vector<uint8_t> lockBuffer_;
};

class Bitmap : public Image {
public:
    // A new bitmap of that size; 24bpp/32bppRGB start black, 32bppARGB
    // transparent black, 1bpp all 0 (black). Sizes <= 0 or above the limits:
    // InvalidParameter / OutOfMemory as last status.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // A 24bppRGB or 32bppRGB bitmap whose pixels start as that colour (its
    // alpha is ignored): one pass instead of a black bitmap and a Clear.
    Bitmap(INT width, INT height, PixelFormat format, const Color& opaque);
    // A 24bppRGB bitmap whose pixels are not written yet (never null; the
    // last status says whether it has pixels). Only for a caller that paints
    // every pixel straight away, as Graphics::FillPathOnPaper does, so that
    // the pixels are written once instead of cleared and drawn over.
    static Bitmap* Unpainted(INT width, INT height);
    ~Bitmap() override;

    // Decodes (see Image::FromMemory). Never null.
    static Bitmap* FromMemory(const void* data, size_t size);
    static Bitmap* FromBytes(const std::vector<uint8_t>& bytes) {
        return FromMemory(bytes.data(), bytes.size());
    }

    Image* Clone() const override;
    // A copy of part of the bitmap converted to format (1bpp only from 1bpp).
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT w, INT h, PixelFormat format) const {
        return Clone(Rect(x, y, w, h), format);
    }

    Status GetPixel(INT x, INT y, Color* color) const;
    // On a 1bpp bitmap the pixel becomes white when the colour's luminance is
    // at least half, else black.
    Status SetPixel(INT x, INT y, const Color& color);
    // Copies the pixels out in format's GDI+ layout (24bppRGB, 32bppRGB,
    // 32bppARGB, 32bppPARGB; 1bppIndexed only for a 1bpp bitmap); a lock with
    // ImageLockModeWrite writes the buffer back on UnlockBits. One lock at a time.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);
    Status SetResolution(REAL dpiX, REAL dpiY);

private:
    Bitmap();
    friend class Image;
};

// A printer page drawn into a bitmap: the page size in device pixels and its
// resolution, for code written against a printer device context.
class PageSurface {
public:
    // A white 24bppRGB page of widthPx x heightPx at dpiX x dpiY.
    PageSurface(INT widthPx, INT heightPx, REAL dpiX, REAL dpiY);
    PageSurface(const PageSurface&) = delete;
    PageSurface& operator=(const PageSurface&) = delete;

    INT GetWidth() const;   // HORZRES
    INT GetHeight() const;  // VERTRES
    REAL GetDpiX() const { return dpiX_; }
    REAL GetDpiY() const { return dpiY_; }
    Bitmap* GetBitmap() { return bitmap_.get(); }
    const Bitmap* GetBitmap() const { return bitmap_.get(); }
    Status GetLastStatus() const { return bitmap_->GetLastStatus(); }

private:
    std::unique_ptr<Bitmap> bitmap_;
    REAL dpiX_;
    REAL dpiY_;
};

// ---------------------------------------------------------------- Graphics

class Graphics {
public:
    // A measuring-only graphics like one on the screen: 96 dpi, 1x1 scratch.
    Graphics();
    // Draws on image (24bpp/32bpp bitmaps; 1bpp gives OutOfMemory as GDI+ does).
    explicit Graphics(Image* image);
    explicit Graphics(PageSurface* page);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    static Graphics* FromScreen() { return new Graphics(); }

    Status GetLastStatus() const { return lastStatus_; }
    void SetStatus(Status s) const { lastStatus_ = s; }
    void Flush();

    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status SetTransform(const Matrix* m);
    Status GetTransform(Matrix* m) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend);

    Status SetSmoothingMode(SmoothingMode m);
    SmoothingMode GetSmoothingMode() const { return smoothing_; }
    Status SetTextRenderingHint(TextRenderingHint h);
    TextRenderingHint GetTextRenderingHint() const { return textHint_; }
    Status SetTextContrast(UINT contrast);
    Status SetInterpolationMode(InterpolationMode m);
    InterpolationMode GetInterpolationMode() const { return interpolation_; }
    Status SetPixelOffsetMode(PixelOffsetMode m);
    PixelOffsetMode GetPixelOffsetMode() const { return pixelOffset_; }
    Status SetCompositingMode(CompositingMode m);
    CompositingMode GetCompositingMode() const { return compositing_; }
    Status SetCompositingQuality(CompositingQuality q);
    // Page units: pixels (and UnitDisplay) only; others give NotImplemented.
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return pageUnit_; }
    Status SetPageScale(REAL scale);  // 1 only
    REAL GetPageScale() const { return 1.0f; }
    REAL GetDpiX() const { return dpiX_; }
    REAL GetDpiY() const { return dpiY_; }

    // Clip: shapes in world units at the time of the call. Replace and
    // Intersect are supported; other modes give NotImplemented.
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& r, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& r, CombineMode mode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
    Status IntersectClip(const Rect& r);
    Status IntersectClip(const RectF& r);
    Status ResetClip();
    Status GetClipBounds(RectF* r) const;  // world units
    bool IsClipEmpty() const;

    Status Clear(const Color& color);

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b);
    Status DrawLine(const Pen* pen, const Point& a, const Point& b);
    Status DrawLines(const Pen* pen, const PointF* pts, INT count);
    Status DrawLines(const Pen* pen, const Point* pts, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h);
    Status DrawRectangle(const Pen* pen, const RectF& r);
    Status DrawRectangle(const Pen* pen, const Rect& r);
    Status DrawRectangles(const Pen* pen, const RectF* rs, INT count);
    Status DrawRectangles(const Pen* pen, const Rect* rs, INT count);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h);
    Status FillRectangle(const Brush* brush, const RectF& r);
    Status FillRectangle(const Brush* brush, const Rect& r);
    Status FillRectangles(const Brush* brush, const RectF* rs, INT count);
    Status FillRectangles(const Brush* brush, const Rect* rs, INT count);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h);
    Status DrawEllipse(const Pen* pen, const RectF& r);
    Status DrawEllipse(const Pen* pen, const Rect& r);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h);
    Status FillEllipse(const Brush* brush, const RectF& r);
    Status FillEllipse(const Brush* brush, const Rect& r);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const Rect& r, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, const RectF& r, REAL startAngle, REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* pts, INT count);
    Status DrawPolygon(const Pen* pen, const Point* pts, INT count);
    Status FillPolygon(const Brush* brush, const PointF* pts, INT count, FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* pts, INT count, FillMode mode = FillModeAlternate);
    Status DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
    Status DrawBezier(const Pen* pen, const Point& p1, const Point& p2, const Point& p3, const Point& p4);
    Status DrawBeziers(const Pen* pen, const PointF* pts, INT count);
    Status DrawCurve(const Pen* pen, const PointF* pts, INT count, REAL tension = 0.5f);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    // The path as one cairo fill, without FillPath's own way for rectangles
    // (whose edge rule differs from a fill with curves): a part of a path that
    // was filled whole, filled alone. Aliased glyph outlines come from kept masks.
    Status FillPathWhole(const Brush* brush, const GraphicsPath* path);
    // Clear(paper) then FillPath(brush, path), with the same pixels; where
    // the path's rectangles lie in rows on whole pixels each row of the
    // target is written once, paper and ink together (a barcode's bars).
    Status FillPathOnPaper(const Brush* brush, const GraphicsPath* path, const Color& paper);
    // FillPathOnPaper of the path AddRectangles makes of these rectangles
    // (fill mode alternate), without making or reading the path where they go
    // straight to spans (the bars a barcode layout hands over).
    Status FillRectanglesOnPaper(const Brush* brush, const Rect* rects, INT count, const Color& paper);
    Status FillRegion(const Brush* brush, const Region* region);

    // Images: at a point the image keeps its physical size (its resolution
    // against the graphics' dpi, as GDI+ does); into a rectangle it is
    // stretched; a source rectangle (in srcUnit, pixels) is stretched into dest.
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, const Point& p) { return DrawImage(image, p.X, p.Y); }
    Status DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h);
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
    Status DrawImage(Image* image, const Rect& dest);
    Status DrawImage(Image* image, const RectF& dest);
    // The parallelogram of three points: upper-left, upper-right, lower-left.
    Status DrawImage(Image* image, const PointF* destPoints, INT count);
    Status DrawImage(Image* image, const Point* destPoints, INT count);
    Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcw, INT srch, Unit srcUnit);
    Status DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcw, INT srch, Unit srcUnit,
                     const ImageAttributes* attributes = nullptr);
    Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr);

    // Text. [text]
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* format, const Brush* brush);
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutRectSize,
                         const StringFormat* format, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;
    // One region per measurable range of format (a surrogate pair counts as one
    // character); regionCount must equal the range count.
    Status MeasureCharacterRanges(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                                  const StringFormat* format, INT regionCount, Region* regions) const;

    // The cairo context with the world transform, clip and smoothing applied.
    // See the contract at the top of this file.
    cairo_t* NativeContext() const;
    // The device shift NativeContext's matrix carries in front of the world
    // transform: 0.5 (pixels, both axes) when smoothing is off and the pixel
    // offset mode is not Half/HighQuality, so that whole coordinates are pixel
    // centres as in GDI+ (a 1-pixel line at y = 5 lights row 5); else 0.
    double DeviceOffset() const;
    // The image drawn on (null for a measuring graphics).
    Image* TargetImage() const { return target_; }

private:
    struct ClipShape {
        std::vector<PointF> points;  // device units
        std::vector<BYTE> types;
        FillMode fillMode;
    };
    struct SavedState {
        GraphicsState id;
        double m[6];
        SmoothingMode smoothing;
        TextRenderingHint textHint;
        InterpolationMode interpolation;
        PixelOffsetMode pixelOffset;
        CompositingMode compositing;
        std::vector<ClipShape> clip;
        bool clipEmpty;
    };

    void Init(cairo_surface_t* surface, REAL dpiX, REAL dpiY);
    void ApplyState() const;
    Status Finish(Status s) const;  // records s as the last status, marks the target dirty
    Status StrokeCurrentPath(const Pen* pen) const;
    Status FillCurrentPath(const Brush* brush, FillMode mode) const;
    // FillPath's own way for paths of rectangles: rectangles apart from the
    // other figures, whole-pixel ones as spans; false when it does not apply
    // and nothing was drawn (GdiPlusSpans.cpp).
    // With paper, the whole target is painted that opaque colour first (as
    // part of the span writing where it can be), whatever is returned.
    bool FillAlignedSpans(const Brush* brush, const GraphicsPath& path,
                          const uint32_t* paper = nullptr) const;
    bool WriteSpans(const Brush* brush, FillMode mode, bool whole, bool mixedTurns,
                    const uint32_t* paper = nullptr) const;
    // FillPath's ways after FillAlignedSpans declined.
    Status FillPathPastSpans(const Brush* brush, const GraphicsPath& path);
    // Every pixel of the target (a plain image surface) set to pixel.
    void PaintPixels(uint32_t pixel) const;
    // The figures [first, last) of path (glyph outlines) filled from masks
    // kept per glyph and placement; false when that does not apply and
    // nothing was drawn (GdiPlusSpans.cpp).
    bool FillFiguresFromMasks(const Brush* brush, const GraphicsPath& path,
                              const std::vector<std::pair<size_t, size_t>>& figures) const;
    // The whole path so, as one fill.
    bool FillPathFromMasks(const Brush* brush, const GraphicsPath& path) const;
    Status AddClip(ClipShape shape, CombineMode mode);
    Status DrawImageCore(Image* image, const double* srcToWorld, double srcx, double srcy, double srcw,
                         double srch);

    Image* target_ = nullptr;
    cairo_surface_t* ownSurface_ = nullptr;
    mutable cairo_t* cr_ = nullptr;
    double world_[6] = {1, 0, 0, 1, 0, 0};
    SmoothingMode smoothing_ = SmoothingModeDefault;
    TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
    InterpolationMode interpolation_ = InterpolationModeDefault;
    PixelOffsetMode pixelOffset_ = PixelOffsetModeDefault;
    CompositingMode compositing_ = CompositingModeSourceOver;
    Unit pageUnit_ = UnitDisplay;
    std::vector<ClipShape> clip_;
    bool clipEmpty_ = false;
    std::vector<SavedState> saved_;
    GraphicsState nextState_ = 1;
    REAL dpiX_ = 96.0f;
    REAL dpiY_ = 96.0f;
    mutable Status lastStatus_ = Ok;
};

// Whether aliased fills draw glyph outlines from masks kept per glyph and
// placement (on by default; the pixels are those cairo draws). Off, cairo fills
// them every time: tests compare the two.
void SetFigureMasksEnabled(bool on);
bool FigureMasksEnabled();

}  // namespace Gdiplus

// ---------------------------------------------------------------- Text (implemented in GdiPlusText.cpp)

namespace Gdiplus {

// Makes the project's fontconfig file the font configuration of the process, so
// that the faces labels name ("宋体", "Arial", ...) map to the same installed
// fonts on every machine. With a path, loads that file. Without one, does
// nothing when FONTCONFIG_FILE is set (tests set it); otherwise loads
// fonts.conf beside the program (or in its fonts folder), else the source
// tree's platform/fonts/fonts.conf. The text calls do the latter by themselves
// on first use; a program calls this early so that its toolkit sees the same
// configuration. FileNotFound when the given file does not exist.
Status LoadFontConfiguration(const std::string& fontsConf = "");

}  // namespace Gdiplus

#pragma once
// The design canvas: the root control of a label document. It owns the label
// (paper and elements), the selection, the undo history, the zoom and scroll
// state and the current format of new elements, and carries every edit
// command the designer's menus, toolbars, properties pane and wizards call.
// Painting and the mouse tools live with the canvas's view code; the dialogs
// it opens are UICanvas's.

#include <json/value.h>

#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/DAction.h"
#include "core/DElement.h"
#include "core/DPaper.h"
#include "core/DataField.h"
#include "ui/CanvasTypes.h"
#include "ui/UIControl.h"

namespace Gdiplus {
class Bitmap;
class GraphicsPath;
}  // namespace Gdiplus

namespace tarnok {

class DLabel;

class UIBaseCanvas : public UIControl {
public:
    // Layout constants in pixels.
    static constexpr int kScrollBarSize = 15;
    static constexpr int kArrowLength = 16;
    static constexpr int kZoomSliderWidth = 200;
    static constexpr int kRulerSize = 18;
    static constexpr int kFitMargin = 20;
    static constexpr int kMinThumbLength = 16;

    // Scroll-bar parts (indices into scrollRects).
    enum ScrollPart : int {
        kUpArrow = 0,
        kDownArrow = 1,
        kVTrack = 2,
        kLeftArrow = 3,
        kRightArrow = 4,
        kHTrack = 5,
        kHThumb = 6,
        kVThumb = 7,
    };

    struct Listeners {
        OnCheckIndexChangedListener* tool = nullptr;
        OnSelectItemsChangedListener* selection = nullptr;
        OnZoomChangedListener* zoom = nullptr;
        OnStatusChangedListener* status = nullptr;
        OnPropetiesChangedListener* properties = nullptr;
        OnDataSourceChangedListener* dataSource = nullptr;
        OnFontModeEndListener* formatPainterEnd = nullptr;
    };

    // ---- state (the designer document, the views and the add-in read it) ----

    // Format painter: the format captured from the source text.
    int painterAngle = 0;
    COLORREF painterTextColor = 0;
    COLORREF painterBackColor = win::kNoColor;
    LOGFONTW painterFont;

    int pressedPart = 0;
    RECT scrollRects[8];
    RECT thumbRectAtPress;
    POINT pressPoint;
    int zoomIndexMin = 0;
    int zoomIndexMax = kZoomStepCount - 1;
    int zoomIndex = kZoomIndexFit;
    int zoomIndexAtPress = kZoomIndexFit;
    RECT zoomSliderRect;
    RECT zoomThumbRect{0, 0, 7, 12};
    int fitMargin = kFitMargin;
    int rulerSize = kRulerSize;
    int localMode = 1;
    std::u16string filePath;
    float fitZoom = 1.0f;
    float zoom = 1.0f;
    int tool = kToolSelect;
    int selectionCounter = 0;
    bool showRulers = true;
    bool showGrid = false;
    bool formatPainterOn = false;
    bool liveProperties = true;
    bool painterStroke = false;
    int dragMode = 0;
    int undoIndex = -1;
    int savedUndoIndex = -1;
    POINT dragStart, dragPrevious, dragCurrent;
    POINT viewPoint;
    RECT viewRect;
    RECT paperPixelRect;  // relative to the view rectangle's top-left
    RECT rulerRects[2];   // left (vertical), top (horizontal)
    int rulerStepX = 1;
    int rulerStepY = 1;
    // The paper's edges in view pixels relative to the view's top-left, unrounded.
    float paperLeft = 0, paperRight = 0, paperTop = 0, paperBottom = 0;
    DPaper paper;
    DHitInfo hit;
    // Pictures and icon paths of the label, kept until the document is cleared
    // because undo snapshots may still show them after their elements are gone.
    std::list<std::shared_ptr<Gdiplus::Bitmap>> images;
    std::list<std::shared_ptr<Gdiplus::GraphicsPath>> iconPaths;
    std::deque<std::unique_ptr<DAction>> history;
    DElementMap elements;                // id -> element; ascending id is drawing order
    std::map<int, DElement*> selection;  // selection number -> element
    Listeners listeners;
    CanvasFormat currentFormat;
    DataFieldList dataFields;
    // How many pictures of cached elements repaints have made (tests and the
    // benchmark read it: a drag must not render unchanged codes again).
    int drawCacheRenders = 0;

    explicit UIBaseCanvas(UIBaseManager* manager);
    ~UIBaseCanvas() override;
    UIBaseCanvas(const UIBaseCanvas&) = delete;
    UIBaseCanvas& operator=(const UIBaseCanvas&) = delete;

    // ---- document ----
    // A new, empty label on the paper's layout, dpi, id and printer language.
    void NewLabel(const DPaper& paper);
    // 1 when the image decoded (the label replaced), 0 otherwise (the canvas is
    // then empty, hidden and disabled; the decoder has reported why).
    int LoadLabel(const char16_t* path, const uint8_t* bytes, size_t length);
    // Takes the current label as loaded from path (null empties it): a load
    // snapshot marked saved. Returns 1.
    int SetLoadedPath(const char16_t* path);
    void ClearDocument();
    void CloseDocument();
    void ResetView();
    // Lays the label out on the paper's layout and printer language; the first
    // keeps the canvas's dpi, the second takes the paper's.
    void SetPaperParams(const DPaper& paper);
    void SetPaperParamsWithDpi(const DPaper& paper);
    void SetFilePath(const char16_t* path);
    void SetRulersVisible(bool visible);
    bool IsModified() const { return undoIndex != savedUndoIndex; }
    void MarkSaved() { savedUndoIndex = undoIndex; }

    // ---- tools and zoom ----
    void SetTool(int tool);
    void ResetToolToSelect();
    void SetZoom(float zoom);
    void SetZoomIndex(int index);
    // Recomputes every rectangle from the canvas size, the fit zoom, and zooms to it.
    void Layout() override;

    // ---- coordinates ----
    // Raw conversion of view pixels to label units at the zoom and dpi: moves
    // no origin, so the caller passes a point already relative to the origin it
    // wants (or a size).
    void ViewToLabel(POINT* out, const POINT* in) const;
    // A view point (canvas-local minus the view's top-left) to label units
    // relative to the paper's top-left: subtracts the paper origin, then converts.
    void ViewPointToLabel(POINT* inout) const;
    // A size in pixels to label units (no origin).
    void ViewSizeToLabel(POINT* inout) const;

    // ---- undo ----
    static constexpr int kHistoryKept = 500;
    void PushUndo(int kind);
    void Undo();
    void Redo();
    void RebuildSelection();

    // ---- selection and edit commands ----
    void SelectOnly(DElement* element);
    void SelectById(int id);
    void SelectAll();
    void Deselect(DElement* element);
    void NotifySelectionChanged();
    void CountSelection(SelectionCounts* out) const;
    DElement* FirstSelected() const;
    void AddElement(std::unique_ptr<DElement> element);
    int DeleteSelection();
    virtual int Cut();
    void DuplicateSelection(int dx, int dy);
    bool DropImage(std::shared_ptr<Gdiplus::Bitmap> bitmap, int x, int y, int width, int height);
    bool DropIcon(std::shared_ptr<Gdiplus::GraphicsPath> path, int x, int y, int width, int height);
    bool MakeSameWidth();
    bool MakeSameHeight();
    bool SpaceEvenlyHorizontally();
    bool SpaceEvenlyVertically();
    bool CentreHorizontally();
    bool CentreVertically();
    bool AlignSelection(int mode);
    bool BringToFront();
    bool SendToBack();
    bool RotateSelection(int degrees);
    // Moves every selected element (the arrow keys); no step for no move.
    bool MoveSelection(int dx, int dy);
    bool EditElement(DElement* element);
    bool EditFirstSelected();
    bool HitTestHandles(const POINT* labelPoint, DHitInfo* out, bool beginResize);
    DElement* HitTestElement(const POINT* labelPoint) const;

    // ---- element queries ----
    bool HasNoDataBinding() const;
    void CollectDataBindings(std::vector<std::unique_ptr<DataBinding>>& out) const;
    // Field name -> typed content of the bound texts and codes (grids with an
    // empty text), the element exceptId left out; later names replace earlier.
    void CollectDataSourceNames(int exceptId, std::map<std::u16string, std::u16string>& names) const;
    void ClearKeyFieldMarks();

    // ---- named properties (properties pane) ----
    bool SetElementProperty(int elementId, const char16_t* name, const PropertyValue* value);

    // ---- text and line formats ----
    bool SetFontFace(const char16_t* face);
    bool SetFontSize(int points);
    bool SetBold(bool on);
    bool SetItalic(bool on);
    bool SetUnderline(bool on);
    bool SetInverse(bool on);
    bool SetTextHAlign(int align);
    bool SetTextVAlign(int align);
    bool ToggleBold();
    bool ToggleItalic();
    bool ToggleUnderline();
    bool ToggleInverse();
    bool IsBold() const;
    bool IsItalic() const;
    bool IsUnderline() const;
    bool IsInverse() const;
    int GetTextHAlign() const;
    int GetTextVAlign() const;
    bool SetFontColour(COLORREF colour);
    bool SetTextBackColour(COLORREF colour);
    bool SetFillColour(COLORREF colour);
    bool SetLineColour(COLORREF colour);
    bool SetLineWidth(int units);
    bool SetLineStyle(int style);
    bool SetElementFont(int elementId, const char16_t* property, const LOGFONTW* font);
    bool SetFormatPainter(bool on);
    // Ends a format-painter stroke: the selected texts take the captured
    // format, the selection is cleared and the mode ends. A snapshot only when
    // a text changed.
    bool ApplyFormatPainter();

    // ---- data bindings, serial bindings and print data ----
    void CollectFlowBindings(FlowBindingList& out) const;
    void ApplyFlowDefinitions(const FlowBindingList& definitions);
    void BuildSampleRecord(Json::Value& record) const;
    void BuildDefaultRecord(Json::Value& record) const;
    void BuildPrintData(std::string& out) const;
    void CollectDataFieldNames(Json::Value& array) const;
    void BuildDataFieldListText(std::string& out) const;
    void BuildDataFieldListJson(std::u16string& out) const;

    // ---- painting (CanvasPaint.cpp) ----
    void PaintContent(CDC* dc, RECT* rect) override;
    // Each ruler paints into its own rectangle, stores the keyboard step
    // (rulerStepX / rulerStepY, label units) and returns its minor-tick spacing
    // in pixels.
    float PaintTopRuler(CDC* dc, const POINT& origin);
    float PaintLeftRuler(CDC* dc, const POINT& origin);
    void PaintRulerCorner(CDC* dc, const POINT& origin);
    void PaintPaper(CDC* dc, const POINT& origin, float spacingX, float spacingY);
    void PaintAlignmentGuides(Gdiplus::Graphics& g, float scale);
    void PaintHScrollBar(CDC* dc, const POINT& origin);
    void PaintVScrollBar(CDC* dc, const POINT& origin);
    void PaintZoomSlider(CDC* dc, const POINT& origin);
    // The ruler step in whole millimetres at the zoom: one step spans at least
    // 4 pixels. 0 when the dpi or the zoom gives no scale.
    int RulerStepMillimetres() const;
    // The minor-tick spacing in pixels of that step (at least 1).
    float RulerTickSpacing() const;
    // Where the zoom-slider thumb stands for the current index (canvas-local).
    RECT ZoomThumbPlace() const;
    // The zoom slider's text: the zoom step, not the scale, in percent; "100.00%"
    // is the fit zoom, whatever scale that is.
    std::u16string ZoomSliderText() const;
    // The paper follows the thumb's place in its track; repaints.
    void ApplyHorizontalThumb();
    void ApplyVerticalThumb();
    // Moves the thumb by pixels (negative: left or up), kept in its track.
    void ScrollHorizontally(int pixels);
    void ScrollVertically(int pixels);
    bool CanScrollHorizontally() const { return !scrollRects[kHThumb].IsEmpty(); }
    bool CanScrollVertically() const { return !scrollRects[kVThumb].IsEmpty(); }
    // The whole sheet at printer resolution, without selection marks, as PNG.
    bool RenderToPng(std::vector<uint8_t>& out) const;

    // ---- mouse and keyboard (CanvasInput.cpp) ----
    bool OnKeyDown(int key, int shiftState) override;
    void OnMouseDown(POINT* point) override;
    void OnMouseMove(POINT* point) override;
    void OnMouseUp(POINT* point) override;
    void OnDoubleClick(POINT* point) override;
    bool OnMouseWheel(int flags, int delta, POINT* point) override;

    // ---- what the designer's dialogs and clipboard provide (UICanvas) ----
    virtual bool Copy() = 0;
    virtual bool Paste() = 0;
    virtual bool CanPaste() = 0;
    // Creation through the wizards: true when the label changed. The point is
    // in label units.
    virtual bool NewRfid() = 0;
    virtual bool NewTable(POINT at) = 0;
    virtual bool NewText(bool multiLine, POINT at) = 0;
    virtual bool NewImage(POINT at) = 0;
    virtual bool NewBarcode(POINT at) = 0;
    virtual bool NewBarcode2D(POINT at) = 0;
    virtual bool NewWordArt(POINT at) = 0;
    virtual bool NewDataGrid(POINT at) = 0;
    virtual bool EditPaper() = 0;
    virtual bool EditLine(DElement* element) = 0;
    virtual bool EditBox(DElement* element) = 0;
    virtual bool EditEllipse(DElement* element) = 0;
    virtual bool EditDiamond(DElement* element) = 0;
    virtual bool EditTable(DElement* element) = 0;
    virtual bool EditMultilineText(DElement* element) = 0;
    virtual bool EditSinglelineText(DElement* element) = 0;
    virtual bool EditImage(DElement* element) = 0;
    virtual bool EditBarcode(DElement* element) = 0;
    virtual bool EditBarcode2D(DElement* element) = 0;
    virtual bool EditIcon(DElement* element) = 0;
    virtual bool EditWordArt(DElement* element) = 0;
    virtual bool EditDataGrid(DElement* element) = 0;
    // The mouse cursor for a handle kind (-1: the standard arrow).
    virtual void SetToolCursor(int kind) = 0;

protected:
    // Repaints the canvas.
    void Repaint();
    // Lays the root out with invalidation suspended and repaints the host.
    void RelayoutRoot();
    void NotifyProperties();
    void NotifyDataSource();
    void NotifyStatus();
    // The paper's edges at the current zoom from the top-left corner.
    void ResetPaperEdges();
    // The last handle hit names no element once elements are replaced or gone.
    void ForgetHit();

private:
    // Takes the paper's layout and printer language (not its id, RFID or ids
    // given out) at the dpi given.
    void StorePaper(const DPaper& from, int dpi);
    // A change the canvas made itself (keys, toolbar commands): repaints,
    // snapshots the label and tells the properties listener, so the pane shows it.
    bool CommitChange(int kind);
    // Makes the snapshot at index the label (undo and redo).
    void RestoreHistory(int index);
    void PlacePaperAxis(float viewLength, float& low, float& high, const RECT& track, bool horizontal,
                        RECT& thumb);
    template <class Apply>
    bool ApplyTextFormat(Apply apply, bool fontChange);
    template <class Apply>
    bool ApplyColourFormat(Apply apply);
    bool ToggleTextState(int which);
    bool QueryTextState(int which) const;
    const DLabel* SingleSelectedText() const;
    // Input helpers (CanvasInput.cpp).
    POINT LocalPoint(const POINT* window) const;
    bool InView(const POINT& local) const;
    POINT LabelPointOf(const POINT& local) const;
    bool ArrowKey(int key);
    bool StraightenLines(bool horizontal);
    void StartCreationTool(const POINT& at);
    void FinishShape();
    void SelectInBand(bool textsOnly);
    void MoveThumbBy(bool horizontal, int pixels);
    // Painting helpers (CanvasPaint.cpp).
    float PaintRuler(CDC* dc, const POINT& origin, bool horizontal);
    void DrawElements(Gdiplus::Graphics& g, float scale, const RECT& visible);
    // Draws the element from its cached picture, made anew when the element's
    // drawing key or the scale changed. False for kinds that are not cached.
    bool DrawCached(Gdiplus::Graphics& g, const DElement& e, float scale);

    // Pictures of the costly elements (codes, texts, word art) at the last
    // scale, so that a repaint (a drag above all) re-renders only what
    // changed. Entries not drawn in a frame are dropped after it.
    struct DrawCacheEntry {
        std::string key;
        std::unique_ptr<Gdiplus::Bitmap> picture;
        int left = 0;  // paper pixels
        int top = 0;
        float scale = 0;  // the scale the picture was made at
        bool used = false;
    };
    std::map<const DElement*, DrawCacheEntry> drawCache_;
    // While elements are drawn: after this time pictures of an old scale are
    // shown stretched rather than made anew; pending when one was.
    std::optional<std::chrono::steady_clock::time_point> rescaleDeadline_;
    bool rescalePending_ = false;
    void DrawSelectionFeedback(Gdiplus::Graphics& g, float scale);
    void DrawToolPreview(Gdiplus::Graphics& g, float scale);
};

}  // namespace tarnok

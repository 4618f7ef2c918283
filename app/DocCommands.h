#pragma once
// The label document's command map: which command id does what to the design
// canvas, and when the frame shows each item enabled, checked or marked. The
// rules read only the selection counts, the canvas's state and the frame's
// format controls, so they run headless; the frame routes its menu, toolbar
// and context-menu ids of the active label through RunDocCommand and asks
// UpdateDocCommand before it shows them.

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"
#include "ui/CanvasTypes.h"

namespace tarnok {
class UIBaseCanvas;
}

namespace cmd {
// File and printing.
inline constexpr int kFileNew = 32799, kFileOpen = 57601, kFileClose = 57602, kFileSaveTab = 57603;
inline constexpr int kSave = 32800, kSaveAs = 32935, kPrint = 32802, kSamplePrint = 32803;
inline constexpr int kQuickInputMenu = 32946, kQuickInput = 32817, kUpload = 32958, kOpenCloud = 32959;
inline constexpr int kExit = 57665, kAbout = 57664, kSettings = 32813, kRefresh = 32906;
// Edit.
inline constexpr int kUndo = 32807, kRedo = 32808, kCut = 32815, kCopy = 32816, kPaste = 33847;
inline constexpr int kDelete = 32814, kSelectAll = 32818, kSendToBack = 32907, kBringToFront = 32908;
inline constexpr int kEditProperties = 32956;
// View.
inline constexpr int kRulers = 32805, kGrid = 32806, kZoomIn = 32809, kZoomOut = 32810, kZoomActual = 32811;
inline constexpr int kFormatPainter = 32812;
// Tools.
inline constexpr int kToolSelect = 32830, kToolLine = 32831, kToolBox = 32832, kToolEllipse = 32833;
inline constexpr int kToolDiamond = 32834, kToolTable = 32835, kToolText = 32837, kToolImage = 32838;
inline constexpr int kToolBarcode = 32839, kToolBarcode2D = 32840, kToolWordArt = 32841;
inline constexpr int kTableObject = 32842, kToolRfid = 32843;
inline constexpr int kSingleLineText = 32914, kMultiLineText = 32915, kStaticTable = 32916,
                     kDynamicTable = 32917;
// Text and line format.
inline constexpr int kFontName = 32850, kFontSize = 32851, kBold = 32852, kItalic = 32853, kUnderline = 32854;
inline constexpr int kInverse = 32855, kTextColor = 32856, kBackColor = 32857;
inline constexpr int kAlignLeft = 32859, kAlignHCenter = 32860, kAlignRight = 32861;
inline constexpr int kAlignTop = 32862, kAlignVCenter = 32863, kAlignBottom = 32864;
inline constexpr int kLineColor = 32867, kFillColor = 32868, kPenWidth = 32869, kPenStyle = 32870;
// Arrange.
inline constexpr int kAlignTops = 32820, kAlignMiddles = 32821, kAlignBottoms = 32822, kAlignLefts = 32823;
inline constexpr int kAlignCentres = 32824, kAlignRights = 32825, kSameWidth = 32826, kSameHeight = 32827;
inline constexpr int kSpaceAcross = 32828, kSpaceDown = 32829, kCentreInPaperH = 32880,
                     kCentreInPaperV = 32881;
inline constexpr int kRotateLeft1 = 32891, kRotateRight1 = 32892, kRotateLeft90 = 32893,
                     kRotateRight90 = 32894;
// Frame: tabs and program dialogs.
inline constexpr int kCloseAllTabs = 32910, kCloseOtherTabs = 32911, kCloseLeftTabs = 32912;
inline constexpr int kCloseRightTabs = 32913, kCloseWindow = 57648;
inline constexpr int kPrintLog = 32929, kDataSources = 32930, kDataSets = 32931;
inline constexpr int kVideoTutorials = 32941, kHelpManual = 32942, kAddinManager = 32944;
}  // namespace cmd

// What the commands do to a label and read of it: the design canvas's
// operations (CanvasCommands forwards to a real canvas; tests record).
class CommandCanvas {
public:
    virtual ~CommandCanvas() = default;
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    virtual bool Cut() = 0;
    virtual bool Copy() = 0;
    virtual bool Paste() = 0;
    virtual bool CanPaste() = 0;
    virtual bool DeleteSelection() = 0;
    virtual bool SelectAll() = 0;
    virtual bool SendToBack() = 0;
    virtual bool BringToFront() = 0;
    virtual bool EditFirstSelected() = 0;
    virtual bool NewRfid() = 0;

    virtual bool RulersVisible() const = 0;
    virtual void SetRulersVisible(bool on) = 0;
    virtual bool GridVisible() const = 0;
    virtual void SetGridVisible(bool on) = 0;
    virtual bool FormatPainterOn() const = 0;
    virtual bool SetFormatPainter(bool on) = 0;
    virtual int ZoomIndex() const = 0;
    // Clamps to the canvas's index range; a change zooms.
    virtual void SetZoomIndex(int index) = 0;
    virtual int Tool() const = 0;
    // The tool with sub-mode 0; the canvas repaints.
    virtual void SetTool(int tool) = 0;

    virtual bool SetFontFace(const std::u16string& face) = 0;
    virtual bool SetFontSize(int size) = 0;
    virtual bool ToggleBold() = 0;
    virtual bool ToggleItalic() = 0;
    virtual bool ToggleUnderline() = 0;
    virtual bool ToggleInverse() = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
    virtual bool IsUnderline() const = 0;
    virtual bool IsInverse() const = 0;
    virtual bool SetFontColour(win::COLORREF c) = 0;
    virtual bool SetTextBackColour(win::COLORREF c) = 0;
    virtual bool SetTextHAlign(int a) = 0;
    virtual bool SetTextVAlign(int a) = 0;
    virtual int GetTextHAlign() const = 0;
    virtual int GetTextVAlign() const = 0;
    virtual bool SetLineColour(win::COLORREF c) = 0;
    virtual bool SetFillColour(win::COLORREF c) = 0;
    virtual bool SetLineWidth(int units) = 0;
    virtual bool SetLineStyle(int style) = 0;

    virtual bool AlignSelection(int mode) = 0;
    virtual bool CentreHorizontally() = 0;
    virtual bool CentreVertically() = 0;
    virtual bool MakeSameWidth() = 0;
    virtual bool MakeSameHeight() = 0;
    virtual bool SpaceEvenlyHorizontally() = 0;
    virtual bool SpaceEvenlyVertically() = 0;
    virtual bool RotateSelection(int degrees) = 0;

    virtual bool HasNoDataBinding() const = 0;
};

// The real canvas behind CommandCanvas.
class CanvasCommands : public CommandCanvas {
public:
    explicit CanvasCommands(tarnok::UIBaseCanvas& canvas) : c_(canvas) {}
    bool Undo() override;
    bool Redo() override;
    bool Cut() override;
    bool Copy() override;
    bool Paste() override;
    bool CanPaste() override;
    bool DeleteSelection() override;
    bool SelectAll() override;
    bool SendToBack() override;
    bool BringToFront() override;
    bool EditFirstSelected() override;
    bool NewRfid() override;
    bool RulersVisible() const override;
    void SetRulersVisible(bool on) override;
    bool GridVisible() const override;
    void SetGridVisible(bool on) override;
    bool FormatPainterOn() const override;
    bool SetFormatPainter(bool on) override;
    int ZoomIndex() const override;
    void SetZoomIndex(int index) override;
    int Tool() const override;
    void SetTool(int tool) override;
    bool SetFontFace(const std::u16string& face) override;
    bool SetFontSize(int size) override;
    bool ToggleBold() override;
    bool ToggleItalic() override;
    bool ToggleUnderline() override;
    bool ToggleInverse() override;
    bool IsBold() const override;
    bool IsItalic() const override;
    bool IsUnderline() const override;
    bool IsInverse() const override;
    bool SetFontColour(win::COLORREF c) override;
    bool SetTextBackColour(win::COLORREF c) override;
    bool SetTextHAlign(int a) override;
    bool SetTextVAlign(int a) override;
    int GetTextHAlign() const override;
    int GetTextVAlign() const override;
    bool SetLineColour(win::COLORREF c) override;
    bool SetFillColour(win::COLORREF c) override;
    bool SetLineWidth(int units) override;
    bool SetLineStyle(int style) override;
    bool AlignSelection(int mode) override;
    bool CentreHorizontally() override;
    bool CentreVertically() override;
    bool MakeSameWidth() override;
    bool MakeSameHeight() override;
    bool SpaceEvenlyHorizontally() override;
    bool SpaceEvenlyVertically() override;
    bool RotateSelection(int degrees) override;
    bool HasNoDataBinding() const override;

private:
    tarnok::UIBaseCanvas& c_;
};

// The main frame's format controls that the commands read. Every answer is
// "no control" by default (no frame, or a frame without that control).
class FormatControls {
public:
    virtual ~FormatControls() = default;
    virtual bool GetSelectedFontName(std::u16string& name) { return false; }
    // The size box's text as typed (false: no box).
    virtual bool GetFontSizeText(std::u16string& text) { return false; }
    virtual bool GetTextColor(win::COLORREF& c) { return false; }
    virtual bool GetBackColor(win::COLORREF& c) { return false; }
    virtual bool GetLineColor(win::COLORREF& c) { return false; }
    virtual bool GetFillColor(win::COLORREF& c) { return false; }
    // The selected index of the pen boxes; -1 for none.
    virtual int PenWidthSelection() { return -1; }
    virtual int PenStyleSelection() { return -1; }
};

// A font-size text as a size in points: at least one digit after an optional
// "+", nothing else, and above 0 ("10.5", "abc", "+" and "0" are refused).
bool ParseFontSize(const std::u16string& text, int& points);

// How the frame shows one command item.
struct CommandState {
    bool enabled = true;
    bool checked = false;  // check or radio mark
    bool handled = false;  // false: the document does not rule this id
};

// Runs a document command on the canvas. True when the id is the document's.
// changed is set when the canvas reported a change (the views repaint).
bool RunDocCommand(int id, CommandCanvas& canvas, FormatControls* controls, bool* changed = nullptr);

// The enable/check rule of a document command.
CommandState UpdateDocCommand(int id, const tarnok::SelectionCounts& counts, CommandCanvas& canvas);

// The tool code a tool command sets; -1 for other ids.
int ToolOfCommand(int id);

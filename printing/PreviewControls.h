#pragma once
// Pieces of the print dialog's screen and commands that every host of the page
// list shares (the desktop print dialog and the spreadsheet add-in's print
// kernel): the toolkit controls of the left column, the option panel with its
// settings, the options of a run read from it, the record forms opened on the
// pages, and how the page list follows a print run.

#include <string>
#include <vector>

#include "printing/PrintHost.h"
#include "printing/PrintRun.h"
#include "ui/UIImage.h"
#include "ui/UIListeners.h"

namespace tarnok {

class CIniFile;

// Status and label texts of the print screen.
inline constexpr const char16_t* kStatusLogin = u"请登录";
inline constexpr const char16_t* kTotalUnknown = u"总计：未知";
inline constexpr const char16_t* kLabelLoadFailed = u"载入标签文件失败！";
inline constexpr const char16_t* kLabelLoaded = u"载入标签文件成功！";

class UIBaseManager;
class UIControl;
class UILabel;
class UINumericUpDown;
class UIBasePrint;
class PrintDialogFactory;

namespace preview {

UIControl* Panel(UIControl* parent, UIBaseManager* m, int w, int h, int dock, COLORREF bg);
UILabel* Label(UIControl* parent, UIBaseManager* m, const char16_t* text, int x, int y, int w, int h,
               int fontHeight, COLORREF colour);
UIImageButton* Button(UIControl* parent, UIBaseManager* m, OnClickListener* listener, int id, int x, int y,
                      int w, int h, WORD normal, WORD pressed, WORD disabled = 0);
// The first control of that id in the tree (depth first), or null.
UIControl* FindControl(UIControl* root, int id);

// The option panel: target, interval, copies, serial copies and the three options.
struct OptionControls {
    UILabel* target = nullptr;
    UIImageButton* chooseTarget = nullptr;  // command 1200
    UINumericUpDown* interval = nullptr;
    UINumericUpDown* copies = nullptr;
    UINumericUpDown* serialCopies = nullptr;
    UICheckBox* defaultValues = nullptr;
    UICheckBox* autoClose = nullptr;
    UICheckBox* uniqueKey = nullptr;  // shown with keyOption only for a label with key fields
    UILabel* keyOption = nullptr;
};

// Builds the panel (docked to fill parent); the spins report to values, the default-value box to
// checks, the target button to clicks.
OptionControls BuildOptionPanel(UIControl* parent, UIBaseManager* m, OnClickListener* clicks,
                                OnValueChangedListener* values, OnCheckChangedListener* checks);
// PrintPort, PrintInterval, AutoClose, PrintDefaultValue and UniqueKey of DEFAULT into the controls
// (the page list takes the default-value flag).
void ReadOptionSettings(const CIniFile& ini, const OptionControls& c, UIBasePrint* pageList);
// The options of a run as the controls show them.
PrintRunOptions RunOptionsOf(const OptionControls& c);

// A button of the print screen's top panel: its command, place and pictures.
struct ScreenButton {
    int id = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    WORD normal = 0;
    WORD pressed = 0;
};

// What the hosts of the print screen lay out in their own way.
struct PrintScreenSpec {
    int editAllId = 0;
    int printId = 0;
    int closeId = 0;
    // The host's data buttons, hidden until a loaded label asks for them; made in this order
    // before the edit-all button, whose place one of them may share.
    std::vector<ScreenButton> dataButtons;
    int totalHeight = 0;
    int statusWidth = 0;
    int statusHeight = 0;
    bool targetChooser = false;  // the option panel's target button is shown
};

// The controls of the print screen (owned by the tree).
struct PrintScreen {
    UIBasePrint* pageList = nullptr;
    UILabel* total = nullptr;
    UILabel* status = nullptr;
    std::vector<UIImageButton*> dataButtons;  // in the order the dialog passes them
    UIImageButton* editAll = nullptr;         // hidden
    UIImageButton* print = nullptr;           // disabled
    UIImageButton* close = nullptr;
    OptionControls options;
};

// Builds the print screen in root: the left column (title, total, buttons, status line and the
// option panel) and the page list filling the rest. The page list's pages report to host and its
// double clicks to pages; the buttons report to clicks, the option panel's controls as
// BuildOptionPanel's.
PrintScreen BuildPrintScreen(UIControl* root, UIBaseManager* m, const PrintScreenSpec& spec, PrintHost* host,
                             OnDataItemDbClickListener* pages, OnClickListener* clicks,
                             OnValueChangedListener* values, OnCheckChangedListener* checks);

// The record forms: a double click on page index (one record's form for a single-label paper, the
// list form of the sheet's records otherwise), and every record of every page. True when values
// were written back (the list then repaints).
bool EditPageRecords(UIBasePrint* pageList, PrintDialogFactory* factory, void* parent, int index);
bool EditAllRecords(UIBasePrint* pageList, PrintDialogFactory* factory, void* parent);

// The print run's host as far as the page list goes. A page's status change drops only that page's
// tile picture (forgetting every picture would draw the visible tiles anew after each page), and
// before the window repaints during a run the list scrolls to the page being sent.
class PageListHost : public PrintHost {
public:
    void ItemsChanged() override;
    void ItemStatusChanged(int index) override;
    void PrintingPage(int index) override { runPage_ = index; }
    // During a run, before the window repaints: the page list shows the page being printed.
    void ShowRunProgress();

protected:
    void SetPageList(UIBasePrint* list) { list_ = list; }
    // Before and after a run: no page is being sent.
    void ClearRunPage() { runPage_ = -1; }

private:
    UIBasePrint* list_ = nullptr;
    int runPage_ = -1;
};

}  // namespace preview
}  // namespace tarnok

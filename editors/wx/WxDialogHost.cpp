/*
 * Builds a modal wxDialog from an EditorDialog's DialogLayout and acts as the host that the dialog
 * calls back into. The constructor lays out a header, one vertical sizer per layout column, titled
 * or plain groups of control rows, tab pages, spin buttons and the OK and Cancel buttons. It then
 * attaches the dialog and runs its OnInit while building_ is still set. Every control is kept in
 * controls_ under its id. The getters and setters find a control there and pick their behaviour by
 * its wx type. User events are passed on to the dialog's OnCommand, OnTextChanged or OnSpinDelta,
 * except while building_ or quiet_ marks the change as the host's own. Native supplies the
 * message, colour, font and file dialogs, and InstallWxModalRunner makes every editor dialog run
 * through this host.
 */
#include "editors/wx/WxDialogHost.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"
#include "editors/PenStyleComboBox.h"
#include "editors/wx/WxFontAdapter.h"
#include "platform/dialogs/WxBalloonTip.h"
#include "platform/dialogs/WxDialogService.h"
#include "platform/framework/WxImage.h"
#include "platform/gdiplus/GdiPlus.h"

namespace editors {

namespace {

using tarnok::framework::ToWxImage;

// Converts the editors' UTF-16 strings to wxString by way of UTF-8; Wide on the next line does the
// reverse, so a round trip keeps every character.
wxString Wx(const std::u16string& s) { return wxString::FromUTF8(tarnok::WideStringToUtf8(s)); }
std::u16string Wide(const wxString& s) { return tarnok::Utf8StringToWide(std::string(s.utf8_str())); }

// Builds a wxColour from a COLORREF's red, green and blue parts; FromWx packs the three parts back
// the other way, with no alpha.
wxColour WxColour(win::COLORREF c) {
    return wxColour(win::GetRValue(c), win::GetGValue(c), win::GetBValue(c));
}
win::COLORREF FromWx(const wxColour& c) { return win::RGB(c.Red(), c.Green(), c.Blue()); }

// The white band at the top: bold title at (20, 10), description at (40, 30),
// both 14-pixel Arial; or the banner picture where a dialog has one.
class HeaderPanel : public wxPanel {
public:
    // The banner is loaded only for a Banner header that names a resource. A failed load leaves
    // banner_ not OK, so the title and description are painted instead. The minimum size is the
    // banner's own size, or 59 pixels high with free width.
    HeaderPanel(wxWindow* parent, const DialogLayout& layout) : wxPanel(parent, wxID_ANY) {
        title_ = Wx(layout.headerTitle);
        description_ = Wx(layout.headerDescription);
        if (layout.header == HeaderKind::Banner && layout.bannerResource) {
            std::unique_ptr<Gdiplus::Bitmap> b(tarnok::LoadPngResource(layout.bannerResource));
            if (b && b->GetLastStatus() == Gdiplus::Ok) banner_ = wxBitmap(ToWxImage(*b));
        }
        // Paint clears the whole area itself, so the system is told not to erase the background
        // first; this is the style the auto-buffered paint DC expects.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(banner_.IsOk() ? banner_.GetSize() : wxSize(-1, 59));
        // Redraws on every resize because the stretched banner edge depends on the current width;
        // Skip lets the default size handling go on.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            Refresh(false);
            e.Skip();
        });
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }

private:
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (banner_.IsOk()) {
            dc.DrawBitmap(banner_, 0, 0);
            // A dialog wider than its banner: the banner's last column runs on
            // to the right edge, so the bands reach across the whole header.
            const int rest = GetClientSize().x - banner_.GetWidth();
            if (rest > 0) {
                // The stretched edge is cached and rebuilt only when the spare width changes. For
                // example, a 400-pixel banner in a 500-pixel header gives rest = 100: column 399
                // is scaled to 100 by the banner's height and drawn at x = 400.
                if (!bannerEdge_.IsOk() || bannerEdge_.GetWidth() != rest) {
                    wxImage edge = banner_.ConvertToImage().GetSubImage(
                        wxRect(banner_.GetWidth() - 1, 0, 1, banner_.GetHeight()));
                    bannerEdge_ = wxBitmap(edge.Scale(rest, banner_.GetHeight()));
                }
                dc.DrawBitmap(bannerEdge_, banner_.GetWidth(), 0);
            }
            return;
        }
        // Without a banner, the title and description are drawn in the same 14-pixel Arial; only
        // the weight changes between them.
        wxFont font(wxFontInfo().FaceName("Arial").Bold());
        font.SetPixelSize(wxSize(0, 14));
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(title_, 20, 10);
        font.SetWeight(wxFONTWEIGHT_NORMAL);
        dc.SetFont(font);
        dc.DrawText(description_, 40, 30);
    }
    wxString title_, description_;
    wxBitmap banner_;
    wxBitmap bannerEdge_;
};

// The five line styles, each drawn as two horizontal lines of its pen.
class PenStyleCombo : public wxOwnerDrawnComboBox {
public:
    // Read-only, so the user can only pick one of the drawn styles; the box is 30 pixels wider
    // than an item.
    PenStyleCombo(wxWindow* parent, int id)
        : wxOwnerDrawnComboBox(parent, id, wxEmptyString, wxDefaultPosition,
                               wxSize(CPenStyleComboBox::kItemWidth + 30, -1), 0, nullptr, wxCB_READONLY) {}

    // item is negative when there is nothing to draw, for example an empty selection in the closed
    // box. A selected item first gets the selection colour filled across its whole rect.
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
        if (item < 0) return;
        bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
        if (selected) {
            dc.SetBrush(wxBrush(WxColour(CPenStyleComboBox::kSelectedColour)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(rect);
        }
        wxPen pen(*wxBLACK, 1, wxPENSTYLE_SOLID);
        static const wxDash dashDotDot[] = {6, 3, 1, 3, 1, 3};
        // Cap maps the item index to a line style. Case 0 and any other value keep the solid pen.
        // Case 4 uses a user dash of 6 on, 3 off, 1 on, 3 off, 1 on, 3 off.
        switch (CPenStyleComboBox::Cap(item)) {
            case 1:
                pen.SetStyle(wxPENSTYLE_LONG_DASH);
                break;
            case 2:
                pen.SetStyle(wxPENSTYLE_DOT);
                break;
            case 3:
                pen.SetStyle(wxPENSTYLE_DOT_DASH);
                break;
            case 4:
                pen.SetDashes(6, dashDotDot);
                pen.SetStyle(wxPENSTYLE_USER_DASH);
                break;
            default:
                break;
        }
        dc.SetPen(pen);
        // The two lines sit on the middle rows. For example, a rect from top 10 to bottom 25 gives
        // y = (10 + 25 + 1) / 2 = 18, so the pen is drawn on rows 18 and 19.
        int y = (rect.GetTop() + rect.GetBottom() + 1) / 2;
        dc.DrawLine(rect.GetLeft() + 2, y, rect.GetRight() - 1, y);
        dc.DrawLine(rect.GetLeft() + 2, y + 1, rect.GetRight() - 1, y + 1);
    }
    wxCoord OnMeasureItem(size_t) const override { return CPenStyleComboBox::kItemHeight; }
    wxCoord OnMeasureItemWidth(size_t) const override { return CPenStyleComboBox::kItemWidth; }
};

// A colour button: a swatch of the colour; its menu offers the automatic
// entry (when it has one), a few standard colours and "其他...".
class ColourButton : public wxButton {
public:
    // The colour starts as colour_'s initial value and is shown at once. The dialog sets the real
    // colour later through WxDialogHost::SetColour. A click only opens the menu; no OnCommand is
    // sent to the dialog.
    ColourButton(WxDialogHost* host, wxWindow* parent, const ControlSpec& spec)
        : wxButton(parent, spec.id, wxEmptyString, wxDefaultPosition, wxSize(90, -1)),
          host_(host),
          spec_(spec) {
        // A bitmap is set from the start so that the button is a picture button before ShowColour
        // replaces the swatch.
        SetBitmap(wxBitmap(60, 16));
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowMenu(); });
        ShowColour(colour_);
    }
    // Stores the colour and redraws the 60x16 swatch. For no colour, the swatch is white with the
    // automatic label, or "-" when there is none, centred on it. For example, text measuring 30x12
    // is drawn at (15, 2).
    void ShowColour(win::COLORREF c) {
        colour_ = c;
        // Always a picture (GTK buttons cannot switch between picture and
        // text): the swatch, or the automatic entry's name for no colour.
        wxBitmap swatch(60, 16);
        {
            wxMemoryDC dc(swatch);
            bool none = win::IsNoColor(c);
            dc.SetBrush(wxBrush(none ? *wxWHITE : WxColour(c)));
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawRectangle(0, 0, 60, 16);
            if (none) {
                dc.SetTextForeground(*wxBLACK);
                dc.SetFont(wxFont(wxFontInfo(9)));
                wxString text = spec_.autoLabel.empty() ? wxString("-") : Wx(spec_.autoLabel);
                wxSize t = dc.GetTextExtent(text);
                dc.DrawText(text, (60 - t.x) / 2, (16 - t.y) / 2);
            }
        }
        SetBitmap(swatch);
    }
    win::COLORREF Colour() const { return colour_; }

private:
    // Menu ids: 1 is the automatic entry, 2 is the colour dialog, and 10 onwards is the palette,
    // so 10 to 21 for its twelve entries. A dismissed menu returns an id that matches none of the
    // branches, so the colour stays as it was.
    void ShowMenu() {
        static const win::COLORREF kPalette[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x0000FF, 0x00FFFF,
                                                 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000080, 0x008000};
        wxMenu menu;
        enum { kAuto = 1, kOther = 2, kFirst = 10 };
        if (!spec_.autoLabel.empty()) menu.Append(kAuto, Wx(spec_.autoLabel));
        for (size_t i = 0; i < std::size(kPalette); ++i) {
            // Each palette entry shows its swatch picture with a blank label.
            wxMenuItem* item = new wxMenuItem(&menu, kFirst + static_cast<int>(i), " ");
            wxBitmap swatch(24, 12);
            {
                wxMemoryDC dc(swatch);
                dc.SetBrush(wxBrush(WxColour(kPalette[i])));
                dc.DrawRectangle(0, 0, 24, 12);
            }
            item->SetBitmap(swatch);
            menu.Append(item);
        }
        menu.AppendSeparator();
        menu.Append(kOther, wxString::FromUTF8("其他..."));
        // The menu opens just below the button, at y equal to the button's height.
        int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(0, GetSize().y));
        if (chosen == kAuto) {
            // The automatic entry shows the spec's autoColour, which may be the no-colour value
            // that draws the label.
            ShowColour(spec_.autoColour);
        } else if (chosen == kOther) {
            // The colour dialog starts from the current colour; if it is cancelled, ShowColour is
            // not called and nothing changes.
            win::COLORREF c = colour_;
            if (host_->ChooseColour(c)) ShowColour(c);
        } else if (chosen >= kFirst && chosen < kFirst + static_cast<int>(std::size(kPalette))) {
            ShowColour(kPalette[chosen - kFirst]);
        }
    }
    WxDialogHost* host_;
    ControlSpec spec_;
    win::COLORREF colour_ = 0;
};

// The area where a dialog's own picture is drawn: stretched over it (a
// chosen image), or whole and centred, only ever scaled down (a preview).
class PicturePanel : public wxPanel {
public:
    // An id of 0 becomes wxID_ANY. The picture is asked from the dialog on every paint, so
    // RepaintControl is enough to show a new one.
    PicturePanel(wxWindow* parent, EditorDialog& dialog, const ControlSpec& spec, wxSize size)
        : wxPanel(parent, spec.id ? spec.id : wxID_ANY),
          dialog_(dialog),
          id_(spec.id),
          keepAspect_(spec.keepAspect) {
        SetMinSize(size);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.Clear();
            const Gdiplus::Bitmap* b = dialog_.PictureOf(id_);
            if (!b) return;
            wxImage image = ToWxImage(*b);
            if (!image.IsOk()) return;
            wxSize s = GetClientSize();
            // Without keepAspect, the picture is stretched to the panel's client size even if that
            // distorts it.
            if (!keepAspect_) {
                dc.DrawBitmap(wxBitmap(image.Scale(s.x, s.y)), 0, 0);
                return;
            }
            // k is the largest scale that fits and never above 1. For example, a 200x100 image in
            // a 100x100 panel gives k = 0.5, so it is drawn at 100x50 at (0, 25); a 50x40 image
            // keeps k = 1 and is drawn at its natural size, centred.
            double k = std::min({1.0, s.x / static_cast<double>(image.GetWidth()),
                                 s.y / static_cast<double>(image.GetHeight())});
            // std::max keeps each side at least one pixel when a very thin image is scaled down.
            if (k < 1.0)
                image =
                    image.Scale(std::max(1, static_cast<int>(image.GetWidth() * k)),
                                std::max(1, static_cast<int>(image.GetHeight() * k)), wxIMAGE_QUALITY_HIGH);
            dc.DrawBitmap(wxBitmap(image), (s.x - image.GetWidth()) / 2, (s.y - image.GetHeight()) / 2);
        });
    }

private:
    EditorDialog& dialog_;
    int id_;
    bool keepAspect_;
};

// The face names of the installed families, read once.
const wxArrayString& FontFaces() {
    // A function-local static, so the installed faces are enumerated and sorted only on the first
    // call and shared by every font combo after that.
    static wxArrayString faces = [] {
        wxArrayString f = wxFontEnumerator::GetFacenames();
        f.Sort();
        return f;
    }();
    return faces;
}

// Uses the vertical pixels per inch, or 96 when the display reports none.
int DisplayDpi() {
    wxSize ppi = wxGetDisplayPPI();
    return ppi.y > 0 ? ppi.y : 96;
}

}  // namespace

// ---- services ----

WxDialogServices WxDialogServices::Native() {
    // Each service is a lambda that takes the dialog asking as its parent window.
    WxDialogServices s;
    // The program's own message box, over the dialog that asks.
    s.messageBox = [](wxWindow* parent, const std::u16string& text, MessageButtons buttons) {
        tarnok::WxDialogService service(parent);
        return MessageBoxThrough(service, text, buttons);
    };
    // No colour starts the dialog at white. SetChooseFull opens the dialog with its custom colour
    // part shown. On cancel it returns false and leaves colour untouched.
    s.chooseColour = [](wxWindow* parent, win::COLORREF& colour) {
        wxColourData data;
        data.SetColour(WxColour(win::IsNoColor(colour) ? 0xFFFFFF : colour));
        data.SetChooseFull(true);
        wxColourDialog dlg(parent, &data);
        if (dlg.ShowModal() != wxID_OK) return false;
        colour = FromWx(dlg.GetColourData().GetColour());
        return true;
    };
    // The font goes through LogFontToWx and WxToLogFont at the host's dpi, so the point size is
    // converted the same way in both directions. The previous font is passed along when converting
    // back.
    s.chooseFont = [](wxWindow* parent, win::LOGFONTW& font, int dpi) {
        wxFontData data;
        data.SetInitialFont(LogFontToWx(font, dpi));
        data.EnableEffects(true);
        wxFontDialog dlg(parent, data);
        if (dlg.ShowModal() != wxID_OK) return false;
        font = WxToLogFont(dlg.GetFontData().GetChosenFont(), dpi, font);
        return true;
    };
    // Trailing bars are stripped, for example "Pictures|*.png||" becomes "Pictures|*.png". The
    // default extension is added only when the file name after the last '/' has no dot, so
    // "/home/a/pic" with "png" becomes "/home/a/pic.png".
    s.openFile = [](wxWindow* parent, const OpenFileRequest& request, std::u16string& path) {
        // "text|patterns||" as the editors write it; wx wants no trailing bars.
        wxString filter = Wx(request.filter);
        while (filter.EndsWith("|")) filter.RemoveLast();
        wxFileDialog dlg(parent, wxString::FromUTF8(tarnok::kFileOpenTitle), wxEmptyString, wxEmptyString,
                         filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dlg.ShowModal() != wxID_OK) return false;
        wxString chosen = dlg.GetPath();
        if (!request.defaultExtension.empty() && !chosen.AfterLast('/').Contains("."))
            chosen += "." + Wx(request.defaultExtension);
        path = Wide(chosen);
        return true;
    };
    return s;
}

// ---- the dialog ----

WxDialogHost::WxDialogHost(EditorDialog& dialog, const WxDialogOptions& options)
    : wxDialog(options.parent, wxID_ANY, Wx(dialog.Layout().caption)),
      dialog_(dialog),
      options_(options),
      dpi_(options.screenDpi > 0 ? options.screenDpi : DisplayDpi()) {
    // Order matters here. Build creates the controls, and Attach lets the dialog's calls reach
    // them. OnInit then fills them while building_ is still true, so the text and selection events
    // it causes are not sent back to the dialog. Closing the window ends the dialog as Cancel.
    DialogLayout layout = dialog.Layout();
    Build(layout);
    dialog_.Attach(this);
    dialog_.OnInit();
    building_ = false;
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(IDCANCEL); });
}

// Detaches only while the dialog still points at this host, so a dialog that another host has
// since attached is left alone.
WxDialogHost::~WxDialogHost() {
    if (dialog_.GetHost() == this) dialog_.Detach();
}

// Collects groups into columns and tab pages and adds the OK and Cancel row. It ends with
// SetSizerAndFit, so the dialog takes the size its contents need.
void WxDialogHost::Build(const DialogLayout& layout) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (layout.header != HeaderKind::None) {
        auto* header = new HeaderPanel(this, layout);
        headerHeight_ = header->GetMinSize().y;
        top->Add(header, 0, wxEXPAND);
    }
    // One sizer per column up to the highest column used. For example, groups in columns 0 and 2
    // give three column sizers, and column 1 stays empty.
    int columns = 1;
    for (const GroupSpec& g : layout.groups) columns = std::max(columns, g.column + 1);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    std::vector<wxBoxSizer*> cols;
    for (int c = 0; c < columns; ++c) {
        cols.push_back(new wxBoxSizer(wxVERTICAL));
        body->Add(cols.back(), 0, wxALL, 6);
    }
    for (const GroupSpec& g : layout.groups) {
        wxSizer* box;
        wxWindow* parent = this;
        wxSizer* into = cols[g.column];
        // A group placed on a tab page is parented to that page's panel and added to its sizer.
        // The page must already exist in pages_, made by a Tabs control in an earlier group;
        // otherwise the group falls back to its column.
        if (g.tabsId) {
            auto page = pages_.find({g.tabsId, g.page});
            if (page != pages_.end()) std::tie(parent, into) = page->second;
        }
        // A titled group becomes a static box, and its controls are parented to the box itself.
        if (!g.title.empty()) {
            auto* sb = new wxStaticBoxSizer(wxVERTICAL, parent, Wx(g.title));
            parent = sb->GetStaticBox();
            box = sb;
        } else {
            box = new wxBoxSizer(wxVERTICAL);
        }
        wxWindow* groupParent = parent;
        for (const ControlRow& row : g.rows) {
            // Each row starts again from the group's parent window.
            parent = groupParent;
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            for (const ControlSpec& spec : row) {
                // Pictures skip MakeControl. Their size comes from the spec or else the layout's
                // default, and they are registered only when they have an id.
                if (spec.kind == ControlKind::Picture) {
                    wxSize size(spec.width ? spec.width : layout.pictureWidth,
                                spec.height ? spec.height : layout.pictureHeight);
                    auto* picture = new PicturePanel(parent, dialog_, spec, size);
                    if (spec.id) controls_[spec.id] = picture;
                    line->Add(picture, 0, wxALL, 3);
                    continue;
                }
                wxWindow* w = MakeControl(parent, spec);
                line->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
                // A spin button goes right after its control. Only an IntSpin gets the control as
                // buddy; any other spin only reports steps to the dialog.
                if (spec.spinId) {
                    auto* spin = new wxSpinButton(parent, spec.spinId, wxDefaultPosition, wxDefaultSize,
                                                  wxSP_VERTICAL | wxSP_ARROW_KEYS);
                    Spin s;
                    s.button = spin;
                    if (spec.kind == ControlKind::IntSpin) s.buddy = spec.id;
                    // A spin without buddy only reports deltas: its own position means nothing.
                    spin->SetRange(-1000000, 1000000);
                    spin->SetValue(0);
                    spin->Enable(!spec.disabled);
                    int spinId = spec.spinId;
                    spin->Bind(wxEVT_SPIN_UP, [this, spinId](wxSpinEvent& e) {
                        // The event is vetoed so the button's own position never moves; the host
                        // keeps the real position in Spin.
                        e.Veto();
                        OnSpin(spinId, 1);
                    });
                    spin->Bind(wxEVT_SPIN_DOWN, [this, spinId](wxSpinEvent& e) {
                        e.Veto();
                        OnSpin(spinId, -1);
                    });
                    spins_[spec.spinId] = s;
                    controls_[spec.spinId] = spin;
                    line->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 3);
                }
            }
            box->Add(line, 0, wxLEFT | wxRIGHT, 4);
        }
        into->Add(box, 0, wxEXPAND | wxBOTTOM, 6);
    }
    // Sizes each tab page to its contents once every group has been added to it.
    for (auto& [key, page] : pages_) page.first->GetSizer()->SetSizeHints(page.first);
    top->Add(body, 1, wxEXPAND);
    // A standard button sizer puts OK and Cancel in the platform's usual order.
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8("确定"));
    auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消"));
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    ok->SetDefault();
    // OK is the default button unless the layout names another button as default.
    if (auto* b = dynamic_cast<wxButton*>(Control(layout.defaultButton)); b && layout.defaultButton != IDOK)
        b->SetDefault();
    // OK and Cancel are registered so the dialog can address them by id like any other control.
    controls_[IDOK] = ok;
    controls_[IDCANCEL] = cancel;
    // OK goes through OnOkButton, so the dialog can refuse to close.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOkButton(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDCANCEL); });
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
}

// Makes one control for a spec and registers it under its id. A width or height of 0 or less means
// the default size. Every control kind except ColourButton forwards its event to the dialog with
// the spec's id.
wxWindow* WxDialogHost::MakeControl(wxWindow* parent, const ControlSpec& spec) {
    int id = spec.id ? spec.id : wxID_ANY;
    wxSize size(spec.width > 0 ? spec.width : -1, spec.height > 0 ? spec.height : -1);
    wxWindow* w = nullptr;
    switch (spec.kind) {
        case ControlKind::Label:
            w = new wxStaticText(parent, id, Wx(spec.text));
            break;
        case ControlKind::Edit:
        case ControlKind::DigitsEdit:
        case ControlKind::FloatEdit:
        case ControlKind::IntSpin: {
            // Edits without a width get 150 pixels, and the number boxes get 80.
            if (size.x < 0) size.x = spec.kind == ControlKind::Edit ? 150 : 80;
            auto* t =
                new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, size,
                               (spec.multiline ? wxTE_MULTILINE : 0) | (spec.readOnly ? wxTE_READONLY : 0));
            // DigitsEdit and IntSpin boxes take only digits, plus a minus sign where their spin
            // allows one; other edits ask the dialog for each character.
            BindText(t, spec.id, spec.kind == ControlKind::DigitsEdit || spec.kind == ControlKind::IntSpin);
            w = t;
            break;
        }
        case ControlKind::Check: {
            auto* c = new wxCheckBox(parent, id, Wx(spec.text));
            int cid = spec.id;
            c->Bind(wxEVT_CHECKBOX, [this, cid](wxCommandEvent&) { dialog_.OnCommand(cid); });
            w = c;
            break;
        }
        case ControlKind::Radio: {
            auto* r = new wxRadioButton(parent, id, Wx(spec.text), wxDefaultPosition, wxDefaultSize,
                                        spec.firstInGroup ? wxRB_GROUP : 0);
            int rid = spec.id;
            r->Bind(wxEVT_RADIOBUTTON, [this, rid](wxCommandEvent&) { dialog_.OnCommand(rid); });
            w = r;
            break;
        }
        case ControlKind::Button: {
            auto* b = new wxButton(parent, id, Wx(spec.text), wxDefaultPosition, size);
            int bid = spec.id;
            b->Bind(wxEVT_BUTTON, [this, bid](wxCommandEvent&) { dialog_.OnCommand(bid); });
            w = b;
            break;
        }
        case ControlKind::DropList: {
            auto* c = new wxChoice(parent, id, wxDefaultPosition, size);
            int cid = spec.id;
            c->Bind(wxEVT_CHOICE, [this, cid](wxCommandEvent&) { dialog_.OnCommand(cid); });
            w = c;
            break;
        }
        case ControlKind::PenStyle: {
            auto* c = new PenStyleCombo(parent, id);
            int cid = spec.id;
            c->Bind(wxEVT_COMBOBOX, [this, cid](wxCommandEvent&) { dialog_.OnCommand(cid); });
            w = c;
            break;
        }
        case ControlKind::ColourButton:
            // The button gets the host so its "其他..." entry can open the colour service.
            w = new ColourButton(this, parent, spec);
            break;
        // Report columns come from the spec as (title, width) pairs. Without a width, the list is
        // as wide as its columns plus 8; for example, columns of 100 and 60 give 168. It is 150
        // high unless the spec gives a height.
        case ControlKind::ListView: {
            auto* l = new wxListCtrl(parent, id, wxDefaultPosition,
                                     wxSize(size.x, spec.height > 0 ? spec.height : 150),
                                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
            int total = 0;
            for (size_t i = 0; i < spec.columns.size(); ++i) {
                l->InsertColumn(static_cast<long>(i), Wx(spec.columns[i].first), wxLIST_FORMAT_LEFT,
                                spec.columns[i].second);
                total += spec.columns[i].second;
            }
            if (size.x < 0) l->SetMinSize(wxSize(total + 8, spec.height > 0 ? spec.height : 150));
            int lid = spec.id;
            l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, lid](wxListEvent&) {
                if (!building_ && !quiet_) dialog_.OnCommand(lid);
            });
            w = l;
            break;
        }
        // The PNG strip is cut into pieces imageWidth wide. For example, a 160-pixel strip with
        // imageWidth 32 gives 5 images, and any remainder is ignored. imageMask marks the
        // transparent colour, and itemImages is kept for SetListItems to pick each item's image.
        case ControlKind::IconList: {
            auto* l = new wxListCtrl(parent, id, wxDefaultPosition,
                                     wxSize(size.x > 0 ? size.x : 520, spec.height > 0 ? spec.height : 240),
                                     wxLC_ICON | wxLC_SINGLE_SEL);
            std::unique_ptr<Gdiplus::Bitmap> b(tarnok::LoadPngResource(spec.imageResource));
            if (b && b->GetLastStatus() == Gdiplus::Ok && spec.imageWidth > 0) {
                wxImage strip = ToWxImage(*b);
                int count = strip.GetWidth() / spec.imageWidth;
                auto* images = new wxImageList(spec.imageWidth, strip.GetHeight(), true, count);
                wxColour mask = WxColour(spec.imageMask);
                for (int i = 0; i < count; ++i) {
                    wxImage one =
                        strip.GetSubImage(wxRect(i * spec.imageWidth, 0, spec.imageWidth, strip.GetHeight()));
                    images->Add(wxBitmap(one), mask);
                }
                l->AssignImageList(images, wxIMAGE_LIST_NORMAL);
            }
            iconImages_[spec.id] = spec.itemImages;
            int lid = spec.id;
            l->Bind(wxEVT_LIST_ITEM_SELECTED, [this, lid](wxListEvent&) {
                if (!building_ && !quiet_) dialog_.OnCommand(lid);
            });
            w = l;
            break;
        }
        // Each tab gets a panel with a vertical sizer, stored in pages_ under (tabs id, page
        // index) so Build can put later groups on it. Skip lets the notebook handle the page
        // change itself.
        case ControlKind::Tabs: {
            auto* book = new wxNotebook(parent, id, wxDefaultPosition, wxSize(size.x, -1));
            for (size_t i = 0; i < spec.items.size(); ++i) {
                auto* page = new wxPanel(book, wxID_ANY);
                auto* sizer = new wxBoxSizer(wxVERTICAL);
                page->SetSizer(sizer);
                book->AddPage(page, Wx(spec.items[i]));
                pages_[{spec.id, static_cast<int>(i)}] = {page, sizer};
            }
            int tid = spec.id;
            book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this, tid](wxBookCtrlEvent& e) {
                e.Skip();
                if (!building_ && !quiet_) dialog_.OnCommand(tid);
            });
            w = book;
            break;
        }
        // The root is hidden, so the items added under it show as a flat list.
        case ControlKind::Tree: {
            auto* t =
                new wxTreeCtrl(parent, id, wxDefaultPosition,
                               wxSize(spec.width > 0 ? spec.width : 150, spec.height > 0 ? spec.height : 200),
                               wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_NO_LINES | wxTR_FULL_ROW_HIGHLIGHT);
            t->AddRoot(wxEmptyString);
            int tid = spec.id;
            t->Bind(wxEVT_TREE_SEL_CHANGED, [this, tid](wxTreeEvent&) {
                if (!building_ && !quiet_) dialog_.OnCommand(tid);
            });
            w = t;
            break;
        }
        // An editable combo, so a face name can be typed or picked from the sorted installed
        // faces.
        case ControlKind::FontCombo: {
            auto* c =
                new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition,
                               wxSize(spec.width > 0 ? spec.width : 160, -1), FontFaces(), wxCB_DROPDOWN);
            int cid = spec.id;
            c->Bind(wxEVT_COMBOBOX, [this, cid](wxCommandEvent&) { dialog_.OnCommand(cid); });
            w = c;
            break;
        }
        case ControlKind::Picture:
            break;
    }
    if (spec.disabled) w->Enable(false);
    if (spec.id) controls_[spec.id] = w;
    return w;
}

// Filters typed characters before they reach the box. Keys with no character, and any Ctrl or Alt
// chord, pass unchecked. A refused character is swallowed by not calling Skip.
void WxDialogHost::BindText(wxTextCtrl* text, int id, bool digitsOnly) {
    text->Bind(wxEVT_CHAR, [this, text, id, digitsOnly](wxKeyEvent& e) {
        wxChar ch = e.GetUnicodeKey();
        if (ch == WXK_NONE || e.ControlDown() ||
            e.AltDown()) {  // navigation, shortcuts (paste is checked at OK)
            e.Skip();
            return;
        }
        long from = 0, to = 0;
        text->GetSelection(&from, &to);
        std::u16string current = Wide(text->GetValue());
        // A minus sign is only taken at the start of the selection, position 0, and only when the
        // buddy spin's minimum is negative.
        bool ok = digitsOnly ? AcceptsDigitChar(ch) || (ch == '-' && from == 0 && SpinAllowsMinus(id))
                             : dialog_.AcceptsChar(id, static_cast<char32_t>(ch), current,
                                                   static_cast<int>(from), static_cast<int>(to));
        if (ok) e.Skip();
    });
    // Each text change reaches the dialog, except during building.
    text->Bind(wxEVT_TEXT, [this, id](wxCommandEvent&) {
        if (!building_) dialog_.OnTextChanged(id);
    });
}

// Finds the spin whose buddy is this box; a box with no spin never takes a minus sign.
bool WxDialogHost::SpinAllowsMinus(int boxId) const {
    for (auto& [id, s] : spins_)
        if (s.buddy == boxId) return s.minimum < 0;
    return false;
}

// A buddy spin moves its position by one step and writes it into the box, clamped to the range; a
// spin without a buddy hands the step to the dialog.
void WxDialogHost::OnSpin(int spinId, int delta) {
    auto it = spins_.find(spinId);
    if (it == spins_.end()) return;
    if (it->second.buddy)
        SetSpinPos(spinId, GetSpinPos(spinId) + delta);
    else
        dialog_.OnSpinDelta(spinId, delta);
}

// Closes with IDOK only when the dialog's OnOk accepts its values; otherwise the dialog stays
// open.
void WxDialogHost::OnOkButton() {
    if (dialog_.OnOk()) EndModal(IDOK);
}

// onShown runs through CallAfter, after the modal loop has started. IDOK and IDNO are returned as
// they are; any other result, such as a closed window, becomes IDCANCEL.
int WxDialogHost::RunModal() {
    if (options_.onShown) CallAfter([this] { options_.onShown(*this); });
    int rc = ShowModal();
    return rc == IDOK || rc == IDNO ? rc : IDCANCEL;
}

// Returns null for an id that no control was registered under; every setter below then does
// nothing.
wxWindow* WxDialogHost::Control(int id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// ---- DialogHost ----

void WxDialogHost::SetText(int id, const std::u16string& text) {
    // ChangeValue sends no text event, so OnTextChanged is called directly for text boxes. A combo
    // box's change is not reported, and any other window gets the text as its label.
    wxWindow* w = Control(id);
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
        t->ChangeValue(Wx(text));
        dialog_.OnTextChanged(id);
    } else if (auto* c = dynamic_cast<wxComboBox*>(w)) {
        c->ChangeValue(Wx(text));
    } else if (w) {
        w->SetLabel(Wx(text));
    }
}

// Reads a text box or combo value, or else the window's label; an unknown id gives an empty
// string.
std::u16string WxDialogHost::GetText(int id) const {
    wxWindow* w = Control(id);
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return Wide(t->GetValue());
    if (auto* c = dynamic_cast<wxComboBox*>(w)) return Wide(c->GetValue());
    return w ? Wide(w->GetLabel()) : std::u16string();
}

// Works on check boxes and radio buttons; any other control is ignored.
void WxDialogHost::SetCheck(int id, bool on) {
    wxWindow* w = Control(id);
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) c->SetValue(on);
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
        // wx cannot clear a radio button whose group has no other checked:
        // clearing is only asked for while another one is checked next.
        if (on || r->GetValue()) r->SetValue(on);
    }
}

// Gives false for anything that is not a check box or radio button.
bool WxDialogHost::GetCheck(int id) const {
    wxWindow* w = Control(id);
    if (auto* c = dynamic_cast<wxCheckBox*>(w)) return c->GetValue();
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) return r->GetValue();
    return false;
}

void WxDialogHost::Enable(int id, bool on) {
    if (wxWindow* w = Control(id)) w->Enable(on);
}

// IsThisEnabled gives the control's own state, even if a parent window is disabled.
bool WxDialogHost::IsEnabled(int id) const {
    wxWindow* w = Control(id);
    return w && w->IsThisEnabled();
}

// Does nothing when the control is missing or already in the asked state, so no layout is redone.
void WxDialogHost::Show(int id, bool on) {
    wxWindow* w = Control(id);
    if (!w || w->IsShown() == on) return;
    w->Show(on);
    // A control shown again has no room until its sizer lays out once more.
    for (wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
        if (p->GetSizer()) {
            p->Layout();
            break;
        }
    }
}

// True only when this exact control holds the focus, not one of its children.
bool WxDialogHost::HasFocus(int id) const {
    wxWindow* w = Control(id);
    return w && wxWindow::FindFocus() == w;
}

// For list controls, quiet_ is set while filling so the selection events of refilling reach no
// dialog. A report list splits each item on tabs into cells, so "a\tb\tc" fills columns 0, 1 and
// 2. Icon lists take the whole item as the label.
void WxDialogHost::SetListItems(int id, const std::vector<std::u16string>& items) {
    if (auto* l = dynamic_cast<wxListCtrl*>(Control(id))) {
        quiet_ = true;
        l->DeleteAllItems();
        bool icons = l->HasFlag(wxLC_ICON);
        for (size_t i = 0; i < items.size(); ++i) {
            std::u16string rest = items[i];
            std::vector<std::u16string> cells;
            for (size_t tab; !icons && (tab = rest.find(u'\t')) != std::u16string::npos;
                 rest.erase(0, tab + 1))
                cells.push_back(rest.substr(0, tab));
            cells.push_back(rest);
            // An item's image is its own index unless the spec's itemImages has an entry for it.
            int image = static_cast<int>(i);
            auto spec = iconImages_.find(id);
            if (spec != iconImages_.end() && i < spec->second.size()) image = spec->second[i];
            long row = icons ? l->InsertItem(static_cast<long>(i), Wx(cells[0]), image)
                             : l->InsertItem(static_cast<long>(i), Wx(cells[0]));
            for (size_t c = 1; c < cells.size(); ++c) l->SetItem(row, static_cast<long>(c), Wx(cells[c]));
        }
        quiet_ = false;
        return;
    }
    // Choices and pen-style combos have their items replaced; a tree gets its root's children
    // rebuilt under quiet_.
    wxArrayString list;
    for (const auto& s : items) list.Add(Wx(s));
    if (auto* c = dynamic_cast<wxChoice*>(Control(id))) c->Set(list);
    if (auto* c = dynamic_cast<wxOwnerDrawnComboBox*>(Control(id))) c->Set(list);
    if (auto* t = dynamic_cast<wxTreeCtrl*>(Control(id))) {
        quiet_ = true;
        t->DeleteChildren(t->GetRootItem());
        for (const auto& s : list) t->AppendItem(t->GetRootItem(), s);
        quiet_ = false;
    }
}

// Clears the old selection first, then selects and scrolls to index if it is in range, so -1 or an
// out-of-range index leaves nothing selected.
void WxDialogHost::SetListSelection(int id, int index) {
    if (auto* l = dynamic_cast<wxListCtrl*>(Control(id))) {
        quiet_ = true;  // the dialog's own choice is no user's click
        long old = l->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (old >= 0) l->SetItemState(old, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (index >= 0 && index < l->GetItemCount()) {
            l->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            l->EnsureVisible(index);
        }
        quiet_ = false;
        return;
    }
    if (auto* c = dynamic_cast<wxChoice*>(Control(id))) c->SetSelection(index);
    if (auto* c = dynamic_cast<wxOwnerDrawnComboBox*>(Control(id))) c->SetSelection(index);
    quiet_ = true;
    // ChangeSelection switches the page without sending the page-changed event.
    if (auto* b = dynamic_cast<wxNotebook*>(Control(id)))
        if (index >= 0 && index < static_cast<int>(b->GetPageCount())) b->ChangeSelection(index);
    // Walks the root's children counting from 0; when no child has that index, the tree ends with
    // no selection.
    if (auto* t = dynamic_cast<wxTreeCtrl*>(Control(id))) {
        wxTreeItemIdValue cookie;
        int i = 0;
        bool found = false;
        for (wxTreeItemId item = t->GetFirstChild(t->GetRootItem(), cookie); item.IsOk();
             item = t->GetNextChild(t->GetRootItem(), cookie), ++i) {
            if (i == index) {
                t->SelectItem(item);
                found = true;
            }
        }
        if (!found) t->UnselectAll();
    }
    quiet_ = false;
}

// Gives the selected index, or -1 for no selection or an id of another kind.
int WxDialogHost::GetListSelection(int id) const {
    if (auto* l = dynamic_cast<wxListCtrl*>(Control(id)))
        return static_cast<int>(l->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    if (auto* c = dynamic_cast<wxChoice*>(Control(id))) return c->GetSelection();
    if (auto* c = dynamic_cast<wxOwnerDrawnComboBox*>(Control(id))) return c->GetSelection();
    if (auto* b = dynamic_cast<wxNotebook*>(Control(id))) return b->GetSelection();
    if (auto* t = dynamic_cast<wxTreeCtrl*>(Control(id))) {
        wxTreeItemId selected = t->GetSelection();
        wxTreeItemIdValue cookie;
        int i = 0;
        for (wxTreeItemId item = t->GetFirstChild(t->GetRootItem(), cookie); item.IsOk();
             item = t->GetNextChild(t->GetRootItem(), cookie), ++i)
            if (selected.IsOk() && item == selected) return i;
    }
    return -1;
}

// Changes the range only for buddy spins.
void WxDialogHost::SetSpinRange(int id, int minimum, int maximum) {
    auto it = spins_.find(id);
    if (it == spins_.end() || !it->second.buddy) return;  // delta-only spins keep their wide range
    it->second.minimum = minimum;
    it->second.maximum = maximum;
}

// Clamps and stores the position, then writes it into the buddy box. For example, a range of 0 to
// 100 turns 120 into "100". OnTextChanged is called since ChangeValue is silent.
void WxDialogHost::SetSpinPos(int id, int pos) {
    auto it = spins_.find(id);
    if (it == spins_.end()) return;
    Spin& s = it->second;
    if (!s.buddy) return;
    pos = std::clamp(pos, s.minimum, s.maximum);
    s.pos = pos;
    auto* t = dynamic_cast<wxTextCtrl*>(Control(s.buddy));
    if (t) {
        t->ChangeValue(wxString::Format("%d", pos));
        dialog_.OnTextChanged(s.buddy);
    }
}

// Returns 0 for an unknown or delta-only spin.
int WxDialogHost::GetSpinPos(int id) const {
    auto it = spins_.find(id);
    if (it == spins_.end()) return 0;
    const Spin& s = it->second;
    if (!s.buddy) return 0;
    // The buddy's whole number, kept inside the range; no number leaves the
    // position as it was.
    auto* box = dynamic_cast<wxTextCtrl*>(Control(s.buddy));
    wxString text = box ? box->GetValue() : wxString();
    long v = 0;
    wxString digits;
    // Reads an optional leading minus and then at most 10 characters of digits, the sign included.
    // For example, "-25px" gives -25 before clamping. "abc" or a lone "-" fails ToLong, so the
    // stored position is returned unchanged.
    size_t i = 0;
    if (i < text.size() && text[i] == '-') digits += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits.size() < 10) digits += text[i++];
    if (digits.ToLong(&v)) s.pos = static_cast<int>(std::clamp<long>(v, s.minimum, s.maximum));
    return s.pos;
}

// Only colour buttons take a colour; GetColour below gives 0 for any other id.
void WxDialogHost::SetColour(int id, win::COLORREF colour) {
    if (auto* b = dynamic_cast<ColourButton*>(Control(id))) b->ShowColour(colour);
}

win::COLORREF WxDialogHost::GetColour(int id) const {
    auto* b = dynamic_cast<ColourButton*>(Control(id));
    return b ? b->Colour() : 0;
}

// Records the text and id even when no control has that id; the balloon is shown and the focus
// moved only for a control that exists.
void WxDialogHost::ShowBalloon(int id, const std::u16string& text) {
    lastBalloon_ = text;
    lastBalloonId_ = id;
    wxWindow* w = Control(id);
    if (!w) return;
    // The tip outlives the focus moving into the refused box.
    tarnok::ShowBalloonTip(w, wxEmptyString, Wx(text), false);
    w->SetFocus();
}

// Without a message service, every question counts as answered with IDOK.
int WxDialogHost::MessageBox(const std::u16string& text, MessageButtons buttons) {
    return options_.services.messageBox ? options_.services.messageBox(this, text, buttons) : IDOK;
}

// The chooser methods return false when no service is set, as if the user had cancelled.
bool WxDialogHost::ChooseColour(win::COLORREF& colour) {
    return options_.services.chooseColour && options_.services.chooseColour(this, colour);
}

bool WxDialogHost::ChooseFont(win::LOGFONTW& font) {
    return options_.services.chooseFont && options_.services.chooseFont(this, font, dpi_);
}

bool WxDialogHost::ChooseOpenFile(const OpenFileRequest& request, std::u16string& path) {
    return options_.services.openFile && options_.services.openFile(this, request, path);
}

void WxDialogHost::EndDialog(int result) { EndModal(result); }

// Update paints at once instead of waiting for the next idle paint.
void WxDialogHost::Repaint() {
    Refresh();
    Update();
}

void WxDialogHost::RepaintControl(int id) {
    if (wxWindow* w = Control(id)) w->Refresh();
}

// Each run copies the options and, when no parent was given, uses the application's top window.
// The host lives on the stack, so its destructor detaches the dialog after RunModal returns.
ModalRunner InstallWxModalRunner(WxDialogOptions options) {
    return SetModalRunner([options](EditorDialog& dialog) {
        WxDialogOptions o = options;
        if (!o.parent && wxTheApp) o.parent = wxTheApp->GetTopWindow();
        WxDialogHost host(dialog, o);
        return host.RunModal();
    });
}

}  // namespace editors

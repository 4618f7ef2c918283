#include "app/wx/AboutDlg.h"

#include <wx/display.h>

#include "core/TextHelpers.h"
#include "platform/framework/WxText.h"
#include "platform/win/System.h"

namespace tarnok {

using tarnok::framework::ToWide;

namespace {

// HTML-escapes before converting to wide text, so a line holding "<" or "&" shows as written
// rather than being read as markup by SetInnerHtml.
std::wstring Escaped(const std::u16string& text) {
    std::u16string html;
    tarnok::HtmlEscape(text, html);
    return ToWide(html);
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent, AboutTexts texts, std::function<void(const std::string&)> openLink)
    : HtmlDialog(parent, wxString(ToWide(about::kTitle)), wxSize(502, 350),
                 tarnok::framework::ResourcePageSource, {}, nullptr, wxBORDER_NONE),
      texts_(std::move(texts)) {
    // 502 x 350 in the middle of the primary screen.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // The screen's own x and y keep the box on display 0 when that display does not start at the
    // origin; on a 1920 x 1080 screen at 0,0 it lands at (1920 - 502) / 2 = 709, (1080 - 350) / 2
    // = 365.
    SetSize(screen.x + (screen.width - 502) / 2, screen.y + (screen.height - 350) / 2, 502, 350);
    // Makes one click handler per result code; a click while the dialog is not modal does nothing.
    auto close = [this](int code) {
        return [this, code] {
            if (IsModal()) EndModal(code);
        };
    };
    BindClick("btnOK", close(wxID_OK));
    BindClick("btnCancel", close(wxID_CANCEL));
    // The page reacts neither to hovering nor to double or right clicks.
    SetPageFrame({.dragClass = "toolbar", .swallowHover = true});
    // Only these two addresses go out through openLink, which may be empty by default.
    AllowExternalLinks({about::kChangeLogUrl, about::kWebSiteUrl}, std::move(openLink));
}

int CAboutDlg::ShowModal() {
    LoadPage("html/3077.html", [this] {
        // Without version information the page keeps its own placeholder.
        if (!texts_.versionLine.empty()) SetInnerHtml(L"txtVersion", Escaped(texts_.versionLine));
        if (!texts_.copyrightLine.empty()) SetInnerHtml(L"txtCopyRight", Escaped(texts_.copyrightLine));
    });
    return HtmlDialog::ShowModal();
}

void RunAboutBox(wxWindow* parent) {
    // The dialog lives on the stack, so it is gone once the modal loop returns.
    CAboutDlg dlg(parent, MakeAboutTexts(win::GetModuleFileName(), CurrentLocalYear()));
    dlg.ShowModal();
}

}  // namespace tarnok

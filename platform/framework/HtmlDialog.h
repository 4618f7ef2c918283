#pragma once
// HTML dialogs over wxWebView (WebKitGTK). A dialog's pages come only from a
// private URI scheme of ours (tarnok-res://...) served by the dialog's page
// source; navigation anywhere else is refused and the pages carry a content
// policy that keeps sub-resources on that scheme. window.external becomes a
// shim over the engine's script-message handler that offers only the calls the
// dialog names; the dialog reads and writes inputs by element name or id, and
// hears clicks on the elements it binds by id. A borderless dialog can let its
// page draw the frame: pressing an element of the drag class moves the window
// as its caption would, and double and right clicks never reach the page.

#include <wx/dialog.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class wxWebView;
class wxWebViewEvent;

namespace tarnok::framework {

inline constexpr const char* kPrivateScheme = "tarnok-res";

class HtmlDialog : public wxDialog {
public:
    // Bytes and MIME type of a page or picture by its path under the private scheme.
    using PageSource = std::function<bool(const std::string& path, std::string& bytes, std::string& mime)>;
    using CallHandler = std::function<void(const std::string& name, const std::vector<std::wstring>& args)>;

    HtmlDialog(wxWindow* parent, const wxString& title, const wxSize& size, PageSource source,
               std::set<std::string> allowedCalls, CallHandler onCall,
               long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    ~HtmlDialog() override;

    // Loads tarnok-res://<path>; onLoaded runs once the document is complete.
    // Clicks, the page frame and links take effect from the next load on.
    void LoadPage(const std::string& path, std::function<void()> onLoaded);

    // A click on the element with this id (or inside it) runs handler, after the
    // page's message has been delivered (so the handler may close the dialog).
    void BindClick(const std::string& id, std::function<void()> handler);

    // The page draws the window's frame (for borderless dialogs): a left press on
    // an element whose class name is exactly dragClass moves the window with the
    // mouse; double clicks and right clicks are swallowed; with swallowHover the
    // page's scripts never hear the mouse move (no hover reactions).
    struct PageFrame {
        std::string dragClass;
        bool swallowHover = false;
    };
    void SetPageFrame(PageFrame frame);
    // Links to exactly these addresses that the page opens in a new window go to
    // open (the default browser unless given); every other one stays refused.
    void AllowExternalLinks(std::set<std::string> urls, std::function<void(const std::string&)> open = {});

    // Runs a script in the page; result (when wanted) gets its value as text.
    bool RunScript(const std::wstring& script, std::wstring* result = nullptr) const;

    // The element's value by name (first match) or id; false when there is no such element.
    bool ReadValue(const std::wstring& nameOrId, std::wstring& out) const;
    bool WriteValue(const std::wstring& nameOrId, const std::wstring& value);
    // Puts HTML into the element with the id.
    bool SetInnerHtml(const std::wstring& id, const std::wstring& html);
    // The active element's tag name, upper case ("" when none).
    std::wstring ActiveTag() const;

    wxWebView* WebView() const { return web_; }
    bool Loaded() const { return loaded_; }
    // Calls received from the page and refused (names not allowed, malformed messages).
    int RefusedCalls() const { return refused_; }
    // Window drags the page started (tests wait for one).
    int DragsStarted() const { return drags_; }

private:
    void OnMessage(wxWebViewEvent& event);
    void BeginDrag();

    wxWebView* web_ = nullptr;
    std::set<std::string> allowed_;
    CallHandler onCall_;
    std::function<void()> onLoaded_;
    std::map<std::string, std::function<void()>> clicks_;
    bool hasFrame_ = false;
    PageFrame frame_;
    std::set<std::string> externalLinks_;
    std::function<void(const std::string&)> openLink_;
    bool loaded_ = false;
    int refused_ = 0;
    int drags_ = 0;
};

// Pages and pictures from the program's embedded resources: "<type>/<id>.<ext>"
// (html/3077.html, png/602.png) is the resource of that type and id, served with
// the MIME type of the extension (html, png, gif, jpg, css).
bool ResourcePageSource(const std::string& path, std::string& bytes, std::string& mime);

// A text as a JSON string literal (safe inside a script).
std::wstring JsonString(const std::wstring& text);

}  // namespace tarnok::framework

#pragma once
// HTML dialogs over wxWebView (WebKitGTK). A dialog's pages come only from a
// private URI scheme of ours (tarnok-res://...) served by the dialog's page
// source; navigation anywhere else is refused and the pages carry a content
// policy that keeps sub-resources on that scheme. window.external becomes a
// shim over the engine's script-message handler that offers only the calls the
// dialog names; the dialog reads and writes inputs by element name or id.

#include <wx/dialog.h>

#include <functional>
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
               std::set<std::string> allowedCalls, CallHandler onCall);

    // Loads tarnok-res://<path>; onLoaded runs once the document is complete.
    void LoadPage(const std::string& path, std::function<void()> onLoaded);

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

private:
    void OnMessage(wxWebViewEvent& event);
    bool Run(const std::wstring& script, std::wstring* result) const;

    wxWebView* web_ = nullptr;
    std::set<std::string> allowed_;
    CallHandler onCall_;
    std::function<void()> onLoaded_;
    bool loaded_ = false;
    int refused_ = 0;
};

// A text as a JSON string literal (safe inside a script).
std::wstring JsonString(const std::wstring& text);

}  // namespace tarnok::framework

#include "platform/framework/HtmlDialog.h"

#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/webview.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/resources/Resources.h"

namespace tarnok::framework {

namespace {

class PrivateSchemeHandler : public wxWebViewHandler {
public:
    explicit PrivateSchemeHandler(HtmlDialog::PageSource source)
        : wxWebViewHandler(kPrivateScheme), source_(std::move(source)) {}
    wxFSFile* GetFile(const wxString& uri) override {
        const std::string prefix = std::string(kPrivateScheme) + "://";
        std::string u = uri.ToStdString(wxConvUTF8);
        if (u.rfind(prefix, 0) != 0) return nullptr;
        std::string path = u.substr(prefix.size());
        const size_t cut = path.find_first_of("?#");
        if (cut != std::string::npos) path.resize(cut);
        std::string bytes, mime;
        if (!source_ || !source_(path, bytes, mime)) return nullptr;
        // The stream outlives this call: it gets its own copy of the bytes.
        wxMemoryOutputStream copy;
        copy.Write(bytes.data(), bytes.size());
        auto* stream = new wxMemoryInputStream(copy);
        return new wxFSFile(stream, uri, wxString::FromUTF8(mime), wxString(), wxDateTime::Now());
    }

private:
    HtmlDialog::PageSource source_;
};

// The page sources of the dialogs alive now, the newest last.
std::vector<std::pair<const HtmlDialog*, HtmlDialog::PageSource>>& LiveSources() {
    static std::vector<std::pair<const HtmlDialog*, HtmlDialog::PageSource>> sources;
    return sources;
}

bool ServeFromLiveDialogs(const std::string& path, std::string& bytes, std::string& mime) {
    auto& sources = LiveSources();
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
        if (it->second && it->second(path, bytes, mime)) return true;
    return false;
}

// The engine takes a scheme once per process and answers it through the view that registered
// it, for every view after. So one hidden view that lives as long as the program registers it
// and serves from whichever dialogs are alive; a dialog's own view registers nothing (a view
// that did would be asked after it was gone).
class SchemeHost : public wxFrame {
public:
    SchemeHost() : wxFrame(nullptr, wxID_ANY, wxString(kPrivateScheme)) {
        auto* web = wxWebView::New();
        web->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new PrivateSchemeHandler(ServeFromLiveDialogs)));
        web->Create(this, wxID_ANY, wxString());
    }
    ~SchemeHost() override { instance = nullptr; }
    // A hidden helper never keeps the program running.
    bool ShouldPreventAppExit() const override { return false; }
    static void Ensure() {
        if (!instance) instance = new SchemeHost;
    }

private:
    static SchemeHost* instance;
};
SchemeHost* SchemeHost::instance = nullptr;

// Only the names the dialog allows become methods of window.external; each posts
// {"call": name, "args": [...]} as JSON text to the dialog.
std::wstring ShimScript(const std::set<std::string>& calls) {
    std::wstring methods;
    for (const std::string& c : calls) {
        const std::wstring name(c.begin(), c.end());
        methods += L"ext[" + JsonString(name) + L"] = function() { send(" + JsonString(name) +
                   L", Array.prototype.slice.call(arguments)); };";
    }
    return L"(function() {"
           L"var handler = window.webkit && window.webkit.messageHandlers && "
           L"window.webkit.messageHandlers.tarnokBridge;"
           L"function send(name, args) { if (handler) handler.postMessage(JSON.stringify({call: name, args: "
           L"args.map(String)})); }"
           L"var ext = {};" +
           methods +
           L"try { Object.defineProperty(window, 'external', {value: ext, configurable: true, writable: "
           L"false}); }"
           L" catch (e) { window.external = ext; }"
           L"})();";
}

// The dialog's own calls from its scripts; names a page's window.external can never offer.
constexpr const char* kClickCall = "#click";
constexpr const char* kDragCall = "#drag";

// Clicks on bound ids, and the page-drawn frame: a left press on the drag class asks for a
// window drag; double and right clicks (and, when asked, mouse moves) are stopped before any
// of the page's own handlers hear them.
std::wstring FrameScript(const std::map<std::string, std::function<void()>>& clicks, bool hasFrame,
                         const HtmlDialog::PageFrame& frame) {
    std::wstring ids;
    for (const auto& [id, handler] : clicks) {
        if (!ids.empty()) ids += L",";
        ids += JsonString(std::wstring(id.begin(), id.end()));
    }
    const std::wstring dragClass(frame.dragClass.begin(), frame.dragClass.end());
    std::wstring script =
        L"(function() {"
        L"var handler = window.webkit && window.webkit.messageHandlers && "
        L"window.webkit.messageHandlers.tarnokBridge;"
        L"function post(name, args) { if (handler) handler.postMessage(JSON.stringify({call: name, args: "
        L"args})); }"
        L"var ids = [" +
        ids +
        L"];"
        L"if (ids.length) document.addEventListener('click', function(e) {"
        L"  for (var n = e.target; n && n.nodeType === 1; n = n.parentNode)"
        L"    if (n.id && ids.indexOf(n.id) >= 0) { post('#click', [n.id]); return; }"
        L"}, false);";
    if (hasFrame) {
        script += L"var dragClass = " + JsonString(dragClass) +
                  L";"
                  L"function swallow(e) { e.preventDefault(); e.stopImmediatePropagation(); }"
                  L"window.addEventListener('mousedown', function(e) {"
                  L"  if (e.button !== 0 || e.detail > 1) { swallow(e); return; }"
                  L"  var at = document.elementFromPoint(e.clientX, e.clientY);"
                  L"  if (dragClass && at && at.className === dragClass) { swallow(e); post('#drag', []); }"
                  L"}, true);"
                  L"['dblclick', 'contextmenu', 'auxclick', 'mouseup'].forEach(function(t) {"
                  L"  window.addEventListener(t, function(e) {"
                  L"    if (t !== 'mouseup' || e.button !== 0 || e.detail > 1) swallow(e); }, true); });"
                  L"window.addEventListener('click', function(e) { if (e.button !== 0 || e.detail > 1) "
                  L"swallow(e); }, "
                  L"true);";
        if (frame.swallowHover)
            script +=
                L"['mousemove', 'mouseover', 'mouseout', 'mouseenter', 'mouseleave'].forEach(function(t) {"
                L"  window.addEventListener(t, function(e) { e.stopImmediatePropagation(); }, true); });";
    }
    return script + L"})();";
}

// Finds an element by name, then by id.
const wchar_t* kFind = L"var e = document.getElementsByName(k)[0] || document.getElementById(k);";

// Reads the one string argument array of a call message; false when malformed.
bool ParseCall(const std::wstring& text, std::string& name, std::vector<std::wstring>& args) {
    // The shim writes exactly {"call":"...","args":[...]} with JSON strings; read it strictly.
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && iswspace(text[i])) ++i;
    };
    auto expect = [&](wchar_t c) {
        skip();
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    auto str = [&](std::wstring& out) {
        skip();
        if (i >= text.size() || text[i] != L'"') return false;
        ++i;
        out.clear();
        while (i < text.size() && text[i] != L'"') {
            wchar_t c = text[i++];
            if (c == L'\\') {
                if (i >= text.size()) return false;
                wchar_t e = text[i++];
                switch (e) {
                    case L'n':
                        c = L'\n';
                        break;
                    case L'r':
                        c = L'\r';
                        break;
                    case L't':
                        c = L'\t';
                        break;
                    case L'b':
                        c = L'\b';
                        break;
                    case L'f':
                        c = L'\f';
                        break;
                    case L'u': {
                        if (i + 4 > text.size()) return false;
                        c = static_cast<wchar_t>(std::stoul(std::wstring(text, i, 4), nullptr, 16));
                        i += 4;
                        // A surrogate pair written as two escapes.
                        if (c >= 0xD800 && c <= 0xDBFF && i + 6 <= text.size() && text[i] == L'\\' &&
                            text[i + 1] == L'u') {
                            wchar_t lo =
                                static_cast<wchar_t>(std::stoul(std::wstring(text, i + 2, 4), nullptr, 16));
                            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                                c = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00));
                                i += 6;
                            }
                        }
                        break;
                    }
                    default:
                        c = e;
                }
            }
            out.push_back(c);
        }
        return i < text.size() && text[i++] == L'"';
    };
    std::wstring key, value;
    if (!expect(L'{') || !str(key) || key != L"call" || !expect(L':') || !str(value)) return false;
    name.assign(value.begin(), value.end());
    if (!expect(L',') || !str(key) || key != L"args" || !expect(L':') || !expect(L'[')) return false;
    args.clear();
    skip();
    if (i < text.size() && text[i] == L']') {
        ++i;
    } else {
        do {
            std::wstring a;
            if (!str(a)) return false;
            args.push_back(a);
        } while (expect(L','));
        if (!expect(L']')) return false;
    }
    return expect(L'}');
}

}  // namespace

std::wstring JsonString(const std::wstring& text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\' || c < 0x20 || c == L'<' || c == L'>' || c == L'&' || c == 0x2028 ||
            c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF)) {
            if (c > 0xFFFF) {
                out.push_back(c);
                continue;
            }
            wchar_t buf[8];
            std::swprintf(buf, 8, L"\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out.push_back(c);
        }
    }
    return out + L"\"";
}

HtmlDialog::HtmlDialog(wxWindow* parent, const wxString& title, const wxSize& size, PageSource source,
                       std::set<std::string> allowedCalls, CallHandler onCall, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, style),
      allowed_(std::move(allowedCalls)),
      onCall_(std::move(onCall)) {
    SchemeHost::Ensure();
    LiveSources().emplace_back(this, std::move(source));
    web_ = wxWebView::New();
    web_->Create(this, wxID_ANY, wxString(), wxDefaultPosition, size);
    web_->EnableContextMenu(false);
    web_->EnableAccessToDevTools(false);
    web_->AddScriptMessageHandler("tarnokBridge");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(web_, 1, wxEXPAND);
    SetSizer(top);

    web_->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &HtmlDialog::OnMessage, this);
    // Pages stay on the private scheme: links, forms and scripts cannot take the dialog elsewhere.
    web_->Bind(wxEVT_WEBVIEW_NAVIGATING, [](wxWebViewEvent& e) {
        if (!e.GetURL().StartsWith(wxString(kPrivateScheme) + "://")) e.Veto();
    });
    web_->Bind(wxEVT_WEBVIEW_NEWWINDOW, [this](wxWebViewEvent& e) {
        e.Veto();
        // Only the exact addresses the dialog allows leave, and then in the user's browser.
        const std::string url = e.GetURL().ToStdString(wxConvUTF8);
        if (!externalLinks_.count(url)) return;
        if (openLink_)
            openLink_(url);
        else
            wxLaunchDefaultBrowser(wxString::FromUTF8(url));
    });
    web_->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) {
        // Only our page's own completion counts (not a blank start page or a frame).
        if (loaded_ || !e.GetURL().StartsWith(wxString(kPrivateScheme) + "://")) return;
        loaded_ = true;
        if (onLoaded_) onLoaded_();
    });
}

HtmlDialog::~HtmlDialog() {
    std::erase_if(LiveSources(), [this](const auto& entry) { return entry.first == this; });
}

void HtmlDialog::LoadPage(const std::string& path, std::function<void()> onLoaded) {
    loaded_ = false;
    onLoaded_ = std::move(onLoaded);
    // The scripts of this load: the bridge, then the bound clicks and the page frame.
    web_->RemoveAllUserScripts();
    web_->AddUserScript(ShimScript(allowed_), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
    if (!clicks_.empty() || hasFrame_)
        web_->AddUserScript(FrameScript(clicks_, hasFrame_, frame_), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
    web_->LoadURL(wxString(kPrivateScheme) + "://" + wxString::FromUTF8(path));
}

void HtmlDialog::BindClick(const std::string& id, std::function<void()> handler) {
    clicks_[id] = std::move(handler);
}

void HtmlDialog::SetPageFrame(PageFrame frame) {
    hasFrame_ = true;
    frame_ = std::move(frame);
}

void HtmlDialog::AllowExternalLinks(std::set<std::string> urls,
                                    std::function<void(const std::string&)> open) {
    externalLinks_ = std::move(urls);
    openLink_ = std::move(open);
}

void HtmlDialog::OnMessage(wxWebViewEvent& event) {
    std::string name;
    std::vector<std::wstring> args;
    const bool parsed = ParseCall(event.GetString().ToStdWstring(), name, args);
    if (parsed && name == kClickCall && args.size() == 1) {
        // Bound ids are ASCII; anything else is no bound id (and must not narrow into one).
        std::string id;
        for (wchar_t c : args[0]) id.push_back(c > 0 && c < 0x80 ? static_cast<char>(c) : '\0');
        if (auto it = clicks_.find(id); it != clicks_.end()) {
            CallAfter([handler = it->second] { handler(); });
            return;
        }
    }
    if (parsed && name == kDragCall && hasFrame_ && !frame_.dragClass.empty()) {
        BeginDrag();
        return;
    }
    if (!parsed || !allowed_.count(name)) {
        ++refused_;
        return;
    }
    if (onCall_) onCall_(name, args);
}

void HtmlDialog::BeginDrag() {
    // The page's message comes after the press: a button already let go starts nothing,
    // or the window would follow the mouse until the next click.
    if (!wxGetMouseState().LeftIsDown()) return;
#ifdef __WXGTK__
    GtkWidget* widget = GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // As a press on the caption: the window manager (or GDK without one) moves the window
    // until the button comes up.
    gtk_window_begin_move_drag(GTK_WINDOW(widget), 1, x, y, GDK_CURRENT_TIME);
    ++drags_;
#endif
}

bool HtmlDialog::RunScript(const std::wstring& script, std::wstring* result) const {
    wxString out;
    if (!web_->RunScript(script, &out)) return false;
    if (result) *result = out.ToStdWstring();
    return true;
}

bool HtmlDialog::ReadValue(const std::wstring& nameOrId, std::wstring& out) const {
    std::wstring result;
    const std::wstring script =
        L"(function(k) {" + std::wstring(kFind) +
        L"if (!e) return 'N'; var v = e.value; return 'V' + (typeof v === 'string' ? v : '');"
        L"})(" +
        JsonString(nameOrId) + L")";
    if (!RunScript(script, &result) || result.empty() || result[0] != L'V') return false;
    out = result.substr(1);
    return true;
}

bool HtmlDialog::WriteValue(const std::wstring& nameOrId, const std::wstring& value) {
    std::wstring result;
    const std::wstring script = L"(function(k, v) {" + std::wstring(kFind) +
                                L"if (!e) return 'N'; e.value = v; return 'Y'; })(" + JsonString(nameOrId) +
                                L", " + JsonString(value) + L")";
    return RunScript(script, &result) && result == L"Y";
}

bool HtmlDialog::SetInnerHtml(const std::wstring& id, const std::wstring& html) {
    std::wstring result;
    const std::wstring script =
        L"(function(k, h) { var e = document.getElementById(k); if (!e) return 'N';"
        L" e.innerHTML = h; return 'Y'; })(" +
        JsonString(id) + L", " + JsonString(html) + L")";
    return RunScript(script, &result) && result == L"Y";
}

std::wstring HtmlDialog::ActiveTag() const {
    std::wstring result;
    RunScript(L"(document.activeElement ? document.activeElement.tagName.toUpperCase() : '')", &result);
    return result;
}

bool ResourcePageSource(const std::string& path, std::string& bytes, std::string& mime) {
    const size_t slash = path.find('/');
    const size_t dot = path.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos || dot < slash) return false;
    const std::string type = path.substr(0, slash);
    const std::string digits = path.substr(slash + 1, dot - slash - 1);
    const std::string ext = path.substr(dot + 1);
    unsigned id = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
    static const std::map<std::string, std::string> kMime = {{"html", "text/html"},
                                                             {"png", "image/png"},
                                                             {"gif", "image/gif"},
                                                             {"jpg", "image/jpeg"},
                                                             {"css", "text/css"}};
    const auto m = kMime.find(ext);
    if (m == kMime.end()) return false;
    const resources::ResourceBlob* blob = resources::FindResource(type.c_str(), id);
    if (!blob) return false;
    bytes.assign(reinterpret_cast<const char*>(blob->data), blob->size);
    mime = m->second;
    return true;
}

}  // namespace tarnok::framework

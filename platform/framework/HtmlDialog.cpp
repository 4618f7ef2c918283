#include "platform/framework/HtmlDialog.h"

#include <wx/filesys.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <cstdio>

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
                       std::set<std::string> allowedCalls, CallHandler onCall)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      allowed_(std::move(allowedCalls)),
      onCall_(std::move(onCall)) {
    // Handlers must be in place before the view is created.
    web_ = wxWebView::New();
    web_->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new PrivateSchemeHandler(std::move(source))));
    web_->Create(this, wxID_ANY, wxString(), wxDefaultPosition, size);
    web_->EnableContextMenu(false);
    web_->EnableAccessToDevTools(false);
    web_->AddScriptMessageHandler("tarnokBridge");
    web_->AddUserScript(ShimScript(allowed_), wxWEBVIEW_INJECT_AT_DOCUMENT_START);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(web_, 1, wxEXPAND);
    SetSizer(top);

    web_->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &HtmlDialog::OnMessage, this);
    // Pages stay on the private scheme: links, forms and scripts cannot take the dialog elsewhere.
    web_->Bind(wxEVT_WEBVIEW_NAVIGATING, [](wxWebViewEvent& e) {
        if (!e.GetURL().StartsWith(wxString(kPrivateScheme) + "://")) e.Veto();
    });
    web_->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent& e) { e.Veto(); });
    web_->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) {
        // Only our page's own completion counts (not a blank start page or a frame).
        if (loaded_ || !e.GetURL().StartsWith(wxString(kPrivateScheme) + "://")) return;
        loaded_ = true;
        if (onLoaded_) onLoaded_();
    });
}

void HtmlDialog::LoadPage(const std::string& path, std::function<void()> onLoaded) {
    loaded_ = false;
    onLoaded_ = std::move(onLoaded);
    web_->LoadURL(wxString(kPrivateScheme) + "://" + wxString::FromUTF8(path));
}

void HtmlDialog::OnMessage(wxWebViewEvent& event) {
    std::string name;
    std::vector<std::wstring> args;
    if (!ParseCall(event.GetString().ToStdWstring(), name, args) || !allowed_.count(name)) {
        ++refused_;
        return;
    }
    if (onCall_) onCall_(name, args);
}

bool HtmlDialog::Run(const std::wstring& script, std::wstring* result) const {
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
    if (!Run(script, &result) || result.empty() || result[0] != L'V') return false;
    out = result.substr(1);
    return true;
}

bool HtmlDialog::WriteValue(const std::wstring& nameOrId, const std::wstring& value) {
    std::wstring result;
    const std::wstring script = L"(function(k, v) {" + std::wstring(kFind) +
                                L"if (!e) return 'N'; e.value = v; return 'Y'; })(" + JsonString(nameOrId) +
                                L", " + JsonString(value) + L")";
    return Run(script, &result) && result == L"Y";
}

bool HtmlDialog::SetInnerHtml(const std::wstring& id, const std::wstring& html) {
    std::wstring result;
    const std::wstring script =
        L"(function(k, h) { var e = document.getElementById(k); if (!e) return 'N';"
        L" e.innerHTML = h; return 'Y'; })(" +
        JsonString(id) + L", " + JsonString(html) + L")";
    return Run(script, &result) && result == L"Y";
}

std::wstring HtmlDialog::ActiveTag() const {
    std::wstring result;
    Run(L"(document.activeElement ? document.activeElement.tagName.toUpperCase() : '')", &result);
    return result;
}

}  // namespace tarnok::framework

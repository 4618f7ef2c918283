// The Lua manual of the format dialog: our own pages, style sheets and logo,
// kept in the resource table of the data views and served under the private
// scheme.
#include <wx/sizer.h>

#include "data/entry/views/DataViews.h"
#include "platform/resources/Resources.h"

const resources::ResourceTable& TarnokResourceTable_data_views();

namespace tarnok {

namespace {

struct ManualFile {
    const char* path;
    const char* type;
    unsigned id;
    const char* mime;
};

constexpr ManualFile kManualFiles[] = {
    {"lua/contents.html", "HTML", 15601, "text/html"}, {"lua/manual.html", "HTML", 15602, "text/html"},
    {"lua/glossary.html", "HTML", 15603, "text/html"}, {"lua/manual.css", "CSS", 15611, "text/css"},
    {"lua/code.css", "CSS", 15612, "text/css"},        {"lua/logo.svg", "SVG", 15621, "image/svg+xml"},
};

}  // namespace

bool LuaManualPageSource(const std::string& path, std::string& bytes, std::string& mime) {
    // A static library drops a table nobody names: naming it here keeps it linked.
    static const bool registered = (resources::RegisterTable(&TarnokResourceTable_data_views()), true);
    (void)registered;
    for (const ManualFile& f : kManualFiles) {
        if (path != f.path) continue;
        const resources::ResourceBlob* blob = resources::FindResource(f.type, f.id);
        if (!blob) return false;
        bytes.assign(reinterpret_cast<const char*>(blob->data), blob->size);
        mime = f.mime;
        return true;
    }
    return false;
}

std::vector<std::string> LuaManualPaths() {
    std::vector<std::string> paths;
    for (const ManualFile& f : kManualFiles) paths.push_back(f.path);
    return paths;
}

CLuaDocDlg::CLuaDocDlg(wxWindow* parent)
    : framework::HtmlDialog(parent, wxString::FromUTF8("Lua 5.3 参考手册"), wxSize(760, 560),
                            LuaManualPageSource, {}, nullptr) {
    LoadPage(kContentsPage, nullptr);
    // Closing only hides it: the format page shows it again on the next press.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (e.CanVeto()) {
            e.Veto();
            Hide();
        } else {
            e.Skip();
        }
    });
}

}  // namespace tarnok

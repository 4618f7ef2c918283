/*
 * Works out the user's XDG folders from an injected getenv, composes the desktop entry and
 * shared-mime-info texts, and writes or removes them under those folders. FindDesktopFolders runs
 * first, and its result feeds InstallDesktopIntegration or UninstallDesktopIntegration. Those call
 * back through the MimeUpdater after the file type changes, and RunUpdateMimeDatabase is an
 * updater that runs the system tools in a child process. Files are written atomically and then
 * given their permission bits.
 */
#include "app/DesktopIntegration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/TextHelpers.h"
#include "platform/win/Files.h"

namespace tarnok {

namespace {

// Only absolute values count: an unset, empty or relative variable gives "", and the caller then
// falls back to a folder under HOME.
std::string Env(const std::function<const char*(const char*)>& getenv, const char* name) {
    const char* v = getenv ? getenv(name) : nullptr;
    return v && v[0] == '/' ? std::string(v) : std::string();
}

bool EnsureFolder(const std::string& path) {
    // An existing folder is accepted as it is; otherwise the whole path is created, converted to
    // the wide form the helper takes.
    return win::DirectoryExists(path) || tarnok::CreateDirectoryPath(tarnok::Utf8StringToWide(path).c_str());
}

bool WriteText(const std::string& path, const std::string& text, mode_t mode) {
    if (!win::WriteFileAtomic(path, text.data(), text.size())) return false;
    // The mode is applied after the atomic write, and a failing chmod does not make the result
    // false.
    chmod(path.c_str(), mode);
    return true;
}

// Missing counts as removed.
bool RemoveIfThere(const std::string& path) { return !win::PathExists(path) || win::RemoveFile(path); }

}  // namespace

DesktopFolders FindDesktopFolders(const std::function<const char*(const char*)>& getenv) {
    DesktopFolders f;
    std::string home = Env(getenv, "HOME");
    std::string data = Env(getenv, "XDG_DATA_HOME");
    // For example, HOME=/home/u with XDG_DATA_HOME unset gives /home/u/.local/share.
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    std::string desktop = Env(getenv, "XDG_DESKTOP_DIR");
    if (desktop.empty() && !home.empty()) desktop = home + "/Desktop";
    // The desktop is recorded only when the folder already exists, so installing never creates
    // one; with no HOME and no XDG_DESKTOP_DIR it stays empty.
    if (win::DirectoryExists(desktop)) f.desktop = desktop;
    // Without a data folder every other field stays empty; Install reads this as failure and
    // Uninstall as nothing to do.
    if (!data.empty()) {
        f.applications = data + "/applications";
        f.mimeRoot = data + "/mime";
        f.mimePackages = f.mimeRoot + "/packages";
        f.icons = data + "/icons/hicolor/scalable/apps";
    }
    return f;
}

std::string QuoteExecArgument(const std::string& arg) {
    std::string out = "\"";
    for (char c : arg) {
        // Inside the double quotes the characters ", `, $ and backslash get a backslash, so
        // /opt/x$y becomes "/opt/x\$y".
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    // The entry file's own escape rule doubles every backslash once more.
    std::string escaped;
    // The second pass writes that as "/opt/x\\$y" in the file, which a reader of the entry
    // unescapes back to the first form.
    for (char c : out) {
        escaped += c;
        if (c == '\\') escaped += '\\';
    }
    return escaped;
}

std::string DesktopEntryText(const std::string& exePath, const std::string& iconPath) {
    std::string dir = win::DirName(exePath);
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=乔码森专业版\n"
        "Exec=" +
        QuoteExecArgument(exePath) + " open %f\n";
    // Path sets the working folder to the program's own folder; a bare file name gives no Path
    // line.
    if (!dir.empty()) text += "Path=" + dir + "\n";
    if (!iconPath.empty()) text += "Icon=" + iconPath + "\n";
    // The trailing semicolon ends the MimeType list, as the desktop entry format requires for list
    // values.
    text += std::string("MimeType=") + kLabelMimeType + ";\n" + "Terminal=false\n" + "Categories=Office;\n";
    return text;
}

std::string MimeTypeText() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kLabelMimeType +
           "\">\n"
           "    <comment>乔码森文件</comment>\n"
           "    <glob pattern=\"*.vmq\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

namespace {
// Runs tool with one argument when it is installed; its result does not matter.
void RunTool(const char* tool, const std::string& arg) {
    pid_t pid = fork();
    if (pid == 0) {
        // The tools' chatter is not ours to show.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        // execlp searches PATH. When the tool is missing, the child leaves with 127 through _exit,
        // which skips the atexit handlers and buffered output it copied from the parent.
        execlp(tool, tool, arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent blocks until the tool ends; a failed fork, with a negative pid, runs nothing.
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
}  // namespace

void RunUpdateMimeDatabase(const std::string& mimeRoot) {
    RunTool("update-mime-database", mimeRoot);
    // The applications folder is the mime root's sibling, so /home/u/.local/share/mime gives
    // /home/u/.local/share/applications.
    RunTool("update-desktop-database", win::DirName(mimeRoot) + "/applications");
}

bool InstallDesktopIntegration(const DesktopFolders& f, const std::string& exePath, const MimeUpdater& update,
                               const std::string& iconSvg) {
    // Both target folders must exist or be creatable before anything is written.
    if (f.applications.empty() || !EnsureFolder(f.applications) || !EnsureFolder(f.mimePackages))
        return false;
    std::string icon;
    if (!iconSvg.empty()) {
        icon = f.icons + "/" + kIconFileName;
        // A failing icon stops the install before any entry is written, so no entry names an icon
        // that is not there.
        if (!EnsureFolder(f.icons) || !WriteText(icon, iconSvg, 0644)) return false;
    }
    const std::string entry = DesktopEntryText(exePath, icon);
    // A launcher on the desktop must be executable to be trusted by file managers.
    if (!f.desktop.empty()) WriteText(f.desktop + "/" + kDesktopEntryName, entry, 0755);
    bool ok = WriteText(f.applications + "/" + kMenuEntryName, entry, 0644);
    // ok is placed last so that the file type is still written when the menu entry failed.
    ok = WriteText(f.mimePackages + "/" + kMimeFileName, MimeTypeText(), 0644) && ok;
    // The updater runs whatever the write results were.
    if (update) update(f.mimeRoot);
    return ok;
}

bool UninstallDesktopIntegration(const DesktopFolders& f, const MimeUpdater& update) {
    if (!f.desktop.empty()) RemoveIfThere(f.desktop + "/" + kDesktopEntryName);
    // With no data folder known, nothing of ours can be there, so this counts as success.
    if (f.applications.empty()) return true;
    if (!RemoveIfThere(f.applications + "/" + kMenuEntryName)) return false;
    const std::string mime = f.mimePackages + "/" + kMimeFileName;
    // Existence is checked first so that the mime database is refreshed only when a file type was
    // really removed.
    bool had = win::PathExists(mime);
    if (!RemoveIfThere(mime)) return false;
    if (had && update) update(f.mimeRoot);
    // The icon's removal decides the final result.
    return RemoveIfThere(f.icons + "/" + kIconFileName);
}

}  // namespace tarnok

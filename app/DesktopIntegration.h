#pragma once
// Install and uninstall for the user's desktop (XDG): a launcher on the
// desktop, the program's menu entry and the label file type
// (shared-mime-info). Nothing outside the user's own folders is touched; the
// folders come from the environment so tests use a temporary HOME.

#include <functional>
#include <string>

namespace tarnok {

struct DesktopFolders {
    std::string desktop;       // "" when the desktop folder is not known
    std::string applications;  // $XDG_DATA_HOME/applications
    std::string mimePackages;  // $XDG_DATA_HOME/mime/packages
    std::string mimeRoot;      // $XDG_DATA_HOME/mime (the database update's argument)
    std::string icons;         // $XDG_DATA_HOME/icons/hicolor/scalable/apps
};

inline constexpr const char* kDesktopEntryName = "乔码森专业版.desktop";
inline constexpr const char* kMenuEntryName = "quendal-tarnok.desktop";
inline constexpr const char* kMimeFileName = "quendal-tarnok-vmq.xml";
inline constexpr const char* kLabelMimeType = "application/x-tarnok-vmq";
inline constexpr const char* kIconFileName = "quendal-tarnok.svg";
// The program's icon in its resource table (SVG/128.svg).
inline constexpr unsigned kProgramIconId = 128;

// From getenv (null for unset): XDG_DESKTOP_DIR or $HOME/Desktop (when it
// exists), XDG_DATA_HOME or $HOME/.local/share.
DesktopFolders FindDesktopFolders(const std::function<const char*(const char*)>& getenv);

// The launcher text for the program at exePath; a file handed over opens in
// the running designer ("open" verb). iconPath names its icon ("" for none).
std::string DesktopEntryText(const std::string& exePath, const std::string& iconPath = std::string());
std::string MimeTypeText();
// Quotes an Exec argument as the desktop entry rules want.
std::string QuoteExecArgument(const std::string& arg);

// Runs after the menu entry and mime files changed (nothing in tests). Its
// result is not needed.
using MimeUpdater = std::function<void(const std::string& mimeRoot)>;
// The program's: update-mime-database on mimeRoot and update-desktop-database
// on the applications folder beside it, each only where the tool is installed.
void RunUpdateMimeDatabase(const std::string& mimeRoot);

// Writes the program's icon (when iconSvg is not empty), the desktop launcher
// (when the desktop is known; its result does not matter), then the menu entry
// and the file type. False when the icon, the menu entry or the file type
// cannot be written.
bool InstallDesktopIntegration(const DesktopFolders& f, const std::string& exePath, const MimeUpdater& update,
                               const std::string& iconSvg = std::string());
// Removes the launcher (result ignored), then the menu entry, the file type
// and the icon in that order, stopping at the first that cannot be removed; an
// entry that is not there counts as removed. True when all are gone.
bool UninstallDesktopIntegration(const DesktopFolders& f, const MimeUpdater& update);

}  // namespace tarnok

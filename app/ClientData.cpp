/*
 * Sets the data root's folder paths and gives a new data root copies of the shipped preset
 * folders. InitFolders resolves a root and hands it to InitFoldersAt, which derives every folder
 * from that root and points the platform layer at it. SeedShippedFiles reads those folders, so
 * InitFolders must run first.
 */
#include "app/ClientData.h"

#include <filesystem>

#include "core/TextHelpers.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace tarnok {

bool CQOVClientData::InitFolders() { return InitFolders(ProcessDataRootSources()); }

bool CQOVClientData::InitFolders(const DataRootSources& sources) {
    std::string root = ResolveDataRoot(sources);
    // An unresolved root leaves every folder as it was and reports failure to the caller.
    if (root.empty()) return false;
    InitFoldersAt(tarnok::Utf8StringToWide(root), tarnok::Utf8StringToWide(sources.moduleFolder));
    return true;
}

void CQOVClientData::InitFoldersAt(const std::u16string& root, const std::u16string& module) {
    exeFolder = root;
    while (exeFolder.size() > 1 && exeFolder.back() == u'/') exeFolder.pop_back();
    moduleFolder = module;
    filesFolder = exeFolder + u"/Files";
    sysFontsFolder = filesFolder + u"/SysFonts";
    userImagesFolder = filesFolder + u"/UserImages";
    // From here on, lower layers that ask the platform for the program folder get this root.
    win::SetProgramFolderOverride(tarnok::WideStringToUtf8(exeFolder));
}

int CQOVClientData::SeedShippedFiles() const {
    namespace fs = std::filesystem;
    // Before InitFolders has run there is nowhere to copy from or to, so nothing is seeded.
    if (moduleFolder.empty() || filesFolder.empty()) return 0;
    const fs::path shipped = fs::path(tarnok::WideStringToUtf8(ShippedFilesFolder())).lexically_normal();
    const fs::path files = tarnok::WideStringToUtf8(filesFolder);
    std::error_code ec;
    // If the data root's Files folder is the shipped folder itself, copying would copy each folder
    // onto itself, so nothing is done.
    if (!fs::is_directory(shipped, ec) || fs::equivalent(shipped, files, ec)) return 0;
    int copied = 0;
    for (const char* name : {"SysLabels", "SysFonts"}) {
        const fs::path from = shipped / name, to = files / name;
        // An existing target belongs to the user and is left alone, and a missing source is
        // skipped.
        if (!fs::is_directory(from, ec) || fs::exists(to, ec)) continue;
        // Copied beside the target and renamed into place: never half a folder.
        const fs::path part = files / (std::string(".") + name + ".part");
        // A part folder left by an interrupted earlier run is cleared before the new copy starts.
        fs::remove_all(part, ec);
        fs::create_directories(files, ec);
        fs::copy(from, part, fs::copy_options::recursive, ec);
        if (!ec) fs::rename(part, to, ec);
        if (ec) {
            // On a failed copy or rename the part folder is removed and that folder is not
            // counted.
            fs::remove_all(part, ec);
            continue;
        }
        ++copied;
    }
    return copied;
}

}  // namespace tarnok

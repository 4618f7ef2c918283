#pragma once
// The add-in's own folders under one data root: the folder of the add-in
// program when it is writable, else $XDG_DATA_HOME/tarnok-addin (or
// ~/.local/share/tarnok-addin); TARNOK_ADDIN_DATA_ROOT names another (tests,
// scripts). Under it: Files/Logs, Files/SysFonts, Files/SysLabels,
// Files/UserImages, Files/UserLabels, the serial-number store Flow.db and the
// settings file (the add-in program's name with ".ini" appended: section
// QOVProAddin with LabelPath, DEFAULT with the print target and options, one
// section per print target).

#include <string>

namespace tarnok {

struct DataRootSources;

inline constexpr const char* kAddinDataRootEnv = "TARNOK_ADDIN_DATA_ROOT";
inline constexpr const char* kAddinProgramName = "tarnok-addin-host";
inline constexpr const char16_t* kAddinSettingsSection = u"QOVProAddin";

struct AddinFolders {
    std::u16string root;
    std::u16string filesFolder;
    std::u16string logsFolder;
    std::u16string settingsPath;
    std::u16string sysFontsFolder;
    std::u16string sysLabelsFolder;
    std::u16string userImagesFolder;
    std::u16string userLabelsFolder;
    std::u16string flowDbPath;

    // The folders under root ('/' separated).
    static AddinFolders At(const std::u16string& root);
};

// The root by the rule above from what the process sees; empty when no rule gives one.
std::string ResolveAddinDataRoot(const DataRootSources& sources);
std::string ResolveAddinDataRoot();
// Makes the folders that do not exist yet; false when one cannot be made.
bool MakeAddinFolders(const AddinFolders& folders);

}  // namespace tarnok

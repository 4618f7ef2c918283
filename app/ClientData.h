#pragma once
// The program folders and the active label's data bindings. On Linux the
// "program folder" is one data root: the executable's folder when it is
// writable (a build tree or a portable copy), otherwise $XDG_DATA_HOME/tarnok;
// the environment variable TARNOK_DATA_ROOT overrides both. Every layer below
// reads the same root through win::GetProgramFolder, which InitFolders points
// at it. Paths are UTF-16 with '/' separators.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/CanvasTypes.h"

namespace tarnok {

inline constexpr const char* kDataRootEnv = "TARNOK_DATA_ROOT";

// Where the data root is, from what the process sees. getenv returns null for
// an unset variable; writable answers whether a folder may be written.
struct DataRootSources {
    std::string moduleFolder;  // the folder of the running executable
    std::function<const char*(const char*)> getenv;
    std::function<bool(const std::string&)> writable;
};
// The process's own sources: /proc/self/exe, ::getenv, access(W_OK).
DataRootSources ProcessDataRootSources();
// The root by the rule above; empty when no rule gives one (no HOME either).
std::string ResolveDataRoot(const DataRootSources& sources);
// The same rule for another program: envName overrides, then the executable's folder when
// writable, then <XDG data home>/<xdgName>.
std::string ResolveDataRootFor(const DataRootSources& sources, const char* envName,
                               const std::string& xdgName);

class CQOVClientData {
public:
    std::u16string exeFolder;         // the data root
    std::u16string filesFolder;       // exeFolder + "/Files"
    std::u16string sysFontsFolder;    // filesFolder + "/SysFonts"
    std::u16string userImagesFolder;  // filesFolder + "/UserImages"
    // The executable's own folder: outside plug-ins are loaded only from here.
    std::u16string moduleFolder;
    // The data bindings of the active label (owned).
    std::vector<std::unique_ptr<tarnok::DataBinding>> dataFields;

    CQOVClientData() = default;
    virtual ~CQOVClientData() = default;

    // Resolves the root from the process (ProcessDataRootSources) and takes it.
    bool InitFolders();
    bool InitFolders(const DataRootSources& sources);
    // Takes root as the data root and module as the executable's folder; the
    // layers below (print logs, settings, serial numbers) then use root too.
    void InitFoldersAt(const std::u16string& root, const std::u16string& module);

    // An installed program keeps its preset labels and icon fonts under
    // <prefix>/share/tarnok/Files (the program is in <prefix>/bin). A data
    // root without its own SysLabels or SysFonts folder gets a copy of the
    // shipped one; a folder that is there is the user's and stays as it is.
    // Returns how many folders were copied.
    int SeedShippedFiles() const;
    std::u16string ShippedFilesFolder() const { return moduleFolder + u"/../share/tarnok/Files"; }

    std::u16string UserLabelsFolder() const { return filesFolder + u"/UserLabels"; }
    std::u16string SysLabelsFolder() const { return filesFolder + u"/SysLabels"; }
    std::u16string LogsFolder() const { return filesFolder + u"/Logs"; }
    std::u16string SolutionFolder() const { return exeFolder + u"/Solution"; }
    std::u16string DataSetFolder() const { return exeFolder + u"/DataSet"; }
};

}  // namespace tarnok

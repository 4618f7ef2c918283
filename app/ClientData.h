#pragma once
// The program folders and the active label's data bindings. On Linux the
// "program folder" is one data root (library/DataRoot.h finds it). Every layer
// below reads the same root through win::GetProgramFolder, which InitFolders
// points at it. Paths are UTF-16 with '/' separators.

#include <memory>
#include <string>
#include <vector>

#include "library/DataRoot.h"
#include "ui/CanvasTypes.h"

namespace tarnok {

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

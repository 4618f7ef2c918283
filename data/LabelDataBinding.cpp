#include "data/LabelDataBinding.h"

#include "data/DataFiles.h"
#include "data/DataSetFile.h"
#include "data/QuerySchemeFile.h"
#include "printing/ProgramIni.h"

namespace tarnok {

namespace {

// "DataSet" holds the data set's name; files of earlier versions hold its full path,
// which is taken when it still exists, else the file of that name in today's folder.
std::u16string DataSetFileOf(const std::u16string& stored) {
    const std::u16string folder = ProgramDataFolder(kDataSetFolderName);
    if (stored.empty()) return stored;
    if (stored.find_first_of(u"/\\") == std::u16string::npos) return JoinDataPath(folder, stored + u".json");
    if (DataFileExists(stored)) return stored;
    return JoinDataPath(folder, PathStem(stored) + u".json");
}

}  // namespace

int DeleteQueryScheme(const std::u16string& labelId) {
    std::u16string path;
    if (!QuerySchemeFileExists(labelId, path)) return 0;
    return DeleteDataFile(path) ? 1 : 0;
}

int SaveQueryScheme(const std::u16string& labelId, const LabelDataBinding& binding, DialogService& ui) {
    if (binding.dataSetName.empty() || binding.fieldMapping.empty()) return DeleteQueryScheme(labelId);
    std::u16string path, error;
    if (!GetQuerySchemeFilePath(labelId, path, &error)) {
        ui.MessageBox(error);
        return 0;
    }
    if (!EnsureDataFolder(ProgramDataFolder(kSolutionFolderName))) {
        ui.MessageBox(u"保存失败：创建查询方案目录失败！");
        return 0;
    }
    DataSetBinding b;
    // By name, so that the binding survives a move of the program folder.
    b.dataSetPath = binding.dataSetName;
    for (const auto& pair : binding.fieldMapping) b.mapping.push_back(pair);
    return QuerySchemeFile(path).WriteBinding(b) ? 1 : 0;
}

void LoadQueryScheme(const std::u16string& labelId, LabelDataBinding& binding, DialogService& ui) {
    binding.fieldMapping.clear();
    std::u16string path;
    if (!QuerySchemeFileExists(labelId, path)) return;
    DataSetBinding b;
    std::u16string damage;
    if (!QuerySchemeFile(path).ReadBinding(b, &damage)) {
        // A damaged file binds nothing; the next save writes it afresh.
        if (!damage.empty()) ui.MessageBox(damage);
        return;
    }
    // Files of earlier versions hold the data set's full path.
    b.dataSetPath = DataSetFileOf(b.dataSetPath);
    if (!DataFileExists(b.dataSetPath)) return;
    for (const auto& [element, field] : b.mapping) binding.fieldMapping[element] = field;
    binding.dataSetName = PathStem(b.dataSetPath);
    DataSetFile set;
    if (LoadDataSetFile(b.dataSetPath, set) != DataSetLoad::Ok) {
        ui.MessageBox(u"数据集信息加载出错！");
        return;
    }
    for (const auto& f : set.fields) binding.fieldTypes[f.name] = f.type;
}

}  // namespace tarnok

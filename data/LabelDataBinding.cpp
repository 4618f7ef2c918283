#include "data/LabelDataBinding.h"

#include "data/DataFiles.h"
#include "data/DataSetFile.h"
#include "data/QuerySchemeFile.h"
#include "printing/ProgramIni.h"

namespace tarnok {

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
    b.dataSetPath = JoinDataPath(ProgramDataFolder(kDataSetFolderName), binding.dataSetName + u".json");
    for (const auto& pair : binding.fieldMapping) b.mapping.push_back(pair);
    return QuerySchemeFile(path).WriteBinding(b) ? 1 : 0;
}

void LoadQueryScheme(const std::u16string& labelId, LabelDataBinding& binding, DialogService& ui) {
    binding.fieldMapping.clear();
    std::u16string path;
    if (!QuerySchemeFileExists(labelId, path)) return;
    DataSetBinding b;
    QuerySchemeFile(path).ReadBinding(b);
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

#pragma once
// A label's binding to a data set as the document keeps it (the data set's name,
// label element -> data set field, and the fields' types), and its storage in the
// section "默认方案" of the label's query-scheme file. The designer's document
// calls these when it saves and opens a label.

#include <map>
#include <string>

#include "platform/dialogs/DialogService.h"

namespace tarnok {

struct LabelDataBinding {
    std::u16string dataSetName;
    std::map<std::u16string, std::u16string> fieldMapping;  // element name -> data set field
    std::map<std::u16string, int> fieldTypes;               // data set field -> ADO type
};

// Writes "DataSet" (the data set's name), "MappingCount" and the pairs; a binding without a data set or
// without a mapped element deletes the scheme file instead. 1 on success, 0 on
// failure ("保存失败：创建查询方案目录失败！" when the Solution folder cannot be made,
// or a label id that is not a GUID).
int SaveQueryScheme(const std::u16string& labelId, const LabelDataBinding& binding, DialogService& ui);
// Deletes the label's scheme file: the deletion's result, 0 when there is none.
int DeleteQueryScheme(const std::u16string& labelId);
// Reads the binding back: nothing when the scheme file or its data set file is missing;
// "数据集信息加载出错！" when the data set file cannot be read (what was read stays).
void LoadQueryScheme(const std::u16string& labelId, LabelDataBinding& binding, DialogService& ui);

}  // namespace tarnok

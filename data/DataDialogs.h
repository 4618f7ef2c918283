#pragma once
// The dialogs that the data dialogs open in turn (name, data link, set editor,
// preview, data set editor), behind one seam: the wx views open the real windows,
// tests answer from a script.

#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"

namespace tarnok {

class DataDialogs {
public:
    virtual ~DataDialogs() = default;
    // The name dialog: true with a valid name that is not among taken.
    virtual bool AskName(const std::vector<std::u16string>& taken, std::u16string& name) = 0;
    // The data link dialog over a connection string ("" for a new one): true with the result.
    virtual bool EditDataLink(const std::u16string& initial, std::u16string& result) = 0;
    // The set editor: true with the new set text.
    virtual bool EditSet(std::u16string& setText) = 0;
    virtual void Preview(const std::u16string& connection, const std::u16string& sql) = 0;
    // The data set editor: true when it ended with OK (a new data set was saved).
    virtual bool EditDataSet(const std::u16string& sourceFolder, const std::u16string& setFolder,
                             const std::u16string& path, const std::u16string& name,
                             const std::vector<std::u16string>& dataSetNames) = 0;
};

// Texts shared by several data dialogs.
inline constexpr const char16_t* kMsgSelectSource = u"请选择一个数据源！";
inline constexpr const char16_t* kMsgSourceGone = u"选中的数据源不存在，是否从列表中移除此项？";
inline constexpr const char16_t* kMsgSourceWriteFailed = u"保存失败：写入数据源配置文件出错。";
inline constexpr const char16_t* kMsgSourceFolderFailed = u"保存失败：创建数据源目录失败！";
inline constexpr const char16_t* kMsgSourceReadFailed = u"读取数据源配置文件出错。";
inline constexpr const char16_t* kMsgBoundSourceMissing = u"注意：当前数据集所绑定的数据源不存在！";
inline constexpr const char16_t* kMsgSqlEmpty = u"SQL不能为空！";
inline constexpr const char16_t* kMsgDataSetReadError = u"数据集信息读取出错！";
inline constexpr const char16_t* kMsgDataSetFormat = u"数据集配置格式不正确！";

}  // namespace tarnok

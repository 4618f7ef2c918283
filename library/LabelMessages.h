/*
 * The user-visible texts of a label document, as UTF-16 constants shared by both designers.
 * LabelFileSession shows the save, save-as and close texts from here in message boxes.
 * kFlowMissing carries a %s placeholder that the caller fills in. kSaveAsFilter is a file-dialog
 * filter made of '|'-separated description and pattern pairs, ending in "||".
 */
#pragma once
// The texts a label document shows, in the desktop program and in the add-in's
// designer alike.

namespace docmsg {
inline constexpr const char16_t* kReadFailed = u"标签读取失败";
inline constexpr const char16_t* kFlowMissing = u"流水因子 %s 不存在，请重新设置！";
inline constexpr const char16_t* kCategoryFailed = u"保存失败：创建类别路径不存在！";
inline constexpr const char16_t* kEncodeFailed = u"保存失败：VMQ编码失败！";
inline constexpr const char16_t* kWriteFailed = u"保存失败：写入文件出错！";
inline constexpr const char16_t* kSaved = u"保存成功！";
inline constexpr const char16_t* kAutoEncodeFailed = u"自动保存失败：VMQ编码失败！";
inline constexpr const char16_t* kAutoWriteFailed = u"自动保存失败：写入文件出错！";
inline constexpr const char16_t* kAutoSaved = u"自动保存成功！";
inline constexpr const char16_t* kSaveAsEncodeFailed = u"标签VMQ编码失败！";
inline constexpr const char16_t* kSaveAsFailed = u"保存出错";
inline constexpr const char16_t* kSaveFirst = u"请先保存标签！";
inline constexpr const char16_t* kPrinted = u"打印成功！";
inline constexpr const char16_t* kClosePrompt = u"设计器中的标签已改变，是否保存更改？";
inline constexpr const char16_t* kNewLabelTitle = u"新建标签";
inline constexpr const char16_t* kSaveAsFilter = u"乔码森文件 (*.vmq)|*.vmq||";
}  // namespace docmsg

#pragma once
// The add-in's command table, its ribbon definition and its images. The
// spreadsheet's extension shows the same four commands in its menu and
// toolbar with the same images (addin/calc builds them from this table's
// artwork); the ribbon XML is kept for a spreadsheet that asks for one.

#include <cstdint>
#include <string>
#include <vector>

namespace addin {

struct AddinCommandInfo {
    const char* id;         // the ribbon button's id
    unsigned image;         // its PNG resource
    const char16_t* label;  // the button's text
    const char* action;     // the command it runs, by name
};

inline constexpr AddinCommandInfo kAddinCommands[] = {
    {.id = "btnPrintLine", .image = 205, .label = u"打印本行", .action = "PrintLine"},
    {.id = "btnPrintPage", .image = 206, .label = u"打印本页", .action = "PrintPage"},
    {.id = "btnPrintConfig", .image = 207, .label = u"打印设置", .action = "PrintConfig"},
    {.id = "btnDesignLabel", .image = 208, .label = u"设计标签", .action = "DesignLabel"},
};

inline constexpr const char16_t* kAddinMenuTitle = u"乔码森专业版";
inline constexpr const char16_t* kAddinGroupTitle = u"命令菜单";

// The ribbon XML (UTF-8), whatever ribbon id is asked for.
std::string GetCustomUI(const std::string& ribbonId = {});

// The PNG of an image id given as decimal text; false for an id that is no
// number or names no image.
bool GetImage(const std::string& imageId, std::vector<uint8_t>& png);

}  // namespace addin

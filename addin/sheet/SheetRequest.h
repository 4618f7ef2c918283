#pragma once
// The request the spreadsheet's extension sends to the host program for one
// command, and the host's answer. One JSON object each, UTF-8:
//
//   {"command": "sheet",
//    "action": "PrintLine" | "PrintPage" | "PrintConfig" | "DesignLabel",
//    "window": "0x3a00007",          (the spreadsheet window's X11 id, for stacking; may be absent)
//    "sheet": {"isWorksheet": true,
//              "activeRow": 3,        (0 or absent: no active cell)
//              "columnCount": 16384, "rowCount": 1048576,
//              "rows": [{"row": 1, "cells": ["FCode", "", "FName"]},
//                       {"row": 3, "cells": ["A-1", 12.5, null, {"error": "#N/A"},
//                                            {"text": "2024-01-05", "value": 45296}]}]}}
//
// Only the rows the extension read are sent (row 1, the selected rows, or for
// "PrintPage" rows 2 onwards up to the first row empty under every header);
// every other cell reads as empty. A cell is a text, a number (its value,
// written as text with up to 15 significant digits), null (empty), an error
// cell {"error": what the sheet shows}, or a value the sheet formats itself
// (dates, times, booleans) as {"text": its text, "value": its number}.
//
// The answer: {"ret": 0, "row1": ["FCode", "FName", "$打印份数$"]}: when "row1"
// is there, its texts go into row 1 from column A (a null leaves that cell as
// it is); "ret" is 0, or -1 with "error" for a request that could not be read.

#include <string>

#include "addin/sheet/AddinCommands.h"
#include "addin/sheet/SpreadsheetHost.h"

namespace addin {

enum class SheetAction { PrintLine, PrintPage, PrintConfig, DesignLabel };

struct SheetRequest {
    SheetAction action = SheetAction::PrintLine;
    std::string window;
    SheetSnapshot sheet;
};

// False, with error saying why, for a request that is not such an object (an
// unknown action, a row number below 1 or repeated, a cell of another kind).
bool ParseSheetRequest(const std::string& json, SheetRequest& request, std::string& error);

// The text of a number cell: its value with up to 15 significant digits.
std::u16string NumberText(double value);

// Runs the request's command over its snapshot and returns the answer.
std::string RunSheetRequest(const SheetRequest& request, const std::string& addinFolder,
                            const std::string& settingsPath, tarnok::DialogService& dialogs,
                            AddinWindows& windows);

std::string SheetAnswerJson(const SnapshotSheet& sheet);
std::string SheetErrorAnswerJson(const std::string& error);

}  // namespace addin

#pragma once
// The job protocol of tarnok-addin-host. The caller (the spreadsheet
// extension, a script) writes one JSON object, UTF-8, on the host's standard
// input and closes it:
//
//   {"command": "print",
//    "label":   "<path of the .vmq label template>",    // a path holding a NUL is refused
//    "rows":    [ {"<field>": "<value>", ...}, ... ],   // the print rows; may be empty
//    "flag":    1 }                                      // optional: 1 groups the records of a
//                                                        // multi-label paper into sheets (default), 0 not
//
// The host opens its print window over the label and the rows. When the window
// closes, the host writes one JSON object on standard output and exits:
//
//   after a print run: the run's result, exactly as the print kernel leaves it,
//     {"total": <pages>, "failture": <pages failed in the last run>,
//      "items": [{"index": <0-based page>, "ret": <2 printed, -1 failed, 0 not printed>}, ...]}
//     exit status 0 when no page failed, 1 otherwise;
//   otherwise: {"error": "<text>"} with the reason (a bad request, a label or rows that do not
//     load, a run refused, the window closed before any run, or no display), exit status 2.
//
//   {"command": "sheet", ...}: one command of the spreadsheet's extension over the rows it read
//     (see addin/sheet/SheetRequest.h). The host runs it with its own windows (the print window as
//     above, the template dialog, the designer) and answers with the sheet answer, exit status 0.
//
// Commands are dispatched by "command" in ParseHostJob; a new command adds its fields to HostJob
// and its case there.

#include <json/value.h>

#include <string>

#include "addin/sheet/SheetRequest.h"

namespace tarnok {

// At most this much is read from standard input.
inline constexpr size_t kMaxJobBytes = size_t{256} << 20;

struct HostJob {
    std::string command;   // "print" or "sheet"
    std::u16string label;  // the label template's path
    std::string rows;      // the rows as UTF-8 JSON text ("" when none)
    int flag = 1;
    addin::SheetRequest sheet;  // "sheet"
    Json::Value request;        // the whole request, for what a command reads beyond these
};

// Reads a request; false with a message (the text of the error answer) when it is not one.
bool ParseHostJob(const std::string& text, HostJob& out, std::string& error);

// {"error": text} as one line.
std::string HostErrorJson(const std::string& text);

// The answer's exit status for a result JSON text: 0 when no page failed, 1 when one did.
int ExitStatusOfResult(const std::string& resultJson);

}  // namespace tarnok

/*
 * Turns one JSON request from the spreadsheet's extension into a SheetRequest, runs its command
 * over a SnapshotSheet built from the request's snapshot, and turns what the command wrote into
 * row 1 into a JSON answer. ParseSheetRequest fills a local SheetRequest and assigns it to the
 * caller's only at the end, so a failed parse leaves the caller's request as it was.
 * RunSheetRequest connects a CQOVProAddinCtrl to that sheet, runs the one chosen command, then
 * hands the sheet to SheetAnswerJson, which reads headerWrites. Every answer, good or error, goes
 * through Write.
 */
#include "addin/sheet/SheetRequest.h"

#include <json/json.h>

#include <cmath>
#include <cstdio>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"

namespace addin {
namespace {

// The upper bound for any count: 2^30 = 1073741824, so a row count of 1048576 passes.
constexpr int kMaxCount = 1 << 30;

// A null or absent field leaves out at its default (0 in SheetSnapshot) and succeeds. A
// non-integer, a negative value or a value over kMaxCount sets error naming the field, e.g.
// "rowCount": -1 gives "\"rowCount\" is not a count".
bool ReadCount(const Json::Value& sheet, const char* name, int& out, std::string& error) {
    const Json::Value& v = sheet[name];
    if (v.isNull()) return true;
    if (!v.isInt() || v.asInt() < 0 || v.asInt() > kMaxCount) {
        error = std::string("\"") + name + "\" is not a count";
        return false;
    }
    out = v.asInt();
    return true;
}

// Null leaves the cell at its defaults: empty text, not an error. The isBool test keeps true and
// false out of the number branch, so they fall through to the error. In an object, "error" is
// checked before "text", so an object with both becomes an error cell. A formatted value's "value"
// is never read; only its text is kept. Arrays, booleans and objects with neither key fail.
bool ReadCell(const Json::Value& v, SheetCell& cell, std::string& error) {
    if (v.isNull()) return true;
    if (v.isString()) {
        cell.text = tarnok::Utf8StringToWide(v.asString());
        return true;
    }
    if (v.isNumeric() && !v.isBool()) {
        cell.text = NumberText(v.asDouble());
        return true;
    }
    if (v.isObject()) {
        if (v["error"].isString()) {
            cell.isError = true;
            cell.error = tarnok::Utf8StringToWide(v["error"].asString());
            return true;
        }
        if (v["text"].isString()) {
            cell.text = tarnok::Utf8StringToWide(v["text"].asString());
            return true;
        }
    }
    error = "a cell is neither a text, a number, null, an error nor a formatted value";
    return false;
}

// Exact, case-sensitive match on the same four names as the action fields of kAddinCommands; an
// unknown name leaves action untouched.
bool ParseAction(const std::string& name, SheetAction& action) {
    static const std::pair<const char*, SheetAction> kActions[] = {
        {"PrintLine", SheetAction::PrintLine},
        {"PrintPage", SheetAction::PrintPage},
        {"PrintConfig", SheetAction::PrintConfig},
        {"DesignLabel", SheetAction::DesignLabel},
    };
    for (const auto& [text, value] : kActions)
        if (name == text) {
            action = value;
            return true;
        }
    return false;
}

std::string Write(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

}  // namespace

// NaN and infinities give empty text. %.15G keeps at most 15 significant digits and drops trailing
// zeros: 12.5 gives "12.5", 45296 gives "45296", 0.1+0.2 gives "0.3", and 1e20 gives "1E+20".
std::u16string NumberText(double value) {
    if (!std::isfinite(value)) return {};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return tarnok::Utf8CStrToWide(buffer);
}

bool ParseSheetRequest(const std::string& json, SheetRequest& request, std::string& error) {
    Json::Value root;
    std::string parseError;
    if (!tarnok::ReadJson(json, root, &parseError)) {
        error = "the request is no JSON: " + parseError;
        return false;
    }
    // isObject is tested first so that root["command"] is only indexed on an object. A command
    // that is not the string "sheet", including a non-string, is refused.
    if (!root.isObject() || root["command"] != "sheet") {
        error = "the request is no sheet command";
        return false;
    }
    SheetRequest out;
    if (!root["action"].isString() || !ParseAction(root["action"].asString(), out.action)) {
        error = "unknown action";
        return false;
    }
    // The window is optional; a non-string value is ignored rather than refused.
    if (root["window"].isString()) out.window = root["window"].asString();
    const Json::Value& sheet = root["sheet"];
    // With no sheet the snapshot keeps its defaults: a worksheet with no active row, zero counts
    // and no rows.
    if (!sheet.isNull()) {
        if (!sheet.isObject()) {
            error = "\"sheet\" is not an object";
            return false;
        }
        if (!sheet["isWorksheet"].isNull()) {
            if (!sheet["isWorksheet"].isBool()) {
                error = "\"isWorksheet\" is not a boolean";
                return false;
            }
            out.sheet.isWorksheet = sheet["isWorksheet"].asBool();
        }
        // Short-circuits on the first bad count, whose message ReadCount has already put into
        // error.
        if (!ReadCount(sheet, "activeRow", out.sheet.activeRow, error) ||
            !ReadCount(sheet, "columnCount", out.sheet.columnCount, error) ||
            !ReadCount(sheet, "rowCount", out.sheet.rowCount, error))
            return false;
        const Json::Value& rows = sheet["rows"];
        // An absent rows value iterates zero times below, which leaves rows empty.
        if (!rows.isNull() && !rows.isArray()) {
            error = "\"rows\" is not an array";
            return false;
        }
        for (const auto& row : rows) {
            // Row numbers must be integers of at least 1. They are not checked against rowCount.
            if (!row.isObject() || !row["row"].isInt() || row["row"].asInt() < 1 || !row["cells"].isArray()) {
                error = "a row has no row number or no cells";
                return false;
            }
            const int number = row["row"].asInt();
            // Checked before operator[] below, which would otherwise insert the row and hide the
            // repeat.
            if (out.sheet.rows.count(number)) {
                error = "row " + std::to_string(number) + " is given twice";
                return false;
            }
            // The row gets one cell per JSON element. A failing cell returns at once, so out, and
            // any rows already read, are dropped.
            std::vector<SheetCell>& cells = out.sheet.rows[number];
            cells.resize(row["cells"].size());
            for (Json::ArrayIndex c = 0; c < row["cells"].size(); ++c)
                if (!ReadCell(row["cells"][c], cells[c], error)) return false;
        }
    }
    request = std::move(out);
    return true;
}

// The answer always has "ret" 0 here, whatever the command did. Connect runs before the command,
// and its result is not checked.
std::string RunSheetRequest(const SheetRequest& request, const std::string& addinFolder,
                            const std::string& settingsPath, tarnok::DialogService& dialogs,
                            AddinWindows& windows) {
    SnapshotSheet sheet(request.sheet);
    CQOVProAddinCtrl ctrl(&sheet, dialogs, windows);
    ctrl.Connect(addinFolder, settingsPath);
    switch (request.action) {
        case SheetAction::PrintLine:
            ctrl.PrintLine();
            break;
        case SheetAction::PrintPage:
            ctrl.PrintPage();
            break;
        case SheetAction::PrintConfig:
            ctrl.PrintConfig();
            break;
        case SheetAction::DesignLabel:
            ctrl.DesignLabel();
            break;
    }
    return SheetAnswerJson(sheet);
}

// "row1" runs from column 1 to the highest column written, with null for the gaps. For example,
// writes {1: "FCode", 3: "X"} give ["FCode", null, "X"]. With no writes the answer is just
// {"ret":0}.
std::string SheetAnswerJson(const SnapshotSheet& sheet) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = 0;
    const auto& writes = sheet.headerWrites();
    if (!writes.empty()) {
        Json::Value row1(Json::arrayValue);
        for (int c = 1; c <= writes.rbegin()->first; ++c) {
            auto it = writes.find(c);
            row1.append(it == writes.end() ? Json::Value()
                                           : Json::Value(tarnok::WideStringToUtf8(it->second)));
        }
        answer["row1"] = std::move(row1);
    }
    return Write(answer);
}

// The error text is passed through as given. Write keeps it on one line.
std::string SheetErrorAnswerJson(const std::string& error) {
    Json::Value answer(Json::objectValue);
    answer["ret"] = -1;
    answer["error"] = error;
    return Write(answer);
}

}  // namespace addin

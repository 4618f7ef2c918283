/*
 * Reads and writes the JSON data set files and settles which data source file a stored
 * "DataSource" value means. Parsing records, for each key, whether it is present and whether it
 * has the expected kind, rather than refusing the file. AcceptedFields and IsAcceptedFieldType
 * filter a query's columns before they are stored, and ToFieldMap turns the stored list into a
 * lookup map.
 */
#include "data/DataSetFile.h"

#include <algorithm>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "data/DataFiles.h"
#include "platform/db/Variant.h"

namespace tarnok {

DataSetLoad ParseDataSetText(const std::string& text, DataSetFile& out) {
    // Reset first so that nothing from an earlier load remains in out, even when the text is
    // damaged.
    out = DataSetFile{};
    Json::Value root;
    // Only unparsable text or a non-object root count as damage; every other shape loads as Ok,
    // with flags telling what was found.
    if (!ParseJson(text, root) || !root.isObject()) return DataSetLoad::Damaged;
    if (root.isMember("DataSource")) {
        out.hasDataSource = true;
        const Json::Value& v = root["DataSource"];
        // A non-string value keeps hasDataSource true but leaves dataSourceIsText false and
        // dataSource empty.
        if (v.isString()) {
            out.dataSourceIsText = true;
            out.dataSource = Utf8StringToWide(v.asString());
        }
    }
    if (root.isMember("SQL")) {
        out.hasSql = true;
        const Json::Value& v = root["SQL"];
        if (v.isString()) {
            out.sqlIsText = true;
            out.sql = Utf8StringToWide(v.asString());
        }
    }
    // A missing "Fields" reads as null through operator[], so hasFields is true for it as well.
    const Json::Value& fields = root["Fields"];
    if (fields.isArray() || fields.isNull()) {
        out.hasFields = true;
        for (const auto& f : fields) {
            // Entries that are not objects, lack a string name or lack an integer type are skipped
            // without failing the load.
            if (!f.isObject() || !f["FieldName"].isString() || !IsJsonInteger(f["FieldType"])) continue;
            out.fields.push_back({Utf8StringToWide(f["FieldName"].asString()), f["FieldType"].asInt()});
        }
    }
    return DataSetLoad::Ok;
}

DataSetLoad LoadDataSetFile(const std::u16string& path, DataSetFile& out) {
    out = DataSetFile{};
    std::string text;
    // An unreadable file reports Missing as well, with out already reset.
    if (!DataFileExists(path) || !ReadDataFile(path, text)) return DataSetLoad::Missing;
    return ParseDataSetText(text, out);
}

std::string DataSetFileText(const std::u16string& dataSourceName, const std::u16string& sql,
                            const std::vector<DataSetField>& fields) {
    Json::Value root(Json::objectValue);
    root["DataSource"] = WideStringToUtf8(dataSourceName);
    root["SQL"] = WideStringToUtf8(sql);
    // An empty list leaves "Fields" out, and the parser above then reads it as a present, empty
    // list.
    if (!fields.empty()) {
        Json::Value arr(Json::arrayValue);
        for (const auto& f : fields) {
            Json::Value o(Json::objectValue);
            o["FieldName"] = WideStringToUtf8(f.name);
            // The type is written as an unsigned JSON number; the parser accepts it back through
            // IsJsonInteger.
            o["FieldType"] = static_cast<Json::UInt>(f.type);
            arr.append(o);
        }
        root["Fields"] = arr;
    }
    return WriteStyledJson(root);
}

bool IsAcceptedFieldType(int t) {
    switch (t) {
        case db::adSmallInt:
        case db::adInteger:
        case db::adSingle:
        case db::adDouble:
        case db::adCurrency:
        case db::adDate:
        case db::adBSTR:
        case db::adBoolean:
        case db::adDecimal:
        case db::adTinyInt:
        case db::adUnsignedTinyInt:
        case db::adUnsignedSmallInt:
        case db::adUnsignedInt:
        case db::adBigInt:
        case db::adUnsignedBigInt:
        case db::adGUID:
        case db::adChar:
        case db::adWChar:
        case db::adNumeric:
        case db::adDBDate:
        case db::adDBTime:
        case db::adDBTimeStamp:
        case db::adVarChar:
        case db::adLongVarChar:
        case db::adVarWChar:
        case db::adLongVarWChar:
            return true;
        default:
            return false;
    }
}

std::vector<DataSetField> AcceptedFields(const std::vector<std::pair<std::u16string, int>>& columns) {
    std::vector<DataSetField> out;
    for (const auto& column : columns) {
        if (!IsAcceptedFieldType(column.second)) continue;
        // A linear search keeps one entry per name at its first position: [("A", adInteger), ("B",
        // adDouble), ("A", adVarWChar)] gives A with adVarWChar, then B with adDouble.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const DataSetField& f) { return f.name == column.first; });
        if (it != out.end())
            it->type = column.second;
        else
            out.push_back({column.first, column.second});
    }
    return out;
}

// "x/Shop.udl" and "Shop" both give "Shop".
std::u16string DataSourceNameOf(const std::u16string& stored) { return PathStem(stored); }

std::u16string ResolveDataSource(const std::u16string& stored, const std::u16string& dataSourceFolder) {
    if (stored.empty()) return stored;
    // Any '/' or '\' marks the stored text as a path.
    bool isPath = stored.find_first_of(u"/\\") != std::u16string::npos;
    std::u16string inFolder = JoinDataPath(dataSourceFolder, DataSourceNameOf(stored) + u".udl");
    // A plain name is joined with the folder and ".udl" without checking that the file exists.
    if (!isPath) return inFolder;
    if (DataFileExists(stored)) return stored;
    // An old path that exists elsewhere is taken as is; otherwise the file of the same name in
    // today's folder is used, and when neither exists the stored path is returned.
    return DataFileExists(inFolder) ? inFolder : stored;
}

DataSetFieldMap ToFieldMap(const std::vector<DataSetField>& fields) {
    DataSetFieldMap m;
    // A later field of the same name overwrites the earlier one's type.
    for (const auto& f : fields) m[f.name] = f.type;
    return m;
}

}  // namespace tarnok

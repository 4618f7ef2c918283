#include "data/QuerySchemeFile.h"

#include "core/TextHelpers.h"
#include "data/DataFiles.h"
#include "data/StringSet.h"
#include "platform/win/IniEngine.h"

namespace tarnok {

namespace {

std::string U8(const std::u16string& s) { return WideStringToUtf8(s); }
std::u16string W(const std::string& s) { return Utf8StringToWide(s); }

bool IsSetComparison(const std::u16string& c) { return c == u"包含在集合内" || c == u"不包含在集合内"; }

std::string Key(const char* base, size_t i) { return base + std::to_string(i); }

}  // namespace

bool QuerySchemeFile::Exists() const { return DataFileExists(path_); }

bool QuerySchemeFile::ReadBinding(DataSetBinding& out) const {
    out = DataSetBinding{};
    if (!Exists()) return false;
    std::string p = U8(path_), sec = U8(kDefaultSchemeName);
    out.dataSetPath = W(win::GetPrivateProfileString(sec, "DataSet", "", p));
    int n = win::GetPrivateProfileInt(sec, "MappingCount", 0, p);
    for (int i = 0; i < n; ++i) {
        std::u16string element = W(win::GetPrivateProfileString(sec, Key("ElementName", i), "", p));
        std::u16string field = W(win::GetPrivateProfileString(sec, Key("FieldName", i), "", p));
        bool replaced = false;
        for (auto& pair : out.mapping)
            if (pair.first == element) {
                pair.second = field;
                replaced = true;
            }
        if (!replaced) out.mapping.emplace_back(element, field);
    }
    return true;
}

bool QuerySchemeFile::WriteBinding(const DataSetBinding& binding) {
    std::vector<std::pair<std::string, std::string>> values = {
        {"DataSet", U8(binding.dataSetPath)}, {"MappingCount", std::to_string(binding.mapping.size())}};
    for (size_t i = 0; i < binding.mapping.size(); ++i) {
        values.emplace_back(Key("ElementName", i), U8(binding.mapping[i].first));
        values.emplace_back(Key("FieldName", i), U8(binding.mapping[i].second));
    }
    return win::WritePrivateProfileValues(U8(kDefaultSchemeName), values, U8(path_));
}

std::vector<std::u16string> QuerySchemeFile::SchemeNames() const {
    std::vector<std::u16string> out;
    if (!Exists()) return out;
    for (const auto& s : win::GetPrivateProfileSectionNames(U8(path_))) {
        std::u16string name = W(s);
        if (name == kDefaultSchemeName || IsDataNameTaken(name, out)) continue;
        out.push_back(name);
    }
    return out;
}

bool QuerySchemeFile::ReadScheme(const std::u16string& name, QueryScheme& out) const {
    out = QueryScheme{};
    if (!Exists()) return false;
    std::string p = U8(path_), sec = U8(name);
    auto get = [&](const char* base, size_t i) { return W(win::GetPrivateProfileString(sec, Key(base, i), "", p)); };
    int count = win::GetPrivateProfileInt(sec, "Count", 0, p);
    for (int i = 0; i < count; ++i) {
        QueryCondition c;
        c.leftBrackets = get("PrefixLeft", i);
        c.fieldName = get("FieldName", i);
        c.compareType = get("CompareType", i);
        c.value = get("FieldValue", i);
        c.rightBrackets = get("PrefixRight", i);
        c.connector = get("ConnType", i);
        c.fieldType = win::GetPrivateProfileInt(sec, Key("FieldType", i), 0, p);
        out.conditions.push_back(std::move(c));
    }
    int params = win::GetPrivateProfileInt(sec, "ParamCount", 0, p);
    for (int j = 0; j < params; ++j) out.parameters.push_back({get("ParamName", j), get("ParamValue", j)});
    return true;
}

bool QuerySchemeFile::WriteScheme(const std::u16string& name, const QueryScheme& scheme) {
    if (name.empty() || name == kDefaultSchemeName) return false;
    // One replacement of the file: a scheme is saved whole or not at all.
    std::vector<std::pair<std::string, std::string>> values = {{"Count", std::to_string(scheme.conditions.size())}};
    for (size_t i = 0; i < scheme.conditions.size(); ++i) {
        const QueryCondition& c = scheme.conditions[i];
        std::u16string value = IsSetComparison(c.compareType) ? CompactStringSet(c.value) : c.value;
        values.emplace_back(Key("PrefixLeft", i), U8(c.leftBrackets));
        values.emplace_back(Key("FieldName", i), U8(c.fieldName));
        values.emplace_back(Key("CompareType", i), U8(c.compareType));
        values.emplace_back(Key("FieldValue", i), U8(value));
        values.emplace_back(Key("PrefixRight", i), U8(c.rightBrackets));
        values.emplace_back(Key("ConnType", i), U8(c.connector));
        values.emplace_back(Key("FieldType", i), std::to_string(c.fieldType));
    }
    values.emplace_back("ParamCount", std::to_string(scheme.parameters.size()));
    for (size_t j = 0; j < scheme.parameters.size(); ++j) {
        values.emplace_back(Key("ParamName", j), U8(scheme.parameters[j].name));
        values.emplace_back(Key("ParamValue", j), U8(scheme.parameters[j].value));
    }
    return win::WritePrivateProfileValues(U8(name), values, U8(path_));
}

bool QuerySchemeFile::DeleteScheme(const std::u16string& name) {
    if (name == kDefaultSchemeName) return false;
    return win::DeletePrivateProfileSection(U8(name), U8(path_));
}

}  // namespace tarnok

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
    std::string p = U8(path_), sec = U8(kDefaultSchemeName);
    bool ok = win::WritePrivateProfileValue(sec, "DataSet", U8(binding.dataSetPath), p);
    ok = ok && win::WritePrivateProfileValue(sec, "MappingCount", std::to_string(binding.mapping.size()), p);
    for (size_t i = 0; ok && i < binding.mapping.size(); ++i) {
        ok = win::WritePrivateProfileValue(sec, Key("ElementName", i), U8(binding.mapping[i].first), p) &&
             win::WritePrivateProfileValue(sec, Key("FieldName", i), U8(binding.mapping[i].second), p);
    }
    return ok;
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
    std::string p = U8(path_), sec = U8(name);
    auto put = [&](const std::string& key, const std::u16string& value) {
        return win::WritePrivateProfileValue(sec, key, U8(value), p);
    };
    bool ok = put("Count", Utf8StringToWide(std::to_string(scheme.conditions.size())));
    for (size_t i = 0; ok && i < scheme.conditions.size(); ++i) {
        const QueryCondition& c = scheme.conditions[i];
        std::u16string value = IsSetComparison(c.compareType) ? CompactStringSet(c.value) : c.value;
        ok = put(Key("PrefixLeft", i), c.leftBrackets) && put(Key("FieldName", i), c.fieldName) &&
             put(Key("CompareType", i), c.compareType) && put(Key("FieldValue", i), value) &&
             put(Key("PrefixRight", i), c.rightBrackets) && put(Key("ConnType", i), c.connector) &&
             put(Key("FieldType", i), Utf8StringToWide(std::to_string(c.fieldType)));
    }
    ok = ok && put("ParamCount", Utf8StringToWide(std::to_string(scheme.parameters.size())));
    for (size_t j = 0; ok && j < scheme.parameters.size(); ++j)
        ok = put(Key("ParamName", j), scheme.parameters[j].name) && put(Key("ParamValue", j), scheme.parameters[j].value);
    return ok;
}

bool QuerySchemeFile::DeleteScheme(const std::u16string& name) {
    if (name == kDefaultSchemeName) return false;
    return win::DeletePrivateProfileSection(U8(name), U8(path_));
}

}  // namespace tarnok

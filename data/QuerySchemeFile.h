#pragma once
// The query schemes of one label: Solution/<label id>.ini, with the section
// "默认方案" binding the label to its data set (written by the designer) and one
// section per saved scheme (written by the query-scheme dialog).
//
// Values are read whole (no 259-character cut), and the set of an "in set"
// condition is stored as one-line JSON, so long and multi-line sets read back
// exactly as they were saved.

#include <string>
#include <utility>
#include <vector>

namespace tarnok {

inline constexpr const char16_t* kDefaultSchemeName = u"默认方案";
// Followed by the faulty entry ("MappingCount=2147483647") and "）".
inline constexpr const char16_t* kMsgSchemeFileDamaged = u"查询方案文件已损坏（";

struct QueryCondition {
    std::u16string leftBrackets;  // "", "(" ... "(((("
    std::u16string fieldName;
    std::u16string compareType;    // one of the twelve comparison texts
    std::u16string value;          // a set text for the set comparisons
    std::u16string rightBrackets;  // "", ")" ... "))))"
    std::u16string connector;      // "", "与", "或"
    int fieldType = 0;             // ADO type number
    bool operator==(const QueryCondition&) const = default;
};

struct ExtraParameter {
    std::u16string name;
    std::u16string value;
    bool operator==(const ExtraParameter&) const = default;
};

struct QueryScheme {
    std::vector<QueryCondition> conditions;
    std::vector<ExtraParameter> parameters;
};

// The label's binding: the data set file and label field -> data set field pairs in
// file order (a later pair for the same label field replaces the earlier one).
struct DataSetBinding {
    std::u16string dataSetPath;
    std::vector<std::pair<std::u16string, std::u16string>> mapping;
};

class QuerySchemeFile {
public:
    explicit QuerySchemeFile(std::u16string path) : path_(std::move(path)) {}
    const std::u16string& Path() const { return path_; }
    bool Exists() const;

    // False when the file is missing or cannot be read, and when it is damaged (a count
    // that its entries cannot hold): then damage, when given, holds the message to show.
    bool ReadBinding(DataSetBinding& out, std::u16string* damage = nullptr) const;
    // Writes "DataSet", "MappingCount" and the pairs of "默认方案" (the designer's side).
    bool WriteBinding(const DataSetBinding& binding);

    // Section names other than "默认方案", in file order.
    std::vector<std::u16string> SchemeNames() const;
    bool ReadScheme(const std::u16string& name, QueryScheme& out, std::u16string* damage = nullptr) const;
    // Both refuse "默认方案", whose section belongs to the designer.
    bool WriteScheme(const std::u16string& name, const QueryScheme& scheme);
    bool DeleteScheme(const std::u16string& name);

private:
    struct SectionEntries;
    bool ReadSection(const std::u16string& name, SectionEntries& out) const;
    std::u16string path_;
};

}  // namespace tarnok

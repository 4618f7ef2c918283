/*
 * Turns the rows of the query dialog into one parameterised SELECT around the data set's SQL, with
 * params in the same order as the '?' markers. MapElements then pairs label elements with
 * recordset columns, and ReadPrintRows copies each record into a RecordTable whose columns are the
 * extra parameters followed by those elements. The comparison table drives both the choices
 * offered per field type and the SQL written for each row.
 */
#include "data/QueryRun.h"

#include <algorithm>
#include <functional>

#include "core/TextHelpers.h"
#include "data/StringSet.h"
#include "data/VariantToText.h"

namespace tarnok {

namespace {

// One comparison: the text shown to the user, the SQL placed after the field, how its value is
// bound (kind), and which field groups are offered it.
struct Comparison {
    const char16_t* text;
    const char* sql;
    enum Kind { One, Like, Set, None } kind;
    enum Offer { All, Ordered, Texts } offer;
};

// The table order is the order in which ComparisonsForType lists the choices.
const Comparison kComparisons[] = {
    {u"等于", " = ?", Comparison::One, Comparison::All},
    {u"不等于", " <> ?", Comparison::One, Comparison::All},
    {u"大于", " > ?", Comparison::One, Comparison::Ordered},
    {u"大于或等于", " >= ?", Comparison::One, Comparison::Ordered},
    {u"小于", " < ?", Comparison::One, Comparison::Ordered},
    {u"小于或等于", " <= ?", Comparison::One, Comparison::Ordered},
    {u"包含", " LIKE ?", Comparison::Like, Comparison::Texts},
    {u"不包含", " NOT LIKE ?", Comparison::Like, Comparison::Texts},
    {u"包含在集合内", " IN (", Comparison::Set, Comparison::All},
    {u"不包含在集合内", " NOT IN (", Comparison::Set, Comparison::All},
    {u"为空", " IS NULL", Comparison::None, Comparison::All},
    {u"不为空", " IS NOT NULL", Comparison::None, Comparison::All},
};

// Matched by exact text; unknown text gives nullptr, which BuildQueryStatement refuses.
const Comparison* FindComparison(const std::u16string& text) {
    for (const auto& c : kComparisons)
        if (text == c.text) return &c;
    return nullptr;
}

enum class Group { Ordered, Texts, Identifier, None };

// Type numbers outside all three groups get no comparisons at all.
Group GroupOf(int t) {
    switch (t) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 11:
        case 14:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
        case 131:
        case 133:
        case 134:
        case 135:
            return Group::Ordered;
        case 8:
        case 129:
        case 130:
        case 200:
        case 201:
        case 202:
        case 203:
            return Group::Texts;
        case 72:
            return Group::Identifier;
        default:
            return Group::None;
    }
}

// At most four of the one bracket character, and empty is allowed: "((" passes, while "(()" and
// "(((((" fail.
bool ValidBrackets(const std::u16string& s, char16_t c) {
    return s.size() <= 4 && std::all_of(s.begin(), s.end(), [c](char16_t x) { return x == c; });
}

// Row numbers in messages count from 1.
std::u16string RowText(size_t i) { return Utf8StringToWide(std::to_string(i + 1)); }

}  // namespace

std::vector<std::u16string> ComparisonsForType(int adoType) {
    std::vector<std::u16string> out;
    Group g = GroupOf(adoType);
    if (g == Group::None) return out;
    for (const auto& c : kComparisons) {
        // Comparisons offered to All reach every group, so an Identifier field gets only the
        // equality, set and null tests.
        if (c.offer == Comparison::Ordered && g != Group::Ordered) continue;
        if (c.offer == Comparison::Texts && g != Group::Texts) continue;
        out.push_back(c.text);
    }
    return out;
}

bool IsSetComparison(const std::u16string& t) {
    const Comparison* c = FindComparison(t);
    return c && c->kind == Comparison::Set;
}

bool IsEmptyComparison(const std::u16string& t) {
    const Comparison* c = FindComparison(t);
    return c && c->kind == Comparison::None;
}

bool BuildQueryStatement(const std::u16string& dataSetSql, const std::vector<QueryCondition>& conditions,
                         const std::vector<DataSetField>& fields, int64_t seconds,
                         const std::function<std::string(const std::string&)>& quote, QueryStatement& out,
                         std::u16string& message) {
    out = QueryStatement{};
    std::string where;
    for (size_t i = 0; i < conditions.size(); ++i) {
        const QueryCondition& row = conditions[i];
        // The message names the 1-based row; out was already reset, so a refused build leaves no
        // partial statement.
        auto refuse = [&](const char16_t* what) {
            message = u"查询条件第" + RowText(i) + u"行无效：" + what;
            return false;
        };
        if (!ValidBrackets(row.leftBrackets, u'(') || !ValidBrackets(row.rightBrackets, u')'))
            return refuse(u"括号不正确");
        // The field must match a data set field by exact name.
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const DataSetField& f) { return f.name == row.fieldName; });
        if (field == fields.end()) return refuse(u"查询项目不是当前数据集的字段");
        const Comparison* cmp = FindComparison(row.compareType);
        if (!cmp) return refuse(u"比较关系不正确");
        if (!row.connector.empty() && row.connector != u"与" && row.connector != u"或")
            return refuse(u"逻辑连接不正确");
        // The type of the data set's own field binds the values, whatever the file says.
        int type = field->type;
        where += WideStringToUtf8(row.leftBrackets);
        where += quote(WideStringToUtf8(row.fieldName));
        where += cmp->sql;
        // Each kind adds its own parameters: One adds one, Set adds one per member, None adds
        // none.
        switch (cmp->kind) {
            case Comparison::One:
                out.params.push_back({WideStringToUtf8(row.value), type});
                break;
            case Comparison::Like: {
                // Appended, not `"%" + text + "%"`: GCC 12 takes that insert at the
                // front for an overlapping copy (a false -Wrestrict).
                std::string like = "%";
                // A value of "ab" binds as "%ab%", always as adVarWChar whatever the field's type.
                like.append(WideStringToUtf8(row.value)).push_back('%');
                out.params.push_back({std::move(like), db::adVarWChar});
                break;
            }
            case Comparison::Set: {
                std::vector<std::u16string> members;
                // Members of "{a,b,c}"-style text become " IN (?,?,?)" with three parameters of
                // the field's type; an empty set is refused.
                ParseStringSet(row.value, members);
                if (members.empty()) return refuse(u"集合为空");
                for (size_t k = 0; k < members.size(); ++k) {
                    where += k ? ",?" : "?";
                    out.params.push_back({WideStringToUtf8(members[k]), type});
                }
                where += ")";
                break;
            }
            case Comparison::None:
                break;
        }
        where += WideStringToUtf8(row.rightBrackets);
        // Every row but the last needs a connector, and the last must have none; "与" writes AND
        // and anything else accepted writes OR.
        if (i + 1 < conditions.size()) {
            if (row.connector.empty()) return refuse(u"缺少逻辑连接");
            where += row.connector == u"与" ? " AND " : " OR ";
        } else if (!row.connector.empty()) {
            return refuse(u"最后一个条件不能有逻辑连接");
        }
    }
    // A trailing ";" of the data set's SQL would end the statement inside the brackets.
    std::string inner = WideStringToUtf8(dataSetSql);
    // Trailing blanks and semicolons are trimmed: "SELECT * FROM a;\n" becomes "SELECT * FROM a".
    while (!inner.empty() && std::string(" \t\r\n;").find(inner.back()) != std::string::npos)
        inner.pop_back();
    // With seconds 42 and one condition this gives "SELECT * FROM (q) AS t_Temp42 WHERE ...", and
    // without conditions no WHERE is added.
    out.sql = "SELECT * FROM (" + inner + ") AS t_Temp" + std::to_string(seconds);
    if (!where.empty()) out.sql += " WHERE " + where;
    return true;
}

std::vector<ElementColumn> MapElements(const db::Recordset& rs,
                                       const std::vector<std::pair<std::u16string, std::u16string>>& mapping,
                                       const std::vector<ExtraParameter>& parameters) {
    std::vector<ElementColumn> out;
    for (const auto& pair : mapping) {
        const std::u16string& field = pair.second;
        bool isParam = std::any_of(parameters.begin(), parameters.end(),
                                   [&](const ExtraParameter& p) { return p.name == field; });
        // Fields named after an extra parameter take their value from that parameter in
        // ReadPrintRows, not from a column.
        if (isParam) continue;
        int col = rs.FieldIndex(WideStringToUtf8(field));
        // A mapped field the recordset lacks is dropped without an error.
        if (col >= 0) out.push_back({WideStringToUtf8(pair.first), col});
    }
    return out;
}

bool ReadPrintRows(db::Recordset& rs, const std::vector<ElementColumn>& elements,
                   const std::vector<ExtraParameter>& parameters, RecordTable& rows,
                   std::u16string& message) {
    // The members as they were set one by one: the extra parameters, then the mapped fields, a later
    // one of the same name taking the place of the earlier.
    std::vector<std::string> names, extra;
    for (const auto& p : parameters) {
        names.push_back(WideStringToUtf8(p.name));
        extra.push_back(WideStringToUtf8(p.value));
    }
    for (const auto& el : elements) names.push_back(el.labelField);
    // The table's names are the extra parameters first, then the elements, matching the order of
    // AddValue below.
    rows = RecordTable(std::move(names));
    db::Error e;
    db::Variant v;
    std::string text;
    while (!rs.IsEOF()) {
        // With no mapped element no values are added, but the records are still walked to the end.
        if (!elements.empty()) {
            // Every row starts with the same extra parameter values.
            for (const std::string& value : extra) rows.AddValue(value);
            for (const auto& el : elements) {
                if (!rs.GetValue(el.column, v, e)) {
                    message = Utf8StringToWide(e.description);
                    // The row being filled is dropped so that no half-filled row stays in the
                    // table.
                    rows.DropLastRow();
                    return false;
                }
                VariantToUtf8(v, text);
                rows.AddValue(text);
            }
        }
        // A failed move keeps the row just completed.
        if (!rs.MoveNext(e)) {
            message = Utf8StringToWide(e.description);
            return false;
        }
    }
    return true;
}

}  // namespace tarnok

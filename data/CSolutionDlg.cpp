/*
 * Runs the query-scheme dialog. OnInitDialog loads the label's data set binding (connection, SQL,
 * fields, element mapping) and fills the scheme list with the default entry first, followed by the
 * scheme names read from the file. A click on a scheme loads its condition and parameter lists.
 * The editor handlers check input and append to these lists, and OnSave writes them to the current
 * scheme or to a newly named one. RunQuery joins the data set SQL with the conditions, runs the
 * statement, and fills ResultRows only when every step succeeds.
 */
#include "data/CSolutionDlg.h"

#include <algorithm>
#include <ctime>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"
#include "data/DataFiles.h"
#include "data/DataSourceFile.h"
#include "data/QueryRun.h"
#include "data/StringSet.h"

namespace tarnok {

namespace {
// Compares two names by the rule IsDataNameTaken applies to a list, using a one-element list.
bool SameNoCase(const std::u16string& a, const std::u16string& b) { return IsDataNameTaken(a, {b}); }
}  // namespace

const std::vector<std::u16string>& CSolutionDlg::LeftBracketTexts() {
    // The index is the bracket count, 0 to 4; OnAddCondition clamps its indexes into these ranges.
    static const std::vector<std::u16string> v = {u"", u"(", u"((", u"(((", u"(((("};
    return v;
}
const std::vector<std::u16string>& CSolutionDlg::RightBracketTexts() {
    static const std::vector<std::u16string> v = {u"", u")", u"))", u")))", u"))))"};
    return v;
}
const std::vector<std::u16string>& CSolutionDlg::ConnectorTexts() {
    static const std::vector<std::u16string> v = {u"", u"与", u"或"};
    return v;
}
const std::vector<std::u16string>& CSolutionDlg::ParamNameTexts() {
    static const std::vector<std::u16string> v = {u"$打印份数$", u"$流水份数$"};
    return v;
}

CSolutionDlg::CSolutionDlg(std::u16string schemePath, DialogService& ui, DataDialogs& dialogs)
    : file_(std::move(schemePath)), ui_(ui), dialogs_(dialogs) {}

void CSolutionDlg::OnInitDialog() {
    LoadBinding();
    // The default entry is always at index 0 and is listed even when the binding failed to load.
    schemes.assign(1, kDefaultSchemeName);
    for (const auto& n : file_.SchemeNames()) schemes.push_back(n);
}

void CSolutionDlg::LoadBinding() {
    fields.clear();
    DataSetBinding binding;
    std::u16string damage;
    // A failure without damage text is silent; fields stay empty, so OnAddCondition refuses every
    // condition.
    if (!file_.ReadBinding(binding, &damage)) {
        if (!damage.empty()) ui_.MessageBox(damage);
        return;
    }
    mapping = binding.mapping;
    // Older files name the data set by a full path that may have moved with the program folder.
    std::u16string setPath = binding.dataSetPath;
    // Example: a stored path ending in Orders.json that no longer exists is looked for as
    // Orders.json in the program's own data set folder.
    if (!DataFileExists(setPath)) {
        std::u16string local =
            JoinDataPath(ProgramDataFolder(kDataSetFolderName), PathStem(setPath) + u".json");
        if (DataFileExists(local)) setPath = local;
    }
    DataSetFile set;
    DataSetLoad r = LoadDataSetFile(setPath, set);
    // A missing data set returns silently, but mapping has already been taken from the binding.
    if (r == DataSetLoad::Missing) return;
    if (r == DataSetLoad::Damaged) {
        ui_.MessageBox(kMsgDataSetReadError);
        return;
    }
    // Only text-valued source and SQL are used; otherwise connection stays empty and RunQuery
    // reports a connection failure.
    if (!set.dataSourceIsText || !set.sqlIsText) return;
    std::u16string source = ResolveDataSource(set.dataSource, ProgramDataFolder(kDataSourceFolderName));
    if (!DataFileExists(source)) {
        ui_.MessageBox(kMsgBoundSourceMissing);
        return;
    }
    // connection, SQL and fields are set together, and only after every check has passed.
    connection = DataSourceConnection(source);
    dataSetSql = set.sql;
    fields = set.fields;
}

void CSolutionDlg::OnSchemeClicked(int index) {
    schemeSelection = index;
    // Conditions are cleared on any click, including -1; parameters are cleared only when a valid
    // entry is chosen.
    conditions.clear();
    conditionSelection.clear();
    if (index < 0 || index >= static_cast<int>(schemes.size())) {
        currentScheme.clear();
        return;
    }
    currentScheme = schemes[index];
    parameters.clear();
    parameterSelection.clear();
    // The default entry has no stored lists, so both start empty.
    if (currentScheme == kDefaultSchemeName) return;
    QueryScheme s;
    std::u16string damage;
    if (file_.ReadScheme(currentScheme, s, &damage)) {
        conditions = s.conditions;
        parameters = s.parameters;
    } else if (!damage.empty()) {
        ui_.MessageBox(damage);
    }
}

void CSolutionDlg::OnFieldChanged(int index) {
    fieldIndex = index;
    compareChoices.clear();
    compareIndex = -1;
    if (index >= 0 && index < static_cast<int>(fields.size()))
        compareChoices = ComparisonsForType(fields[index].type);
}

void CSolutionDlg::OnCompareChanged(int index) {
    compareIndex = index;
    std::u16string c =
        index >= 0 && index < static_cast<int>(compareChoices.size()) ? compareChoices[index] : u"";
    // Three modes: an empty comparison takes no value (the box is shown but disabled), a set
    // comparison uses setText, and any other uses valueText.
    if (IsEmptyComparison(c)) {
        valueText.clear();
        valueEnabled = false;
        valueShown = true;
        setShown = false;
    } else if (IsSetComparison(c)) {
        setText.clear();
        setShown = true;
        valueShown = false;
    } else {
        valueText.clear();
        valueShown = true;
        valueEnabled = true;
        setShown = false;
    }
}

void CSolutionDlg::OnSetButton() {
    std::u16string text = setText;
    // The editor works on a copy, so a cancel leaves setText unchanged.
    if (dialogs_.EditSet(text)) setText = text;
}

void CSolutionDlg::OnAddCondition() {
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields.size())) {
        ui_.MessageBox(u"请选择查询项目！");
        return;
    }
    if (compareIndex < 0 || compareIndex >= static_cast<int>(compareChoices.size())) {
        ui_.MessageBox(u"请选择比较关系！");
        return;
    }
    const std::u16string& cmp = compareChoices[compareIndex];
    std::u16string value;
    if (IsSetComparison(cmp)) {
        if (setText.empty()) {
            ui_.MessageBox(u"请设置比较值！");
            return;
        }
        value = setText;
    } else if (!IsEmptyComparison(cmp)) {
        if (valueText.empty()) {
            ui_.MessageBox(u"请输入比较值！");
            return;
        }
        // A scheme value is one line of the scheme file.
        if (valueText.find_first_of(u"\r\n") != std::u16string::npos) {
            ui_.MessageBox(u"比较值不能包含换行！");
            return;
        }
        value = valueText;
    }
    // Empty comparisons store an empty value. Indexes are clamped, so leftIndex 7 gives "((((" and
    // -1 gives "". The field's type is stored with the condition.
    conditions.push_back({LeftBracketTexts()[std::clamp(leftIndex, 0, 4)], fields[fieldIndex].name, cmp,
                          value, RightBracketTexts()[std::clamp(rightIndex, 0, 4)],
                          ConnectorTexts()[std::clamp(connectorIndex, 0, 2)], fields[fieldIndex].type});
}

namespace {
template <class T>
void EraseSelected(std::vector<T>& list, std::vector<int>& selection) {
    // Erasing from the highest index down keeps the lower indexes valid. For example, {3,1} on 5
    // rows erases row 3, then row 1. Indexes outside the list are skipped.
    std::sort(selection.begin(), selection.end());
    for (auto it = selection.rbegin(); it != selection.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(list.size())) list.erase(list.begin() + *it);
    selection.clear();
}
}  // namespace

void CSolutionDlg::OnDeleteConditions() { EraseSelected(conditions, conditionSelection); }
void CSolutionDlg::OnClearConditions() {
    conditions.clear();
    conditionSelection.clear();
}
void CSolutionDlg::OnDeleteParameters() { EraseSelected(parameters, parameterSelection); }
void CSolutionDlg::OnClearParameters() {
    parameters.clear();
    parameterSelection.clear();
}

void CSolutionDlg::OnAddParameter() {
    if (paramName.empty()) {
        ui_.MessageBox(u"请输入或选择参数名！");
        return;
    }
    // A parameter name must not match an existing one under SameNoCase.
    for (const auto& p : parameters)
        if (SameNoCase(p.name, paramName)) {
            ui_.MessageBox(u"参数名已存在！");
            return;
        }
    if (paramValue.empty()) {
        ui_.MessageBox(u"请输入参数值！");
        return;
    }
    // One search over the joined text checks both the name and the value for line breaks.
    if ((paramName + paramValue).find_first_of(u"\r\n") != std::u16string::npos) {
        ui_.MessageBox(u"参数不能包含换行！");
        return;
    }
    parameters.push_back({paramName, paramValue});
}

QueryScheme CSolutionDlg::CurrentLists() const { return QueryScheme{conditions, parameters}; }

void CSolutionDlg::OnSave() {
    // A named scheme is overwritten in place without asking; the default entry or no selection
    // leads to a new name.
    if (!currentScheme.empty() && currentScheme != kDefaultSchemeName) {
        if (!file_.WriteScheme(currentScheme, CurrentLists())) ui_.MessageBox(u"保存方案失败！");
        return;
    }
    std::vector<std::u16string> taken = schemes;
    taken.push_back(kDefaultSchemeName);
    std::u16string name;
    if (!dialogs_.AskName(taken, name)) return;
    // The default name is rejected explicitly, and taken is checked again whatever AskName
    // returned.
    if (name == kDefaultSchemeName || IsDataNameTaken(name, taken)) {
        ui_.MessageBox(u"名称已存在！");
        return;
    }
    if (!file_.WriteScheme(name, CurrentLists())) {
        ui_.MessageBox(u"保存方案失败！");
        return;
    }
    // currentScheme is not switched to the new name, so a later save asks for a name again.
    schemes.push_back(name);
}

void CSolutionDlg::OnDeleteScheme() {
    // Nothing selected: returns without a message.
    if (schemeSelection < 0 || schemeSelection >= static_cast<int>(schemes.size())) return;
    std::u16string name = schemes[schemeSelection];
    // The default entry is the label's data set binding, which belongs to the designer.
    if (name == kDefaultSchemeName) {
        ui_.MessageBox(u"默认方案不能删除！");
        return;
    }
    if (ui_.MessageBox(u"您确定要删除方案【" + name + u"】？", MsgButtons::YesNo) != MsgAnswer::Yes) return;
    if (!file_.DeleteScheme(name)) {
        ui_.MessageBox(u"删除方案失败！");
        return;
    }
    schemes.erase(schemes.begin() + schemeSelection);
    schemeSelection = -1;
    // Clearing currentScheme makes a later save ask for a new name instead of rewriting the
    // deleted scheme; the lists stay as they are.
    if (currentScheme == name) currentScheme.clear();
}

void CSolutionDlg::OnViewMenu(int menuChoice) {
    // Any choice other than the list item, including 0, selects icon view; the caption changes
    // only for the two menu IDs.
    iconView = menuChoice != ID_VIEW_LIST;
    if (menuChoice == ID_VIEW_ICON) viewCaption = u"图标";
    if (menuChoice == ID_VIEW_LIST) viewCaption = u"列表";
}

bool CSolutionDlg::RunQuery() {
    // Reset first, so every false return leaves an empty table.
    ResultRows = RecordTable();
    if (connection.empty()) {
        ui_.MessageBox(u"数据库连接失败！");
        return false;
    }
    db::Connection c;
    std::u16string message;
    if (!OpenDataConnection(c, connection, message)) {
        ui_.MessageBox(u"数据库连接失败！");
        return false;
    }
    QueryStatement st;
    // Identifiers are quoted by the rule of the open connection.
    auto quote = [&c](const std::string& name) { return c.QuoteIdentifier(name); };
    // The current time goes to the builder in seconds as int64; the values travel in st.params,
    // separate from st.sql.
    if (!BuildQueryStatement(dataSetSql, conditions, fields, static_cast<int64_t>(std::time(nullptr)), quote,
                             st, message)) {
        ui_.MessageBox(message);
        return false;
    }
    db::Error e;
    auto rs = c.Execute(st.sql, st.params, e);
    if (!rs) {
        ui_.MessageBox(Utf8StringToWide(e.description));
        return false;
    }
    std::vector<ElementColumn> elements = MapElements(*rs, mapping, parameters);
    // An empty element mapping asks whether to go on; No ends with false before the result set is
    // checked.
    if (elements.empty() &&
        ui_.MessageBox(u"标签与绑定的数据源映射关系异常，是否继续？", MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;
    if (rs->IsEOF()) {
        ui_.MessageBox(u"查询不到相关数据！");
        return false;
    }
    RecordTable rows;
    if (!ReadPrintRows(*rs, elements, parameters, rows, message)) {
        ui_.MessageBox(message);
        return false;
    }
    // Rows are moved in only after ReadPrintRows succeeds, so a partial read never reaches
    // ResultRows.
    ResultRows = std::move(rows);
    return true;
}

}  // namespace tarnok

#pragma once
// The data dialogs as windows: thin wxWidgets views over the headless controllers,
// their control ids the widget ids. The entry points below are what the print
// dialog (its buttons 998 and 999), the main frame's data menu and the data-fields
// pane call; each runs its dialog modally.

#include <string>
#include <vector>

#include "data/DataSetFile.h"
#include "printing/PrintRows.h"

class wxWindow;

namespace tarnok {

// The query-scheme dialog on a label's scheme file; true (and the records) on OK.
bool RunSolutionDialog(wxWindow* parent, const std::u16string& schemePath, RecordTable& resultRows);
// The print data dialog for the label's bound field names; true (and the records) on OK.
bool RunDataDialog(wxWindow* parent, const std::vector<std::u16string>& fieldNames, std::string& resultRows);
// The data source list (数据源配置).
void RunDataSourceDialog(wxWindow* parent);
// The data set list; in pick mode true with the chosen data set's name and fields.
bool RunDataSetDialog(wxWindow* parent, bool pickMode, std::u16string* chosenName = nullptr,
                      DataSetFieldMap* chosenFields = nullptr);
// "数据源格式": a read-only text.
void RunDataSourceFormat(wxWindow* parent, const std::u16string& text);

}  // namespace tarnok

#pragma once
// Data set files (DataSet/<name>.json): a query over one data source and the list
// of the query's columns with their ADO types, written by the styled JSON writer.
//
// The data source is stored by its name, so that moving the program folder keeps
// every data set working; files of earlier versions hold the data source's full
// path and are still read (ResolveDataSource).

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

namespace tarnok {

struct DataSetField {
    std::u16string name;
    int type = 0;  // ADO type number
};

// Column name -> ADO type number, handed back by the data set list in pick mode.
using DataSetFieldMap = std::map<std::u16string, int>;

struct DataSetFile {
    bool hasDataSource = false;  // "DataSource" is present
    bool hasSql = false;         // "SQL" is present
    bool dataSourceIsText = false;
    bool sqlIsText = false;
    std::u16string dataSource;  // as stored: a data source name, or a full path in older files
    std::u16string sql;
    bool hasFields = false;            // "Fields" is an array (or null)
    std::vector<DataSetField> fields;  // the well-formed entries, in file order
};

enum class DataSetLoad {
    Ok,
    Missing,  // no regular file at the path
    Damaged,  // not JSON, or the root is not an object
};

DataSetLoad LoadDataSetFile(const std::u16string& path, DataSetFile& out);
DataSetLoad ParseDataSetText(const std::string& text, DataSetFile& out);

// The styled text of a data set; "Fields" in column order, left out when empty.
std::string DataSetFileText(const std::u16string& dataSourceName, const std::u16string& sql,
                            const std::vector<DataSetField>& fields);

// The ADO types the data set editor lists and stores (fixed and long texts of both
// widths included).
bool IsAcceptedFieldType(int adoType);

// Columns of a query as the data set stores them: accepted types only, one entry per
// name at its first position, carrying the type of the last column of that name.
std::vector<DataSetField> AcceptedFields(const std::vector<std::pair<std::u16string, int>>& columns);

// The data source file that the stored "DataSource" names: a plain name is looked up
// in dataSourceFolder; a path is taken when the file exists, else the file of the same
// name in dataSourceFolder when that exists; else the path as stored (missing).
std::u16string ResolveDataSource(const std::u16string& stored, const std::u16string& dataSourceFolder);
// The data source's name: the stored text's file name up to its last full stop.
std::u16string DataSourceNameOf(const std::u16string& stored);

DataSetFieldMap ToFieldMap(const std::vector<DataSetField>& fields);

}  // namespace tarnok

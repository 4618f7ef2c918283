#pragma once
// .xls workbooks in place of the spreadsheet ODBC driver: sheets read with FreeXL
// (row 1 holds the column names, the rows below are the records), and a small
// BIFF8 writer of our own for the template workbook. Texts are UTF-8.

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace db {

class XlsWorkbook {
public:
    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    bool Open(const std::string& path, Error& error);
    void Close();
    // The workbook's sheet names in workbook order.
    const std::vector<std::string>& SheetNames() const { return sheets_; }
    // A sheet as a forward-only recordset: the texts of row 1 up to its first empty
    // cell are the field names, every later row is a record. Field types follow
    // the cells (numbers adDouble, everything else adVarWChar). The recordset reads
    // the workbook, so it must not outlive it.
    std::unique_ptr<Recordset> OpenSheet(const std::string& name, Error& error);

private:
    const void* handle_ = nullptr;
    std::vector<std::string> sheets_;
};

// One cell of a written sheet: a text, or a number when isNumber.
struct XlsCell {
    std::string text;
    double number = 0;
    bool isNumber = false;
};

struct XlsSheet {
    std::string name;  // at most 31 characters, none of : \ / ? * [ ]
    std::vector<std::vector<XlsCell>> rows;
};

// Writes a BIFF8 workbook (in an OLE2 compound file) through a temporary file that
// is renamed into place. False with a description for a sheet name Excel refuses, a
// text over 255 characters, more than 65,536 rows or 256 columns, or a file error.
bool WriteXlsWorkbook(const std::string& path, const std::vector<XlsSheet>& sheets, Error& error);

}  // namespace db

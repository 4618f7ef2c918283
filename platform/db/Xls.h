#pragma once
// .xls workbooks in place of the spreadsheet ODBC driver: sheets read with FreeXL
// (row 1 holds the column names, the rows below are the records), and a small
// BIFF8 writer of our own for the template workbook. Texts are UTF-8.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace db {

// FreeXL reads the workbook in a child process of its own, which hands back every
// sheet's cells through a pipe: a damaged file that upsets the library (its
// string conversions overrun on crafted input) ends that child, never this process,
// and is reported as a damaged workbook.
class XlsWorkbook {
public:
    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // timeoutSeconds bounds the reading child (a crafted file may make it loop).
    bool Open(const std::string& path, Error& error, int timeoutSeconds = 60);
    void Close();
    // The workbook's sheet names in workbook order.
    std::vector<std::string> SheetNames() const;
    // A sheet as a forward-only recordset: the texts of row 1 up to its first empty
    // cell are the field names, every later row is a record. Field types follow
    // the cells of row 2 (numbers adDouble, everything else adVarWChar). The
    // recordset reads the workbook's cells, so it must not outlive it.
    std::unique_ptr<Recordset> OpenSheet(const std::string& name, Error& error);

    struct Sheet {
        std::string name;
        uint32_t rows = 0, columns = 0;
        std::vector<size_t> rowOffsets;  // where each row's cells start in data_
    };

private:
    std::vector<uint8_t> data_;  // the cells as the child wrote them
    std::vector<Sheet> sheets_;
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

#pragma once
// Our data link dialog in place of the Windows one: a SQLite file, an ODBC data
// source name or driver with server, database, user and password, or the raw
// connection string; "测试连接" tries it with a time limit. Editing an existing
// string keeps every key the form does not show.

#include <string>

#include "platform/dialogs/DialogService.h"

namespace tarnok {

class DataLinkDlg {
public:
    enum Id {
        IDD = 15300,
        IDC_KIND_SQLITE = 15301,
        IDC_KIND_ODBC = 15302,
        IDC_KIND_RAW = 15303,
        IDC_FILE = 15304,
        IDC_BROWSE = 15305,
        IDC_DSN = 15306,
        IDC_DRIVER = 15307,
        IDC_SERVER = 15308,
        IDC_DATABASE = 15309,
        IDC_USER = 15310,
        IDC_PASSWORD = 15311,
        IDC_RAW = 15312,
        IDC_TEST = 15103
    };
    enum class Kind { Sqlite, Odbc, Raw };

    DataLinkDlg(DialogService& ui, std::u16string initial);

    void OnKindChanged(Kind k);
    void OnBrowse();
    void OnTest();
    // The connection string of the form; false with a balloon tip when it is incomplete.
    bool OnOK();

    Kind kind = Kind::Sqlite;
    std::u16string file, dsn, driver, server, database, user, password, raw;
    std::u16string Result;
    int testTimeoutSeconds = 10;

private:
    bool Build(std::u16string& out, bool tips);
    static bool IsKey(const std::string& a, const char* b);
    DialogService* ui_;
    std::u16string initial_;
};

}  // namespace tarnok

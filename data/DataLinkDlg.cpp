/*
 * Backs the connection dialog. The constructor sorts the initial connection string into SQLite,
 * ODBC or raw and fills the public form fields from it. Build parses initial_ again on every call
 * and lays the form's values over those pairs, so keys the form does not show survive. OnTest and
 * OnOK both go through Build, and only OnOK stores the text in Result.
 */
#include "data/DataLinkDlg.h"

#include <cctype>

#include "core/TextHelpers.h"
#include "data/DataSourceFile.h"
#include "platform/db/Connection.h"

namespace tarnok {

namespace {
std::u16string Get(const std::vector<db::ConnectionPair>& p, const char* key) {
    return Utf8StringToWide(db::ConnectionValue(p, key));
}
bool Has(const std::vector<db::ConnectionPair>& p, const char* key) {
    std::string v;
    return db::FindConnectionValue(p, key, v);
}
}  // namespace

// Compares two keys ignoring letter case by lowering copies of both.
bool DataLinkDlg::IsKey(const std::string& a, const char* b) {
    std::string x = a, y = b;
    for (auto& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return x == y;
}

// raw is prefilled with the whole initial text so that switching to the raw kind shows it
// unchanged.
DataLinkDlg::DataLinkDlg(DialogService& ui, std::u16string initial) : ui_(&ui), initial_(std::move(initial)) {
    raw = initial_;
    auto pairs = db::ParseConnectionString(WideStringToUtf8(initial_));
    std::string provider = db::ConnectionValue(pairs, "Provider");
    for (auto& c : provider) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An empty initial string opens as SQLite. The provider was lowered above, so "SQLite" matches
    // too.
    if (initial_.empty() || provider == "sqlite" || provider == "sqlite3") {
        kind = Kind::Sqlite;
        file = Get(pairs, "Data Source");
    } else if ((provider.empty() || provider.rfind("msdasql", 0) == 0) &&
               (Has(pairs, "DSN") || Has(pairs, "Driver"))) {
        // ODBC needs an empty provider or one starting with "msdasql", and a DSN or Driver key:
        // "DSN=x" lands here, while "Provider=SQLOLEDB;DSN=x" goes to raw.
        kind = Kind::Odbc;
        dsn = Get(pairs, "DSN");
        driver = Get(pairs, "Driver");
        server = Get(pairs, "Server");
        database = Get(pairs, "Database");
        // The ODBC spellings UID and PWD win over User ID and Password when both are present.
        user = Has(pairs, "UID") ? Get(pairs, "UID") : Get(pairs, "User ID");
        password = Has(pairs, "PWD") ? Get(pairs, "PWD") : Get(pairs, "Password");
    } else {
        // Any other provider is edited only as raw text.
        kind = Kind::Raw;
    }
}

void DataLinkDlg::OnKindChanged(Kind k) { kind = k; }

void DataLinkDlg::OnBrowse() {
    std::u16string path;
    if (ui_->OpenFile(
            {u"db", u"",
             u"SQLite 数据库(*.db;*.sqlite;*.sqlite3)|*.db;*.sqlite;*.sqlite3|所有文件(*.*)|*.*||", false},
            path))
        file = path;
}

bool DataLinkDlg::Build(std::u16string& out, bool tips) {
    // Parsed afresh from initial_ rather than from an earlier Build, so repeated tests do not pile
    // up changes.
    auto pairs = db::ParseConnectionString(WideStringToUtf8(initial_));
    auto set = [&](const char* key, const std::u16string& v) {
        // Keys the user emptied are dropped, others kept as they were.
        if (v.empty()) {
            std::vector<db::ConnectionPair> kept;
            for (auto& p : pairs)
                if (!IsKey(p.key, key)) kept.push_back(p);
            pairs = kept;
        } else {
            db::SetConnectionValue(pairs, key, WideStringToUtf8(v));
        }
    };
    switch (kind) {
        case Kind::Sqlite:
            if (file.empty()) {
                if (tips) ui_->BalloonTip(IDC_FILE, u"请选择数据库文件！");
                return false;
            }
            // The old keys are kept only when the old Provider equals "sqlite" ignoring case;
            // otherwise the string is rebuilt from the file alone.
            if (db::ConnectionValue(pairs, "Provider").empty() ||
                !IsKey(db::ConnectionValue(pairs, "Provider"), "sqlite"))
                pairs.clear();  // another provider's keys mean nothing to SQLite
            db::SetConnectionValue(pairs, "Provider", "SQLite");
            set("Data Source", file);
            break;
        case Kind::Odbc:
            if (dsn.empty() && driver.empty()) {
                if (tips) ui_->BalloonTip(IDC_DSN, u"请输入数据源名称(DSN)或驱动程序！");
                return false;
            }
            // An empty provider keeps the old pairs, and so does one whose first seven characters
            // are "msdasql" in any case.
            if (!db::ConnectionValue(pairs, "Provider").empty() &&
                !IsKey(db::ConnectionValue(pairs, "Provider").substr(0, 7), "msdasql"))
                pairs.clear();
            // User ID and Password are removed because the form's user and password are written
            // below as UID and PWD, and the two spellings would otherwise both remain.
            if (!pairs.empty()) {
                std::vector<db::ConnectionPair> kept;
                for (auto& p : pairs)
                    if (!IsKey(p.key, "User ID") && !IsKey(p.key, "Password")) kept.push_back(p);
                pairs = kept;
            }
            // A driver is wrapped in braces unless it already starts with '{' or '/': "SQL Server"
            // becomes "{SQL Server}".
            db::SetConnectionValue(pairs, "Provider", "MSDASQL");
            set("DSN", dsn);
            set("Driver", driver.empty() || driver.front() == u'{' || driver.front() == u'/'
                              ? driver
                              : u"{" + driver + u"}");
            set("Server", server);
            set("Database", database);
            set("UID", user);
            set("PWD", password);
            break;
        case Kind::Raw:
            if (raw.empty()) {
                if (tips) ui_->BalloonTip(IDC_RAW, u"请输入连接字符串！");
                return false;
            }
            // Raw text is handed back verbatim, never parsed or rebuilt.
            out = raw;
            return true;
    }
    // The merged pairs are written back in the order db::BuildConnectionString gives them.
    out = Utf8StringToWide(db::BuildConnectionString(pairs));
    return true;
}

void DataLinkDlg::OnTest() {
    std::u16string conn, message;
    // An incomplete form shows its balloon tip and tests nothing.
    if (!Build(conn, true)) return;
    if (TestConnection(conn, message, testTimeoutSeconds))
        ui_->MessageBox(u"连接成功！");
    else
        ui_->MessageBox(message);
}

// Build assigns out only when it succeeds, so Result stays unchanged when the form is incomplete.
bool DataLinkDlg::OnOK() { return Build(Result, true); }

}  // namespace tarnok

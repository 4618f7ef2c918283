/*
 * Turns a connection text into an open SQLite or ODBC provider and forwards statements, column
 * descriptions and table lists to it. It also holds the text helpers those steps share.
 * ParseConnectionString splits key=value pairs, resolving quoted and braced values, and
 * BuildConnectionString writes them back. Open uses both to follow a .udl file one level, to pick
 * the provider by its Provider key and to rebuild the ODBC text. CheckQueryText and its scanners
 * vet SQL before the ODBC provider runs it, and ConvertParameter turns each typed text into a
 * bound integer, real or text. Execute, Describe and ListTables fail with kErrClosed while
 * provider_ is null; QuoteIdentifier falls back to ANSI quoting.
 */
#include "platform/db/Connection.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/db/Provider.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace db {

namespace {

// Folds only ASCII A to Z; bytes of UTF-8 sequences pass through unchanged, so keys match without
// regard to ASCII case only.
std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Strips space, tab, CR and LF from both ends. An empty or all-blank string returns empty before
// substr could be reached with npos.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The key is lowercased first, so "PWD" matches. Any key containing "password" anywhere counts, so
// "Jet OLEDB:Database Password" is masked too.
bool IsPasswordKey(const std::string& key) {
    std::string k = Lower(key);
    return k == "password" || k == "pwd" || k.find("password") != std::string::npos;
}

}  // namespace

// Maps an ADO type number onto the coarse class that decides how a parameter is bound and how the
// ODBC provider reads a column. adBoolean falls under Integer, and any number not listed, such as
// adEmpty, is Other.
TypeClass ClassOf(int t) {
    switch (t) {
        case adSmallInt:
        case adInteger:
        case adBoolean:
        case adTinyInt:
        case adUnsignedTinyInt:
        case adUnsignedSmallInt:
        case adUnsignedInt:
        case adBigInt:
        case adUnsignedBigInt:
            return TypeClass::Integer;
        case adSingle:
        case adDouble:
        case adCurrency:
        case adDecimal:
        case adNumeric:
            return TypeClass::Real;
        case adDate:
        case adDBDate:
        case adDBTime:
        case adDBTimeStamp:
            return TypeClass::DateTime;
        case adBSTR:
        case adGUID:
        case adChar:
        case adWChar:
        case adVarChar:
        case adLongVarChar:
        case adVarWChar:
        case adLongVarWChar:
            return TypeClass::Text;
        case adBinary:
        case adVarBinary:
        case adLongVarBinary:
            return TypeClass::Binary;
        default:
            return TypeClass::Other;
    }
}

// ---- recordset helpers ----

int Recordset::FieldIndex(const std::string& name) const {
    // Linear scan with an exact, case-sensitive comparison. With duplicate names the first wins.
    int n = FieldCount();
    for (int i = 0; i < n; ++i)
        if (FieldName(i) == name) return i;
    return -1;
}

// A missing name fails here with kErrFail and never reaches the index overload or the provider.
bool Recordset::GetValue(const std::string& name, Variant& out, Error& error) const {
    int i = FieldIndex(name);
    if (i < 0) {
        error.Set(kErrFail, "字段“" + name + "”不存在");
        return false;
    }
    return GetValue(i, out, error);
}

// Once at the end, a further MoveNext is refused. Otherwise the subclass's Advance fetches the
// next row and sets eof_ itself when rows run out.
bool BasicRecordset::MoveNext(Error& error) {
    if (eof_) {
        error.Set(kErrFail, "已到达记录集末尾");
        return false;
    }
    return Advance(error);
}

// The end and range checks sit here so a subclass's Read can index its row without checking. At
// the end, the end-of-recordset message wins over the range message.
bool BasicRecordset::GetValue(int index, Variant& out, Error& error) const {
    if (eof_ || index < 0 || index >= FieldCount()) {
        error.Set(kErrFail, eof_ ? "已到达记录集末尾" : "字段序号超出范围");
        return false;
    }
    return Read(index, out, error);
}

// ---- parameters ----

bool ConvertParameter(const Parameter& p, size_t index, BoundValue& out, Error& error) {
    // Reset so that fields from an earlier conversion into the same out do not carry over.
    out = BoundValue{};
    out.kind = ClassOf(p.type);
    // The message counts parameters from 1, so index 0 is reported as parameter 1, together with
    // the raw value and the type number.
    auto refuse = [&] {
        error.Set(kErrCantConvert, "参数" + std::to_string(index + 1) + "的值“" + p.value +
                                       "”无法转换为字段类型" + std::to_string(p.type));
        return false;
    };
    // Only the numeric branches use the trimmed text; the text branch binds p.value untouched, so
    // blanks around a text survive.
    std::string t = Trim(p.value);
    switch (out.kind) {
        case TypeClass::Integer: {
            // Booleans accept true/false, 1/0 and -1, ignoring ASCII case: " TRUE " becomes "true"
            // and binds 1. Anything else, including an empty value, is refused.
            if (p.type == adBoolean) {
                std::string l = Lower(t);
                if (l == "true" || l == "-1" || l == "1") {
                    out.i = 1;
                    return true;
                }
                if (l == "false" || l == "0") {
                    out.i = 0;
                    return true;
                }
                return refuse();
            }
            // Needed because strtoll on "" leaves end on the terminator, which the *end test below
            // would take as a clean 0.
            if (t.empty()) return refuse();
            // strtoll sets errno only on overflow, so it is cleared first. "99999999999999999999"
            // gives ERANGE and is refused, "12abc" stops end on 'a' and is refused, and "+7" binds
            // 7.
            errno = 0;
            char* end = nullptr;
            long long v = std::strtoll(t.c_str(), &end, 10);
            if (errno != 0 || *end != '\0') return refuse();
            out.i = v;
            return true;
        }
        case TypeClass::Real: {
            if (t.empty()) return refuse();
            errno = 0;
            char* end = nullptr;
            // "1e999" overflows with ERANGE. "inf" and "nan" parse completely, but isfinite turns
            // them away.
            double v = std::strtod(t.c_str(), &end);
            if (errno != 0 || *end != '\0' || !std::isfinite(v)) return refuse();
            out.d = v;
            return true;
        }
        default:
            // Dates, GUIDs and texts are bound as the text typed; the database compares them.
            out.kind = out.kind == TypeClass::Binary ? TypeClass::Binary : TypeClass::Text;
            out.text = p.value;
            return true;
    }
}

bool LooksLikeQuery(const std::string& sql) {
    size_t i = 0, n = sql.size();
    for (;;) {
        while (i < n &&
               (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n' || sql[i] == '('))
            ++i;
        // A line comment is skipped up to its newline; the next pass of the loop consumes that
        // newline as a blank.
        if (i + 1 < n && sql[i] == '-' && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            continue;
        }
        if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
            continue;
        }
        break;
    }
    size_t b = i;
    while (i < n && ((sql[i] >= 'A' && sql[i] <= 'Z') || (sql[i] >= 'a' && sql[i] <= 'z'))) ++i;
    std::string word = Lower(sql.substr(b, i - b));
    return word == "select" || word == "with" || word == "values";
}

// Scans past quoted texts, bracketed names and comments for a ';' outside them. It returns true
// only when something other than blanks, ';' and comments follows that ';'. "SELECT 1;" gives
// false, "SELECT 1; DROP t" gives true, and "SELECT ';x'" gives false because the ';' is quoted.
// An unclosed quote runs to the end.
bool HasSecondStatement(const std::string& sql) {
    size_t i = 0, n = sql.size();
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A quote inside is written twice, which reads as a close and a new open.
            char close = c == '[' ? ']' : c;
            size_t e = sql.find(close, i + 1);
            i = e == std::string::npos ? n : e + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t e = sql.find('\n', i);
            i = e == std::string::npos ? n : e + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t e = sql.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (c == ';') {
            // Only blanks, ";" and comments may follow.
            for (size_t j = i + 1; j < n;) {
                if (std::strchr(" \t\r\n;", sql[j])) {
                    ++j;
                } else if (sql[j] == '-' && j + 1 < n && sql[j + 1] == '-') {
                    size_t e = sql.find('\n', j);
                    j = e == std::string::npos ? n : e + 1;
                } else if (sql[j] == '/' && j + 1 < n && sql[j + 1] == '*') {
                    size_t e = sql.find("*/", j + 2);
                    j = e == std::string::npos ? n : e + 2;
                } else {
                    return true;
                }
            }
            return false;
        } else {
            ++i;
        }
    }
    return false;
}

namespace {

// Words that change data or the schema, or write a file (SELECT ... INTO). A
// name spelled like one of them has to be quoted.
bool IsWritingWord(const std::string& word) {
    // Compared against whole lowercased words, so "deleted" or "x_delete" do not match.
    static const char* const kWords[] = {"insert", "update", "delete",  "merge", "upsert",  "into",
                                         "create", "drop",   "alter",   "grant", "revoke",  "attach",
                                         "detach", "vacuum", "reindex", "exec",  "execute", "call"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

// MySQL's insert() is a string function, not the statement.
bool IsFunctionCall(const std::string& sql, size_t after) {
    while (after < sql.size() && std::strchr(" \t\r\n", sql[after])) ++after;
    // "insert (" with blanks before the parenthesis still counts as a call.
    return after < sql.size() && sql[after] == '(';
}

// Letters, digits, '_', '$' and every byte from 0x80 up form words. A UTF-8 name is therefore one
// word, and "x_delete" is never read as "delete".
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || u >= 0x80;
}

// One reading of the statement: quotes, quoted names and comments are passed
// over, and the words outside them are checked. `mysql` reads it as MySQL
// does: a backslash escapes inside quotes, '#' starts a comment, "--" needs a
// blank after it, and /*! ... */ is code, not a comment.
bool WritingWordOutsideQuotes(const std::string& sql, bool mysql) {
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            // In the MySQL reading a backslash skips the byte after it, so 'a\'b' stays one
            // string. Bracketed names never take backslash escapes.
            size_t j = i + 1;
            while (j < n && sql[j] != close) j += (mysql && sql[j] == '\\' && c != '[') ? 2 : 1;
            i = j + 1;  // a doubled quote reads as a close and a new open
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-' &&
                   (!mysql || i + 2 >= n || std::strchr(" \t\r\n", sql[i + 2]))) {
            // In the MySQL reading "--" starts a comment only before a blank or at the end, so
            // "1--1" is read on as code.
            const size_t e = sql.find('\n', i);
            i = e == std::string::npos ? n : e + 1;
        } else if (mysql && c == '#') {
            const size_t e = sql.find('\n', i);
            i = e == std::string::npos ? n : e + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            if (mysql && i + 2 < n && sql[i + 2] == '!') {
                i += 3;
                continue;
            }
            const size_t e = sql.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (IsWordByte(c)) {
            const size_t b = i;
            while (i < n && IsWordByte(sql[i])) ++i;
            const std::string word = Lower(sql.substr(b, i - b));
            // Only "insert" has the function-call exception; "delete(" or "drop(" are still
            // refused.
            if (IsWritingWord(word) && !(word == "insert" && IsFunctionCall(sql, i))) return true;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

bool HoldsWritingWord(const std::string& sql) {
    // Drivers differ on what a quote or a comment is: a word outside them in
    // either reading is refused.
    return WritingWordOutsideQuotes(sql, false) || WritingWordOutsideQuotes(sql, true);
}

// The second-statement test runs first, so "SELECT 1; DELETE FROM t" gets the one-statement
// message rather than the not-a-query one. "SELECT * INTO x FROM t" starts as a query but is
// refused for "into".
bool CheckQueryText(const std::string& sql, Error& error) {
    if (HasSecondStatement(sql)) {
        error.Set(kErrNotQuery, kMsgOneStatement);
        return false;
    }
    if (!LooksLikeQuery(sql) || HoldsWritingWord(sql)) {
        error.Set(kErrNotQuery, kMsgNotQuery);
        return false;
    }
    return true;
}

// The base provider quotes the ANSI way; the ODBC provider overrides this with its driver's quote
// character.
std::string Provider::QuoteIdentifier(const std::string& name) const { return QuoteAnsiIdentifier(name); }

// Wraps the name in double quotes and doubles each quote inside it: a"b becomes "a""b".
std::string QuoteAnsiIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ---- connection strings ----

std::vector<ConnectionPair> ParseConnectionString(const std::string& text) {
    // Pairs come out in text order, and duplicate keys are all kept. Any ';' and blanks between
    // pairs are skipped.
    std::vector<ConnectionPair> out;
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n &&
               (text[i] == ';' || text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i >= n) break;
        size_t eq = text.find('=', i);
        size_t semi = text.find(';', i);
        // An '=' that appears only after the next ';' belongs to a later pair. "Trusted;A=1" gives
        // ("Trusted", "") and then ("A", "1").
        if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
            // A word without "=": keep it as a key with no value so nothing is lost on rewrite.
            size_t e = semi == std::string::npos ? n : semi;
            out.push_back({Trim(text.substr(i, e - i)), std::string()});
            i = e;
            continue;
        }
        ConnectionPair pair;
        pair.key = Trim(text.substr(i, eq - i));
        i = eq + 1;
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        // A doubled quote inside stands for one quote, so 'it''s' gives it's. Text after the
        // closing quote, up to the ';', is dropped.
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            char q = text[i++];
            std::string v;
            while (i < n) {
                if (text[i] == q) {
                    if (i + 1 < n && text[i + 1] == q) {
                        v += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += text[i++];
            }
            pair.value = v;
            while (i < n && text[i] != ';') ++i;
        } else if (i < n && text[i] == '{') {
            // ODBC braces: the value runs to the matching "}" ("}}" escapes one).
            std::string v = "{";
            ++i;
            while (i < n) {
                if (text[i] == '}') {
                    if (i + 1 < n && text[i + 1] == '}') {
                        v += "}}";
                        i += 2;
                        continue;
                    }
                    v += '}';
                    ++i;
                    break;
                }
                v += text[i++];
            }
            pair.value = v;
            while (i < n && text[i] != ';') ++i;
        } else {
            // An unquoted value runs to the next ';' and is trimmed; a further '=' stays in it, so
            // "A=b=c" gives key A and value "b=c".
            size_t e = text.find(';', i);
            if (e == std::string::npos) e = n;
            pair.value = Trim(text.substr(i, e - i));
            i = e;
        }
        out.push_back(std::move(pair));
    }
    return out;
}

// Pairs are joined with ';' in order; an empty value is written as "key=" with nothing after it.
std::string BuildConnectionString(const std::vector<ConnectionPair>& pairs) {
    std::string out;
    for (const auto& p : pairs) {
        if (!out.empty()) out += ';';
        out += p.key;
        if (p.value.empty() && p.key.find('=') == std::string::npos) {
            out += '=';
            continue;
        }
        out += '=';
        const std::string& v = p.value;
        // Braced values are written as they are. A value holding ';', a quote, or blanks at either
        // end is quoted with '"', or with '\'' when it contains '"', and that quote is doubled
        // inside. So a;b becomes "a;b", and a"b'c becomes 'a"b''c', which parses back to a"b'c.
        bool braced = v.size() >= 2 && v.front() == '{' && v.back() == '}';
        bool needsQuotes = !braced && (v.find_first_of(";\"'") != std::string::npos || v != Trim(v));
        if (needsQuotes) {
            char q = v.find('"') == std::string::npos ? '"' : '\'';
            out += q;
            for (char c : v) {
                if (c == q) out += q;
                out += c;
            }
            out += q;
        } else {
            out += v;
        }
    }
    return out;
}

// Keys are matched without regard to ASCII case, and the first match wins. out is left untouched
// when the key is absent.
bool FindConnectionValue(const std::vector<ConnectionPair>& pairs, const std::string& key, std::string& out) {
    std::string k = Lower(key);
    for (const auto& p : pairs)
        if (Lower(p.key) == k) {
            out = p.value;
            return true;
        }
    return false;
}

// An absent key and an empty value both give "" here.
std::string ConnectionValue(const std::vector<ConnectionPair>& pairs, const std::string& key) {
    std::string v;
    FindConnectionValue(pairs, key, v);
    return v;
}

// The first key that matches keeps its own spelling and takes the new value. Otherwise a pair is
// appended with the spelling passed in.
void SetConnectionValue(std::vector<ConnectionPair>& pairs, const std::string& key,
                        const std::string& value) {
    std::string k = Lower(key);
    for (auto& p : pairs)
        if (Lower(p.key) == k) {
            p.value = value;
            return;
        }
    pairs.push_back({key, value});
}

// The text is rebuilt only when some password key has a non-empty value. Otherwise it is returned
// byte for byte, so texts without passwords keep their exact spacing and quoting.
std::string MaskConnectionPasswords(const std::string& text) {
    auto pairs = ParseConnectionString(text);
    bool any = false;
    for (auto& p : pairs)
        if (IsPasswordKey(p.key) && !p.value.empty()) {
            p.value = "******";
            any = true;
        }
    return any ? BuildConnectionString(pairs) : text;
}

// ---- .udl files ----

bool WriteUdlFile(const std::string& path, const std::string& connectionString) {
    std::string text =
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + connectionString + "\r\n";
    std::u16string wide;
    // The text always holds at least the header here. A failed UTF-8 conversion returns false
    // before anything is written.
    if (!text.empty() && !win::MultiByteToUtf16(win::CP_UTF8, text.data(), text.size(), wide)) return false;
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    bytes.reserve(2 + wide.size() * 2);
    for (char16_t c : wide) {
        // Each UTF-16 unit is stored low byte first, to match the 0xFF 0xFE mark: 'A' (0x0041)
        // becomes 41 00.
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return win::WriteFileAtomicMode(path, bytes.data(), bytes.size(), 0600);
}

bool ReadUdlFile(const std::string& path, UdlJoin join, std::string& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    // ReadWholeFile is given a limit of 1 << 20, that is 1,048,576 bytes.
    if (!win::ReadWholeFile(path, bytes, 1 << 20)) return false;
    // A byte-order mark is skipped when present; without one the bytes are still read as UTF-16LE.
    // An odd trailing byte is dropped.
    size_t start = (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) ? 2 : 0;
    std::u16string wide;
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        wide.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    std::vector<std::u16string> lines;
    std::u16string cur;
    bool pending = false;
    // CR, LF and CR LF each end one line. pending keeps a last line that has no line break without
    // adding an empty line after a trailing break.
    for (size_t i = 0; i < wide.size(); ++i) {
        char16_t c = wide[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(cur);
            cur.clear();
            pending = false;
            if (c == u'\r' && i + 1 < wide.size() && wide[i + 1] == u'\n') ++i;
            continue;
        }
        cur.push_back(c);
        pending = true;
    }
    if (pending) lines.push_back(cur);
    std::u16string collected;
    std::vector<std::u16string> kept;
    for (auto& l : lines) {
        // Each line starting with ';' clears everything kept so far, so only the lines after the
        // last such line remain. With no ';' line at all, every line is kept, "[oledb]" included.
        if (!l.empty() && l[0] == u';') {
            kept.clear();
            continue;
        }
        kept.push_back(l);
    }
    for (auto& l : kept) {
        // With lines "A=1" and "", Display gives "A=1" while Edit gives "A=1\n\n".
        if (join == UdlJoin::Display) {
            if (!l.empty()) collected += l;
        } else {
            collected += l;
            collected += u'\n';
        }
    }
    // When nothing was collected, out stays empty and the read still counts as successful.
    if (!collected.empty() && !win::Utf16ToMultiByte(win::CP_UTF8, collected.data(), collected.size(), out))
        return false;
    return true;
}

// ---- connection ----

Connection::Connection() = default;
Connection::~Connection() = default;

// Closes first, so a failed Open leaves the connection closed; the error is cleared for the new
// attempt.
bool Connection::Open(const std::string& connectionText, Error& error, int timeoutSeconds) {
    Close();
    error = Error{};
    auto pairs = ParseConnectionString(connectionText);
    std::string udl;
    // The .udl string replaces every pair of the outer text, so other outer keys are dropped. A
    // File Name inside it is refused, so only one level is followed.
    if (FindConnectionValue(pairs, "File Name", udl)) {
        std::string inner;
        if (udl.empty() || !ReadUdlFile(udl, UdlJoin::Display, inner)) {
            error.Set(kErrFail, "无法读取数据链接文件“" + udl + "”");
            return false;
        }
        pairs = ParseConnectionString(inner);
        if (FindConnectionValue(pairs, "File Name", udl)) {
            error.Set(kErrBadConnectionText, "数据链接文件不能再指向另一个数据链接文件");
            return false;
        }
    }
    // The name is trimmed and lowercased, so " SQLite3 " selects SQLite.
    std::string provider = Lower(Trim(ConnectionValue(pairs, "Provider")));
    if (provider == "sqlite" || provider == "sqlite3") {
        std::string file = ConnectionValue(pairs, "Data Source");
        if (file.empty()) {
            error.Set(kErrBadConnectionText, "连接字符串缺少 Data Source（SQLite 数据库文件）");
            return false;
        }
        provider_ = OpenSqliteProvider(file, timeoutSeconds, error);
        return provider_ != nullptr;
    }
    // No Provider at all, or one starting with "msdasql" (such as "MSDASQL.1"), goes to ODBC.
    bool odbc = provider.empty() || provider.rfind("msdasql", 0) == 0;
    if (odbc) {
        std::vector<ConnectionPair> rest;
        std::string extended;
        // Provider is removed and the Extended Properties value is put in front of the rest.
        // "Provider=MSDASQL;Extended Properties="DSN=x;UID=u";Timeout=5" becomes
        // "DSN=x;UID=u;Timeout=5".
        for (auto& p : pairs) {
            std::string k = Lower(p.key);
            if (k == "provider") continue;
            if (k == "extended properties") {
                extended = p.value;
                continue;
            }
            rest.push_back(p);
        }
        std::string odbcText = BuildConnectionString(rest);
        if (!extended.empty()) odbcText = odbcText.empty() ? extended : extended + ";" + odbcText;
        // The combined text is parsed again so that a DSN or Driver given inside Extended
        // Properties counts.
        auto check = ParseConnectionString(odbcText);
        std::string dummy;
        if (!FindConnectionValue(check, "DSN", dummy) && !FindConnectionValue(check, "Driver", dummy) &&
            !FindConnectionValue(check, "FileDSN", dummy)) {
            error.Set(kErrBadConnectionText,
                      "连接字符串未指定数据提供程序（Provider=SQLite 或 ODBC 的 DSN/Driver）");
            return false;
        }
        provider_ = OpenOdbcProvider(odbcText, timeoutSeconds, error);
        return provider_ != nullptr;
    }
    // Any other provider name, such as an OLE DB one, ends here.
    error.Set(kErrProviderNotFound, "不支持的数据提供程序“" + ConnectionValue(pairs, "Provider") +
                                        "”：请将数据源改为 SQLite 文件或 ODBC 连接");
    return false;
}

// For ODBC, the handles live on in any recordset still open, since each one shares the link.
void Connection::Close() { provider_.reset(); }

std::unique_ptr<Recordset> Connection::Execute(const std::string& sql, const std::vector<Parameter>& params,
                                               Error& error) {
    // The error is cleared even when the provider is missing, so only this call's failure is
    // reported.
    error = Error{};
    if (!provider_) {
        error.Set(kErrClosed, "连接未打开");
        return nullptr;
    }
    return provider_->Execute(sql, params, error);
}

bool Connection::Describe(const std::string& sql, std::vector<ColumnInfo>& out, Error& error) {
    // Cleared before the closed check, so a caller never sees columns left over from an earlier
    // call.
    out.clear();
    error = Error{};
    if (!provider_) {
        error.Set(kErrClosed, "连接未打开");
        return false;
    }
    return provider_->Describe(sql, out, error);
}

bool Connection::ListTables(std::vector<TableInfo>& out, Error& error) {
    out.clear();
    error = Error{};
    if (!provider_) {
        error.Set(kErrClosed, "连接未打开");
        return false;
    }
    return provider_->ListTables(out, error);
}

// When closed, it falls back to ANSI double quotes.
std::string Connection::QuoteIdentifier(const std::string& name) const {
    if (provider_) return provider_->QuoteIdentifier(name);
    return QuoteAnsiIdentifier(name);
}

}  // namespace db

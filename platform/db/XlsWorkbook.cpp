/*
 * Opens a workbook by forking a child that runs FreeXL over the file and streams every sheet's
 * name, size and cells back through a pipe. The parent collects those bytes under a deadline,
 * reaps the child, and accepts the stream only if the child exited with status 0 and the stream
 * parses all the way to its final marker. That parse checks every cell once and records where each
 * row starts. XlsRecordset later reads rows straight from the kept bytes through Reader.
 * Recordsets hold references into data_ and sheets_, so a later Open or Close on the workbook
 * leaves them dangling.
 */
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/db/Provider.h"
#include "platform/db/Xls.h"

namespace db {

namespace {

// The child's stream: per sheet its name, size and cells row by row; each cell a kind
// byte and its value. A final marker tells a whole stream from a child that died.
enum : uint8_t {
    // The head byte of a stream is either 0, when FreeXL opened the file, or kOpenFailed followed
    // by FreeXL's code. Because the head byte is read apart from any cell, kNull reusing 0 never
    // clashes with it.
    kNull = 0,
    kInt = 1,
    kReal = 2,
    kText = 3,
    kCellError = 4,
    kOpenFailed = 0xFE,
    kComplete = 0xEE
};

// Codes without a text of their own get the generic not-an-xls message, with the number appended.
std::string FreeXlError(int rc) {
    switch (rc) {
        case FREEXL_FILE_NOT_FOUND:
            return "文件不存在";
        case FREEXL_INSUFFICIENT_MEMORY:
            return "内存不足";
        case FREEXL_UNSUPPORTED_CHARSET:
            return "不支持的工作簿字符集";
        default:
            return "不是可读取的Excel(.xls)工作簿（FreeXL错误 " + std::to_string(rc) + "）";
    }
}

// Used for a stream that ends early, holds an unknown kind or lacks the final marker. Also used
// when the child did not exit with status 0 in time.
const char* kDamaged = "工作簿已损坏，无法读取";

// Gathers the child's output and writes it out once 65,536 bytes have built up, and again on
// destruction. Values go out in the host's byte order, which Reader reads back unchanged because
// the parent is the same program, forked.
class Writer {
public:
    explicit Writer(int fd) : fd_(fd) {}
    ~Writer() { Flush(); }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
        if (buf_.size() >= 1 << 16) Flush();
    }
    void U8(uint8_t v) { Bytes(&v, 1); }
    void U32(uint32_t v) { Bytes(&v, 4); }
    // A null text is sent with length 0, so a sheet whose name FreeXL can't give arrives with an
    // empty name.
    void Text(const char* s) {
        uint32_t n = s ? static_cast<uint32_t>(std::strlen(s)) : 0;
        U32(n);
        Bytes(s, n);
    }
    void Flush() {
        size_t off = 0;
        while (off < buf_.size()) {
            ssize_t w = ::write(fd_, buf_.data() + off, buf_.size() - off);
            if (w < 0 && errno == EINTR) continue;
            // A failed or zero-byte write ends the child with status 3. The parent then sees an
            // unclean exit and reports a damaged workbook rather than parsing a cut stream.
            if (w <= 0) _exit(3);
            off += static_cast<size_t>(w);
        }
        buf_.clear();
    }

private:
    int fd_;
    std::vector<uint8_t> buf_;
};

// Runs in the child: reads the whole workbook and writes it to fd.
void ReadInChild(const std::string& path, int fd) {
    Writer w(fd);
    const void* h = nullptr;
    // On failure the whole stream is kOpenFailed plus the 32-bit code; Writer's destructor flushes
    // it on return.
    int rc = freexl_open(path.c_str(), &h);
    if (rc != FREEXL_OK) {
        w.U8(kOpenFailed);
        w.U32(static_cast<uint32_t>(rc));
        return;
    }
    unsigned count = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
    // Sheet indexes are passed to FreeXL as unsigned short, hence the clamp.
    if (count > 0xFFFF) count = 0xFFFF;
    w.U8(0);
    w.U32(count);
    for (unsigned i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &name) != FREEXL_OK) name = nullptr;
        w.Text(name);
        unsigned rows = 0;
        unsigned short cols = 0;
        // A sheet that can't be selected or measured is sent as 0 by 0, so the stream still has a
        // well-formed entry for it.
        if (freexl_select_active_worksheet(h, static_cast<unsigned short>(i)) != FREEXL_OK ||
            freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK)
            rows = cols = 0;
        w.U32(rows);
        w.U32(cols);
        // Cells go out row-major, exactly rows × columns of them. Open relies on this when it
        // records each row's offset.
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v{};
                // An unreadable cell still takes one kind byte, so the cell count per row stays
                // exact.
                if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                    w.U8(kCellError);
                    continue;
                }
                switch (v.type) {
                    case FREEXL_CELL_INT: {
                        w.U8(kInt);
                        int64_t x = v.value.int_value;
                        w.Bytes(&x, 8);
                        break;
                    }
                    case FREEXL_CELL_DOUBLE:
                        w.U8(kReal);
                        w.Bytes(&v.value.double_value, 8);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    // Dates and times arrive from FreeXL as text, so the recordset sees them as
                    // text, not numbers.
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        w.U8(kText);
                        w.Text(v.value.text_value);
                        break;
                    // Every other cell type, an empty cell among them, goes out as null.
                    default:
                        w.U8(kNull);
                }
            }
    }
    // Written only after the last sheet, so a child that dies midway leaves a stream without it.
    w.U8(kComplete);
    freexl_close(h);
}

// Reads everything the child writes, within the time limit; false when it runs out.
bool ReadAll(int fd, std::vector<uint8_t>& out, int timeoutSeconds) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    uint8_t buf[65536];
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Milliseconds left of the limit: with timeoutSeconds 60 and 2.5 s elapsed, poll waits at
        // most 57,500 ms.
        long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        long left = timeoutSeconds * 1000L - elapsedMs;
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        // poll returning 0 means the deadline passed with no data; other poll errors also count as
        // out of time.
        if (n <= 0) return false;
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 means every write end is closed. That happens when the child exits or dies,
        // so Open still has to check its exit status.
        if (got <= 0) return true;
        out.insert(out.end(), buf, buf + got);
    }
}

// A cursor over the child's stream that never reads past its end.
class Reader {
public:
    Reader(const std::vector<uint8_t>& d, size_t pos) : d_(d), pos_(pos) {}
    bool Take(void* out, size_t n) {
        // pos_ never exceeds the size, so this subtraction can't wrap. A huge length field simply
        // fails here.
        if (d_.size() - pos_ < n) return false;
        std::memcpy(out, d_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool U8(uint8_t& v) { return Take(&v, 1); }
    bool U32(uint32_t& v) { return Take(&v, 4); }
    bool Text(std::string& s) {
        uint32_t n = 0;
        if (!U32(n) || d_.size() - pos_ < n) return false;
        s.assign(reinterpret_cast<const char*>(d_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    // One cell into v (null for a cell FreeXL could not read).
    bool Cell(Variant& v) {
        uint8_t kind = 0;
        if (!U8(kind)) return false;
        switch (kind) {
            case kInt: {
                int64_t x = 0;
                if (!Take(&x, 8)) return false;
                v = Variant::Int(x);
                return true;
            }
            case kReal: {
                double x = 0;
                if (!Take(&x, 8)) return false;
                v = Variant::Real(x);
                return true;
            }
            case kText: {
                std::string s;
                if (!Text(s)) return false;
                v = Variant::Text(std::move(s));
                return true;
            }
            case kNull:
            case kCellError:
                v = Variant::Null();
                return true;
            default:
                // An unknown kind byte fails the parse, and Open reports a damaged workbook.
                return false;
        }
    }
    size_t Pos() const { return pos_; }

private:
    const std::vector<uint8_t>& d_;
    size_t pos_;
};

// Walks one sheet: Start turns the header row into field names and loads row index 1, Advance
// steps one row, and Read hands out the cached value of field i. After a Load, values_ holds
// exactly names_.size() values.
class XlsRecordset : public BasicRecordset {
public:
    XlsRecordset(const std::vector<uint8_t>& data, const XlsWorkbook::Sheet& sheet)
        : data_(data), sheet_(sheet) {}

    void Start() {
        if (sheet_.rows > 0) {
            Reader r(data_, sheet_.rowOffsets[0]);
            for (uint32_t c = 0; c < sheet_.columns; ++c) {
                Variant v;
                if (!r.Cell(v)) break;
                // Header cells may be numbers: 3 becomes "3" and 2.5 becomes "2.500000" through
                // std::to_string. A null or error cell gives an empty text and ends the header.
                std::string text = v.vt == VT_BSTR ? v.str
                                   : v.vt == VT_I8 ? std::to_string(v.i)
                                   : v.vt == VT_R8 ? std::to_string(v.d)
                                                   : std::string();
                if (text.empty()) break;  // the header ends at its first empty cell
                names_.push_back(text);
            }
        }
        row_ = 1;
        // A sheet with no header names, or with the header row alone, is at EOF at once.
        eof_ = names_.empty() || row_ >= sheet_.rows;
        if (!eof_) Load();
        // Types come from the first record only: a number there makes the field adDouble even if
        // later rows hold text.
        for (const auto& v : values_)
            types_.push_back(v.vt == VT_I8 || v.vt == VT_R8 ? adDouble : adVarWChar);
        // With no record, values_ is empty and every field falls back to adVarWChar.
        types_.resize(names_.size(), adVarWChar);
    }

protected:
    bool Advance(Error&) override {
        ++row_;
        eof_ = row_ >= sheet_.rows;
        if (!eof_) Load();
        return true;
    }
    bool Read(int i, Variant& out, Error&) const override {
        out = values_[static_cast<size_t>(i)];
        return true;
    }

private:
    void Load() {
        // A row is read only as wide as the header. The header is never wider than the sheet's
        // columns, so these reads stay inside the row.
        values_.assign(names_.size(), Variant::Null());
        Reader r(data_, sheet_.rowOffsets[row_]);
        for (auto& v : values_)
            if (!r.Cell(v)) break;
    }

    const std::vector<uint8_t>& data_;
    const XlsWorkbook::Sheet& sheet_;
    uint32_t row_ = 0;
    std::vector<Variant> values_;
};

}  // namespace

XlsWorkbook::XlsWorkbook() = default;
XlsWorkbook::~XlsWorkbook() = default;

void XlsWorkbook::Close() {
    data_.clear();
    sheets_.clear();
}

std::vector<std::string> XlsWorkbook::SheetNames() const {
    std::vector<std::string> names;
    for (const auto& s : sheets_) names.push_back(s.name);
    return names;
}

bool XlsWorkbook::Open(const std::string& path, Error& error, int timeoutSeconds) {
    Close();
    // An unreadable path is reported as file-not-found before any process is forked.
    if (::access(path.c_str(), R_OK) != 0) {
        error.Set(kErrFail, FreeXlError(FREEXL_FILE_NOT_FOUND));
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error.Set(kErrFail, "无法启动工作簿读取");
        return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        error.Set(kErrFail, "无法启动工作簿读取");
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        ReadInChild(path, fds[1]);
        ::close(fds[1]);
        _exit(0);
    }
    ::close(fds[1]);
    // The write end was closed just above. Otherwise the parent's own copy would keep the pipe
    // open, and ReadAll would never see end-of-file.
    std::vector<uint8_t> data;
    bool inTime = ReadAll(fds[0], data, timeoutSeconds);
    ::close(fds[0]);
    // A child still running at the deadline is killed, so the waitpid below can reap it instead of
    // blocking.
    if (!inTime) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The bytes count only if they came in time and the child returned 0. A child killed by a
    // signal or ending with status 3 fails here.
    bool clean = inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0;

    Reader r(data, 0);
    uint8_t head = 0;
    if (!clean || !r.U8(head)) {
        error.Set(kErrFail, kDamaged);
        return false;
    }
    if (head == kOpenFailed) {
        uint32_t rc = 0;
        r.U32(rc);
        error.Set(kErrFail, FreeXlError(static_cast<int>(rc)));
        return false;
    }
    uint32_t count = 0;
    if (head != 0 || !r.U32(count)) {
        error.Set(kErrFail, kDamaged);
        return false;
    }
    // Sheets are built locally and only moved in after the final marker checks out. Since Close
    // ran first, a failed Open leaves the workbook empty.
    std::vector<Sheet> sheets;
    for (uint32_t i = 0; i < count; ++i) {
        Sheet s;
        if (!r.Text(s.name) || !r.U32(s.rows) || !r.U32(s.columns)) {
            error.Set(kErrFail, kDamaged);
            return false;
        }
        s.rowOffsets.reserve(s.rows);
        Variant skip;
        for (uint32_t row = 0; row < s.rows; ++row) {
            // Each row's offset is taken before its cells are skipped. Every cell is checked here,
            // so Load can later read from any offset without parse failures.
            s.rowOffsets.push_back(r.Pos());
            for (uint32_t c = 0; c < s.columns; ++c)
                if (!r.Cell(skip)) {
                    error.Set(kErrFail, kDamaged);
                    return false;
                }
        }
        sheets.push_back(std::move(s));
    }
    uint8_t tail = 0;
    if (!r.U8(tail) || tail != kComplete) {
        error.Set(kErrFail, kDamaged);
        return false;
    }
    data_ = std::move(data);
    sheets_ = std::move(sheets);
    return true;
}

std::unique_ptr<Recordset> XlsWorkbook::OpenSheet(const std::string& name, Error& error) {
    for (const auto& s : sheets_)
        if (s.name == name) {
            auto rs = std::make_unique<XlsRecordset>(data_, s);
            rs->Start();
            return rs;
        }
    // Empty sheets_ and empty data_ together mean nothing is open. A parsed workbook with zero
    // sheets still keeps its stream bytes, so it reports a missing sheet instead.
    error.Set(sheets_.empty() && data_.empty() ? kErrClosed : kErrFail,
              sheets_.empty() && data_.empty() ? "工作簿未打开" : "工作表“" + name + "”不存在");
    return nullptr;
}

}  // namespace db

#include <freexl.h>

#include "platform/db/Provider.h"
#include "platform/db/Xls.h"

namespace db {

namespace {

std::string FreeXlError(int rc) {
    switch (rc) {
        case FREEXL_FILE_NOT_FOUND: return "文件不存在";
        case FREEXL_UNSUPPORTED_CHARSET: return "不支持的工作簿字符集";
        case FREEXL_INSUFFICIENT_MEMORY: return "内存不足";
        default: return "不是可读取的Excel(.xls)工作簿（FreeXL错误 " + std::to_string(rc) + "）";
    }
}

bool CellToVariant(const FreeXL_CellValue& c, Variant& out) {
    switch (c.type) {
        case FREEXL_CELL_INT: out = Variant::Int(c.value.int_value); return true;
        case FREEXL_CELL_DOUBLE: out = Variant::Real(c.value.double_value); return true;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: out = Variant::Text(c.value.text_value ? c.value.text_value : ""); return true;
        default: out = Variant::Null(); return c.type == FREEXL_CELL_NULL;
    }
}

class XlsRecordset : public BasicRecordset {
public:
    XlsRecordset(const void* handle, unsigned rows) : handle_(handle), rows_(rows) {}

    bool Start(unsigned short columns, Error& error) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(handle_, 0, c, &v) != FREEXL_OK) break;
            Variant name;
            CellToVariant(v, name);
            std::string text = name.vt == VT_BSTR ? name.str
                               : name.vt == VT_I8 ? std::to_string(name.i)
                               : name.vt == VT_R8 ? std::to_string(name.d)
                                                  : std::string();
            if (text.empty()) break;  // the header ends at its first empty cell
            names_.push_back(text);
        }
        for (size_t c = 0; c < names_.size(); ++c) {
            int type = adVarWChar;
            FreeXL_CellValue v{};
            if (rows_ > 1 && freexl_get_cell_value(handle_, 1, static_cast<unsigned short>(c), &v) == FREEXL_OK &&
                (v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE))
                type = adDouble;
            types_.push_back(type);
        }
        row_ = 1;
        eof_ = names_.empty() || row_ >= rows_;
        return eof_ || Load(error);
    }

protected:
    bool Advance(Error& error) override {
        ++row_;
        eof_ = row_ >= rows_;
        return eof_ || Load(error);
    }
    bool Read(int i, Variant& out, Error&) const override {
        out = values_[static_cast<size_t>(i)];
        return true;
    }

private:
    bool Load(Error& error) {
        values_.assign(names_.size(), Variant::Null());
        for (size_t c = 0; c < names_.size(); ++c) {
            FreeXL_CellValue v{};
            int rc = freexl_get_cell_value(handle_, row_, static_cast<unsigned short>(c), &v);
            if (rc != FREEXL_OK) {
                error.Set(kErrFail, FreeXlError(rc));
                eof_ = true;
                return false;
            }
            CellToVariant(v, values_[c]);
        }
        return true;
    }

    const void* handle_;
    unsigned rows_;
    unsigned row_ = 0;
    std::vector<Variant> values_;
};

}  // namespace

XlsWorkbook::XlsWorkbook() = default;
XlsWorkbook::~XlsWorkbook() { Close(); }

void XlsWorkbook::Close() {
    if (handle_) freexl_close(handle_);
    handle_ = nullptr;
    sheets_.clear();
}

bool XlsWorkbook::Open(const std::string& path, Error& error) {
    Close();
    const void* h = nullptr;
    int rc = freexl_open(path.c_str(), &h);
    if (rc != FREEXL_OK) {
        if (h) freexl_close(h);
        error.Set(kErrFail, FreeXlError(rc));
        return false;
    }
    handle_ = h;
    unsigned count = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
    for (unsigned i = 0; i < count && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(h, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            sheets_.emplace_back(name);
        else
            sheets_.emplace_back();
    }
    return true;
}

std::unique_ptr<Recordset> XlsWorkbook::OpenSheet(const std::string& name, Error& error) {
    if (!handle_) {
        error.Set(kErrClosed, "工作簿未打开");
        return nullptr;
    }
    size_t index = sheets_.size();
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i] == name) {
            index = i;
            break;
        }
    if (index == sheets_.size()) {
        error.Set(kErrFail, "工作表“" + name + "”不存在");
        return nullptr;
    }
    int rc = freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index));
    unsigned rows = 0;
    unsigned short cols = 0;
    if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(handle_, &rows, &cols);
    if (rc != FREEXL_OK) {
        error.Set(kErrFail, FreeXlError(rc));
        return nullptr;
    }
    auto rs = std::make_unique<XlsRecordset>(handle_, rows);
    if (!rs->Start(cols, error)) return nullptr;
    return rs;
}

}  // namespace db

// libFuzzer target: the data files a user's folder may hold damaged. The same bytes
// are read as a data set file, as a data-link (.udl) file and the connection string
// in it, as a set text, and as an .xls workbook whose every sheet is read through.
// None may crash; a set text written on one line must read back as the same set.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "data/DataSetFile.h"
#include "data/StringSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Xls.h"
#include "platform/win/Files.h"

namespace {

std::string TempFile(const char* suffix) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/fuzz-data-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir + "/input" + suffix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    tarnok::DataSetFile set;
    tarnok::ParseDataSetText(text, set);

    std::string udl = TempFile(".udl");
    win::WriteFileAtomic(udl, data, size);
    std::string conn;
    db::ReadUdlFile(udl, db::UdlJoin::Edit, conn);
    if (db::ReadUdlFile(udl, db::UdlJoin::Display, conn)) {
        auto pairs = db::ParseConnectionString(conn);
        db::ParseConnectionString(db::BuildConnectionString(pairs));
        db::MaskConnectionPasswords(conn);
    }

    std::u16string wide = tarnok::Utf8StringToWide(text);
    std::vector<std::u16string> members, again;
    if (tarnok::ParseStringSet(wide, members)) {
        if (!tarnok::ParseStringSet(tarnok::CompactStringSet(wide), again) || again != members) std::abort();
        tarnok::LinesToStringSet(tarnok::StringSetToLines(members));
    }

    std::string xls = TempFile(".xls");
    win::WriteFileAtomic(xls, data, size);
    db::XlsWorkbook wb;
    db::Error e;
    if (wb.Open(xls, e)) {
        for (const auto& sheet : wb.SheetNames()) {
            auto rs = wb.OpenSheet(sheet, e);
            if (!rs) continue;
            db::Variant v;
            for (int rows = 0; !rs->IsEOF() && rows < 100000; ++rows) {
                for (int i = 0; i < rs->FieldCount(); ++i) rs->GetValue(i, v, e);
                if (!rs->MoveNext(e)) break;
            }
        }
    }
    return 0;
}

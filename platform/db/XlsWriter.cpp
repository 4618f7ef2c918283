// A small BIFF8 writer: one globals substream (code page, window, fonts, cell
// formats, sheet list) and one worksheet substream per sheet with LABEL and
// NUMBER cells, stored as the "Workbook" stream of an OLE2 compound file (512-byte
// sectors; a stream under 4096 bytes goes into the mini stream as the format asks).

#include <cstring>

#include "platform/db/Xls.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"

namespace db {

namespace {

// Builds records and streams in little-endian order regardless of the host, as both BIFF8 and the
// compound file store them. F64 writes the double's bit pattern low word first.
class Bytes {
public:
    std::vector<uint8_t> data;
    void U8(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double d) {
        uint64_t b;
        std::memcpy(&b, &d, 8);
        U32(static_cast<uint32_t>(b));
        U32(static_cast<uint32_t>(b >> 32));
    }
    void Raw(const std::vector<uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); }
    size_t size() const { return data.size(); }
};

// A BIFF record is a 16-bit type, a 16-bit body length, then the body. The largest body written
// here, a LABEL of 255 UTF-16 characters, takes 2+2+2+2+1+510 = 519 bytes.
void Record(Bytes& out, uint16_t type, const Bytes& body) {
    out.U16(type);
    out.U16(static_cast<uint32_t>(body.size()));
    out.Raw(body.data);
}

// An empty text yields an empty result without calling the converter. False means the UTF-8 did
// not convert.
bool ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    return text.empty() || win::MultiByteToUtf16(win::CP_UTF8, text.data(), text.size(), out);
}

// XLUnicodeString body: characters always stored as UTF-16 (fHighByte set).
void Chars16(Bytes& b, const std::u16string& s) {
    b.U8(1);
    for (char16_t c : s) b.U16(c);
}

void Bof(Bytes& out, uint16_t kind) {
    Bytes b;
    b.U16(0x0600);  // BIFF8
    b.U16(kind);    // 5 globals, 0x10 worksheet
    b.U16(0x0DBB);
    b.U16(0x07CC);
    b.U32(0);
    b.U32(6);
    Record(out, 0x0809, b);
}

void Eof(Bytes& out) { Record(out, 0x000A, Bytes{}); }

std::vector<uint8_t> BuildWorkbookStream(const std::vector<XlsSheet>& sheets,
                                         const std::vector<std::u16string>& sheetNames,
                                         const std::vector<std::vector<std::vector<std::u16string>>>& texts) {
    Bytes g;
    Bof(g, 0x0005);
    {
        Bytes b;
        b.U16(1200);  // UTF-16 code page
        Record(g, 0x0042, b);
    }
    {
        Bytes b;  // WINDOW1
        b.U16(0);
        b.U16(0);
        b.U16(0x3A5C);
        b.U16(0x23BE);
        b.U16(0x0038);
        b.U16(0);
        b.U16(0);
        b.U16(1);
        b.U16(0x0258);
        Record(g, 0x003D, b);
    }
    for (int i = 0; i < 4; ++i) {  // FONT 0-3 (index 4 is never used by readers)
        Bytes b;
        // Font height is in twentieths of a point, so 200 is 10 pt, and 400 is normal weight. The
        // name follows as a length of 5, a 0 flag byte and five one-byte characters.
        b.U16(200);
        b.U16(0);
        b.U16(0x7FFF);
        b.U16(400);
        b.U16(0);
        b.U8(0);
        b.U8(0);
        b.U8(0);
        b.U8(0);
        b.U8(5);
        b.U8(0);
        for (char c : std::string("Arial")) b.U8(static_cast<uint8_t>(c));
        Record(g, 0x0031, b);
    }
    for (int i = 0; i < 16; ++i) {  // XF 0-14 style records, XF 15 the cell record every cell uses
        Bytes b;
        b.U16(0);                         // font
        b.U16(0);                         // number format "General"
        b.U16(i < 15 ? 0xFFF5 : 0x0001);  // style (parent 0xFFF) or cell (parent 0), locked
        b.U8(0x20);                       // bottom aligned
        b.U8(0);
        b.U8(0);
        b.U8(i < 15 ? 0xF4 : 0x00);
        b.U32(0);
        b.U32(0);
        b.U16(0x20C0);
        Record(g, 0x00E0, b);
    }
    {
        Bytes b;  // STYLE: the built-in "Normal" style on XF 0
        b.U16(0x8000);
        b.U8(0);
        b.U8(0xFF);
        Record(g, 0x0293, b);
    }
    std::vector<size_t> positionFields;
    for (const auto& name : sheetNames) {
        Bytes b;
        // Each BOUNDSHEET's offset field sits just after the record's 4-byte header. Its position
        // in g is kept so the field can be patched once the sheet's BOF position is known.
        positionFields.push_back(g.size() + 4);
        b.U32(0);  // patched with the sheet's BOF position
        b.U8(0);
        b.U8(0);
        // The name's length counts UTF-16 units; ValidSheetName keeps it at 31 or fewer.
        b.U8(static_cast<uint32_t>(name.size()));
        Chars16(b, name);
        Record(g, 0x0085, b);
    }
    Eof(g);

    for (size_t s = 0; s < sheets.size(); ++s) {
        uint32_t pos = static_cast<uint32_t>(g.size());
        // The sheet's BOF position goes little-endian into its BOUNDSHEET field. For example,
        // globals ending at 900 bytes put the first sheet's BOF at 900.
        for (int k = 0; k < 4; ++k) g.data[positionFields[s] + k] = static_cast<uint8_t>(pos >> (8 * k));
        const auto& rows = sheets[s].rows;
        size_t cols = 0;
        // The widest row sets the column count: rows of 2, 5 and 3 cells give 5.
        for (const auto& r : rows) cols = std::max(cols, r.size());
        Bof(g, 0x0010);
        {
            Bytes b;
            // DIMENSIONS: first row 0, one past the last row, first column 0, one past the last
            // column. Three rows at most 5 cells wide give rows 0..3 and columns 0..5.
            b.U32(0);
            b.U32(static_cast<uint32_t>(rows.size()));
            b.U16(0);
            b.U16(static_cast<uint32_t>(cols));
            b.U16(0);
            Record(g, 0x0200, b);
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const XlsCell& cell = rows[r][c];
                Bytes b;
                // Row and column are 16-bit. WriteXlsWorkbook's limits of 65,536 rows (indexes 0
                // to 65,535) and 256 columns keep them in range.
                b.U16(static_cast<uint32_t>(r));
                b.U16(static_cast<uint32_t>(c));
                // Every cell refers to XF 15, the one cell XF written in the loop above.
                b.U16(15);
                if (cell.isNumber) {
                    b.F64(cell.number);
                    Record(g, 0x0203, b);
                } else {
                    // texts holds an entry for every cell, empty for numbers, so indexing it by s,
                    // r and c lines up with sheets.
                    const std::u16string& t = texts[s][r][c];
                    if (t.empty()) continue;  // an empty text is an empty cell
                    // The LABEL count is in UTF-16 units, so a character outside the BMP counts as
                    // 2 here and toward the 255 limit.
                    b.U16(static_cast<uint32_t>(t.size()));
                    Chars16(b, t);
                    Record(g, 0x0204, b);
                }
            }
        }
        {
            Bytes b;  // WINDOW2
            // Only the first sheet carries the selected and displayed bits (0x0200, 0x0400). Every
            // sheet gets the shared display flags.
            b.U16(s == 0 ? 0x06B6 : 0x00B6);
            b.U16(0);
            b.U16(0);
            b.U16(0x40);
            b.U16(0);
            b.U16(0);
            b.U16(0);
            b.U32(0);
            Record(g, 0x023E, b);
        }
        Eof(g);
    }
    return std::move(g.data);
}

// Special FAT entries: a free sector, the end of a chain, a sector holding FAT, a sector holding
// DIFAT.
constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
constexpr size_t kSector = 512;

// Appends one 128-byte entry. The UTF-16 name is padded to 64 bytes and followed by its byte
// length counting the terminating null ("Workbook" gives 18). Next come the type (5 root, 2
// stream, 0 unused), colour, no siblings, the child, zeroed class id, state and times, then start
// sector and size with a zero high half.
void DirEntry(Bytes& d, const std::u16string& name, uint8_t type, uint32_t child, uint32_t start,
              uint32_t size) {
    size_t begin = d.size();
    for (char16_t c : name) d.U16(c);
    while (d.size() < begin + 64) d.U8(0);
    d.U16(name.empty() ? 0 : static_cast<uint32_t>((name.size() + 1) * 2));
    d.U8(type);
    d.U8(type == 0 ? 0 : 1);  // black
    d.U32(kFree);             // left sibling
    d.U32(kFree);             // right sibling
    d.U32(child);
    for (int i = 0; i < 16; ++i) d.U8(0);  // CLSID
    d.U32(0);                              // state bits
    for (int i = 0; i < 16; ++i) d.U8(0);  // times
    d.U32(start);
    d.U32(size);
    d.U32(0);
}

// The compound file holding one stream named "Workbook".
std::vector<uint8_t> BuildCompoundFile(const std::vector<uint8_t>& stream) {
    // The 4096-byte cutoff matches the one written into the header, so readers look for the
    // Workbook stream where it was put.
    const bool mini = stream.size() < 4096;
    std::vector<uint8_t> regular;  // the sectors' contents before the directory
    std::vector<uint32_t> fat;
    // FAT entries are appended in the same order sectors are appended to regular, so fat[i] always
    // describes sector i.
    auto chain = [&](size_t first, size_t count) {
        for (size_t i = 0; i < count; ++i)
            fat.push_back(i + 1 < count ? static_cast<uint32_t>(first + i + 1) : kEnd);
    };
    // Pads the bytes to whole 512-byte sectors and chains them. It returns the first sector, or
    // kEnd for no bytes, together with the sector count.
    auto appendSectors = [&](const std::vector<uint8_t>& bytes) {
        size_t first = regular.size() / kSector;
        size_t count = (bytes.size() + kSector - 1) / kSector;
        regular.insert(regular.end(), bytes.begin(), bytes.end());
        regular.resize((first + count) * kSector, 0);
        chain(first, count);
        return std::pair<uint32_t, size_t>(count ? static_cast<uint32_t>(first) : kEnd, count);
    };
    uint32_t streamStart = kEnd, miniStreamStart = kEnd, miniFatStart = kEnd;
    uint32_t miniStreamSize = 0, miniFatCount = 0;
    if (mini) {
        std::vector<uint8_t> ms = stream;
        // A 3,000-byte stream takes 47 mini sectors of 64 bytes, padded to 3,008 bytes. Those fill
        // 6 regular sectors, and the 47 mini FAT entries (188 bytes, padded with kFree) fill one
        // more.
        size_t miniSectors = (ms.size() + 63) / 64;
        ms.resize(miniSectors * 64, 0);
        miniStreamSize = static_cast<uint32_t>(ms.size());
        std::vector<uint8_t> mfat;
        Bytes b;
        for (size_t i = 0; i < miniSectors; ++i)
            b.U32(i + 1 < miniSectors ? static_cast<uint32_t>(i + 1) : kEnd);
        while (b.size() % kSector) b.U32(kFree);
        // For a mini stream, the Workbook entry's start is a mini sector index, not a regular one.
        streamStart = 0;  // first mini sector
        if (miniSectors == 0) streamStart = kEnd;
        miniStreamStart = appendSectors(ms).first;
        auto mf = appendSectors(b.data);
        miniFatStart = mf.first;
        miniFatCount = static_cast<uint32_t>(mf.second);
    } else {
        streamStart = appendSectors(stream).first;
    }
    Bytes dir;
    // The root's start and size locate the mini stream, and its child 1 is the Workbook entry.
    // Four 128-byte entries fill exactly one sector.
    DirEntry(dir, u"Root Entry", 5, 1, miniStreamStart, miniStreamSize);
    DirEntry(dir, u"Workbook", 2, kFree, streamStart, static_cast<uint32_t>(stream.size()));
    DirEntry(dir, u"", 0, kFree, 0, 0);
    DirEntry(dir, u"", 0, kFree, 0, 0);
    uint32_t dirStart = appendSectors(dir.data).first;

    // FAT and DIFAT sectors: grow until they cover every sector including themselves.
    size_t dataSectors = regular.size() / kSector;
    // The FAT must also cover its own sectors and the DIFAT's, so the counts are raised until they
    // stop changing. Example: 8 data sectors need 1 FAT sector, 9 sectors still need 1, and the
    // loop ends.
    size_t fatSectors = 0, difSectors = 0;
    for (;;) {
        size_t total = dataSectors + fatSectors + difSectors;
        // A 512-byte FAT sector holds 128 four-byte entries.
        size_t needFat = (total + 127) / 128;
        // The header lists 109 FAT sectors. Each DIFAT sector lists 127 more, plus the link to the
        // next DIFAT sector.
        size_t needDif = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDif == difSectors) break;
        fatSectors = needFat;
        difSectors = needDif;
    }
    // FAT sectors follow the data sectors and DIFAT sectors follow those, each marked in the FAT
    // with its special value.
    size_t fatFirst = dataSectors, difFirst = dataSectors + fatSectors;
    for (size_t i = 0; i < fatSectors; ++i) fat.push_back(kFatSect);
    for (size_t i = 0; i < difSectors; ++i) fat.push_back(kDifSect);
    // The last FAT sector is padded with free entries.
    fat.resize(fatSectors * 128, kFree);

    // The header fills 512 bytes (76 bytes of fields plus 109 four-byte entries), so sector n
    // starts at byte 512·(n+1).
    Bytes out;
    const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (uint8_t c : sig) out.U8(c);
    for (int i = 0; i < 16; ++i) out.U8(0);
    out.U16(0x003E);
    out.U16(0x0003);
    out.U16(0xFFFE);
    // Sector shift 9 gives 512-byte sectors and 6 gives 64-byte mini sectors, as version 3 (above)
    // requires.
    out.U16(9);
    out.U16(6);
    for (int i = 0; i < 6; ++i) out.U8(0);
    out.U32(0);  // directory sectors (0 in version 3)
    out.U32(static_cast<uint32_t>(fatSectors));
    out.U32(dirStart);
    out.U32(0);
    out.U32(4096);
    out.U32(miniFatStart);
    out.U32(miniFatCount);
    out.U32(difSectors ? static_cast<uint32_t>(difFirst) : kEnd);
    out.U32(static_cast<uint32_t>(difSectors));
    for (size_t i = 0; i < 109; ++i) out.U32(i < fatSectors ? static_cast<uint32_t>(fatFirst + i) : kFree);
    // Bytes go out in sector-number order: data and directory sectors, then FAT, then DIFAT.
    out.Raw(regular);
    for (uint32_t e : fat) out.U32(e);
    for (size_t d = 0; d < difSectors; ++d) {
        for (size_t k = 0; k < 127; ++k) {
            // DIFAT sector d continues the FAT sector list at entry 109 + 127·d. Unused slots get
            // kFree.
            size_t idx = 109 + d * 127 + k;
            out.U32(idx < fatSectors ? static_cast<uint32_t>(fatFirst + idx) : kFree);
        }
        out.U32(d + 1 < difSectors ? static_cast<uint32_t>(difFirst + d + 1) : kEnd);
    }
    return std::move(out.data);
}

bool ValidSheetName(const std::u16string& n) {
    // Besides Excel's reserved characters, names starting or ending with an apostrophe and names
    // with control characters below 0x20 are refused.
    if (n.empty() || n.size() > 31 || n.front() == u'\'' || n.back() == u'\'') return false;
    for (char16_t c : n)
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']' ||
            c < 0x20)
            return false;
    return true;
}

}  // namespace

// Every name, limit and text is checked and converted before anything is built, so a refusal
// leaves the target file untouched.
bool WriteXlsWorkbook(const std::string& path, const std::vector<XlsSheet>& sheets, Error& error) {
    if (sheets.empty()) {
        error.Set(kErrFail, "工作簿至少需要一个工作表");
        return false;
    }
    std::vector<std::u16string> names;
    std::vector<std::vector<std::vector<std::u16string>>> texts(sheets.size());
    for (size_t s = 0; s < sheets.size(); ++s) {
        std::u16string n;
        if (!ToUtf16(sheets[s].name, n) || !ValidSheetName(n)) {
            error.Set(kErrFail, "工作表名称“" + sheets[s].name + "”无效");
            return false;
        }
        // Duplicates are compared unit for unit after conversion.
        for (const auto& other : names)
            if (other == n) {
                error.Set(kErrFail, "工作表名称“" + sheets[s].name + "”重复");
                return false;
            }
        names.push_back(n);
        if (sheets[s].rows.size() > 65536) {
            error.Set(kErrFail, "工作表最多65536行");
            return false;
        }
        for (const auto& row : sheets[s].rows) {
            if (row.size() > 256) {
                error.Set(kErrFail, "工作表最多256列");
                return false;
            }
            std::vector<std::u16string> line;
            for (const auto& cell : row) {
                std::u16string t;
                // Number cells skip conversion and keep an empty t, so texts keeps the same shape
                // as rows.
                if (!cell.isNumber && (!ToUtf16(cell.text, t) || t.size() > 255)) {
                    error.Set(kErrFail, "单元格文字超过255个字符或不是有效的UTF-8");
                    return false;
                }
                line.push_back(std::move(t));
            }
            texts[s].push_back(std::move(line));
        }
    }
    std::vector<uint8_t> file = BuildCompoundFile(BuildWorkbookStream(sheets, names, texts));
    if (!win::WriteFileAtomic(path, file.data(), file.size())) {
        error.Set(kErrFail, "写入文件“" + path + "”失败");
        return false;
    }
    return true;
}

}  // namespace db

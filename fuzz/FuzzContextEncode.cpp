// libFuzzer target: the print path of a damaged or hostile label. The label is
// loaded into the print context as a print run loads it, a record is bound to
// the fields the label names, and the label is encoded in one printer language;
// a share of the inputs is also drawn as the label bitmap and onto a small page.
// Nothing may crash, hang, trip a sanitizer or blow up memory.
//
// Input: a label image. When its header's total length is shorter than the
// input, the bytes after the image steer the run (language, flags, record
// values); otherwise, and once those bytes run out, a hash of the input does.

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "core/ValueFormat.h"
#include "fuzz/FuzzCommon.h"
#include "labelfile/KBarcode.h"
#include "labelfile/KShapes.h"
#include "labelfile/KTable.h"
#include "labelfile/KText.h"
#include "labelfile/VMQFormat.h"
#include "platform/gdiplus/GdiPlus.h"
#include "printer/TransportSpooler.h"
#include "printer/VMQContext.h"

namespace {

using namespace tarnok;

// Every name the context tells apart, then the label's own name (null), a name
// in other case and the default (ZPL) under the name the paper wizard writes.
const std::vector<const char16_t*> kLanguages = [] {
    std::vector<const char16_t*> names;
    for (const PrinterLanguage& language : PrinterLanguages()) names.push_back(language.name);
    names.insert(names.end(), {nullptr, u"tspl-gp-3120tu", u"ZPLII"});
    return names;
}();

// A 1 x 1 PNG, for pictures bound to a field.
const char kTinyPng[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// The steering bytes: the tail first, then a generator seeded from the input.
class Steer {
public:
    Steer(const uint8_t* tail, size_t size, uint64_t seed) : tail_(tail), size_(size), state_(seed) {}

    uint8_t Byte() {
        if (at_ < size_) return tail_[at_++];
        state_ += 0x9E3779B97F4A7C15ull;  // splitmix64
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint8_t>(z ^ (z >> 31));
    }
    size_t Below(size_t n) { return n <= 1 ? 0 : (static_cast<size_t>(Byte()) << 8 | Byte()) % n; }
    bool Chance(int outOf) { return Byte() % outOf == 0; }
    // Up to n raw bytes of the tail (fewer when it runs out).
    std::string Raw(size_t n) {
        std::string s;
        while (s.size() < n && at_ < size_) s.push_back(static_cast<char>(tail_[at_++]));
        return s;
    }

private:
    const uint8_t* tail_;
    size_t size_;
    size_t at_ = 0;
    uint64_t state_;
};

uint64_t Fnv1a(const uint8_t* data, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

// A JSON string literal. Bytes of 0x80 and up stay as they are, so a broken
// UTF-8 sequence reaches the reader like one in a print-data file.
void Quote(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// One field value: empty, long, non-ASCII, control characters and the other
// shapes a print row may hold.
void Value(Steer& steer, std::string& out) {
    switch (steer.Byte() % 14) {
        case 0:
            out += "\"\"";
            break;
        case 1: {  // digits, the content most 1-D symbologies take
            std::string d;
            const size_t n = 1 + steer.Below(24);
            for (size_t i = 0; i < n; ++i) d += static_cast<char>('0' + steer.Byte() % 10);
            Quote(out, d);
            break;
        }
        case 2:
            Quote(out, steer.Raw(1 + steer.Below(64)));
            break;
        case 3: {  // long
            const std::string unit = steer.Chance(2) ? "ABC123" : "中文";
            std::string s;
            const size_t n = 50 + steer.Below(2000);
            while (s.size() < n) s += unit;
            Quote(out, s);
            break;
        }
        case 4:
            out += steer.Chance(2) ? "\"中文标签Ünïcødé😀ﾟ\"" : "\"\\ud800x\\udfff\\u0000\"";
            break;
        case 5:
            out += "\"\\u0001\\t\\n\\r\\u001b\\u007f A\\u0000B\"";
            break;
        case 6: {
            const char* numbers[] = {"0",        "-1",     "1234567890123",       "3.25",
                                     "-1.5e300", "1e-320", "18446744073709551615"};
            out += numbers[steer.Byte() % 7];
            break;
        }
        case 7:
            out += "null";
            break;
        case 8:
            out += steer.Chance(2) ? "true" : "{\"a\":[1,{}]}";
            break;
        case 9:
            out += '"';
            out += kTinyPng;
            out += '"';
            break;
        case 10: {  // base64 of raw bytes: a damaged bound picture
            const std::string raw = steer.Raw(1 + steer.Below(256));
            std::string b64;
            Base64Encode(reinterpret_cast<const unsigned char*>(raw.data()), static_cast<int>(raw.size()),
                         b64);
            Quote(out, b64);
            break;
        }
        case 11:
            out += steer.Chance(2) ? "\"(01)09501101530003(10)ABC\"" : "\"\\u001d0109501101530003\"";
            break;
        case 12:
            out += "\"{0}{\\\"x\\\"}%s%n\"";
            break;
        default:
            out += "\"Hello 123\"";
            break;
    }
}

// The record members the label reads: bound fields, template placeholders,
// GS1 list members, the RFID field, and the grids' row members.
struct Fields {
    std::vector<std::string> plain;
    std::vector<std::pair<std::string, std::vector<std::string>>> grids;  // field, row members
};

void AddRuleNames(int formatType, const std::u16string& format, std::vector<std::string>& out) {
    if (format.empty()) return;
    if (formatType == FieldFormatGs1) {
        std::vector<Gs1Item> items;
        if (ParseGs1Items(format.c_str(), items))
            for (const Gs1Item& i : items)
                if (i.type != 0) out.push_back(i.value);
    } else if (formatType != FieldFormatLua) {
        std::vector<std::u16string> names;
        if (ListFormatPlaceholders(format.c_str(), names)) {
            for (const std::u16string& n : names) {
                // {"name"} names a member; {0} is the bound field itself.
                if (n.size() > 4 && n[1] == u'"') out.push_back(WideStringToUtf8(n.substr(2, n.size() - 4)));
            }
        }
    }
}

Fields FieldsOf(const VMQContext& ctx) {
    Fields f;
    auto add = [&](const std::u16string& name) {
        if (!name.empty()) f.plain.push_back(WideStringToUtf8(name));
    };
    for (const auto& e : ctx.elements) {
        switch (e->GetType()) {
            case KTypeLabel: {
                auto* t = static_cast<const KLabel*>(e.get());
                add(t->dataSource);
                AddRuleNames(t->formatType, t->format, f.plain);
                break;
            }
            case KTypeBarcode: {
                auto* b = static_cast<const KBarcode*>(e.get());
                add(b->dataSource);
                AddRuleNames(b->formatType, b->format, f.plain);
                break;
            }
            case KTypeBarcode2D: {
                auto* b = static_cast<const KBarcode2D*>(e.get());
                add(b->dataSource);
                AddRuleNames(b->formatType, b->format, f.plain);
                break;
            }
            case KTypeImage:
                add(static_cast<const KImage*>(e.get())->dataSource);
                break;
            case KTypeGrid: {
                auto* g = static_cast<const KGrid*>(e.get());
                if (g->dataSource.empty()) break;
                std::vector<std::string> members;
                for (const auto& c : g->columns)
                    if (c && !c->dataSource.empty()) members.push_back(WideStringToUtf8(c->dataSource));
                f.grids.emplace_back(WideStringToUtf8(g->dataSource), std::move(members));
                break;
            }
            default:
                break;
        }
    }
    add(ctx.rfid.dataSource);
    AddRuleNames(ctx.rfid.formatType, ctx.rfid.format, f.plain);
    return f;
}

void Record(Steer& steer, const Fields& f, std::string& out) {
    out += '{';
    bool first = true;
    auto member = [&](const std::string& name) {
        if (!first) out += ',';
        first = false;
        Quote(out, name);
        out += ':';
    };
    for (const std::string& name : f.plain) {
        if (steer.Chance(8)) continue;  // a missing member
        member(name);
        Value(steer, out);
    }
    for (const auto& [name, columns] : f.grids) {
        if (steer.Chance(8)) continue;
        member(name);
        if (steer.Chance(6)) {  // not an array
            Value(steer, out);
            continue;
        }
        out += '[';
        const size_t rows = steer.Below(6);
        for (size_t r = 0; r < rows; ++r) {
            if (r) out += ',';
            if (steer.Chance(8)) {
                Value(steer, out);
                continue;
            }
            out += '{';
            for (size_t c = 0; c < columns.size(); ++c) {
                if (c) out += ',';
                Quote(out, columns[c]);
                out += ':';
                Value(steer, out);
            }
            out += '}';
        }
        out += ']';
    }
    out += '}';
}

// The print rows: one record, or on a multi-up sheet an array of them
// (sometimes more than the sheet holds, or with an empty entry), and now and
// then text that is no record at all.
std::string PrintRows(Steer& steer, const VMQContext& ctx) {
    const Fields fields = FieldsOf(ctx);
    std::string json;
    switch (steer.Byte() % 16) {
        case 0:
            return {};
        case 1:
            return steer.Chance(2) ? "[{" : "\"text\"";
        case 2:
        case 3:
        case 4: {
            const size_t n = steer.Below(6);
            json += '[';
            for (size_t i = 0; i < n; ++i) {
                if (i) json += ',';
                if (steer.Chance(10))
                    json += "null";
                else
                    Record(steer, fields, json);
            }
            json += ']';
            return json;
        }
        default:
            Record(steer, fields, json);
            return json;
    }
}

// A small page backed by memory, as the tests draw GDI pages.
struct MemoryPage {
    MemoryPage(int w, int h) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr = cairo_create(surface);
        page.cr = cr;
        page.horzRes = w;
        page.vertRes = h;
        page.dpi = 203;
    }
    ~MemoryPage() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    MemoryPage(const MemoryPage&) = delete;
    MemoryPage& operator=(const MemoryPage&) = delete;
    cairo_surface_t* surface;
    cairo_t* cr;
    PrintPage page;
};

// Drawing a label bitmap costs its area; keep each run quick by drawing only
// sheets up to this many dots (the encoders still see every label).
constexpr long long kDrawnDots = 4LL << 20;

bool SmallSheet(const KPaper& p) {
    const long long cols = p.columns > 1 ? p.columns : 1, rows = p.rows > 1 ? p.rows : 1;
    const long long w =
        cols * p.labelWidthDots + (cols - 1) * p.columnGapDots + p.marginLeftDots + p.marginRightDots;
    const long long h =
        rows * p.labelHeightDots + (rows - 1) * p.rowGapDots + p.marginTopDots + p.marginBottomDots;
    const long long lw = p.labelWidthDots, lh = p.labelHeightDots;
    auto fits = [](long long a, long long b) {
        return a <= 0 || b <= 0 || (a <= kDrawnDots && b <= kDrawnDots && a * b <= kDrawnDots);
    };
    return fits(w, h) && fits(lw, lh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarnok::fuzz::InitOnce();
    if (size > (1u << 20)) return 0;
    // The image is the header's total length when the input holds more.
    size_t imageSize = size;
    if (size >= vmq::kHeaderSize && std::memcmp(data, "VMQ", 3) == 0) {
        uint32_t total;
        std::memcpy(&total, data + 4, 4);
        if (total >= vmq::kHeaderSize && total < size) imageSize = total;
    }
    Steer steer(data + imageSize, size - imageSize, Fnv1a(data, size));

    VMQContext ctx;
    const std::vector<char> image(data, data + imageSize);
    if (ctx.Load(image.data(), static_cast<int>(image.size()), 0, steer.Chance(4) ? 0 : 1) != 0) return 0;

    if (const char16_t* language = kLanguages[steer.Below(kLanguages.size())]) ctx.paper.language = language;
    if (steer.Chance(4)) ctx.rfidLockPassword = steer.Chance(2) ? "00000000" : "1234ABCD";
    const bool useDefaults = steer.Chance(2);
    const int copies = 1 + static_cast<int>(steer.Below(3));
    const std::string rows = PrintRows(steer, ctx);

    std::vector<char> out;
    const int encoded = ctx.Encode(useDefaults, copies, rows.data(), static_cast<int>(rows.size()), out);
    // TARNOK_FUZZ_VERBOSE=1 shows what each input reached, to check that the seeds go deep.
    static const bool verbose = std::getenv("TARNOK_FUZZ_VERBOSE") != nullptr;
    if (verbose) {
        std::fprintf(stderr, "%s: %d elements, %zu bytes of rows, Encode %d (%zu bytes) %s\n",
                     WideStringToUtf8(ctx.paper.language).c_str(), static_cast<int>(ctx.elements.size()),
                     rows.size(), encoded, out.size(), WideStringToUtf8(ctx.message).c_str());
        for (const auto& e : ctx.elements) {
            win::RECT r;
            e->GetDotRect(&r);
            std::fprintf(stderr, "  type %d: (%d, %d) - (%d, %d)\n", e->GetType(), r.left, r.top, r.right,
                         r.bottom);
        }
    }

    if (steer.Chance(4) && SmallSheet(ctx.paper)) {
        Gdiplus::Bitmap* bitmap = nullptr;
        const int rendered =
            ctx.RenderLabelBitmap(useDefaults, rows.data(), static_cast<int>(rows.size()), &bitmap);
        delete bitmap;
        MemoryPage page(32 + static_cast<int>(steer.Below(200)), 32 + static_cast<int>(steer.Below(200)));
        const int printed = ctx.PrintToDC(useDefaults, rows.data(), static_cast<int>(rows.size()), page.page,
                                          steer.Chance(2), steer.Chance(2));
        if (verbose) std::fprintf(stderr, "  RenderLabelBitmap %d, PrintToDC %d\n", rendered, printed);
    }
    return 0;
}

// libFuzzer target: print rows as they arrive from outside (the print dialog's
// rows JSON, a data entry, a caller of the print API), loaded into the page list
// of a label that binds keys, form inputs, serial numbers and the two copies
// rules. Any input must be refused with a code or loaded without a crash, a hang
// or a sanitizer report; the pages must then answer every helper the print run
// calls, and their serial numbers must be taken from a real store file.
//
// Input: byte 0 picks the label and options, byte 1 the dialog's serial copies,
// bytes 2..9 the store clock, bytes 10..25 the serial-number definition, then the
// definition's date format up to the first NUL, then the rows JSON.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "printing/DBFlowHelper.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/StoreClock.h"

namespace {

using namespace tarnok;

constexpr const char* kSerialId = "5B1A3C2D-0000-4000-8000-00000000F1F0";
// Work per input on the loaded pages stays bounded; a load itself may be large.
constexpr size_t kPagesExamined = 64;

vmq::TextRecord& AddText(vmq::Image& image, const char* field) {
    vmq::TextRecord r;
    r.x = 100;
    r.y = 100;
    r.width = 3000;
    r.height = 500;
    r.content = "default";
    r.dataSource = field;
    r.font.lfHeight = 400;
    image.records.push_back(vmq::Record{vmq::RecordType::Text, r});
    return std::get<vmq::TextRecord>(image.records.back().body);
}

// Label variants: bit 0 a 2 x 2 sheet, bit 1 the copies rule, bit 2 the serial copies rule (a Lua
// script), bit 3 a serial-number field, bit 4 a GS1 field.
std::vector<uint8_t> MakeLabel(int variant) {
    vmq::Image image;
    image.paper.labelWidth = 4000;
    image.paper.labelHeight = 2000;
    image.paper.columns = (variant & 1) ? 2 : 1;
    image.paper.rows = (variant & 1) ? 2 : 1;
    image.paper.dpi = 203;
    image.paper.language = "ZPL";
    image.paper.id = "3F2504E0-4F89-11d3-9A0C-0305E82C3301";

    AddText(image, "A").keyField = true;
    vmq::TextRecord& input = AddText(image, "B");
    input.formInput = true;
    input.inputType = 1;
    input.inputDefinition = R"({"items":["x","y"]})";
    AddText(image, "C").formInput = true;
    if (variant & 2) {
        vmq::TextRecord& copies = AddText(image, "$打印份数$");
        copies.format = R"({"n"}{0})";
        copies.formatType = 0;
    }
    if (variant & 4) {
        vmq::TextRecord& serial = AddText(image, "$流水份数$");
        serial.format = "function format(r) return r.m end";
        serial.formatType = 1;
    }
    if (variant & 8) {
        vmq::TextRecord& s = AddText(image, "SN");
        s.serialFactor = true;
        s.serialFactorId = kSerialId;
        s.serialFactorName = "serial";
    }
    if (variant & 16) {
        vmq::TextRecord& g = AddText(image, "G");
        g.format = R"([{"type":0,"code":"01","value":"0950"},{"type":1,"code":"10","value":"A"}])";
        g.formatType = 2;
    }
    std::vector<uint8_t> out;
    if (!vmq::WriteImage(image, out)) std::abort();
    return out;
}

struct Fixture {
    std::string dir;
    std::unique_ptr<DBFlowHelper> store;
    std::vector<std::vector<uint8_t>> labels;
    time64_t now = 0;

    Fixture() {
        char tmpl[] = "/tmp/fuzz-print-data-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        store = std::make_unique<DBFlowHelper>(Utf8StringToWide(dir + "/Flow.db"));
        for (int v = 0; v < 32; ++v) labels.push_back(MakeLabel(v));
        SetStoreClock([this] { return now; });
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(const char* p, const char* end) {
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || end - p <= n) return false;
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(p[k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += n + 1;
    }
    return true;
}

bool ValidText(const Json::Value& v) {
    const char* b = nullptr;
    const char* e = nullptr;
    if (v.isString()) return !v.getString(&b, &e) || ValidUtf8(b, e);
    if (v.isObject()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            b = it.memberName(&e);
            if (!ValidUtf8(b, e) || !ValidText(*it)) return false;
        }
    }
    if (v.isArray())
        for (const Json::Value& x : v)
            if (!ValidText(x)) return false;
    return true;
}

// Equal as JSON: numbers by value whatever their stored kind, members in any order.
bool Same(const Json::Value& a, const Json::Value& b) {
    if (a.isNumeric() && b.isNumeric() && !a.isBool() && !b.isBool()) {
        if (a.isIntegral() && b.isIntegral() && a.type() != Json::realValue && b.type() != Json::realValue) {
            if (a.isInt64() && b.isInt64()) return a.asInt64() == b.asInt64();
            return a.isUInt64() && b.isUInt64() && a.asUInt64() == b.asUInt64();
        }
        return a.asDouble() == b.asDouble();
    }
    if (a.type() != b.type()) return false;
    if (a.isObject()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const char* e = nullptr;
            const char* n = it.memberName(&e);
            const Json::Value* other = b.find(n, e);
            if (!other || !Same(*it, *other)) return false;
        }
        return true;
    }
    if (a.isArray()) {
        if (a.size() != b.size()) return false;
        for (Json::ArrayIndex i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

int32_t Int32At(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 26;
    if (size < kHeader) return 0;
    Fixture& fx = TheFixture();

    const int variant = data[0] & 31;
    const bool useStore = (variant & 8) != 0;
    uint64_t clock;
    std::memcpy(&clock, data + 2, 8);
    // Any time from 1900 to 2200: the calendar helpers must take them all.
    fx.now = -2'208'988'800LL + static_cast<time64_t>(clock % 9'467'280'000ULL);

    const uint8_t* rest = data + kHeader;
    size_t restSize = size - kHeader;
    const void* nul = std::memchr(rest, 0, restSize);
    const size_t formatLen = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - rest) : 0;
    const std::string dateFormat(reinterpret_cast<const char*>(rest), formatLen);
    if (nul) {
        rest += formatLen + 1;
        restSize -= formatLen + 1;
    }

    if (useStore) {
        FlowNO flow;
        flow.FID = Utf8StringToWide(kSerialId);
        flow.FName = u"serial";
        flow.FPrefix = u"P";
        flow.FDateFormat = Utf8StringToWide(dateFormat);
        flow.FIndex = Int32At(data + 10);
        flow.FIndexMin = Int32At(data + 14);
        flow.FIndexMax = Int32At(data + 18);
        flow.FIndexStep = static_cast<int8_t>(data[22]);
        flow.FIndexLength = static_cast<int8_t>(data[23]) % 24;
        flow.FIndexType = 1 << (data[24] % 6);
        flow.FDateOffset = static_cast<int8_t>(data[25]) * ((data[0] & 0x20) ? 1000 : 1);
        flow.FDateOffsetType = (data[0] >> 6) & 3;
        if (!fx.store->Update(flow)) fx.store->Insert(flow);
    }

    HeadlessPrintHost host;
    PrintPageList pages(&host);
    pages.SetFlowStore(fx.store.get());
    const std::vector<uint8_t>& label = fx.labels[static_cast<size_t>(variant)];
    if (pages.LoadLabel(label.data(), label.size()) != 0) std::abort();
    pages.SetSerialCopies(data[1] % 8);

    const int rc = pages.ParsePrintData(reinterpret_cast<const char*>(rest), static_cast<int>(restSize));
    if (rc != 0) {
        if (rc > 0 || rc < PrintPageList::kTooManyRecords) std::abort();
        if (host.status.empty() || host.printEnabled) std::abort();
        return 0;
    }
    if (host.status != kRowsLoaded || !host.printEnabled) std::abort();
    if (pages.ItemCount() == 0 || pages.ItemCount() > PrintPageList::kMaxLoadedRecords) std::abort();

    const size_t examined = std::min(pages.ItemCount(), kPagesExamined);
    for (size_t i = 0; i < examined; ++i) {
        const Json::Value page = pages.Items()[i].Page();
        const int copies = GetRecordCopies(page);
        if (copies < 1 || copies > kMaxRecordCopies) std::abort();
        std::list<std::string> keys;
        CollectRecordKeys(page, u"A", keys);
        std::string text;
        for (int sub = 0; sub < PageRecordCount(page); ++sub) {
            GetRecordItemText(page, sub, u"B", text);
            GetRecordItemJson(page, sub, u"C", text);
        }
        // What is sent and logged reads back as the same page (text that is not UTF-8 aside: the
        // writer turns it into other characters).
        const std::string styled = PageToStyledJson(page);
        Json::Value reread;
        const bool read = JsonParseInto(reread, styled);
        if (ValidText(page) && (!read || !Same(page, reread))) {
            std::fprintf(stderr, "page %zu reads back otherwise:\n%s", i, styled.c_str());
            std::abort();
        }
    }

    // Form inputs: every value read, changed and written back.
    FormInputMapArray inputs;
    pages.FillFormInputMapArray(0, &inputs);
    for (FormInputMap* map : inputs.maps)
        for (auto& [field, input] : map->inputs) input->value += u"✓";
    pages.ApplyFormInputMapArray(&inputs);
    FormInputMap one;
    pages.FillFormInputMap(static_cast<int>(pages.ItemCount()) - 1, 0, &one);
    pages.ApplyFormInputMap(static_cast<int>(pages.ItemCount()) - 1, 0, &one);

    // The print run's take of the first pages' numbers for good.
    if (useStore) {
        for (size_t i = 0; i < std::min<size_t>(pages.ItemCount(), 2); ++i) {
            std::u16string message;
            const int r = pages.FillSerialNumbers(pages.Items()[i], message);
            if (r != 0 && message.empty()) std::abort();
        }
    }
    return 0;
}

#include "printing/PrintRun.h"

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/TextHelpers.h"
#include "platform/gdiplus/GdiPlus.h"
#include "printer/Transport.h"
#include "printer/TransportSpooler.h"
#include "printer/VMQContext.h"
#include "printing/DBFlowHelper.h"
#include "printing/ParamFile.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/ProgramIni.h"
#include "printing/RecordKeys.h"
#include "printing/SendWorker.h"

namespace tarnok {
namespace {

std::u16string Num(long long n) { return Utf8StringToWide(std::to_string(n)); }

bool ParseRecord(const std::string& text, Json::Value& out) {
    out = Json::Value();
    return text.empty() || JsonParseInto(out, text);
}

// Keeps one store's batch open for the run; End reports whether its writes are durable.
template <class Store>
class Batch {
public:
    explicit Batch(Store* store) : store_(store) {
        if (store_) store_->BeginBatch();
    }
    ~Batch() { End(); }
    bool End() {
        if (!store_) return true;
        Store* s = store_;
        store_ = nullptr;
        return s->EndBatch();
    }

private:
    Store* store_;
};

}  // namespace

std::u16string PrintSummaryText(int total, int failed, int notLogged) {
    std::u16string text =
        u"打印完成！总计：" + Num(total) + u" 成功：" + Num(total - failed) + u" 失败：" + Num(failed);
    if (notLogged > 0) text += kPagesNotLogged + Num(notLogged);
    return text;
}

std::u16string UnsupportedTargetText(const std::u16string& typeText) {
    return u"不支持的打印端口类型：" + typeText + u"！";
}

// ---- page images for the PDF sink ----

int ContextPageRenderer::GetDpi() const { return context_.paper.dpi > 0 ? context_.paper.dpi : 203; }

std::u16string ContextPageRenderer::GetMessage() const { return context_.message; }

int ContextPageRenderer::RenderPage(bool printDefaultValues, const std::string& recordJson,
                                    RenderedPage& out) {
    out = RenderedPage();
    Json::Value value;
    ParseRecord(recordJson, value);
    const KPaper& paper = context_.paper;
    const bool sheet = value.isArray() || paper.columns > 1 || paper.rows > 1;
    if (!sheet) {
        Gdiplus::Bitmap* raw = nullptr;
        const int rc = context_.RenderLabelBitmap(printDefaultValues, recordJson.data(),
                                                  static_cast<int>(recordJson.size()), &raw);
        std::unique_ptr<Gdiplus::Bitmap> bitmap(raw);
        if (rc != 0 || !bitmap) return rc != 0 ? rc : context::kBitmapFailed;
        const int w = static_cast<int>(bitmap->GetWidth()), h = static_cast<int>(bitmap->GetHeight());
        Gdiplus::Rect all(0, 0, w, h);
        Gdiplus::BitmapData data;
        if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &data) !=
            Gdiplus::Ok) {
            context_.errorCode = context::kBitmapFailed;
            context_.message = u"创建位图失败";
            return context::kBitmapFailed;
        }
        out.width = w;
        out.height = h;
        out.stride = static_cast<size_t>(w) * 3;
        out.rgb.resize(out.stride * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto* s = static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
            uint8_t* d = out.rgb.data() + out.stride * static_cast<size_t>(y);
            for (int x = 0; x < w; ++x, s += 3, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
        bitmap->UnlockBits(&data);
        return 0;
    }

    // The whole sheet, every record in its cell, unturned like the single label.
    const int columns = std::max(1, paper.columns), rows = std::max(1, paper.rows);
    const long long w = paper.marginLeftDots + paper.marginRightDots +
                        static_cast<long long>(columns) * paper.labelWidthDots +
                        static_cast<long long>(columns - 1) * paper.columnGapDots;
    const long long h = paper.marginTopDots + paper.marginBottomDots +
                        static_cast<long long>(rows) * paper.labelHeightDots +
                        static_cast<long long>(rows - 1) * paper.rowGapDots;
    if (w <= 0 || h <= 0 || w > (1 << 15) || h > (1 << 15)) {
        context_.errorCode = context::kBitmapFailed;
        context_.message = u"创建位图失败";
        return context::kBitmapFailed;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PrintPage page;
    page.cr = cr;
    page.horzRes = static_cast<int>(w);
    page.vertRes = static_cast<int>(h);
    page.dpi = GetDpi();
    const int rotation = context_.paper.rotation;
    context_.paper.rotation = 0;
    const int rc = context_.PrintToDC(printDefaultValues, recordJson.data(),
                                      static_cast<int>(recordJson.size()), page, false, false);
    context_.paper.rotation = rotation;
    cairo_destroy(cr);
    if (rc == 0) {
        cairo_surface_flush(surface);
        const uint8_t* base = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        out.stride = static_cast<size_t>(w) * 3;
        out.rgb.resize(out.stride * static_cast<size_t>(h));
        for (int y = 0; y < out.height; ++y) {
            const auto* s = reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * stride);
            uint8_t* d = out.rgb.data() + out.stride * static_cast<size_t>(y);
            for (int x = 0; x < out.width; ++x, d += 3) {
                d[0] = static_cast<uint8_t>(s[x] >> 16);
                d[1] = static_cast<uint8_t>(s[x] >> 8);
                d[2] = static_cast<uint8_t>(s[x]);
            }
        }
    }
    cairo_surface_destroy(surface);
    return rc;
}

// ---- the run ----

PrintRun::PrintRun(PrintPageList& pages, PrintHost& host) : pages_(pages), host_(host) {}

SQLiteHelper* PrintRun::LogDatabase(std::u16string* error) {
    if (!logResolved_) {
        logResolved_ = true;
        std::u16string path;
        if (pages_.LabelId().empty()) {
            logError_ = kBadLabelIdMessage;
        } else if (logFolder_.empty() ? GetLabelLogPath(pages_.LabelId(), path, &logError_)
                                      : GetLabelLogPathIn(logFolder_, pages_.LabelId(), path, &logError_)) {
            log_ = OpenLogDatabase(path);
            if (!log_) logError_ = u"打开打印日志失败！";
        }
    }
    if (!log_ && error) *error = logError_;
    return log_;
}

KeyCheck PrintRun::IsKeyLogged(const std::list<std::string>& keys, std::u16string& message) {
    message.clear();
    for (const std::string& key : keys)
        if (printedKeys_.count(key)) return KeyCheck::Found;
    std::u16string why;
    SQLiteHelper* db = LogDatabase(&why);
    const KeyCheck found = db ? db->FindKeys(keys) : KeyCheck::Failed;
    if (found == KeyCheck::Failed)
        message = kKeyCheckFailed + (why.empty() ? std::u16string(kKeyLogUnreadable) : why);
    return found;
}

bool PrintRun::LogRecord(int amount, const Json::Value& page, const std::u16string& keyField,
                         const std::string* pageJson) {
    SQLiteHelper* db = LogDatabase(nullptr);
    // A label without a valid id has no log; one whose log cannot be opened has lost its rows.
    if (!db) return !IsGuidString(pages_.LabelId());
    const std::string keyName = WideStringToUtf8(keyField);
    bool all = true;
    auto logOne = [&](const Json::Value& record) {
        std::string key;
        if (!keyField.empty() && !RecordKeyText(record, keyName, key)) return;
        const std::string data = &record == &page && pageJson ? *pageJson : PageToStyledJson(record);
        if (!db->InsertLog(amount, key.data(), static_cast<int>(key.size()), data.data(),
                           static_cast<int>(data.size()), logReprints_))
            all = false;
    };
    if (page.isArray()) {
        for (const Json::Value& record : page)
            if (record.isObject() || record.isNull()) logOne(record);
    } else if (page.isObject()) {
        logOne(page);
    }
    return all;
}

void PrintRun::SetRecordStatus(int index, int result, const std::u16string& message) {
    auto& items = pages_.Items();
    if (index >= 0 && static_cast<size_t>(index) < items.size()) {
        PrintItem& item = items[static_cast<size_t>(index)];
        if (result == 0) {
            item.status = PrintItem::kPrinted;
            item.message.clear();
        } else {
            item.status = PrintItem::kFailed;
            item.message = message;
        }
        host_.ItemStatusChanged(index);
        return;
    }
    host_.ItemsChanged();
}

void PrintRun::ShowPrintSummary(int total, int failed, int notLogged) {
    host_.SetStatus(PrintSummaryText(total, failed, notLogged));
    host_.EnableControls(true);
}

// The page in hand: its expanded record, its keys, and once it is made, its JSON text and copies.
struct PrintRun::Page {
    int index = 0;
    Json::Value page;
    std::list<std::string> keys;
    std::string json;
    int copies = 0;
};

// A page on the second thread: its bytes, and what became of it.
struct PrintRun::InFlight {
    Page page;
    std::vector<char> bytes;
    bool storesGraphics = false;  // its Sent must come before the next page is made
    int rc = 0;
    std::u16string message;
    bool logged = true;
};

// What one run carries from stage to stage.
struct PrintRun::Pass {
    explicit Pass(const PrintRunOptions& o)
        : options(o), ini(o.settingsPath.empty() ? GetProgramIniPath() : o.settingsPath) {}

    const PrintRunOptions& options;
    CIniFile ini;
    PrintRunResult result;
    // The target and the options as the run uses them.
    CurrentTarget target;
    int interval = 1;
    int copies = 1;
    bool uniqueKey = false;  // the option, for a label with key fields
    bool useDefaults = false;
    // The print context and what it sends to.
    std::unique_ptr<VMQContext> context;
    bool portTarget = false;  // the printer itself, page after page
    std::unique_ptr<ParamFile> pdf;
    std::unique_ptr<ContextPageRenderer> renderer;
    // Key mode: the label's first key field.
    std::u16string keyField;
    bool keyMode = false;
    bool keysFirst = false;
    // Both stores stay open for the run; every row and number is durable once they end.
    std::optional<Batch<DBFlowHelper>> flowBatch;
    std::optional<Batch<SQLiteHelper>> logBatch;
    // Log rows of a FILE target wait for the PDF: a page is printed only once it is in the file.
    struct Pending {
        int index;
        int amount;
    };
    std::vector<Pending> pendingLog;
    int failed = 0;
    int notLogged = 0;
    bool quit = false;
    bool stopped = false;
    std::u16string pdfFailure;  // the PDF could not be written
    // Port targets: how their bytes go out, on either thread.
    TransportEnv env;
    std::string portName;
    std::string path;
    std::string address;
    // The page going out on the second thread of a pipelined run.
    bool pipelined = false;
    std::optional<InFlight> flight;
    std::optional<SendWorker> worker;
};

PrintRunResult PrintRun::Run(const PrintRunOptions& options) {
    logReprints_ = options.fromPrintLog;
    logFolder_ = options.logFolder;
    Pass p(options);
    if (!ChooseTarget(p) || !CheckLabel(p)) return p.result;
    RestartIfAllPrinted();
    StoreOptions(p);
    if (!LoadLabel(p) || !CheckTarget(p)) return p.result;
    FindKeyField(p);
    if (!CheckLog(p)) return p.result;
    BeginBatches(p);
    SendPages(p);
    if (p.quit) return EndQuitting(p);
    WritePdf(p);
    return Summarize(p);
}

bool PrintRun::EndRun(Pass& p, PrintRunResult::End end, const std::u16string& text) {
    p.result.end = end;
    p.result.message = text;
    host_.SetStatus(text);
    return false;
}

bool PrintRun::ChooseTarget(Pass& p) {
    std::u16string text;
    if (!p.options.targetName.empty()) {
        p.target.name = p.options.targetName;
        ReadPortSection(p.ini, p.target.name, p.target.section);
        p.target.typeText = p.target.section.typeText;
        p.target.type = p.target.section.type;
    } else if (!FindCurrentTarget(p.ini, p.target, text)) {
        return EndRun(p, PrintRunResult::End::NoTarget, text);
    }
    return true;
}

bool PrintRun::CheckLabel(Pass& p) {
    if (!pages_.IsLoaded() || pages_.LabelBytes().empty())
        return EndRun(p, PrintRunResult::End::NoLabel, kNoPrintData);
    return true;
}

void PrintRun::RestartIfAllPrinted() {
    // Once every page has printed, a press prints them all again (to another target, or more of
    // them), as after loading the rows anew; a run that sends nothing would look like the last one.
    auto& all = pages_.Items();
    if (!all.empty() && std::all_of(all.begin(), all.end(),
                                    [](const PrintItem& i) { return i.status == PrintItem::kPrinted; })) {
        for (PrintItem& i : all) i.status = PrintItem::kNew;
        host_.ItemsChanged();
    }
}

void PrintRun::StoreOptions(Pass& p) {
    const PrintRunOptions& options = p.options;
    p.interval = std::clamp(options.interval, 0, 10);
    p.copies = std::clamp(options.copies, 1, 10000);
    CIniFile& ini = p.ini;
    ini.WriteInt(kDefaultSection, u"PrintInterval", p.interval);
    ini.WriteInt(kDefaultSection, u"AutoClose", options.autoClose ? 1 : 0);
    ini.WriteInt(kDefaultSection, u"PrintDefaultValue", options.printDefaultValues ? 1 : 0);
    ini.WriteInt(kDefaultSection, u"UniqueKey", options.uniqueKey ? 1 : 0);
    p.uniqueKey = options.uniqueKey && pages_.HasKeyFields();
    p.useDefaults = options.printDefaultValues;
}

bool PrintRun::LoadLabel(Pass& p) {
    host_.EnableControls(false);
    p.context = std::make_unique<VMQContext>();
    VMQContext& context = *p.context;
    if (p.options.configureContext) p.options.configureContext(context);
    const std::vector<uint8_t>& bytes = pages_.LabelBytes();
    if (context.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0, 1) !=
        0) {
        host_.EnableControls(true);
        return EndRun(p, PrintRunResult::End::LoadFailed, context.message);
    }
    return true;
}

bool PrintRun::CheckTarget(Pass& p) {
    // Only targets that carry pages somewhere; the others would be an empty run reported as done.
    const PortType type = p.target.type;
    switch (type) {
        case PortType::LPT:
        case PortType::USB:
        case PortType::COM:
        case PortType::NETWORK:
        case PortType::LOCAL:
        case PortType::FILE:
            break;
        default:
            host_.EnableControls(true);
            return EndRun(p, PrintRunResult::End::Unsupported, UnsupportedTargetText(p.target.typeText));
    }
    // Ports reach the printer itself, page after page: a text graphic that
    // repeats may be stored in it once. Not through the spooler, whose jobs
    // can still be cancelled after they were handed over.
    p.portTarget =
        type == PortType::LPT || type == PortType::USB || type == PortType::COM || type == PortType::NETWORK;
    if (p.portTarget) p.context->StoreRepeatedGraphics(true);
    p.renderer = std::make_unique<ContextPageRenderer>(*p.context);
    if (type == PortType::FILE)
        p.pdf =
            std::make_unique<ParamFile>(p.useDefaults ? 1 : 0, p.uniqueKey ? 1 : 0, p.target.section.path);
    return true;
}

void PrintRun::FindKeyField(Pass& p) {
    p.context->GetFirstFieldName(p.keyField);
    p.keyMode = !p.keyField.empty();
    p.keysFirst = p.options.keysBeforeSerials && !pages_.Bindings().fieldSerial.count(p.keyField);
}

bool PrintRun::CheckLog(Pass& p) {
    if (p.options.requireLog && IsGuidString(pages_.LabelId())) {
        std::u16string why;
        if (!LogDatabase(&why)) {
            host_.EnableControls(true);
            return EndRun(p, PrintRunResult::End::NoLog, why);
        }
    }
    return true;
}

void PrintRun::BeginBatches(Pass& p) {
    p.flowBatch.emplace(pages_.UsesSerialNumbers() ? pages_.FlowStore() : nullptr);
    p.logBatch.emplace(LogDatabase(nullptr));
}

void PrintRun::SendPages(Pass& p) {
    printedKeys_.clear();
    // Without an interval, pages to a port or a network printer go out on a second thread: while
    // one page is written there and then logged, the next one takes its numbers, passes its key
    // checks and is made here. What a crash or a stop may rely on stays as it was: a page goes out
    // only once its own numbers are stored and the page before has gone out and been logged, and
    // no page takes numbers before the stop check that would have ended the run.
    p.pipelined = p.interval == 0 && p.portTarget && SendWorker::Overlaps();
    p.env = p.context->transportEnv;
    p.portName = WideStringToUtf8(p.target.name);
    p.path = WideStringToUtf8(p.target.section.path);
    p.address = WideStringToUtf8(p.target.section.address);
    if (p.pipelined) p.worker.emplace();

    auto& items = pages_.Items();
    for (size_t i = 0; i < items.size() && !p.quit; ++i) {
        if (host_.StopRequested()) {
            // The summary must not count the pages never sent as printed.
            p.stopped = true;
            for (size_t j = i; j < items.size(); ++j)
                if (items[j].status != PrintItem::kPrinted) ++p.failed;
            break;
        }
        PrintItem& item = items[i];
        if (item.status == PrintItem::kPrinted) continue;
        Page page;
        page.index = static_cast<int>(i);
        page.page = item.Page();
        if (!PreparePage(p, item, page)) continue;
        if (!ShowPrinting(p, page)) break;
        if (p.pipelined ? !SendOverlapped(p, page) : !SendNow(p, page)) break;
    }
    Settle(p);
}

void PrintRun::Refuse(Pass& p, int index, const std::u16string& why) {
    SetRecordStatus(index, -1, why);
    ++p.failed;
}

bool PrintRun::PreparePage(Pass& p, PrintItem& item, Page& page) {
    // Numbers are taken before the key checks, so a refused page still uses them (unless the keys
    // go first).
    if (!p.keysFirst && !TakeSerialNumbers(p, item, page)) return false;
    if (!CheckKeys(p, page)) return false;
    return !p.keysFirst || TakeSerialNumbers(p, item, page);
}

bool PrintRun::TakeSerialNumbers(Pass& p, PrintItem& item, Page& page) {
    std::u16string why;
    if (pages_.FillSerialNumbers(item, page.page, why) != 0) {
        Refuse(p, page.index, why);
        return false;
    }
    return true;
}

bool PrintRun::CheckKeys(Pass& p, Page& page) {
    if (!p.keyMode) return true;
    if (!CollectRecordKeys(page.page, p.keyField.c_str(), page.keys)) {
        Refuse(p, page.index, kKeyMissing);
        return false;
    }
    if (p.uniqueKey && !p.options.reprint) {
        // A key of the page still going out is settled first: it counts only if that page printed.
        if (p.flight && std::any_of(page.keys.begin(), page.keys.end(), [&](const std::string& k) {
                const std::list<std::string>& going = p.flight->page.keys;
                return std::find(going.begin(), going.end(), k) != going.end();
            }))
            Settle(p);
        std::u16string why;
        const KeyCheck found = IsKeyLogged(page.keys, why);
        if (found != KeyCheck::NotFound) {
            Refuse(p, page.index, found == KeyCheck::Found ? std::u16string(kKeyExists) : why);
            return false;
        }
    }
    return true;
}

bool PrintRun::ShowPrinting(Pass& p, Page& page) {
    host_.PrintingPage(page.index);
    host_.SetStatus(kRunStarted);
    if (!host_.PumpMessagesFor(0)) {
        p.quit = true;
        return false;
    }
    page.json = PageToStyledJson(page.page);
    page.copies = GetRecordCopies(page.page) * p.copies;
    return true;
}

int PrintRun::Transmit(const Pass& p, const std::vector<char>& bytes, std::u16string& message) {
    int code = 0;
    const TransportStatus status{code, message};
    const PortSection& s = p.target.section;
    switch (p.target.type) {
        case PortType::LPT:
            return WriteToLpt(bytes.data(), bytes.size(), p.portName, status, p.env);
        case PortType::USB:
            return WriteToUsb(bytes.data(), bytes.size(), p.path, status, p.env);
        case PortType::COM:
            return WriteToCom(bytes.data(), bytes.size(), p.portName, s.rate, s.byteSize, s.parity,
                              s.stopBits, status, p.env);
        default:
            return SendTcpJob(bytes.data(), bytes.size(), p.address, s.port, status, p.env);
    }
}

bool PrintRun::SendOverlapped(Pass& p, Page& page) {
    VMQContext& context = *p.context;
    const char* data = page.json.data();
    const int length = static_cast<int>(page.json.size());
    if (p.flight && p.flight->storesGraphics) Settle(p);
    std::vector<char> bytes;
    int rc = context.Encode(p.useDefaults, page.copies, data, length, bytes);
    // The page before failed: what the printer holds is unknown again, so this one is made anew.
    if (!Settle(p) && rc == 0) rc = context.Encode(p.useDefaults, page.copies, data, length, bytes);
    if (rc != 0) {
        SetRecordStatus(page.index, rc, context.message);
        ++p.failed;
    } else {
        InFlight& f = p.flight.emplace();
        f.page = std::move(page);
        f.bytes = std::move(bytes);
        f.storesGraphics = context.OutputStoresGraphics();
        p.worker->Post([this, &p, &f] {
            try {
                f.rc = Transmit(p, f.bytes, f.message);
            } catch (...) {  // memory ran out on the way: not printed
                f.rc = context::kOutOfMemory;
                f.message = u"打印失败：内存不足！";
                return;
            }
            if (f.rc != 0) return;
            try {
                f.logged = LogRecord(f.page.copies, f.page.page, p.keyField, &f.page.json);
            } catch (...) {
                f.logged = false;
            }
        });
    }
    if (!host_.PumpMessagesFor(0)) {
        p.quit = true;
        return false;
    }
    return true;
}

bool PrintRun::Settle(Pass& p) {
    // Takes in the result of the page on the second thread: its status, its log rows, and what the
    // printer now holds. False when it did not reach the printer (a page made since must be made again).
    if (!p.flight) return true;
    p.worker->Wait();
    InFlight done = std::move(*p.flight);
    p.flight.reset();
    if (done.rc != 0 || done.storesGraphics) p.context->Sent(done.rc);
    SetRecordStatus(done.page.index, done.rc, done.message);
    if (done.rc != 0) {
        ++p.failed;
        return false;
    }
    if (!done.logged) {
        ++p.notLogged;
        printedKeys_.insert(done.page.keys.begin(), done.page.keys.end());
    }
    return true;
}

bool PrintRun::SendNow(Pass& p, Page& page) {
    VMQContext& context = *p.context;
    const PortSection& s = p.target.section;
    const char* data = page.json.data();
    const int length = static_cast<int>(page.json.size());
    int rc = 0;
    std::u16string message;
    switch (p.target.type) {
        case PortType::LPT:
        case PortType::USB:
        case PortType::COM:
        case PortType::NETWORK: {
            std::vector<char> bytes;
            rc = context.Encode(p.useDefaults, page.copies, data, length, bytes);
            if (rc == 0) rc = context.Sent(Transmit(p, bytes, message));
            break;
        }
        case PortType::LOCAL:
            rc = context.SendToPrinter(p.useDefaults, data, length, page.copies,
                                       WideStringToUtf8(p.target.name), s.langSet != 0, s.autoAdaptive != 0,
                                       s.singleColor != 0);
            break;
        default:  // FILE
            rc = p.pdf->AddPage(p.renderer.get(), p.useDefaults ? 1 : 0, page.json);
            if (rc != 0) message = p.pdf->GetLastMessage();
            break;
    }
    if (rc != 0 && message.empty()) message = context.message;
    // The page's status, then its log rows before the interval: a page sent is logged at once, so
    // a run cut short in its pause (a crash, a kill) cannot print that page again.
    SetRecordStatus(page.index, rc, message);
    if (rc != 0) {
        ++p.failed;
    } else if (p.pdf) {
        p.pendingLog.push_back({page.index, 1});  // one page image, whatever the copies
        printedKeys_.insert(page.keys.begin(), page.keys.end());
    } else if (!LogRecord(page.copies, page.page, p.keyField, &page.json)) {
        ++p.notLogged;
        printedKeys_.insert(page.keys.begin(), page.keys.end());
    }
    // The interval.
    if (!host_.PumpMessagesFor(static_cast<unsigned>(p.interval) * 1000u)) {
        p.quit = true;
        return false;
    }
    return true;
}

PrintRunResult PrintRun::EndQuitting(Pass& p) {
    // The program is closing: no summary, no PDF; the controls stay disabled.
    PrintRunResult& result = p.result;
    result.end = PrintRunResult::End::Quit;
    result.notLogged = p.notLogged;
    const bool logDurable = p.logBatch->End();
    result.storesDurable = p.flowBatch->End() && logDurable && p.notLogged == 0;
    result.total = static_cast<int>(pages_.Items().size());
    result.failed = p.failed;
    return result;
}

void PrintRun::WritePdf(Pass& p) {
    if (!p.pdf || p.pdf->PageCount() <= 0) return;
    auto& items = pages_.Items();
    if (p.pdf->WritePdf(p.renderer.get())) {
        p.result.pdfPath = p.pdf->GetPdfPath();
        for (const Pass::Pending& pending : p.pendingLog)
            if (!LogRecord(pending.amount, items[static_cast<size_t>(pending.index)].Page(), p.keyField))
                ++p.notLogged;
    } else {
        // Nothing reached a file: those pages are not printed.
        p.pdfFailure = p.pdf->GetLastMessage();
        for (const Pass::Pending& pending : p.pendingLog) {
            SetRecordStatus(pending.index, -1, p.pdfFailure);
            ++p.failed;
        }
    }
}

PrintRunResult PrintRun::Summarize(Pass& p) {
    PrintRunResult& result = p.result;
    const bool logDurable = p.logBatch->End();
    const bool batchesDurable = p.flowBatch->End() && logDurable;
    result.notLogged = p.notLogged;
    result.storesDurable = batchesDurable && p.notLogged == 0;

    result.total = static_cast<int>(pages_.Items().size());
    result.failed = p.failed;
    ShowPrintSummary(result.total, p.failed, p.notLogged);
    result.message = PrintSummaryText(result.total, p.failed, p.notLogged);
    if (!p.pdfFailure.empty()) host_.ShowMessage(p.pdfFailure);
    if (!result.storesDurable) host_.ShowMessage(kStoresNotDurable);
    result.closeDialog = p.options.autoClose;
    if (p.stopped) result.end = PrintRunResult::End::Stopped;
    return result;
}

}  // namespace tarnok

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

PrintRunResult PrintRun::Run(const PrintRunOptions& options) {
    PrintRunResult result;
    logReprints_ = options.fromPrintLog;
    logFolder_ = options.logFolder;
    auto stop = [&](PrintRunResult::End end, const std::u16string& text) {
        result.end = end;
        result.message = text;
        host_.SetStatus(text);
        return result;
    };

    // 1-3: target, label, options.
    CIniFile ini(options.settingsPath.empty() ? GetProgramIniPath() : options.settingsPath);
    CurrentTarget target;
    std::u16string text;
    if (!options.targetName.empty()) {
        target.name = options.targetName;
        ReadPortSection(ini, target.name, target.section);
        target.typeText = target.section.typeText;
        target.type = target.section.type;
    } else if (!FindCurrentTarget(ini, target, text)) {
        return stop(PrintRunResult::End::NoTarget, text);
    }
    if (!pages_.IsLoaded() || pages_.LabelBytes().empty())
        return stop(PrintRunResult::End::NoLabel, kNoPrintData);
    // Once every page has printed, a press prints them all again (to another target, or more of
    // them), as after loading the rows anew; a run that sends nothing would look like the last one.
    auto& all = pages_.Items();
    if (!all.empty() && std::all_of(all.begin(), all.end(),
                                    [](const PrintItem& i) { return i.status == PrintItem::kPrinted; })) {
        for (PrintItem& i : all) i.status = PrintItem::kNew;
        host_.ItemsChanged();
    }
    const int interval = std::clamp(options.interval, 0, 10);
    const int copies = std::clamp(options.copies, 1, 10000);
    ini.WriteInt(kDefaultSection, u"PrintInterval", interval);
    ini.WriteInt(kDefaultSection, u"AutoClose", options.autoClose ? 1 : 0);
    ini.WriteInt(kDefaultSection, u"PrintDefaultValue", options.printDefaultValues ? 1 : 0);
    ini.WriteInt(kDefaultSection, u"UniqueKey", options.uniqueKey ? 1 : 0);
    const bool uniqueKey = options.uniqueKey && pages_.HasKeyFields();
    const bool useDefaults = options.printDefaultValues;

    // 4-5: the context.
    host_.EnableControls(false);
    VMQContext context;
    if (options.configureContext) options.configureContext(context);
    const std::vector<uint8_t>& bytes = pages_.LabelBytes();
    if (context.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0, 1) !=
        0) {
        host_.EnableControls(true);
        return stop(PrintRunResult::End::LoadFailed, context.message);
    }

    // 6: only targets that carry pages somewhere; the others would be an empty run reported as done.
    const PortSection& s = target.section;
    switch (target.type) {
        case PortType::LPT:
        case PortType::USB:
        case PortType::COM:
        case PortType::NETWORK:
        case PortType::LOCAL:
        case PortType::FILE:
            break;
        default:
            host_.EnableControls(true);
            return stop(PrintRunResult::End::Unsupported, UnsupportedTargetText(target.typeText));
    }
    // Ports reach the printer itself, page after page: a text graphic that
    // repeats may be stored in it once. Not through the spooler, whose jobs
    // can still be cancelled after they were handed over.
    const bool portTarget = target.type == PortType::LPT || target.type == PortType::USB ||
                            target.type == PortType::COM || target.type == PortType::NETWORK;
    if (portTarget) context.StoreRepeatedGraphics(true);
    std::unique_ptr<ParamFile> pdf;
    ContextPageRenderer renderer(context);
    if (target.type == PortType::FILE)
        pdf = std::make_unique<ParamFile>(useDefaults ? 1 : 0, uniqueKey ? 1 : 0, s.path);

    // 7: key mode.
    std::u16string keyField;
    context.GetFirstFieldName(keyField);
    const bool keyMode = !keyField.empty();
    const bool keysFirst = options.keysBeforeSerials && !pages_.Bindings().fieldSerial.count(keyField);

    if (options.requireLog && IsGuidString(pages_.LabelId())) {
        std::u16string why;
        if (!LogDatabase(&why)) {
            host_.EnableControls(true);
            return stop(PrintRunResult::End::NoLog, why);
        }
    }

    // Both stores stay open for the run; every row and number is durable once they end.
    Batch<DBFlowHelper> flowBatch(pages_.UsesSerialNumbers() ? pages_.FlowStore() : nullptr);
    SQLiteHelper* log = LogDatabase(nullptr);
    Batch<SQLiteHelper> logBatch(log);

    // Log rows of a FILE target wait for the PDF: a page is printed only once it is in the file.
    struct Pending {
        int index;
        int amount;
    };
    std::vector<Pending> pendingLog;

    printedKeys_.clear();
    auto& items = pages_.Items();
    int failed = 0;
    int notLogged = 0;
    bool quit = false;
    bool stopped = false;

    // Without an interval, pages to a port or a network printer go out on a second thread: while
    // one page is written there and then logged, the next one takes its numbers, passes its key
    // checks and is made here. What a crash or a stop may rely on stays as it was: a page goes out
    // only once its own numbers are stored and the page before has gone out and been logged, and
    // no page takes numbers before the stop check that would have ended the run.
    const bool pipelined = interval == 0 && portTarget && SendWorker::Overlaps();
    struct InFlight {
        int index = 0;
        int copies = 0;
        Json::Value page;
        std::string json;
        std::vector<char> bytes;
        std::list<std::string> keys;
        bool storesGraphics = false;  // its Sent must come before the next page is made
        int rc = 0;
        std::u16string message;
        bool logged = true;
    };
    // The bytes of a page to a port target, on either thread.
    const TransportEnv env = context.transportEnv;
    const std::string portName = WideStringToUtf8(target.name), path = WideStringToUtf8(s.path),
                      address = WideStringToUtf8(s.address);
    auto transmit = [&](const std::vector<char>& bytes, std::u16string& message) {
        int code = 0;
        const TransportStatus status{code, message};
        switch (target.type) {
            case PortType::LPT:
                return WriteToLpt(bytes.data(), bytes.size(), portName, status, env);
            case PortType::USB:
                return WriteToUsb(bytes.data(), bytes.size(), path, status, env);
            case PortType::COM:
                return WriteToCom(bytes.data(), bytes.size(), portName, s.rate, s.byteSize, s.parity,
                                  s.stopBits, status, env);
            default:
                return SendTcpJob(bytes.data(), bytes.size(), address, s.port, status, env);
        }
    };
    std::optional<InFlight> flight;
    std::optional<SendWorker> worker;
    if (pipelined) worker.emplace();
    // Takes in the result of the page on the second thread: its status, its log rows, and what the
    // printer now holds. False when it did not reach the printer (a page made since must be made again).
    auto settle = [&]() -> bool {
        if (!flight) return true;
        worker->Wait();
        InFlight done = std::move(*flight);
        flight.reset();
        if (done.rc != 0 || done.storesGraphics) context.Sent(done.rc);
        SetRecordStatus(done.index, done.rc, done.message);
        if (done.rc != 0) {
            ++failed;
            return false;
        }
        if (!done.logged) {
            ++notLogged;
            printedKeys_.insert(done.keys.begin(), done.keys.end());
        }
        return true;
    };

    for (size_t i = 0; i < items.size() && !quit; ++i) {
        if (host_.StopRequested()) {
            // The summary must not count the pages never sent as printed.
            stopped = true;
            for (size_t j = i; j < items.size(); ++j)
                if (items[j].status != PrintItem::kPrinted) ++failed;
            break;
        }
        PrintItem& item = items[i];
        if (item.status == PrintItem::kPrinted) continue;
        const int index = static_cast<int>(i);
        auto refuse = [&](const std::u16string& why) {
            SetRecordStatus(index, -1, why);
            ++failed;
        };

        // 8.1: numbers are taken before the key checks, so a refused page still uses them (unless
        // the keys go first).
        std::u16string why;
        Json::Value page = item.Page();
        if (!keysFirst && pages_.FillSerialNumbers(item, page, why) != 0) {
            refuse(why);
            continue;
        }
        // 8.2
        std::list<std::string> keys;
        if (keyMode) {
            if (!CollectRecordKeys(page, keyField.c_str(), keys)) {
                refuse(kKeyMissing);
                continue;
            }
            if (uniqueKey && !options.reprint) {
                // A key of the page still going out is settled first: it counts only if that page printed.
                if (flight && std::any_of(keys.begin(), keys.end(), [&](const std::string& k) {
                        return std::find(flight->keys.begin(), flight->keys.end(), k) != flight->keys.end();
                    }))
                    settle();
                const KeyCheck found = IsKeyLogged(keys, why);
                if (found != KeyCheck::NotFound) {
                    refuse(found == KeyCheck::Found ? std::u16string(kKeyExists) : why);
                    continue;
                }
            }
        }
        if (keysFirst && pages_.FillSerialNumbers(item, page, why) != 0) {
            refuse(why);
            continue;
        }
        // 8.3-8.5
        host_.PrintingPage(index);
        host_.SetStatus(kRunStarted);
        if (!host_.PumpMessagesFor(0)) {
            quit = true;
            break;
        }
        const std::string json = PageToStyledJson(page);
        const char* data = json.data();
        const int length = static_cast<int>(json.size());
        const int sendCopies = GetRecordCopies(page) * copies;
        if (pipelined) {
            if (flight && flight->storesGraphics) settle();
            std::vector<char> bytes;
            int rc = context.Encode(useDefaults, sendCopies, data, length, bytes);
            // The page before failed: what the printer holds is unknown again, so this one is made anew.
            if (!settle() && rc == 0) rc = context.Encode(useDefaults, sendCopies, data, length, bytes);
            if (rc != 0) {
                SetRecordStatus(index, rc, context.message);
                ++failed;
            } else {
                InFlight& f = flight.emplace();
                f.index = index;
                f.copies = sendCopies;
                f.page = std::move(page);
                f.json = json;
                f.bytes = std::move(bytes);
                f.keys = std::move(keys);
                f.storesGraphics = context.OutputStoresGraphics();
                worker->Post([this, &f, &transmit, &keyField] {
                    try {
                        f.rc = transmit(f.bytes, f.message);
                    } catch (...) {  // memory ran out on the way: not printed
                        f.rc = context::kOutOfMemory;
                        f.message = u"打印失败：内存不足！";
                        return;
                    }
                    if (f.rc != 0) return;
                    try {
                        f.logged = LogRecord(f.copies, f.page, keyField, &f.json);
                    } catch (...) {
                        f.logged = false;
                    }
                });
            }
            if (!host_.PumpMessagesFor(0)) {
                quit = true;
                break;
            }
            continue;
        }
        int rc = 0;
        std::u16string message;
        switch (target.type) {
            case PortType::LPT:
            case PortType::USB:
            case PortType::COM:
            case PortType::NETWORK: {
                std::vector<char> bytes;
                rc = context.Encode(useDefaults, sendCopies, data, length, bytes);
                if (rc == 0) rc = context.Sent(transmit(bytes, message));
                break;
            }
            case PortType::LOCAL:
                rc = context.SendToPrinter(useDefaults, data, length, sendCopies,
                                           WideStringToUtf8(target.name), s.langSet != 0, s.autoAdaptive != 0,
                                           s.singleColor != 0);
                break;
            default:  // FILE
                rc = pdf->AddPage(&renderer, useDefaults ? 1 : 0, json);
                if (rc != 0) message = pdf->GetLastMessage();
                break;
        }
        if (rc != 0 && message.empty()) message = context.message;
        // The page's status, then its log rows before the interval: a page sent is logged at once, so
        // a run cut short in its pause (a crash, a kill) cannot print that page again.
        SetRecordStatus(index, rc, message);
        if (rc != 0) {
            ++failed;
        } else if (pdf) {
            pendingLog.push_back({index, 1});  // one page image, whatever the copies
            printedKeys_.insert(keys.begin(), keys.end());
        } else if (!LogRecord(sendCopies, page, keyField, &json)) {
            ++notLogged;
            printedKeys_.insert(keys.begin(), keys.end());
        }
        // The interval.
        if (!host_.PumpMessagesFor(static_cast<unsigned>(interval) * 1000u)) {
            quit = true;
            break;
        }
    }
    settle();

    if (quit) {
        // The program is closing: no summary, no PDF; the controls stay disabled.
        result.end = PrintRunResult::End::Quit;
        result.notLogged = notLogged;
        const bool logDurable = logBatch.End();
        result.storesDurable = flowBatch.End() && logDurable && notLogged == 0;
        result.total = static_cast<int>(items.size());
        result.failed = failed;
        return result;
    }

    std::u16string pdfFailure;
    if (pdf && pdf->PageCount() > 0) {
        if (pdf->WritePdf(&renderer)) {
            result.pdfPath = pdf->GetPdfPath();
            for (const Pending& p : pendingLog)
                if (!LogRecord(p.amount, items[static_cast<size_t>(p.index)].Page(), keyField)) ++notLogged;
        } else {
            // Nothing reached a file: those pages are not printed.
            pdfFailure = pdf->GetLastMessage();
            for (const Pending& p : pendingLog) {
                SetRecordStatus(p.index, -1, pdfFailure);
                ++failed;
            }
        }
    }
    const bool logDurable = logBatch.End();
    const bool batchesDurable = flowBatch.End() && logDurable;
    result.notLogged = notLogged;
    result.storesDurable = batchesDurable && notLogged == 0;

    result.total = static_cast<int>(items.size());
    result.failed = failed;
    ShowPrintSummary(result.total, failed, notLogged);
    result.message = PrintSummaryText(result.total, failed, notLogged);
    if (!pdfFailure.empty()) host_.ShowMessage(pdfFailure);
    if (!result.storesDurable) host_.ShowMessage(kStoresNotDurable);
    result.closeDialog = options.autoClose;
    if (stopped) result.end = PrintRunResult::End::Stopped;
    return result;
}

}  // namespace tarnok

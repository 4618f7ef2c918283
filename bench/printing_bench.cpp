// A print run end to end, headless: 10,000 records of a label with a key field,
// a serial number and a bound barcode, to a USB target whose node is a FIFO
// drained into a file, interval 0, repeated keys barred and every page logged.
// The run counts as done only when its log rows and serial numbers are durable
// (the stores' batches end before Run returns). The parts below it time the
// steps of one page on their own, to show where the time goes; the last row
// measures the memory of whole runs of 10,000 and 100,000 records over TCP,
// one process each (run with --benchmark_repetitions for min and median).
// BM_WholeProcessRun times a whole program process as a user meets it: started,
// the label and 10,000 rows loaded, printed to a TCP print peer on 127.0.0.1,
// exited (its stores closed durably), with and without the log, the key check
// and the serial number.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "bench/BenchPeer.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQFormat.h"
#include "platform/win/System.h"
#include "printer/RasterText.h"
#include "printer/VMQContext.h"
#include "printing/DBFlowHelper.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/PrintRun.h"
#include "printing/ProgramIni.h"
#include "printing/SQLiteHelper.h"
#include "printing/StoreClock.h"

namespace {

using namespace tarnok;

constexpr int kRecords = 10000;
constexpr const char* kLabelId = "3F2504E0-4F89-11d3-9A0C-0305E82C3301";

// 60 x 40 mm: a key text, a name text and a Code 128 on the serial number.
vmq::Image BenchLabel(const char* language = "ZPL") {
    vmq::Image image;
    image.paper.labelWidth = 6000;
    image.paper.labelHeight = 4000;
    image.paper.columns = image.paper.rows = 1;
    image.paper.dpi = 203;
    image.paper.language = language;
    image.paper.id = kLabelId;
    vmq::TextRecord text;
    text.x = text.y = 100;
    text.width = 4000;
    text.height = 500;
    text.content = "key";
    text.dataSource = "Key";
    text.keyField = true;
    win::SetFaceName(text.font, u"Arial");
    text.font.lfHeight = 400;
    text.font.lfWeight = 400;
    image.records.push_back({vmq::RecordType::Text, text});
    text.y = 700;
    text.keyField = false;
    text.dataSource = "Name";
    image.records.push_back({vmq::RecordType::Text, text});
    vmq::Barcode1DRecord code;
    code.x = 100;
    code.y = 1400;
    code.width = 4000;
    code.height = 1200;
    code.symbology = "Code 128";
    code.content = "0";
    code.dataSource = "No";
    code.serialFactor = true;
    code.serialFactorId = "F1";
    code.narrowWidth = 2;
    code.symbolHeight = 1000;
    win::SetFaceName(code.font, u"Arial");
    code.font.lfHeight = 9;
    image.records.push_back({vmq::RecordType::Barcode1D, code});
    return image;
}

std::vector<uint8_t> Write(const vmq::Image& image) {
    std::vector<uint8_t> out;
    vmq::WriteImage(image, out);
    return out;
}

std::vector<uint8_t> LabelBytes(const char* language = "ZPL") { return Write(BenchLabel(language)); }

constexpr const char* kRunLanguages[] = {"ZPL", "TSPL"};

// The label the batch figures compare with other tools on: the bench label with its name in Chinese,
// a QR Code on the serial number beside the Code 128, a box and a line.
std::vector<uint8_t> MixedLabelBytes() {
    vmq::Image image = BenchLabel();
    auto& name = std::get<vmq::TextRecord>(image.records[1].body);
    name.content = "品名";
    win::SetFaceName(name.font, u"宋体");
    std::get<vmq::Barcode1DRecord>(image.records[2].body).width = 3000;
    vmq::Barcode2DRecord qr;
    qr.x = 3600;
    qr.y = 1400;
    qr.width = qr.height = 2000;
    qr.symbology = "QR Code";
    qr.content = "0";
    qr.dataSource = "No";
    qr.serialFactor = true;
    qr.serialFactorId = "F1";
    image.records.push_back({vmq::RecordType::Barcode2D, qr});
    vmq::RectangleRecord box;
    box.x = box.y = 50;
    box.width = 5900;
    box.height = 3900;
    box.lineWidth = 20;
    image.records.push_back({vmq::RecordType::Rectangle, box});
    vmq::LineRecord line;
    line.x = 50;
    line.x2 = 5950;
    line.y = line.y2 = 1300;
    line.lineWidth = 20;
    image.records.push_back({vmq::RecordType::Line, line});
    return Write(image);
}

// withNo: each record brings its own "No" too, today's date and seven digits from 0000001, as the
// serial number definition makes them.
std::string Rows(int n, int first = 0, bool withNo = false) {
    std::string today = LocalTimeText(StoreNow()).substr(0, 10);
    today.erase(std::remove(today.begin(), today.end(), '-'), today.end());
    std::string rows = "[";
    for (int i = 0; i < n; ++i) {
        if (i) rows += ',';
        rows += R"({"Key":"K)" + std::to_string(first + i) + R"(","Name":"Item )" + std::to_string(i) + "\"";
        if (withNo) rows += R"(,"No":")" + today + std::to_string(10000001 + i).substr(1) + "\"";
        rows += "}";
    }
    return rows + "]";
}

// The program folder's target, and the serial-number definition the label binds.
void UseTargetAndSerial(const PortSection& target) {
    CIniFile ini(GetProgramIniPath());
    WritePortSection(ini, target);
    ChooseTarget(ini, target.sectionName, target.type);
    FlowNO flow;
    flow.FID = u"F1";
    flow.FName = u"bench";
    flow.FIndexMax = 9999999;
    flow.FIndexLength = 7;
    flow.FIndexType = 0;
    DBFlowHelper::GetInstance()->Insert(flow);
}

// A fresh program folder with the target, the serial definition and the label loaded.
struct Setup {
    std::string dir;
    std::string fifo;
    std::string output;
    int in = -1;
    std::thread drain;
    size_t drained = 0;
    std::atomic<bool> stop{false};

    Setup() {
        char tmpl[] = "/tmp/printing-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        win::SetProgramFolderOverride(dir);
        fifo = dir + "/usblp0";
        output = dir + "/job.zpl";
        mkfifo(fifo.c_str(), 0600);
        // Held open for reading and writing, so a page's bytes never meet a pipe without a reader.
        in = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        drain = std::thread([this] {
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            char buf[1 << 16];
            for (;;) {
                pollfd p{in, POLLIN, 0};
                ::poll(&p, 1, 50);
                const ssize_t n = ::read(in, buf, sizeof buf);
                if (n > 0) {
                    drained += static_cast<size_t>(::write(out, buf, static_cast<size_t>(n)));
                } else if (stop) {
                    break;
                }
            }
            ::fsync(out);
            ::close(out);
        });
        PortSection usb;
        usb.sectionName = u"USB20240305100000";
        usb.type = PortType::USB;
        usb.path = Utf8StringToWide(fifo);
        UseTargetAndSerial(usb);
    }
    // Stops the drain once the pipe is empty; the bytes that reached the file.
    size_t Finish() {
        if (!stop.exchange(true)) drain.join();
        return drained;
    }
    ~Setup() {
        Finish();
        ::close(in);
        win::SetProgramFolderOverride("");
        std::filesystem::remove_all(dir);
    }
};

// range(0) picks the printer language of kRunLanguages; range(1) 0 prints the same label without
// its stores (no label id, so no log; no key field, no serial number: the rows bring the changing
// code), the speed they are measured against.
void BM_PrintRun10000(benchmark::State& state) {
    const bool stores = state.range(1) != 0;
    state.SetLabel(std::string(kRunLanguages[state.range(0)]) + (stores ? " log+key+serial" : " no stores"));
    vmq::Image image = BenchLabel(kRunLanguages[state.range(0)]);
    if (!stores) {
        image.paper.id.clear();
        std::get<vmq::TextRecord>(image.records[0].body).keyField = false;
        std::get<vmq::Barcode1DRecord>(image.records[2].body).serialFactor = false;
    }
    const std::vector<uint8_t> label = Write(image);
    const std::string rows = Rows(kRecords, 0, !stores);
    int64_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<Setup>();
        HeadlessPrintHost host;
        PrintPageList list(&host);
        list.LoadLabel(label.data(), label.size());
        state.ResumeTiming();

        list.ParsePrintData(rows.data(), static_cast<int>(rows.size()));
        PrintRun run(list, host);
        PrintRunOptions options;
        options.interval = 0;
        options.uniqueKey = stores;
        const PrintRunResult r = run.Run(options);

        state.PauseTiming();
        if (r.failed != 0 || r.total != kRecords || !r.storesDurable) {
            state.SkipWithError(WideStringToUtf8(host.status).c_str());
            break;
        }
        if (setup->Finish() == 0) {
            state.SkipWithError("no ZPL reached the file");
            break;
        }
        pages += r.total;
        setup.reset();
        state.ResumeTiming();
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintRun10000)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// ---- where one page's time goes ----

void BM_EncodeOnePage(benchmark::State& state) {
    const std::vector<uint8_t> label = LabelBytes();
    VMQContext context;
    context.Load(reinterpret_cast<const char*>(label.data()), static_cast<int>(label.size()), 0, 1);
    const std::string page = R"({"Key":"K1","Name":"Item 1","No":"0000001"})";
    std::vector<char> out;
    for (auto _ : state) context.Encode(false, 1, page.data(), static_cast<int>(page.size()), out);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeOnePage);

// One text raster of a value that changes with every label (a key field, a
// name), as the run's text elements draw it: the print context's graphic cache
// cannot help, the layout is paid every time.
void BM_RasterizeChangingText(benchmark::State& state) {
    win::LOGFONTW font{};
    win::SetFaceName(font, u"Arial");
    font.lfHeight = 40;  // dots, the bench label's text at 203 dpi
    font.lfWeight = 400;
    int n = 0;
    for (auto _ : state) {
        const std::u16string text = u"Item " + Utf8StringToWide(std::to_string(++n));
        BitmapPtr raster =
            RasterizeText(text.c_str(), &font, 320, 40, 0, 0, 0, false, false, false, false, false);
        benchmark::DoNotOptimize(raster);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RasterizeChangingText);

void BM_SendOnePageToUsbFifo(benchmark::State& state) {
    Setup setup;
    const std::vector<uint8_t> label = LabelBytes();
    VMQContext context;
    context.Load(reinterpret_cast<const char*>(label.data()), static_cast<int>(label.size()), 0, 1);
    const std::string page = R"({"Key":"K1","Name":"Item 1","No":"0000001"})";
    for (auto _ : state) context.SendToUsb(false, page.data(), static_cast<int>(page.size()), 1, setup.fifo);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendOnePageToUsbFifo);

void BM_CommitOneSerialNumberInBatch(benchmark::State& state) {
    Setup setup;
    DBFlowHelper* store = DBFlowHelper::GetInstance();
    store->BeginBatch();
    std::list<std::u16string> numbers;
    std::u16string message;
    for (auto _ : state) store->CommitNumbers(u"F1", 1, numbers, message);
    store->EndBatch();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitOneSerialNumberInBatch);

// The repeated-key check against a log that already holds range(0) rows, then the page's row.
void BM_KeyCheckAndLogRowInBatch(benchmark::State& state) {
    Setup setup;
    std::u16string path;
    GetLabelLogPath(Utf8StringToWide(kLabelId), path);
    SQLiteHelper* log = OpenLogDatabase(path);
    log->BeginBatch();
    const std::string data = R"({"Key":"K","Name":"Item"})";
    for (int64_t i = 0; i < state.range(0); ++i) {
        const std::string key = "P" + std::to_string(i);
        log->InsertLog(1, key.data(), static_cast<int>(key.size()), data.data(),
                       static_cast<int>(data.size()));
    }
    int64_t n = 0;
    for (auto _ : state) {
        const std::string key = "K" + std::to_string(n++);
        log->FindKeys({key});
        log->InsertLog(1, key.data(), static_cast<int>(key.size()), data.data(),
                       static_cast<int>(data.size()));
    }
    log->EndBatch();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyCheckAndLogRowInBatch)->Arg(0)->Arg(10000);

void BM_LoadRows10000(benchmark::State& state) {
    Setup setup;
    const std::vector<uint8_t> label = LabelBytes();
    const std::string rows = Rows(kRecords);
    PrintPageList list;
    list.LoadLabel(label.data(), label.size());
    for (auto _ : state) list.ParsePrintData(rows.data(), static_cast<int>(rows.size()));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LoadRows10000)->Unit(benchmark::kMillisecond);

// ---- memory of a whole run ----

using benchpeer::InstantPeer;

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One process per run, so that its peak is its own: RSS after the rows are loaded, at the end of the
// run, and the peak; in KiB, or all -1 when the run failed.
struct RunMemory {
    long afterLoad = -1, afterRun = -1, peak = -1;
};

// rows is the caller's text: the child frees its copy once the rows are parsed, as a caller that
// hands over its rows does, so that it is no part of the run's figures.
RunMemory MeasureRunInChild(int records, std::string& rows, int port) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        char tmpl[] = "/tmp/printing-bench-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        win::SetProgramFolderOverride(dir);
        PortSection net;
        net.sectionName = u"NETWORK20240305100000";
        net.type = PortType::NETWORK;
        net.address = u"127.0.0.1";
        net.port = port;
        UseTargetAndSerial(net);

        RunMemory m;
        {
            const std::vector<uint8_t> label = MixedLabelBytes();
            HeadlessPrintHost host;
            PrintPageList list(&host);
            list.LoadLabel(label.data(), label.size());
            const int parsed = list.ParsePrintData(rows.data(), static_cast<int>(rows.size()));
            std::string().swap(rows);
            if (parsed == 0) {
                m.afterLoad = ResidentKb();
                PrintRun run(list, host);
                PrintRunOptions options;
                options.interval = 0;
                options.uniqueKey = true;
                const PrintRunResult r = run.Run(options);
                if (r.failed == 0 && r.total == records && r.storesDurable) m.afterRun = ResidentKb();
            }
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        m.peak = m.afterRun < 0 ? -1 : usage.ru_maxrss;
        std::filesystem::remove_all(dir);
        const bool sent = ::write(out[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
        ::_exit(sent ? 0 : 1);
    }
    ::close(out[1]);
    RunMemory m;
    if (pid < 0 || ::read(out[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = {};
    ::close(out[0]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
    return m;
}

// The mixed label with the options of BM_PrintRun10000 (key field, unique keys, serial number, log),
// range(0) records to a TCP print peer; the rows text is made before the child starts and counts
// until it is parsed.
void BM_RunMemory(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    std::string rows = Rows(records);
    InstantPeer peer;
    RunMemory m;
    for (auto _ : state) {
        m = MeasureRunInChild(records, rows, peer.port);
        if (m.peak < 0) {
            state.SkipWithError("the run did not print every page durably");
            break;
        }
    }
    state.counters["loaded_MB"] = static_cast<double>(m.afterLoad) / 1024.0;
    state.counters["end_MB"] = static_cast<double>(m.afterRun) / 1024.0;
    state.counters["peak_MB"] = static_cast<double>(m.peak) / 1024.0;
}
BENCHMARK(BM_RunMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// ---- a whole process ----

// The child: loads the label and the rows from files and prints them to the chosen target;
// exit status 0 only when every page was printed and the stores were made durable.
int WholeRunChild(const std::string& dir, const std::string& labelPath, const std::string& rowsPath,
                  bool stores) {
    win::SetProgramFolderOverride(dir);
    std::ifstream labelIn(labelPath, std::ios::binary), rowsIn(rowsPath, std::ios::binary);
    const std::vector<uint8_t> label{std::istreambuf_iterator<char>(labelIn),
                                     std::istreambuf_iterator<char>()};
    const std::string rows{std::istreambuf_iterator<char>(rowsIn), std::istreambuf_iterator<char>()};
    HeadlessPrintHost host;
    PrintPageList list(&host);
    if (list.LoadLabel(label.data(), label.size()) != 0) return 2;
    const auto start = std::chrono::steady_clock::now();
    if (list.ParsePrintData(rows.data(), static_cast<int>(rows.size())) != 0) return 3;
    const auto loaded = std::chrono::steady_clock::now();
    PrintRun run(list, host);
    PrintRunOptions options;
    options.interval = 0;
    options.uniqueKey = stores;
    const PrintRunResult r = run.Run(options);
    if (std::getenv("TARNOK_BENCH_STEPS"))
        std::fprintf(stderr, "load %.3f s, run %.3f s\n",
                     std::chrono::duration<double>(loaded - start).count(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - loaded).count());
    return r.failed == 0 && r.total == kRecords && r.storesDurable ? 0 : 4;
}

// range(0) 1: log, key check and serial number on (the bench label); 0: the same label without
// its stores, the rows bringing the changing code.
void BM_WholeProcessRun(benchmark::State& state) {
    const bool stores = state.range(0) != 0;
    state.SetLabel(stores ? "log+key+serial" : "no stores");
    vmq::Image image = BenchLabel();
    if (!stores) {
        image.paper.id.clear();
        std::get<vmq::TextRecord>(image.records[0].body).keyField = false;
        std::get<vmq::Barcode1DRecord>(image.records[2].body).serialFactor = false;
    }
    InstantPeer peer;
    char tmpl[] = "/tmp/printing-bench-XXXXXX";
    const std::string base = mkdtemp(tmpl);
    const std::string labelPath = base + "/label.vmq", rowsPath = base + "/rows.json";
    {
        const std::vector<uint8_t> label = Write(image);
        std::ofstream(labelPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(label.data()), static_cast<std::streamsize>(label.size()));
        std::ofstream(rowsPath, std::ios::binary) << Rows(kRecords, 0, !stores);
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    int64_t pages = 0;
    int n = 0;
    for (auto _ : state) {
        // A fresh program folder each time: the settings with the TCP target and the serial definition.
        const std::string dir = base + "/run" + std::to_string(n++);
        std::filesystem::create_directories(dir);
        win::SetProgramFolderOverride(dir);
        PortSection net;
        net.sectionName = u"NETWORK20240305100000";
        net.type = PortType::NETWORK;
        net.address = u"127.0.0.1";
        net.port = peer.port;
        UseTargetAndSerial(net);
        win::SetProgramFolderOverride("");

        std::vector<std::string> args = {self, "--whole-run", dir, labelPath, rowsPath, stores ? "1" : "0"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        int status = -1;
        if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) == 0)
            ::waitpid(pid, &status, 0);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the process did not print every page durably");
            break;
        }
        state.SetIterationTime(seconds);
        pages += kRecords;
    }
    std::filesystem::remove_all(base);
    state.counters["labels/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeProcessRun)->Arg(1)->Arg(0)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::string_view(argv[1]) == "--whole-run")
        return WholeRunChild(argv[2], argv[3], argv[4], std::string_view(argv[5]) == "1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Whole print runs without a window: rows to pages, pages to a FILE target (a
// PDF read back with poppler's tools) or a TCP print peer on 127.0.0.1, with
// copies, serial numbers, key checks, log rows and the exact summary text, over
// real SQLite files in a temporary program folder and a fixed clock.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/TextHelpers.h"
#include "printer/VMQContext.h"
#include "printing/DBFlowHelper.h"
#include "printing/PrintData.h"
#include "printing/PrintHost.h"
#include "printing/PrintRun.h"
#include "printing/ProgramIni.h"
#include "printing/SQLiteHelper.h"
#include "printing/tests/PrintRunTestSupport.h"

namespace {

using namespace tarnok;
using runtest::Bytes;
using runtest::Label;
using runtest::Shell;

size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Whether the left and the right cell of a two-label sheet (320 dots, 16 dots apart) have ink.
std::vector<bool> InkPerCell(const std::string& pgmPath) {
    std::ifstream in(pgmPath, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<unsigned char> px(static_cast<size_t>(w) * h);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    if (magic != "P5" || w < 650 || !in) return {};
    std::vector<bool> ink{false, false};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[static_cast<size_t>(y) * w + x] < 96) ink[x < w / 2 ? 0 : 1] = true;
    return ink;
}

class PrintRunTest : public storetest::ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ini.SetPath(GetProgramIniPath());
    }

    void Target(PortSection section) {
        ASSERT_TRUE(WritePortSection(ini, section));
        ASSERT_TRUE(ChooseTarget(ini, section.sectionName, section.type));
    }
    void NetworkTarget(int port) {
        PortSection s;
        s.sectionName = u"NETWORK20240305100000";
        s.type = PortType::NETWORK;
        s.address = u"127.0.0.1";
        s.port = port;
        Target(s);
    }
    std::string FileTarget() {
        const std::string folder = dir_ + "/out";
        std::filesystem::create_directories(folder);
        runtest::ChooseFileTarget(ini, folder);
        return folder;
    }
    void Definition(const char16_t* id, int index) {
        FlowNO flow;
        flow.FID = id;
        flow.FName = u"serial";
        flow.FPrefix = u"N";
        flow.FDateFormat = u"";
        flow.FIndex = index;
        flow.FIndexLength = 3;
        flow.FIndexType = 0;
        ASSERT_TRUE(DBFlowHelper::GetInstance()->Insert(flow));
    }
    int StoredIndex(const char16_t* id) {
        FlowNO flow;
        EXPECT_TRUE(DBFlowHelper::GetInstance()->Get(id, flow));
        return flow.FIndex;
    }
    void Load(const vmq::Image& image, const std::string& rows) {
        const std::vector<uint8_t> bytes = Bytes(image);
        ASSERT_EQ(0, pages.LoadLabel(bytes.data(), bytes.size()));
        ASSERT_EQ(0, pages.ParsePrintData(rows.data(), static_cast<int>(rows.size())));
    }
    PrintRunResult Print(PrintRunOptions options = {}) {
        options.interval = 0;
        PrintRun run(pages, host);
        return run.Run(options);
    }
    std::string LogPath() const { return dir_ + "/Files/Logs/" + runtest::kLabelId + ".db"; }
    // "key:amount" of every log row, in order.
    std::string LogRows() {
        const std::string rows = Sql(
            LogPath(),
            "SELECT group_concat(FKey || ':' || FAmount, ',') FROM (SELECT * FROM b_LogDetail ORDER BY FID)");
        return rows == "<null>" ? "" : rows;
    }
    std::vector<int> Statuses() {
        std::vector<int> out;
        for (const auto& item : pages.Items()) out.push_back(item.status);
        return out;
    }
    std::u16string Message(size_t i) { return pages.Items()[i].message; }

    CIniFile ini;
    HeadlessPrintHost host;
    PrintPageList pages{&host};
};

// A key field, a serial number and a plain field on a one-label paper.
vmq::Image KeyedLabel(const char* id = runtest::kLabelId) {
    vmq::Image image = Label(1, 1, id);
    runtest::KeyText(image, "K");
    runtest::SerialText(image, "No", "F1");
    runtest::Code128(image, "No", 1300);
    return image;
}

TEST_F(PrintRunTest, NetworkRunSendsCopiesChecksKeysAndLogsWhatWasSent) {
    Definition(u"F1", 1);
    // The third job is answered with a paper-out code.
    runtest::PrintPeer peer([](int job) { return job == 2 ? 5 : 0; });
    NetworkTarget(peer.port());
    Load(KeyedLabel(), R"([
        {"K":"A1","Name":"one","$打印份数$":"2"},
        {"K":123,"Name":"numeric key"},
        {"K":"","Name":"empty key"},
        {"Name":"no key"},
        {"K":"A1","Name":"repeated key"},
        {"K":"P","Name":"paper out"},
        {"K":"Z","Name":"last"}
    ])");

    PrintRunOptions options;
    options.copies = 3;
    options.uniqueKey = true;
    const PrintRunResult r = Print(options);

    EXPECT_EQ(PrintRunResult::End::Finished, r.end);
    EXPECT_EQ(u"打印完成！总计：7 成功：3 失败：4", host.status);
    EXPECT_EQ(host.status, r.message);
    EXPECT_EQ((std::vector<int>{2, 2, -1, -1, -1, -1, 2}), Statuses());
    EXPECT_EQ(u"关键词不能为空！", Message(2));
    EXPECT_EQ(u"关键词不能为空！", Message(3));
    EXPECT_EQ(u"关键词已存在！", Message(4)) << "the key logged by the first page of this run";
    EXPECT_EQ(u"缺纸", Message(5));
    EXPECT_TRUE(host.controlsEnabled);

    const auto jobs = peer.Jobs();
    ASSERT_EQ(4u, jobs.size());
    const std::vector<uint8_t> header{0x1B, 0, 0x10, 0x27};
    EXPECT_EQ(header, std::vector<uint8_t>(jobs[0].header.begin(), jobs[0].header.begin() + 4));
    EXPECT_EQ(1u, Count(jobs[0].data, "^PQ6,")) << "record copies 2 x dialog copies 3";
    EXPECT_EQ(1u, Count(jobs[1].data, "^PQ3,"));
    // Code 128 as designed: subset B, C for the digit pair, B for the last digit.
    EXPECT_NE(std::string::npos, jobs[0].data.find("^FD>:N>500>61"))
        << "the committed serial number is printed";
    EXPECT_NE(std::string::npos, jobs[3].data.find("^FD>:N>500>67"));

    // Amounts are the labels sent; the numeric key is logged by its text; failed pages have no row.
    EXPECT_EQ("A1:6,123:3,Z:3", LogRows());
    // Every page took its number, refused and failed ones too.
    EXPECT_EQ(8, StoredIndex(u"F1"));
    EXPECT_EQ("N007", pages.Items()[6].Page()["No"].asString());

    // The options were kept for the next run.
    EXPECT_EQ(0, ini.GetInt(kDefaultSection, u"PrintInterval", -1));
    EXPECT_EQ(1, ini.GetInt(kDefaultSection, u"UniqueKey", -1));
    EXPECT_EQ(0, ini.GetInt(kDefaultSection, u"AutoClose", -1));

    // A second run tries only the pages not printed; the total counts every page.
    const PrintRunResult again = Print(options);
    EXPECT_EQ(u"打印完成！总计：7 成功：4 失败：3", host.status);
    EXPECT_EQ((std::vector<int>{2, 2, -1, -1, -1, 2, 2}), Statuses());
    EXPECT_EQ(5u, peer.Jobs().size());
    EXPECT_EQ("A1:6,123:3,Z:3,P:3", LogRows());
    EXPECT_EQ(12, StoredIndex(u"F1")) << "four pages were tried again";
    EXPECT_EQ(again.total, 7);
}

TEST_F(PrintRunTest, ConfirmedReprintPrintsRecordsWhoseKeysAreLogged) {
    runtest::PrintPeer peer([](int) { return 0; });
    NetworkTarget(peer.port());
    vmq::Image image = Label();
    runtest::KeyText(image, "K");
    PrintRunOptions options;
    options.uniqueKey = true;
    Load(image, R"([{"K":"A1"}])");
    Print(options);
    Load(image, R"([{"K":"A1"}])");
    Print(options);
    EXPECT_EQ((std::vector<int>{-1}), Statuses()) << "a repeat is refused";
    EXPECT_EQ("0", Sql(LogPath(), "select count(*) from sqlite_master where name='b_LogReprint'"))
        << "ordinary runs leave the file as it was";
    Load(image, R"([{"K":"A1"}])");
    options.reprint = true;  // the log viewer's reprint, confirmed by the user
    options.fromPrintLog = true;
    Print(options);
    EXPECT_EQ((std::vector<int>{2}), Statuses());
    EXPECT_EQ(2u, peer.Jobs().size());
    EXPECT_EQ("A1:1,A1:1", LogRows());
    EXPECT_EQ("2", Sql(LogPath(), "select group_concat(FID) from b_LogReprint")) << "only the reprint's row";
    EXPECT_EQ(1, ini.GetInt(kDefaultSection, u"UniqueKey", -1)) << "the user's option is kept";
}

TEST_F(PrintRunTest, EveryRowOfAReprintIsMarkedOnEitherPathToTheLog) {
    // A FILE target logs after the PDF is written, a port at once: both mark the rows.
    for (bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "file" : "network");
        std::filesystem::remove(LogPath());
        runtest::PrintPeer peer([](int) { return 0; });
        if (toFile)
            FileTarget();
        else
            NetworkTarget(peer.port());
        vmq::Image image = Label();
        runtest::KeyText(image, "K");
        PrintRunOptions options;
        Load(image, R"([{"K":"a"},{"K":"b"}])");
        Print(options);
        Load(image, R"([{"K":"a"},{"K":"b"}])");
        options.fromPrintLog = true;  // not confirmed: the repeated-key option is off
        Print(options);
        EXPECT_EQ("a:1,b:1,a:1,b:1", LogRows());
        EXPECT_EQ("3,4", Sql(LogPath(), "select group_concat(FID) from b_LogReprint"));
    }
}

TEST_F(PrintRunTest, FileRunWritesOnePdfPagePerRecordAtTheLabelSize) {
    Definition(u"F1", 1);
    const std::string folder = FileTarget();
    Load(KeyedLabel(), R"([{"K":"a","$打印份数$":"3"},{"K":"b"},{"K":"c"}])");
    PrintRunOptions options;
    options.copies = 2;
    const PrintRunResult r = Print(options);

    EXPECT_EQ(u"打印完成！总计：3 成功：3 失败：0", host.status);
    ASSERT_FALSE(r.pdfPath.empty());
    const std::string pdf = WideStringToUtf8(r.pdfPath);
    EXPECT_EQ(folder + "/20240305100000.pdf", pdf);
    const std::string info = Shell("pdfinfo '" + pdf + "'");
    EXPECT_NE(std::string::npos, info.find("Pages:           3")) << info;
    // 40 x 20 mm at 203 dpi: 320 x 160 dots, so 320 x 72 / 203 by 160 x 72 / 203 points.
    EXPECT_NE(std::string::npos, info.find("Page size:       113.498 x 56.7488 pts")) << info;
    const std::string images = Shell("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(3u, Count(images, " 320   160  rgb")) << images;
    // One page image each, whatever the copies: the log holds what reached the file.
    EXPECT_EQ("a:1,b:1,c:1", LogRows());
    EXPECT_EQ(4, StoredIndex(u"F1"));
}

TEST_F(PrintRunTest, FileRunRendersTheWholeSheetOfAMultiLabelPage) {
    FileTarget();
    vmq::Image image = Label(2, 1);
    runtest::Text(image, "Name");
    Load(image, R"([{"Name":"a"},{"Name":"b"},{"Name":"c"}])");
    const PrintRunResult r = Print();
    EXPECT_EQ(u"打印完成！总计：2 成功：2 失败：0", host.status);
    const std::string pdf = WideStringToUtf8(r.pdfPath);
    EXPECT_NE(std::string::npos, Shell("pdfinfo '" + pdf + "'").find("Pages:           2"));
    // Two labels of 320 dots and a 2 mm gap (16 dots) across.
    const std::string images = Shell("pdfimages -list '" + pdf + "'");
    EXPECT_EQ(2u, Count(images, " 656   160  rgb")) << images;
    // Both cells of the first sheet carry their record's text; the second sheet has one record.
    const std::string out = dir_ + "/sheet";
    Shell("pdftoppm -gray -r 203 '" + pdf + "' '" + out + "'");
    EXPECT_EQ((std::vector<bool>{true, true}), InkPerCell(out + "-1.pgm"));
    EXPECT_EQ((std::vector<bool>{true, false}), InkPerCell(out + "-2.pgm"));
    EXPECT_EQ(":1,:1,:1", LogRows()) << "one row per record of a printed sheet";
}

// A FILE target logs after the PDF is written, so the log alone cannot see a key printed earlier
// in the same run.
TEST_F(PrintRunTest, KeysPrintedEarlierInTheRunCountAsLoggedForEveryTarget) {
    for (bool file : {false, true}) {
        SCOPED_TRACE(file ? "FILE" : "NETWORK");
        std::filesystem::remove_all(dir_ + "/Files/Logs");
        runtest::PrintPeer peer;
        if (file)
            FileTarget();
        else
            NetworkTarget(peer.port());
        vmq::Image image = Label();
        runtest::KeyText(image, "K");
        Load(image, R"([{"K":"dup"},{"K":"dup"}])");
        PrintRunOptions options;
        options.uniqueKey = true;
        const PrintRunResult r = Print(options);
        EXPECT_EQ(u"打印完成！总计：2 成功：1 失败：1", host.status);
        EXPECT_EQ(u"关键词已存在！", Message(1));
        EXPECT_EQ("dup:1", LogRows());
        EXPECT_TRUE(r.storesDurable);
    }
}

// A log that takes no rows (here a trigger refuses them; a full disk or a lock held past the busy
// timeout do the same): the pages print, the run says they were not logged, and their keys still
// bar a repeat in the same run.
TEST_F(PrintRunTest, PagesWhoseLogRowsCannotBeWrittenAreReportedNotLogged) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    std::filesystem::create_directories(dir_ + "/Files/Logs");
    Sql(LogPath(), SQLiteHelper::kCreateTable);
    Sql(LogPath(),
        "create trigger refuse before insert on b_LogDetail begin select raise(fail, 'disk full'); end");
    vmq::Image image = Label();
    runtest::KeyText(image, "K");
    Load(image, R"([{"K":"a"},{"K":"b"},{"K":"a"}])");
    PrintRunOptions options;
    options.uniqueKey = true;
    const PrintRunResult r = Print(options);
    EXPECT_EQ(u"打印完成！总计：3 成功：2 失败：1 未写入日志：2", host.status);
    EXPECT_EQ(host.status, r.message);
    EXPECT_EQ(2, r.notLogged);
    EXPECT_FALSE(r.storesDurable);
    EXPECT_EQ((std::vector<int>{2, 2, -1}), Statuses());
    EXPECT_EQ(u"关键词已存在！", Message(2));
    EXPECT_EQ(2u, peer.Jobs().size());
    EXPECT_EQ((std::vector<std::u16string>{kStoresNotDurable}), host.messages);
    EXPECT_EQ("", LogRows());
}

// Another process holds the log's and the serial store's write locks as the run starts (a second
// station, a log viewer, a save of definitions): the run waits as a single operation would, and
// every page is printed, numbered and logged.
TEST_F(PrintRunTest, RunWaitsForStoresLockedByAnotherProcess) {
    Definition(u"F1", 1);
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    std::filesystem::create_directories(dir_ + "/Files/Logs");
    Sql(LogPath(), SQLiteHelper::kCreateTable);
    Load(KeyedLabel(), R"([{"K":"a"},{"K":"b"},{"K":"c"}])");

    int held[2];
    ASSERT_EQ(pipe(held), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* log = nullptr;
        sqlite3* flow = nullptr;
        if (sqlite3_open(LogPath().c_str(), &log) != SQLITE_OK ||
            sqlite3_open((dir_ + "/Flow.db").c_str(), &flow) != SQLITE_OK ||
            sqlite3_exec(log, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(flow, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(1);
        if (write(held[1], "h", 1) != 1) _exit(1);
        usleep(400 * 1000);
        sqlite3_exec(flow, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(log, "COMMIT", nullptr, nullptr, nullptr);
        _exit(0);
    }
    close(held[1]);
    char c;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    close(held[0]);

    PrintRunOptions options;
    options.uniqueKey = true;
    const PrintRunResult r = Print(options);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(u"打印完成！总计：3 成功：3 失败：0", host.status);
    EXPECT_TRUE(r.storesDurable);
    EXPECT_EQ("a:1,b:1,c:1", LogRows());
    EXPECT_EQ(4, StoredIndex(u"F1"));
    EXPECT_EQ(3u, peer.Jobs().size());
}

// Log rows are written while the next page is made, but a page goes out only once the rows of the
// page before are in the log and its own serial numbers are in the store. The peer reads both files
// as each job arrives, then hangs up on the third job and takes no more: the pages it took keep
// their rows, the others have none (their numbers are used, as for any page that failed).
TEST_F(PrintRunTest, PageGoesOutOnlyOnceThePageBeforeIsLoggedAndItsNumbersAreStored) {
    Definition(u"F1", 1);
    std::filesystem::create_directories(dir_ + "/Files/Logs");
    Sql(LogPath(), SQLiteHelper::kCreateTable);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ASSERT_EQ(0, ::listen(listener, 16));
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    NetworkTarget(ntohs(a.sin_port));
    std::vector<std::pair<int, int>> seen;  // log rows and the stored index as each job arrived
    std::thread peer([&] {
        for (int job = 0; job < 3; ++job) {
            const int c = ::accept(listener, nullptr, nullptr);
            if (c < 0) return;
            uint8_t header[8];
            size_t got = 0;
            while (got < sizeof header) {
                const ssize_t n = ::recv(c, header + got, sizeof header - got, 0);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
            seen.emplace_back(std::stoi(Sql(LogPath(), "SELECT count(*) FROM b_LogDetail")),
                              std::stoi(Sql(dir_ + "/Flow.db", "SELECT FIndex FROM b_FlowNo")));
            if (job < 2) {
                const uint32_t size =
                    header[4] | header[5] << 8 | header[6] << 16 | static_cast<uint32_t>(header[7]) << 24;
                std::vector<char> body(size);
                for (size_t at = 0; at < size;) {
                    const ssize_t n = ::recv(c, body.data() + at, size - at, 0);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
                const uint8_t ok[104] = {0, 0, 0, 0, 'O', 'K'};
                ::send(c, ok, sizeof ok, MSG_NOSIGNAL);
            } else {
                ::shutdown(listener, SHUT_RDWR);  // hangs up, and nobody answers any more
            }
            ::close(c);
        }
    });
    Load(KeyedLabel(), R"([{"K":"a"},{"K":"b"},{"K":"c"},{"K":"d"},{"K":"e"}])");
    PrintRunOptions options;
    options.uniqueKey = true;
    const PrintRunResult r = Print(options);
    peer.join();
    ::close(listener);
    ASSERT_EQ(3u, seen.size());
    for (int job = 0; job < 3; ++job) {
        EXPECT_EQ(job, seen[job].first) << "every page before job " << job << " is logged";
        // Page job+1 took index job+1, so the store is past it; the next page, made while this one
        // goes out, may have taken its number too, but none beyond.
        EXPECT_GE(seen[job].second, job + 2) << job;
        EXPECT_LE(seen[job].second, job + 3) << job;
    }
    EXPECT_EQ((std::vector<int>{2, 2, -1, -1, -1}), Statuses());
    EXPECT_EQ("a:1,b:1", LogRows());
    EXPECT_EQ(6, StoredIndex(u"F1"));
    EXPECT_EQ(u"打印完成！总计：5 成功：2 失败：3", r.message);
    EXPECT_TRUE(r.storesDurable);
}

// The next page is made while one goes out: a repeated key of that page counts only once the page
// before has printed.
TEST_F(PrintRunTest, KeyOfThePageGoingOutCountsOnlyWhenItPrints) {
    const struct {
        int firstAnswer;
        std::vector<int> statuses;
        std::u16string second;
    } cases[] = {
        {0, {2, -1}, u"关键词已存在！"},
        {5, {-1, 2}, u""},  // paper out: the first page did not print, so the second may
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstAnswer);
        std::filesystem::remove_all(dir_ + "/Files/Logs");
        std::filesystem::remove(dir_ + "/Flow.db");
        Definition(u"F1", 1);
        runtest::PrintPeer peer([&](int job) { return job == 0 ? c.firstAnswer : 0; });
        NetworkTarget(peer.port());
        Load(KeyedLabel(), R"([{"K":"a"},{"K":"a"}])");
        PrintRunOptions options;
        options.uniqueKey = true;
        Print(options);
        EXPECT_EQ(c.statuses, Statuses());
        EXPECT_EQ(c.second, Message(1));
        EXPECT_EQ("a:1", LogRows());
    }
}

// A text that repeats is stored in the printer once and recalled after that, also while the next
// page is made before this one has gone out; a page that fails leaves the printer's memory unknown,
// so the page after it carries the download again, although it was made before the failure was known.
TEST_F(PrintRunTest, StoredGraphicsFollowEachSendWhilePagesOverlap) {
    Definition(u"F1", 1);
    runtest::PrintPeer peer([](int job) { return job == 3 ? 5 : 0; });
    NetworkTarget(peer.port());
    vmq::Image image = KeyedLabel();
    runtest::Text(image, "", 600).content = "FIXED 固定";
    Load(image, R"([{"K":"a"},{"K":"b"},{"K":"c"},{"K":"d"},{"K":"e"},{"K":"f"}])");
    Print();
    EXPECT_EQ((std::vector<int>{2, 2, 2, -1, 2, 2}), Statuses());
    const auto jobs = peer.Jobs();
    ASSERT_EQ(6u, jobs.size());
    // The stored name: the download in the second job that is not the temporary graphic.
    size_t at = jobs[1].data.find("~DGR:");
    while (at != std::string::npos && jobs[1].data.compare(at, 13, "~DGR:TEMP.GRF") == 0)
        at = jobs[1].data.find("~DGR:", at + 1);
    ASSERT_NE(std::string::npos, at);
    const std::string name = jobs[1].data.substr(at + 5, 12);
    std::vector<size_t> downloads, recalls;
    for (const auto& job : jobs) {
        downloads.push_back(Count(job.data, "~DGR:" + name));
        recalls.push_back(Count(job.data, "^XGR:" + name));
    }
    EXPECT_EQ((std::vector<size_t>{0, 1, 0, 0, 1, 0}), downloads);
    EXPECT_EQ((std::vector<size_t>{0, 1, 1, 1, 1, 1}), recalls);
}

TEST_F(PrintRunTest, PagesOfAPdfThatCannotBeWrittenAreNotPrinted) {
    Definition(u"F1", 1);
    const std::string folder = FileTarget();
    std::filesystem::remove_all(folder);
    vmq::Image image = KeyedLabel();
    Load(image, R"([{"K":"a"},{"K":"b"}])");
    const PrintRunResult r = Print();
    EXPECT_EQ(u"打印完成！总计：2 成功：0 失败：2", host.status);
    EXPECT_EQ((std::vector<int>{-1, -1}), Statuses());
    EXPECT_EQ(u"保存PDF文件失败！", Message(0));
    EXPECT_EQ(std::vector<std::u16string>{u"保存PDF文件失败！"}, host.messages);
    EXPECT_TRUE(r.pdfPath.empty());
    EXPECT_EQ("", LogRows()) << "nothing reached a file, so nothing is logged";
}

TEST_F(PrintRunTest, UsbTargetTypeComesFromItsSectionWhenDefaultHasNone) {
    // A FIFO held open for reading stands in for the printer node.
    const std::string node = dir_ + "/usblp0";
    ASSERT_EQ(0, ::mkfifo(node.c_str(), 0600));
    const int reader = ::open(node.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(ini.WriteString(u"USB1", u"Type", u"USB"));
    ASSERT_TRUE(ini.WriteString(u"USB1", u"Path", Utf8StringToWide(node)));
    ASSERT_TRUE(ini.WriteString(kDefaultSection, u"PrintPort", u"USB1"));
    vmq::Image image = Label();
    runtest::Code128(image, "Code");
    Load(image, R"([{"Code":"U1","$打印份数$":2}])");
    Print();
    EXPECT_EQ(u"打印完成！总计：1 成功：1 失败：0", host.status);
    char buf[65536];
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    const std::string job(buf, n > 0 ? static_cast<size_t>(n) : 0);
    EXPECT_NE(std::string::npos, job.find("^FD>:U1")) << job;
    EXPECT_NE(std::string::npos, job.find("^PQ2,")) << job;
    EXPECT_EQ(":2", LogRows());
}

TEST_F(PrintRunTest, TargetsThatSendNothingEndWithAnError) {
    vmq::Image image = Label();
    runtest::Text(image, "Name");
    Load(image, R"([{"Name":"a"}])");
    for (const char16_t* type : {u"TUMRA", u"SERVICE", u"SERVER", u"network", u"PDF"}) {
        ASSERT_TRUE(ini.WriteString(kDefaultSection, u"PrintPort", u"T1"));
        ASSERT_TRUE(ini.WriteString(kDefaultSection, u"PrintPortType", type));
        PrintRunOptions options;
        options.autoClose = true;
        const PrintRunResult r = Print(options);
        EXPECT_EQ(PrintRunResult::End::Unsupported, r.end);
        EXPECT_EQ(u"不支持的打印端口类型：" + std::u16string(type) + u"！", host.status);
        EXPECT_FALSE(r.closeDialog);
        EXPECT_TRUE(host.controlsEnabled);
        EXPECT_EQ(PrintItem::kNew, pages.Items()[0].status);
    }
}

TEST_F(PrintRunTest, RunsThatCannotStartSayWhy) {
    vmq::Image image = Label();
    runtest::Text(image, "Name");
    PrintRunResult r = Print();
    EXPECT_EQ(PrintRunResult::End::NoTarget, r.end);
    EXPECT_EQ(u"请设置打印端口！", host.status);
    EXPECT_EQ(-1, ini.GetInt(kDefaultSection, u"UniqueKey", -1)) << "nothing stored";

    NetworkTarget(9);
    r = Print();
    EXPECT_EQ(PrintRunResult::End::NoLabel, r.end);
    EXPECT_EQ(u"没有打印数据！", host.status);
}

TEST_F(PrintRunTest, PageWhoseSerialCommitFailsIsRefusedNotPrinted) {
    Definition(u"F1", 1);
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    Load(KeyedLabel(), R"([{"K":"a"},{"K":"b"}])");
    ASSERT_TRUE(DBFlowHelper::GetInstance()->Delete(u"F1"));
    Print();
    EXPECT_EQ(u"打印完成！总计：2 成功：0 失败：2", host.status);
    EXPECT_EQ((std::vector<int>{-1, -1}), Statuses());
    EXPECT_EQ(u"流水因子 F1 不存在，请重新设置！", Message(0));
    EXPECT_TRUE(peer.Jobs().empty()) << "no page goes out with previewed numbers";
    EXPECT_EQ("", LogRows());
}

TEST_F(PrintRunTest, RepeatedKeyCheckFailsClosed) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    vmq::Image image = Label(1, 1, "not-a-label-id");
    runtest::KeyText(image, "K");
    Load(image, R"([{"K":"a"}])");
    PrintRunOptions options;
    options.uniqueKey = true;
    Print(options);
    EXPECT_EQ(u"打印完成！总计：1 成功：0 失败：1", host.status);
    EXPECT_EQ(u"关键词检查失败：标签ID格式不正确！", Message(0));
    EXPECT_TRUE(peer.Jobs().empty());

    // Without the unique-key option the same page prints (there is no log to check).
    Print();
    EXPECT_EQ(u"打印完成！总计：1 成功：1 失败：0", host.status);
    EXPECT_EQ(1u, peer.Jobs().size());
}

TEST_F(PrintRunTest, UnreadableLogRefusesPagesWhenKeysMustBeUnique) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    std::filesystem::create_directories(dir_ + "/Files/Logs");
    std::ofstream(LogPath()) << std::string(4096, 'x');  // not a database
    vmq::Image image = Label();
    runtest::KeyText(image, "K");
    Load(image, R"([{"K":"a"}])");
    PrintRunOptions options;
    options.uniqueKey = true;
    Print(options);
    EXPECT_EQ(u"打印完成！总计：1 成功：0 失败：1", host.status);
    EXPECT_EQ(u"关键词检查失败：无法读取打印日志！", Message(0));
    EXPECT_TRUE(peer.Jobs().empty());
}

// A page is logged as soon as it is sent: a run that ends in the pause after it (a quit here, a crash
// or a kill alike) cannot print it again unlogged.
TEST_F(PrintRunTest, QuitDuringTheIntervalEndsTheRunWithoutSummaryButThePageIsLogged) {
    runtest::PrintPeer peer;
    NetworkTarget(peer.port());
    vmq::Image image = Label();
    runtest::Text(image, "Name");
    Load(image, R"([{"Name":"a"},{"Name":"b"},{"Name":"c"}])");
    host.QuitAfterPumps(4);  // page 1: before and after; page 2: before, then the interval quits
    const PrintRunResult r = Print();
    EXPECT_EQ(PrintRunResult::End::Quit, r.end);
    EXPECT_EQ(u"打印线程已启动", host.status);
    EXPECT_EQ((std::vector<int>{2, 2, 0}), Statuses());
    EXPECT_EQ(":1,:1", LogRows()) << "page 2 was sent before its wait was cut short";
    EXPECT_FALSE(host.controlsEnabled);
    EXPECT_FALSE(r.closeDialog);
}

}  // namespace

#pragma once
// One print run of the print dialog's print button, without the window: the
// target from the program settings, the label loaded into a print context, then
// every page not yet printed in order: its serial numbers taken for good, the
// key checks, the send, its status, the message pump for the interval, and its
// log rows; at the end the summary and, for FILE targets, the PDF.

#include <json/value.h>

#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "printing/PrintParams.h"
#include "printing/SQLiteHelper.h"

struct PrintItem;

namespace tarnok {

class PrintHost;
class PrintPageList;
class VMQContext;

inline constexpr const char16_t* kNoPrintData = u"没有打印数据！";
inline constexpr const char16_t* kRunStarted = u"打印线程已启动";
inline constexpr const char16_t* kKeyMissing = u"关键词不能为空！";
inline constexpr const char16_t* kKeyExists = u"关键词已存在！";
// The print log could not be read, so a repeated key cannot be ruled out: this prefix and the reason
// (the log's own failure, or kKeyLogUnreadable).
inline constexpr const char16_t* kKeyCheckFailed = u"关键词检查失败：";
inline constexpr const char16_t* kKeyLogUnreadable = u"无法读取打印日志！";
// After the summary, when the run's log rows or serial numbers could not be made durable.
inline constexpr const char16_t* kStoresNotDurable = u"打印日志或流水号保存失败！";
// Appended to the summary with the count of printed pages whose log rows could not be written.
inline constexpr const char16_t* kPagesNotLogged = u" 未写入日志：";

// "打印完成！总计：%d 成功：%d 失败：%d", and kPagesNotLogged with the count when printed pages
// could not be logged.
std::u16string PrintSummaryText(int total, int failed, int notLogged = 0);
// "不支持的打印端口类型：<type>！": targets this run cannot send to.
std::u16string UnsupportedTargetText(const std::u16string& typeText);

// The dialog's options for one run.
struct PrintRunOptions {
    int interval = 1;  // seconds, 0..10
    int copies = 1;    // 1..10000
    bool printDefaultValues = false;
    bool uniqueKey = false;     // the check box; the run needs key fields too
    bool reprint = false;       // a confirmed reprint: logged keys are not refused
    bool fromPrintLog = false;  // a reprint from the print log: its log rows are marked as reprints
    bool autoClose = false;
    // The settings file and the print-log folder (empty: the program's own).
    std::u16string settingsPath;
    std::u16string logFolder;
    // The target printed to instead of PrintPort of the settings (empty: PrintPort); its type is
    // the Type of its own section.
    std::u16string targetName;
    // Keys are checked before the page's serial numbers are taken, so that a refused page uses none
    // (a key that is itself a serial field can only be checked after the take).
    bool keysBeforeSerials = false;
    // A label with an id whose print log cannot be opened is refused before any page is sent.
    bool requireLog = false;
    // Called on the print context after it is made, before the label loads (tests point the
    // transports elsewhere).
    std::function<void(VMQContext&)> configureContext;
};

struct PrintRunResult {
    enum class End {
        Finished,     // every page tried; the summary is shown
        NoTarget,     // "请设置打印端口！"
        NoLabel,      // "没有打印数据！"
        LoadFailed,   // the context's message
        Unsupported,  // a target type that sends nothing here
        NoLog,        // requireLog and the label's print log cannot be opened
        Quit,         // a quit message during a pump: no summary, no PDF
        Stopped,      // the user stopped it between pages; pages not reached stay new
    };
    End end = End::Finished;
    int total = 0;
    int failed = 0;
    bool closeDialog = false;   // auto close after a finished run
    int notLogged = 0;          // printed pages whose log rows could not be written
    bool storesDurable = true;  // EndBatch of the log and the serial store, and every log row written
    std::u16string pdfPath;     // FILE: the written PDF
    std::u16string message;     // the last status text of the run
};

// Makes the sheet of an array page (or the label of an object page) for the PDF sink.
class ContextPageRenderer : public PageRenderer {
public:
    explicit ContextPageRenderer(VMQContext& context) : context_(context) {}
    int RenderPage(bool printDefaultValues, const std::string& recordJson, RenderedPage& out) override;
    int GetDpi() const override;
    std::u16string GetMessage() const override;

private:
    VMQContext& context_;
};

class PrintRun {
public:
    PrintRun(PrintPageList& pages, PrintHost& host);
    virtual ~PrintRun() = default;

    PrintRunResult Run(const PrintRunOptions& options);

    // Whether one of the keys was printed earlier in this run or the label's print log holds it;
    // Failed (fails closed) when the label id cannot name a log or the log cannot be read, with
    // message set.
    KeyCheck IsKeyLogged(const std::list<std::string>& keys, std::u16string& message);
    // One log row per record of the page (an item's page, expanded); in key mode only records with a key,
    // which is the row's key. False when a row could not be written (a label without an id has no log: true).
    // pageJson, when given, is the page's styled JSON text already made for its send. The rows of a
    // run from the print log are marked as reprints.
    bool LogRecord(int amount, const Json::Value& page, const std::u16string& keyField,
                   const std::string* pageJson = nullptr);
    void SetRecordStatus(int index, int result, const std::u16string& message);
    void ShowPrintSummary(int total, int failed, int notLogged = 0);

private:
    // One run's state from stage to stage, the page in hand, and a page going out on the second
    // thread.
    struct Pass;
    struct Page;
    struct InFlight;

    // The stages of Run, in order. Those that can end the run return false with the result's end
    // and message set (EndRun).
    bool ChooseTarget(Pass& p);
    bool CheckLabel(Pass& p);
    void RestartIfAllPrinted();
    void StoreOptions(Pass& p);
    bool LoadLabel(Pass& p);
    bool CheckTarget(Pass& p);
    void FindKeyField(Pass& p);
    bool CheckLog(Pass& p);
    void BeginBatches(Pass& p);
    void SendPages(Pass& p);
    PrintRunResult EndQuitting(Pass& p);
    void WritePdf(Pass& p);
    PrintRunResult Summarize(Pass& p);
    bool EndRun(Pass& p, PrintRunResult::End end, const std::u16string& text);

    // The steps of one page in SendPages. PreparePage and its two steps return false when the page is
    // refused (counted, its status says why); the sends and ShowPrinting when the program is quitting.
    bool PreparePage(Pass& p, PrintItem& item, Page& page);
    bool TakeSerialNumbers(Pass& p, PrintItem& item, Page& page);
    bool CheckKeys(Pass& p, Page& page);
    void Refuse(Pass& p, int index, const std::u16string& why);
    bool ShowPrinting(Pass& p, Page& page);
    bool SendNow(Pass& p, Page& page);
    // Without an interval to a port: the page is made here and written on the second thread.
    bool SendOverlapped(Pass& p, Page& page);
    // Takes in the page on the second thread; false when it did not reach the printer.
    bool Settle(Pass& p);
    // The bytes of a page to a port target, on either thread.
    static int Transmit(const Pass& p, const std::vector<char>& bytes, std::u16string& message);

    SQLiteHelper* LogDatabase(std::u16string* error);

    PrintPageList& pages_;
    PrintHost& host_;
    std::u16string logFolder_;
    SQLiteHelper* log_ = nullptr;
    bool logResolved_ = false;
    std::u16string logError_;
    bool logReprints_ = false;  // this run's rows are marked as reprints
    // Keys of the pages printed in this run that the log does not hold: those of a FILE target (logged
    // after the PDF) and those whose rows could not be written. They count as logged.
    std::set<std::string> printedKeys_;
};

}  // namespace tarnok

#pragma once
// The network-port dialog: a typed address and port, or a UDP search that lists
// the printers answering on the attached networks; OK probes the address over
// TCP and, when a printer answers, makes a NETWORK target of it.
//
// The receiving thread polls with a short timeout and checks its stop flag
// between polls, so stopping never depends on a wake datagram arriving; it hands
// replies over through a locked queue that the window drains on its own thread.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "printing/PortEditors.h"

namespace tarnok {

inline constexpr uint32_t kPrinterSearchMagic = 0x20151210;
inline constexpr size_t kPrinterSearchReplySize = 208;
inline constexpr size_t kPrinterProbeReplySize = 104;

// Where the search sends and listens, and how long a probe waits. The defaults are the real
// network; tests search 127.0.0.1 only.
struct PrinterSearchConfig {
    // Empty: the broadcast address of every IPv4 interface (255.255.255.255 when there is none).
    std::vector<sockaddr_in> destinations;
    uint16_t queryPort = 52000;
    uint16_t replyPort = 52001;  // 0: any free port (tests read it back)
    int pollMs = 50;
    int connectTimeoutMs = 3000;
    int sendTimeoutMs = 3000;
    int replyTimeoutMs = 3000;
};

// OK refused after the probe: the printer's name holds control characters (a line break would
// write settings of the peer's choosing), or the settings file could not take the port.
inline constexpr const char16_t* kBadPrinterName = u"打印机返回的名称含有控制字符，未添加端口！";
inline constexpr const char16_t* kPortNotSaved = u"保存端口设置失败！";

struct PrinterSearchRow {
    std::u16string name, address, port;  // "打印机", "IP地址", "端口号"
};

// A 208-byte reply: false for another length or magic. The name is cut at its field's end.
bool ParsePrinterSearchReply(const uint8_t* data, size_t size, std::u16string& name, int& port);
// The per-interface broadcast destinations on port.
std::vector<sockaddr_in> BroadcastDestinations(uint16_t port);

class CSearchPrinter {
public:
    static constexpr int kAddressId = 13275, kPortId = 13212;

    CSearchPrinter(PrintSettingsEnv env, PrinterSearchConfig config = {});
    ~CSearchPrinter();  // stops a running search

    // "开始搜索": starts the receiving thread and sends the first round; false with "Socket 初始化失败！"
    // when the reply port cannot be opened.
    bool StartSearch();
    // One round of queries (also on every tick of the 5 s timer while searching).
    void SearchRound();
    // "停止搜索", OK and Cancel: the thread is stopped, woken and joined.
    void StopSearch();
    bool Searching() const { return thread_.joinable(); }
    // The port the receiving socket is bound to (0 when not searching).
    uint16_t ReplyPort() const { return boundPort_; }

    // Moves the replies received so far into rows (one per address and port); true when a row
    // was added.
    bool DrainReplies();
    // A row chosen: its address and port go into the fields.
    void ChooseRow(int row);

    // The probe's outcome: an error text, or the printer's own name.
    struct ProbeOutcome {
        std::u16string error;
        std::u16string name;
    };
    // OK in three steps, so that the window can run the probe off its thread: the field checks
    // (tips at the fields), the probe (no UI; any thread), and the result (the message, or the
    // NETWORK section written as "created").
    bool CheckFields();
    ProbeOutcome Probe() const;
    bool Finish(const ProbeOutcome& outcome);
    bool OnOK() { return CheckFields() && Finish(Probe()); }

    std::vector<PrinterSearchRow> rows;
    std::u16string address, port;  // the two fields as typed
    std::u16string created;

private:
    void Receive(int fd);

    PrintSettingsEnv env_;
    PrinterSearchConfig config_;
    int checkedPort_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    uint16_t boundPort_ = 0;
    std::mutex mutex_;
    std::vector<PrinterSearchRow> pending_;
};

}  // namespace tarnok

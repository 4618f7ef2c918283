#pragma once
// A blocking-style TCP client with a deadline on every step: connect, send all,
// receive an exact count. Numeric IPv4 addresses only: a print target names its
// peer by address, and a host-name lookup could stall the caller.

#include <netinet/in.h>

#include <cstddef>
#include <string>

#include "platform/ports/Sys.h"

namespace ports {

enum class TcpError {
    None,
    Address,  // not an IPv4 literal or port out of range
    Socket,   // no socket could be made
    Connect,  // refused, unreachable
    Timeout,  // the step did not finish in time
    Send,     // the peer or the network dropped the connection while sending
    Closed,   // the peer closed before everything arrived
    Receive,  // the connection failed while receiving
};

struct TcpResult {
    TcpError error = TcpError::None;
    int sysError = 0;
    size_t transferred = 0;
    bool ok() const { return error == TcpError::None; }
};

// "a.b.c.d" (exactly four decimal parts) and a port of 1..65535.
bool ParseIPv4Endpoint(const std::string& address, int port, sockaddr_in& out);

class TcpClient {
public:
    explicit TcpClient(Sys* sys = nullptr) : sys_(&SysOr(sys)) {}
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    TcpResult Connect(const std::string& address, int port, int timeoutMs);
    // Fails after timeoutMs without progress.
    TcpResult SendAll(const void* data, size_t size, int timeoutMs);
    // Reads until size bytes have arrived, the peer closes or timeoutMs have
    // passed since the call (the deadline covers the whole reply).
    TcpResult ReceiveExact(void* data, size_t size, int timeoutMs);
    void Close();

private:
    Sys* sys_;
    int fd_ = -1;
};

}  // namespace ports

#pragma once
// Stand-in for the non-blocking TCP socket of an HTTP transfer: libcurl resolves
// the host and connects (connect only), then the caller sends and receives raw
// bytes and waits on the socket itself, so it can give up within its own time-out.
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

class HttpConnection {
public:
    enum class ConnectResult {
        connected,
        stopped,
        socket_error,
        host_not_found,
        connect_failed
    };
    enum class WaitResult {
        ready,
        timeout,
        error
    };
    enum class IoResult {
        done,
        again,
        closed,
        error
    };

    HttpConnection();
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Resolves `host` (a dotted IPv4 address or a name) and connects to `port`, asking `stopped`
    // every `poll_ms` milliseconds meanwhile.
    ConnectResult connect(const std::string& host, int port, const std::function<bool()>& stopped, int poll_ms);
    // Waits at most `timeout_ms` until the socket can be read (`read`) or written (`write`);
    // `error` when the socket cannot be waited on.
    WaitResult wait(bool read, bool write, int timeout_ms) const;
    // At most `size` bytes; `moved` tells how many went. `again`: nothing can move now;
    // `closed` (receive only): the peer ended the connection.
    IoResult send(const char* data, size_t size, size_t& moved);
    IoResult receive(char* data, size_t size, size_t& moved);

private:
    void close();

    void* multi_ = nullptr;
    void* easy_ = nullptr;
    int socket_ = -1;
};

} // namespace platform

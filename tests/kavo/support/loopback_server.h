/*
 * Plays a scripted exchange over a real socket. The constructor binds, listens and reads the port
 * back before it starts the serving thread, so a client can use the port as soon as the object
 * exists. The thread takes one connection, stores the request text under a mutex, sends the pieces
 * and then ends the connection as asked. The destructor raises the stop flag that the thread's
 * waiting loops check, and joins the thread before it closes the listener.
 */
#pragma once
// A one-connection HTTP server on 127.0.0.1 for transfer tests: it reads the request, answers
// with scripted pieces (pausing between them so that they arrive in separate reads), then closes,
// resets, or keeps the connection open until it is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    enum class End {
        close,
        reset,
        stay_open
    };

    LoopbackServer(std::vector<std::string> pieces, End end = End::close, size_t request_size = 0)
        : pieces_(std::move(pieces)), end_(end), request_size_(request_size) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0, so the system picks a free one; getsockname below reads back which.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started in the body, once every member is initialised: serve() uses the flags and the
        // mutex, which are declared after thread_.
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "127.0.0.1:" + std::to_string(port_) + path; }
    bool connected() const { return connected_; }
    // Empty until serve() has finished reading, since the text is stored in one go and not as it
    // arrives.
    std::string request() const {
        std::lock_guard lock(mutex_);
        return request_;
    }

    // A port on which nothing listens (bound, then released).
    static int closed_port() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

private:
    bool wait_readable(int fd) {
        while (!stop_) {
            pollfd entry{fd, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ again, so the destructor's join is not
            // held up by a silent client.
            if (::poll(&entry, 1, 20) > 0)
                return true;
        }
        return false;
    }

    void serve() {
        if (!wait_readable(listener_))
            return;
        const int client = ::accept(listener_, nullptr, nullptr);
        connected_ = true;
        // The request: up to its blank line and, when asked, until `request_size_` bytes came.
        std::string text;
        char block[4096];
        // request_size_ counts the header bytes too: for 80 bytes of headers and a body of 20,
        // pass 100.
        while ((text.find("\r\n\r\n") == std::string::npos || text.size() < request_size_) && wait_readable(client)) {
            const ssize_t n = ::recv(client, block, sizeof block, 0);
            if (n <= 0)
                break;
            text.append(block, size_t(n));
        }
        {
            std::lock_guard lock(mutex_);
            request_ = text;
        }
        for (const std::string& piece : pieces_) {
            ::send(client, piece.data(), piece.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        if (end_ == End::reset) {
            // Lingering with a zero timeout makes the close below send a reset instead of an
            // orderly end.
            linger hard{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        } else if (end_ == End::stay_open) {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::close(client);
    }

    std::vector<std::string> pieces_;
    End end_;
    size_t request_size_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> connected_{false};
    mutable std::mutex mutex_;
    std::string request_;
};

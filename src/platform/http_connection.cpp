/*
 * Opens a TCP connection through libcurl's multi interface, then moves raw bytes over it for a
 * caller that writes and parses the HTTP itself. connect() has to succeed first: until then
 * socket_ is -1 and wait(), send() and receive() return error. The socket belongs to libcurl, so
 * both handles stay alive as long as it is used and are released together in close(). Callers pair
 * wait() with send() or receive(), since either of these may answer again.
 */
#include "platform/http_connection.h"

#include <curl/curl.h>
#include <poll.h>

#include <mutex>

namespace platform {

namespace {

std::once_flag curl_started;

// A refused connection or a curl time-out takes the default branch. A malformed host counts as
// host_not_found, like a name that does not resolve.
HttpConnection::ConnectResult connect_result(CURLcode code) {
    switch (code) {
    case CURLE_OK: return HttpConnection::ConnectResult::connected;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_URL_MALFORMAT: return HttpConnection::ConnectResult::host_not_found;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT: return HttpConnection::ConnectResult::socket_error;
    default: return HttpConnection::ConnectResult::connect_failed;
    }
}

} // namespace

HttpConnection::HttpConnection() {
    std::call_once(curl_started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpConnection::~HttpConnection() { close(); }

// The easy handle must leave the multi handle before either is freed. The socket number is only
// forgotten here, because libcurl closes the socket itself. Clearing the fields makes a repeated
// call harmless.
void HttpConnection::close() {
    if (multi_ && easy_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    if (easy_)
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    easy_ = multi_ = nullptr;
    socket_ = -1;
}

HttpConnection::ConnectResult HttpConnection::connect(const std::string& host, int port,
                                                      const std::function<bool()>& stopped, int poll_ms) {
    close();
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // Stored before the check, so that every early return below leaves the freeing to close().
    easy_ = easy;
    multi_ = multi;
    if (!easy || !multi)
        return ConnectResult::socket_error;
    // The host goes in through the URL parser, which refuses anything that is not a host name
    // or an address (no user part, no path), so the text cannot steer the connection elsewhere.
    CURLU* url = curl_url();
    if (!url)
        return ConnectResult::socket_error;
    // Ports 1 to 65535 pass. Port 0 or 65536 leaves url_ok false, so result stays
    // CURLE_URL_MALFORMAT and the caller gets host_not_found.
    const bool url_ok = curl_url_set(url, CURLUPART_SCHEME, "http", 0) == CURLUE_OK &&
                        curl_url_set(url, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
                        curl_url_set(url, CURLUPART_PATH, "/", 0) == CURLUE_OK && port > 0 && port < 65536;
    // The easy handle keeps using this URL object during the transfer, so it is freed only once
    // the loop has ended.
    if (url_ok)
        curl_easy_setopt(easy, CURLOPT_CURLU, url);
    curl_easy_setopt(easy, CURLOPT_PORT, long(port));
    // The transfer ends once connected, with no request sent, which is what allows curl_easy_send
    // and curl_easy_recv later.
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    CURLcode result = CURLE_URL_MALFORMAT;
    if (url_ok && curl_multi_add_handle(multi, easy) == CURLM_OK) {
        int running = 1;
        // Stands when curl_multi_perform fails before a result is queued, and becomes
        // socket_error.
        result = CURLE_FAILED_INIT;
        while (running) {
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                break;
            // Leaves before the poll, so a finished connect does not wait another poll_ms.
            if (!running)
                break;
            if (stopped()) {
                curl_url_cleanup(url);
                return ConnectResult::stopped;
            }
            curl_multi_poll(multi, nullptr, 0, poll_ms, nullptr);
        }
        int queued = 0;
        // A running count of zero tells only that the transfer ended; whether it succeeded is in
        // the queued message.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
    }
    curl_url_cleanup(url);
    if (result != CURLE_OK)
        return connect_result(result);
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return ConnectResult::socket_error;
    socket_ = int(socket);
    return ConnectResult::connected;
}

HttpConnection::WaitResult HttpConnection::wait(bool read, bool write, int timeout_ms) const {
    // poll() ignores a negative descriptor and would report a time-out instead of an error.
    if (socket_ < 0)
        return WaitResult::error;
    pollfd entry{socket_, short((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
    const int count = ::poll(&entry, 1, timeout_ms);
    if (count < 0)
        return WaitResult::error;
    if (count == 0)
        return WaitResult::timeout;
    // A reset or hung-up peer counts as ready, as a socket select reports readable: the
    // receive or send that follows reports the failure.
    if (entry.revents & POLLNVAL)
        return WaitResult::error;
    return WaitResult::ready;
}

HttpConnection::IoResult HttpConnection::send(const char* data, size_t size, size_t& moved) {
    moved = 0;
    if (!easy_ || socket_ < 0)
        return IoResult::error;
    // May accept fewer than size bytes, so the caller continues from data + moved.
    const CURLcode code = curl_easy_send(static_cast<CURL*>(easy_), data, size, &moved);
    if (code == CURLE_AGAIN)
        return IoResult::again;
    return code == CURLE_OK ? IoResult::done : IoResult::error;
}

HttpConnection::IoResult HttpConnection::receive(char* data, size_t size, size_t& moved) {
    moved = 0;
    if (!easy_ || socket_ < 0)
        return IoResult::error;
    const CURLcode code = curl_easy_recv(static_cast<CURL*>(easy_), data, size, &moved);
    if (code == CURLE_AGAIN)
        return IoResult::again;
    if (code != CURLE_OK)
        return IoResult::error;
    return moved == 0 ? IoResult::closed : IoResult::done;
}

} // namespace platform

#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class HttpConnection;
} // namespace platform

namespace Kavo {

// Sends one prepared HTTP/1.x request to the host of a URL and collects the response body on a
// worker thread; the caller polls the result code. A recorded demo keeps every change of the
// result; while a demo plays no connection is made and the results come from the demo.
class HTTPTransfer {
public:
    enum Result {
        ResultDone = 0,
        ResultIdle = 1,
        ResultInProgress = 2,
        ResultNotFound = 3,
        ResultHttpError = 4,
        ResultAborted = 5,
        ResultSocketError = 6,
        ResultHostNotFound = 7,
        ResultConnectFailed = 8,
        ResultSendFailed = 9,
    };
    // The demo command that carries a change of the result.
    static constexpr int DemoResultCommand = 17;

    HTTPTransfer();
    ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Starts a transfer of the whole request text (headers and body) to the URL's host.
    void SendRequest(const std::string& url, const std::string& request);
    int GetResultCode();
    // While a transfer is pending: status updates 20 ms apart.
    void WaitFor();
    // Stops a running transfer, waits for it and makes the object idle.
    void Abort();
    // Only asks a running worker to stop (it does within 100 ms); does not wait.
    void RequestAbort();
    // The body received so far; final once the result code is.
    std::string GetContent() const;

    // Splits the URL into scheme, host, port and path and resets the result (after Abort).
    void PrepareTransfer(const std::string& url);

    int mTransferId = 0;
    std::string mUrl;
    std::string mScheme;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    // Shared with the worker thread.
    std::atomic<int> mContentLength{0};
    std::atomic<bool> mPending{false};
    std::atomic<bool> mThreadRunning{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mResultCode{ResultIdle};
    int mLastRecordedResult = ResultIdle;

private:
    void StartThread();
    void GetThreadProc();
    bool SocketWait(bool read, bool write);
    void SetResult(int code);
    void UpdateStatus();
    // The response read after the request went out; false when the transfer must end with an
    // error that it has not set yet.
    bool ReceiveResponse();
    void AppendContent(const std::string& text, size_t from, size_t count);

    // The request text still to be sent (only the worker touches it once started).
    std::string mRequest;
    mutable std::mutex mContentLock;
    std::string mContent;
    std::unique_ptr<platform::HttpConnection> mSocket;
    std::thread mWorker;
};

} // namespace Kavo

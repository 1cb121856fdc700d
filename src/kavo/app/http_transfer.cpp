/*
 * Runs an HTTP request on a worker thread while the owner polls for the outcome. PrepareTransfer
 * splits the URL, StartThread launches GetThreadProc, and that connects, sends the request and
 * leaves the answer to ReceiveResponse. mStopRequested ends the worker's loops, whether an abort
 * or a final result set it. The body is shared under mContentLock, the flags and the result code
 * as atomics. UpdateStatus moves results into or out of a demo, and it runs only when the owner
 * polls or waits.
 */
#include "kavo/app/http_transfer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "platform/http_connection.h"

namespace Kavo {

namespace {

// Shared by all transfers. A demo stores these ids, so playback finds its results only if
// transfers are created and started in the same order as in the recording.
std::atomic<int> gNextTransferId{0};

constexpr size_t ReceiveBlock = 256;
constexpr int PollMs = 100;

// atoi without its overflow: the decimal prefix of the text, held within int.
int DecimalPrefix(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return int(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// A chunk-size line, blanks trimmed, as hexadecimal; false when it does not parse, does not
// fit an int or is negative.
bool ParseChunkSize(const std::string& line, int& size) {
    // The loop below keeps the last digit, so "0000" still leaves one zero to parse. More than 8
    // significant hexadecimal digits cannot fit 32 bits and are refused; "1a3" gives 419.
    const std::string digits = Trim(line);
    size_t first = 0;
    while (first + 1 < digits.size() && digits[first] == '0')
        ++first;
    if (digits.size() - first > 8 || !StringToInt("0x" + digits, size))
        return false;
    return size >= 0;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

HTTPTransfer::HTTPTransfer() : mTransferId(gNextTransferId++) {}

// The worker uses this object's members, so it must have ended before they are destroyed. The
// flags make it leave its loops, and the join may wait for the current poll.
HTTPTransfer::~HTTPTransfer() {
    mStopRequested = true;
    mAborted = true;
    if (mWorker.joinable())
        mWorker.join();
}

void HTTPTransfer::SendRequest(const std::string& url, const std::string& request) {
    PrepareTransfer(url);
    // Stored after PrepareTransfer, whose Abort clears the request, and before the thread starts,
    // because from then on the worker consumes it.
    mRequest = request;
    StartThread();
}

int HTTPTransfer::GetResultCode() {
    UpdateStatus();
    return mResultCode;
}

void HTTPTransfer::WaitFor() {
    while (mPending) {
        // Needed inside the loop: with a demo playing there is no worker, and only UpdateStatus
        // can clear mPending.
        UpdateStatus();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void HTTPTransfer::RequestAbort() {
    if (!mThreadRunning)
        return;
    mStopRequested = true;
    mAborted = true;
}

// Leaves the object idle whatever state it was in. The worker is joined before the fields are
// reset, as it could otherwise still write the result, the content or the flags.
void HTTPTransfer::Abort() {
    if (mThreadRunning) {
        RequestAbort();
        WaitFor();
    }
    if (mWorker.joinable())
        mWorker.join();
    // A transfer that never got a worker (demo playback) is not pending any more either.
    mPending = false;
    mResultCode = ResultIdle;
    mLastRecordedResult = ResultIdle;
    mTransferId = gNextTransferId++;
    {
        std::lock_guard lock(mContentLock);
        mContent.clear();
    }
    mStopRequested = false;
    mAborted = false;
    mUrl.clear();
    mRequest.clear();
    mPath.clear();
}

std::string HTTPTransfer::GetContent() const {
    std::lock_guard lock(mContentLock);
    return mContent;
}

void HTTPTransfer::PrepareTransfer(const std::string& url) {
    Abort();
    // Abort has already taken an id, so a new object's first request uses three: the first
    // transfer of a run gets 0 when created, 1 in Abort and 2 here. This happens before the demo
    // check in StartThread, so recording and playback count alike.
    mTransferId = gNextTransferId++;
    mUrl = url;
    mStopRequested = false;
    mAborted = false;
    mResultCode = ResultInProgress;
    {
        std::lock_guard lock(mContentLock);
        mContent.clear();
    }
    mContentLength = 0;
    mPort = 80;

    size_t hostStart = 0;
    mScheme.clear();
    const size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        // The scheme without its colon; nothing before the slashes gives an empty one.
        mScheme = slashes > 0 ? url.substr(0, slashes - 1) : std::string();
        hostStart = slashes + 2;
    }
    // For "host:8080/list" there is no scheme, the host becomes "host", the port 8080 and the path
    // "/list". Without a slash after the host the path is "/", and without a colon the port stays
    // 80.
    const size_t pathStart = url.find('/', hostStart);
    if (pathStart == std::string::npos) {
        mHost = url.substr(hostStart);
        mPath.assign(1, '/');
    } else {
        mHost = url.substr(hostStart, pathStart - hostStart);
        mPath = url.substr(pathStart);
    }
    const size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        mPort = DecimalPrefix(mHost.substr(colon + 1));
        mHost.resize(colon);
    }
}

void HTTPTransfer::StartThread() {
    mPending = true;
    // A played demo supplies the result; no connection is made.
    if (gKavoApp != nullptr && gKavoApp->mPlayingDemo)
        return;
    if (mWorker.joinable())
        mWorker.join();
    // Set before the thread exists. The worker clears the flag as it ends, and setting it
    // afterwards could undo that for a short transfer.
    mThreadRunning = true;
    mWorker = std::thread(&HTTPTransfer::GetThreadProc, this);
}

// The code is stored before the stop flag, so a loop that sees the flag finds the result in place.
// GetThreadProc keeps such a code because it is no longer ResultInProgress.
void HTTPTransfer::SetResult(int code) {
    mResultCode = code;
    mStopRequested = true;
}

// Waits in slices of 100 ms so that a stop request is noticed between them. It returns true when
// stopped as well as when ready, so callers test mStopRequested again; false means an error whose
// result is already set.
bool HTTPTransfer::SocketWait(bool read, bool write) {
    while (!mStopRequested) {
        switch (mSocket->wait(read, write, PollMs)) {
        case platform::HttpConnection::WaitResult::ready: return true;
        case platform::HttpConnection::WaitResult::error: SetResult(ResultSocketError); return false;
        case platform::HttpConnection::WaitResult::timeout: break;
        }
    }
    return true;
}

void HTTPTransfer::UpdateStatus() {
    KavoAppBase* app = gKavoApp;
    if (app == nullptr)
        return;
    Buffer& demo = app->mDemoBuffer;
    if (app->mPlayingDemo) {
        if (!app->DemoCommandDue() || app->mDemoShortCommand || app->mDemoCommand != DemoResultCommand)
            return;
        // Another transfer's result stays for that transfer.
        const int idPosition = demo.GetReadBitPos();
        if (demo.ReadLong() != mTransferId) {
            // Puts the id back unread, so that the transfer it belongs to can still match it when
            // it is polled.
            demo.SetReadBitPos(idPosition);
            return;
        }
        const int code = demo.ReadNumBits(8, false);
        std::string content = demo.ReadString();
        {
            std::lock_guard lock(mContentLock);
            mContent = std::move(content);
        }
        mResultCode = code;
        mLastRecordedResult = code;
        app->mDemoHeaderNeeded = true;
        // No worker ends a played transfer: its recorded end does.
        if (code != ResultInProgress)
            mPending = false;
    } else if (app->mRecordingDemo && mResultCode != mLastRecordedResult) {
        // The worker may change the result at any moment, so one copy decides what is written and
        // what is remembered as recorded. The order of id, 8-bit code and text must match the
        // reads in the playback branch.
        const int code = mResultCode;
        app->WriteDemoCommand(false, DemoResultCommand);
        demo.WriteLong(mTransferId);
        demo.WriteNumBits(code, 8);
        std::lock_guard lock(mContentLock);
        // While the transfer is in progress the body may be incomplete, so an empty text is
        // stored; the body goes in with the final result.
        demo.WriteString(code == ResultInProgress ? std::string() : mContent);
        mLastRecordedResult = code;
    }
}

void HTTPTransfer::AppendContent(const std::string& text, size_t from, size_t count) {
    std::lock_guard lock(mContentLock);
    mContent.append(text, from, count);
}

// Each stage runs only while no stop is requested, so a failure in one skips the rest and drops
// through to the common ending.
void HTTPTransfer::GetThreadProc() {
    using Connection = platform::HttpConnection;
    mSocket = std::make_unique<Connection>();
    if (!mStopRequested) {
        switch (mSocket->connect(
            mHost, mPort, [this] { return mStopRequested.load(); }, PollMs)) {
        case Connection::ConnectResult::connected:
        case Connection::ConnectResult::stopped: break;
        case Connection::ConnectResult::socket_error: SetResult(ResultSocketError); break;
        case Connection::ConnectResult::host_not_found: SetResult(ResultHostNotFound); break;
        case Connection::ConnectResult::connect_failed: SetResult(ResultConnectFailed); break;
        }
    }
    while (!mRequest.empty() && !mStopRequested) {
        if (!SocketWait(false, true) || mStopRequested)
            break;
        size_t sent = 0;
        const Connection::IoResult result = mSocket->send(mRequest.data(), mRequest.size(), sent);
        if (result == Connection::IoResult::again)
            continue;
        if (result != Connection::IoResult::done || sent < 1) {
            SetResult(ResultSendFailed);
            break;
        }
        // A send may take only part of the text. If 600 of 1000 bytes went out, the remaining 400
        // are sent in the next pass.
        mRequest.erase(0, sent);
    }
    // A false return means that no result was set yet. Errors that already have a code come back
    // as true, so they are not replaced here.
    if (!mStopRequested && !ReceiveResponse())
        SetResult(ResultHttpError);
    mSocket.reset();
    // An abort outranks whatever result was reached. A code still in progress at this point means
    // that nothing failed.
    if (mAborted)
        mResultCode = ResultAborted;
    else if (mResultCode == ResultInProgress)
        mResultCode = ResultDone;
    // mPending is cleared last because WaitFor watches it: once the wait ends, the result is final
    // and the running flag is already down.
    mThreadRunning = false;
    mPending = false;
}

// Parses in small steps over the bytes received so far. Each pass consumes one header line, chunk
// size, chunk end or piece of body by moving position on. A pass that could not move makes the
// next one wait for more bytes, so data already here is used up before the socket is read again.
bool HTTPTransfer::ReceiveResponse() {
    using Connection = platform::HttpConnection;
    std::string received;
    size_t position = 0;
    size_t positionAtLastPass = 0;
    bool headersDone = false;
    bool chunked = false;
    bool chunkEndPending = false;
    int chunkLeft = 0;
    int lengthLeft = 0;
    char block[ReceiveBlock];

    while (!mStopRequested) {
        // Nothing parsed in the last pass: more bytes are needed.
        if (position == positionAtLastPass) {
            if (!SocketWait(true, false) || mStopRequested)
                return true;
            size_t count = 0;
            switch (mSocket->receive(block, sizeof block, count)) {
            case Connection::IoResult::again: continue;
            case Connection::IoResult::error: return false;
            case Connection::IoResult::closed:
                // Only a body without length or chunks ends with the connection.
                return headersDone && !chunked && lengthLeft < 1;
            case Connection::IoResult::done: received.append(block, count); break;
            }
        }
        positionAtLastPass = position;

        if (!headersDone) {
            const size_t lineEnd = received.find("\r\n", position);
            if (lineEnd == std::string::npos)
                continue;
            const std::string line = received.substr(position, lineEnd - position);
            position = lineEnd + 2;
            if (StartsWith(line, "HTTP/1.")) {
                if (line.size() < 12) {
                    SetResult(ResultHttpError);
                    return true;
                }
                // In "HTTP/1.1 200 OK" the three status digits start at index 9, which is why a
                // line under 12 characters is refused. Any status but 200 sets a result, and that
                // stops the loop before the body is read.
                const std::string status = line.substr(9, 3);
                if (status == "404")
                    SetResult(ResultNotFound);
                else if (status != "200")
                    SetResult(ResultHttpError);
            } else if (line == "Transfer-Encoding: chunked" ||
                       (StartsWith(line, "Transfer-Encoding: ") && line.compare(19, 8, "identity") != 0)) {
                chunked = true;
            } else if (StartsWith(line, "Content-Length: ")) {
                lengthLeft = DecimalPrefix(line.substr(16));
                mContentLength = lengthLeft;
            } else if (line.empty()) {
                headersDone = true;
            }
            continue;
        }

        const int available = int(std::min<size_t>(received.size() - position, INT_MAX));
        // Chunked coding takes precedence over a Content-Length. For "5", a line end, "hello", a
        // line end and "0", the passes set chunkLeft to 5, append five bytes, skip two, and return
        // at the zero size.
        if (chunked) {
            if (chunkEndPending) {
                // The chunk's own line end is skipped once both of its bytes are here.
                if (available < 2)
                    continue;
                position += 2;
                chunkEndPending = false;
                continue;
            }
            if (chunkLeft == 0) {
                const size_t lineEnd = received.find("\r\n", position);
                if (lineEnd == std::string::npos)
                    continue;
                if (!ParseChunkSize(received.substr(position, lineEnd - position), chunkLeft))
                    return false;
                if (chunkLeft == 0)
                    return true;
                position = lineEnd + 2;
                continue;
            }
            const int take = std::min(chunkLeft, available);
            if (take >= 1) {
                AppendContent(received, position, size_t(take));
                position += size_t(take);
                chunkLeft -= take;
                chunkEndPending = chunkLeft == 0;
            }
        } else if (lengthLeft < 1) {
            // Without a positive length everything that arrives is body, and the closing of the
            // connection ends it.
            AppendContent(received, position, size_t(available));
            position = received.size();
        } else {
            const int take = std::min(lengthLeft, available);
            AppendContent(received, position, size_t(take));
            position += size_t(take);
            lengthLeft -= take;
            if (lengthLeft == 0)
                return true;
        }
    }
    return true;
}

} // namespace Kavo

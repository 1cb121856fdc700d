/*
 * Runs HTTPTransfer against a loopback server that plays scripted replies. SendRequest starts the
 * work, WaitFor blocks until it has ended, and the result code and content are read after that.
 * The tests cover URL splitting, body framing by length, chunks or close, connection failures and
 * aborts. The last two create an app in demo playback, where no connection is made and results
 * come from a recorded stream, matched to a transfer by its id.
 */
#include "kavo/app/http_transfer.h"
#include "kavo/app/kavo_app_base.h"
#include "kavo/support/loopback_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using Kavo::HTTPTransfer;

namespace {

// Sent as it stands; the exchanges check that the server received exactly these bytes.
const std::string Request = "GET /x HTTP/1.1\r\nHost: here\r\n\r\n";

// Frames data as one HTTP chunk with its size in hex, so 26 bytes start with "1A". Empty data
// would produce the closing chunk and end the body early.
std::string Chunk(const std::string& data) {
    char size[16];
    std::snprintf(size, sizeof size, "%zX", data.size());
    return size + std::string("\r\n") + data + "\r\n";
}

// The result is the number GetResultCode must give: 0 for a complete body, 3 for the 404 and 4 for
// the other failures here. The content is checked after failures too, since a broken transfer
// keeps the body bytes it had already received.
struct Exchange {
    const char* name;
    std::vector<std::string> pieces;
    LoopbackServer::End end;
    int result;
    std::string content;
};

} // namespace

TEST(HTTPTransfer, UrlSplitsIntoSchemeHostPortAndPath) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"host:8080/x", "", "host", 8080, "/x"},
        {"host", "", "host", 80, "/"},
        {"http://example.org/a/b?c", "http", "example.org", 80, "/a/b?c"},
        {"http://h:81", "http", "h", 81, "/"},
        // Slashes at the very start: no scheme, not a read before the text.
        {"//h/p", "", "h", 80, "/p"},
        // A port beyond int does not overflow.
        {"h:99999999999/", "", "h", INT_MAX, "/"},
    };
    for (const Case& c : cases) {
        HTTPTransfer transfer;
        transfer.PrepareTransfer(c.url);
        EXPECT_EQ(transfer.mScheme, c.scheme) << c.url;
        EXPECT_EQ(transfer.mHost, c.host) << c.url;
        EXPECT_EQ(transfer.mPort, c.port) << c.url;
        EXPECT_EQ(transfer.mPath, c.path) << c.url;
        EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultInProgress) << c.url;
    }
}

TEST(HTTPTransfer, LoopbackExchanges) {
    std::string big;
    for (int i = 0; i < 1500; ++i)
        big += char('a' + i % 26);
    // Chunks of several sizes, so chunk lines and their ends fall across the 256-byte reads.
    std::string chunkedBig;
    // The sizes run 1, 10, 37, 118, 361, and the sixth chunk takes the remaining 973 bytes. The
    // position must advance before the size changes, or bytes would be skipped.
    for (size_t at = 0, size = 1; at < big.size(); at += size, size = size * 3 + 7)
        chunkedBig += Chunk(big.substr(at, size));
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunkedHead = ok + "Transfer-Encoding: chunked\r\n\r\n";
    using End = LoopbackServer::End;
    // Where the server stays open, the transfer has to find the end itself, from the length or the
    // zero chunk; otherwise WaitFor would hang. The size 100000000 is 2^32 in hex, one more than
    // 32 bits can hold, and FFFFFFFF would be -1 as a signed 32-bit value, so both fail before any
    // content is stored.
    const Exchange exchanges[] = {
        {"chunked over many reads", {chunkedHead + chunkedBig + "0\r\n\r\n"}, End::stay_open, 0, big},
        {"content length", {ok + "Content-Length: 11\r\n\r\nhello world"}, End::stay_open, 0, "hello world"},
        {"content length in pieces",
         {ok + "Content-Length: 11\r\n\r\nhel", "lo wo", "rld"},
         End::stay_open,
         0,
         "hello world"},
        {"close-delimited", {ok + "\r\nuntil", " the end"}, End::close, 0, "until the end"},
        {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}, End::close, 3, ""},
        {"server error", {"HTTP/1.1 500 Oops\r\n\r\n"}, End::close, 4, ""},
        {"identity coding is not chunked", {ok + "Transfer-Encoding: identity\r\n\r\nplain"}, End::close, 0, "plain"},
        {"status line too short", {"HTTP/1.1 20\r\n\r\nbody"}, End::close, 4, ""},
        {"chunk size overflows", {chunkedHead + "100000000\r\nabc\r\n0\r\n\r\n"}, End::close, 4, ""},
        {"chunk size negative", {chunkedHead + "FFFFFFFF\r\nabc\r\n0\r\n\r\n"}, End::close, 4, ""},
        {"chunk size unreadable", {chunkedHead + "5;x=y\r\nhello\r\n0\r\n\r\n"}, End::close, 4, ""},
        {"chunk line end split",
         {chunkedHead + "5\r\nhello\r", "\n3\r\nabc\r\n0\r\n\r\n"},
         End::stay_open,
         0,
         "helloabc"},
        {"chunk line end split after its first byte",
         {chunkedHead + "5\r\nhello", "\r", "\n3\r\nabc\r\n0\r\n\r\n"},
         End::stay_open,
         0,
         "helloabc"},
        {"close before content length", {ok + "Content-Length: 20\r\n\r\nshort"}, End::close, 4, "short"},
        {"close inside a chunk", {chunkedHead + "A\r\nhalf"}, End::close, 4, "half"},
        {"close before the headers end", {ok + "Content-Le"}, End::close, 4, ""},
        {"reset while receiving", {ok + "Content-Length: 20\r\n\r\npart"}, End::reset, 4, "part"},
    };
    for (const Exchange& e : exchanges) {
        LoopbackServer server(e.pieces, e.end);
        HTTPTransfer transfer;
        transfer.SendRequest(server.url("/x"), Request);
        // The result and content are final only once this returns.
        transfer.WaitFor();
        EXPECT_EQ(transfer.GetResultCode(), e.result) << e.name;
        EXPECT_EQ(transfer.GetContent(), e.content) << e.name;
        EXPECT_EQ(server.request(), Request) << e.name;
    }
}

TEST(HTTPTransfer, ContentLengthIsKept) {
    LoopbackServer server({"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc"});
    HTTPTransfer transfer;
    transfer.SendRequest(server.url(), Request);
    transfer.WaitFor();
    EXPECT_EQ(transfer.mContentLength, 3);
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultDone);
}

TEST(HTTPTransfer, ConnectionFailures) {
    // The same object serves all three requests, so each new request must replace the result left
    // by the one before.
    HTTPTransfer transfer;
    transfer.SendRequest("127.0.0.1:" + std::to_string(LoopbackServer::closed_port()) + "/", Request);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultConnectFailed);

    // The .invalid domain is reserved and never resolves, so the lookup fails on any network.
    transfer.SendRequest("no-such-host.invalid/", Request);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultHostNotFound);

    // A host text that is no host at all is refused before any connection.
    transfer.SendRequest("user@127.0.0.1/", Request);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultHostNotFound);
}

TEST(HTTPTransfer, AbortStopsAWaitingTransfer) {
    // With no reply to send and the connection left open, the transfer can only end through the
    // abort.
    LoopbackServer server({}, LoopbackServer::End::stay_open);
    HTTPTransfer transfer;
    transfer.SendRequest(server.url(), Request);
    // Waiting for the request to arrive makes sure the abort meets a transfer that is waiting for
    // its reply, not one still connecting.
    while (server.request().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultInProgress);
    transfer.RequestAbort();
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultAborted);

    // RequestAbort leaves the object in the aborted state. Abort goes further: it returns to idle,
    // clears the parsed URL and changes the id, so results recorded under the old id no longer
    // match.
    const int id = transfer.mTransferId;
    transfer.Abort();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultIdle);
    EXPECT_NE(transfer.mTransferId, id);
    EXPECT_TRUE(transfer.mPath.empty());
}

TEST(HTTPTransfer, AbortOfARunningTransferWaitsAndResets) {
    LoopbackServer server({}, LoopbackServer::End::stay_open);
    HTTPTransfer transfer;
    transfer.SendRequest(server.url(), Request);
    // There is no wait before this call, so the worker may be at any stage; once Abort returns,
    // the thread must have stopped.
    transfer.Abort();
    EXPECT_FALSE(transfer.mThreadRunning);
    EXPECT_FALSE(transfer.mPending);
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultIdle);
}

TEST(HTTPTransfer, DemoPlaybackMakesNoConnection) {
    // The app is never handed to the transfer: creating it is enough for its demo flags to take
    // effect, so it has to outlive the calls below.
    Kavo::KavoAppBase app;
    app.mPlayingDemo = true;
    LoopbackServer server({"HTTP/1.1 200 OK\r\n\r\n"});
    HTTPTransfer transfer;
    transfer.SendRequest(server.url(), Request);
    // Gives an unwanted connection time to show up before checking that there was none.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(server.connected());
    EXPECT_FALSE(transfer.mThreadRunning);
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultInProgress);
}

TEST(HTTPTransfer, RecordedResultsReplayIntoTheTransferOfTheirId) {
    Kavo::Buffer stream;
    int recordedId = 0;
    {
        // The recording app saves its demo when it ends: into a folder of the test's own.
        TempDir dir;
        // Declared after the folder and so destroyed before it, which means the folder still
        // exists when the app saves its demo.
        Kavo::KavoAppBase app;
        app.mDemoFileName = dir.path() + "/run.dmo";
        app.mRecordingDemo = true;
        LoopbackServer server({"HTTP/1.0 200 OK\r\n\r\nhello"});
        HTTPTransfer transfer;
        transfer.SendRequest(server.url(), Request);
        transfer.WaitFor();
        ASSERT_EQ(transfer.GetResultCode(), HTTPTransfer::ResultDone);
        recordedId = transfer.mTransferId;
        // Copied out while the recording app still exists; the block then ends it before the
        // playback app is created.
        stream = app.mDemoBuffer;
    }
    Kavo::KavoAppBase app;
    app.mPlayingDemo = true;
    app.mDemoBuffer = stream;
    app.mDemoBuffer.SeekFront();
    HTTPTransfer other;
    other.SendRequest("127.0.0.1:1/", Request);
    // The ids are set by hand after the requests, so that only the played transfer carries the
    // recorded one.
    other.mTransferId = recordedId + 1000;
    HTTPTransfer played;
    played.SendRequest("127.0.0.1:1/", Request);
    played.mTransferId = recordedId;
    // The results belong to the played transfer: the other leaves them. (Whether "in progress"
    // was recorded before the end depends on the worker's pace.)
    int code = HTTPTransfer::ResultInProgress;
    // The other transfer is asked first each time, to show that it does not use up a result meant
    // for the played one. The bound of three keeps a missing final result from looping forever.
    for (int i = 0; i < 3 && code == HTTPTransfer::ResultInProgress; ++i) {
        EXPECT_EQ(other.GetResultCode(), HTTPTransfer::ResultInProgress);
        EXPECT_TRUE(played.mPending);
        code = played.GetResultCode();
    }
    EXPECT_EQ(code, HTTPTransfer::ResultDone);
    EXPECT_EQ(played.GetContent(), "hello");
    EXPECT_FALSE(played.mPending);
    // Playback must have consumed the recording down to fewer than ten bits.
    EXPECT_TRUE(app.mDemoBuffer.GetBitsLeft() < 10);
}

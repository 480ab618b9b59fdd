// HTTP transfers against a small server on 127.0.0.1 run by the test in a thread of its own:
// GET and POST to memory and to a file, HEAD, requests a strict server takes (every line
// ended in CR LF), a body that ends when the peer closes, error statuses, and hostile replies
// that must fail within their limits.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "base/tracked_memory.h"
#include "platform/core/file.h"
#include "net/http_internal.h"
#include "tests/net/network_fixture.h"

namespace {

// Serves one connection: reads the request (head, and a body of the Content-Length it
// names), sends the reply, then closes, or with `stall` waits until the client goes first. A
// strict server answers a head with a line feed not preceded by a carriage return with
// "400 Bad Request" in place of the reply, as servers that keep to HTTP/1.0 do.
class TestServer {
public:
    void Start(const std::string& reply, bool stall, bool strict = false) {
        listener_ = plat::socket(plat::AF_INET_WS, plat::SOCK_STREAM_WS, 0);
        plat::SockAddrIn address{};
        address.family = plat::AF_INET_WS;
        address.address = plat::inet_addr("127.0.0.1");
        ASSERT_EQ(plat::bind(listener_, &address), 0);
        ASSERT_EQ(plat::listen(listener_, 1), 0);
        ASSERT_EQ(plat::getsockname(listener_, &address), 0);
        port_ = plat::ntohs_ws(address.port);
        thread_ = std::thread([this, reply, stall, strict] { Serve(reply, stall, strict); });
    }

    // Ends the thread whatever state it is in (the client has closed, or the test failed).
    void Stop() {
        // Returning early when no thread runs lets Stop run several times without harm: inside a
        // test's loop, then from TearDown, then from the destructor.
        if (!thread_.joinable()) return;
        // The listener is shut first so that a Serve still blocked in accept, with no client ever
        // connecting, can return and be joined.
        plat::shutdown(listener_, plat::SD_BOTH);
        {
            std::lock_guard<std::mutex> hold(lock_);
            // connection_ is read under the lock because Serve sets and clears it on its own
            // thread. Shutting it down ends the stall loop's recv, so a server waiting for its
            // client is released.
            if (connection_ != plat::INVALID_SOCKET) plat::shutdown(connection_, plat::SD_BOTH);
        }
        // The join comes before closesocket so the thread never uses a listener that is already
        // closed.
        thread_.join();
        plat::closesocket(listener_);
    }

    ~TestServer() { Stop(); }

    int port() const { return port_; }
    std::string request() {
        std::lock_guard<std::mutex> hold(lock_);
        return request_;
    }

private:
    // Any '\n' at position 0 or not directly after '\r' counts as bare. For example, "A\r\nB\n"
    // finds '\n' at 2 (after '\r'), then at 4, where head[3] is 'B', so it returns true.
    static bool HasBareLineFeed(const std::string& head) {
        for (size_t at = head.find('\n'); at != std::string::npos; at = head.find('\n', at + 1)) {
            if (at == 0 || head[at - 1] != '\r') return true;
        }
        return false;
    }

    // Reads one request until its head and any Content-Length body have arrived, or until the
    // client stops sending. It records the request, then writes the reply, or a 400 when strict
    // and the head has a bare line feed.
    void Serve(const std::string& reply, bool stall, bool strict) {
        const plat::Socket s = plat::accept(listener_, nullptr);
        if (s == plat::INVALID_SOCKET) return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            connection_ = s;
        }
        std::string got;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        for (;;) {
            // The head ends just past the first blank line, in either style. For "GET /
            // HTTP/1.0\r\n\r\n", "\r\n\r\n" is found at 14, so head is 18. "\n\n" is tried first
            // and never matches a CR LF head, because each '\n' there is preceded by '\r'.
            const size_t head = got.find("\n\n") != std::string::npos ? got.find("\n\n") + 2
                                : got.find("\r\n\r\n") != std::string::npos ? got.find("\r\n\r\n") + 4
                                                                            : std::string::npos;
            headEnd = head;
            if (head != std::string::npos) {
                // The field only counts when it is found before the head's end, since npos is
                // larger than any head. The value is parsed from just after the 16 bytes of
                // "Content-Length: ". For a POST with "Content-Length: 5", reading goes on until
                // got.size() reaches head + 5.
                const size_t field = got.find("Content-Length: ");
                const size_t body = field < head ? std::stoul(got.substr(field + 16)) : 0;
                if (got.size() >= head + body) break;
            }
            const int n = plat::recv(s, buffer, sizeof(buffer), 0);
            // When the client closes or recv fails, reading stops with whatever arrived. headEnd
            // may then still be npos, in which case the strict check looks at all of it.
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        {
            // request_ is stored before the reply is sent, so a test that reads request() once the
            // transfer has finished always sees it.
            std::lock_guard<std::mutex> hold(lock_);
            request_ = got;
        }
        const bool refused = strict && HasBareLineFeed(got.substr(0, headEnd));
        const std::string answer =
            refused ? std::string("HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n") : reply;
        // In pieces, so that the client meets partial lines and bodies.
        for (size_t at = 0; at < answer.size(); at += 1000) {
            const std::string piece = answer.substr(at, 1000);
            // A failed send means the client is gone, and the rest is dropped.
            if (plat::send(s, piece.data(), static_cast<int>(piece.size()), 0) <= 0) break;
        }
        // With stall, the connection stays open until the client closes it or Stop shuts it down.
        // The client must then end the transfer from what it received, or from its own limits and
        // time limit, rather than from the peer closing.
        if (stall) {
            while (plat::recv(s, buffer, sizeof(buffer), 0) > 0) {
            }
        }
        // Closing and clearing connection_ under the lock keeps Stop from shutting down a
        // descriptor that is already closed.
        std::lock_guard<std::mutex> hold(lock_);
        plat::closesocket(s);
        connection_ = plat::INVALID_SOCKET;
    }

    plat::Socket listener_ = plat::INVALID_SOCKET;
    // Shared between the server thread and Stop, and guarded by lock_.
    plat::Socket connection_ = plat::INVALID_SOCKET;
    int port_ = 0;
    std::mutex lock_;
    std::string request_;
    std::thread thread_;
};

class HttpTransferTest : public NetworkFixture {
protected:
    // TermHttp runs first so client transfers end before the server thread is joined. The limits
    // are then put back to their defaults so the next test starts from them.
    void TearDown() override {
        TermHttp();
        server_.Stop();
        SetHttpTimeLimit(kDefaultHttpTimeLimitMs);
        SetHttpBodyLimit(kDefaultHttpBodyLimit);
        NetworkFixture::TearDown();
    }

    // Steps until the transfer ends; its result and detail.
    void Finish(int slot, int32_t* result, int32_t* detail, uint32_t maxMs = 5000) {
        // A negative slot means the request was refused before any transfer began. PumpUntil fails
        // the test if the result is still kHttpRunning after maxMs.
        ASSERT_GE(slot, 0);
        EXPECT_TRUE(PumpUntil([&] {
            GetHttpTransferResult(slot, result, detail);
            return *result != kHttpRunning;
        }, maxMs));
    }

    // For "hello world" the head carries "Content-Length: 11".
    static std::string Reply200(const std::string& body) {
        return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // Letters cycle through 23 values, 'a' to 'w'. For example, index 23 is 'a' again, so a
    // shifted or lost piece shows up in the comparison.
    static std::string Pattern(size_t size) {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
        return text;
    }

    TestServer server_;
};

TEST_F(HttpTransferTest, GetToMemoryTakesTheBodyOfItsLength) {
    // The bytes after the 11 named by Content-Length must not reach the body.
    server_.Start(Reply200("hello world") + "trailing bytes are not the body", false);
    void* body = nullptr;
    const int slot = HttpGetToMemory("127.0.0.1", "/a.txt", server_.port(), &body);
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpDone);
    EXPECT_EQ(detail, kHttpDetailNone);
    // Requests are HTTP/1.0 with the host and port in Host and "Connection: close".
    EXPECT_EQ(server_.request(), "GET /a.txt HTTP/1.0\r\nHost: 127.0.0.1:" +
                                     std::to_string(server_.port()) +
                                     "\r\nConnection: close\r\n\r\n");
    int32_t length = 0, received = 0;
    ASSERT_EQ(GetHttpTransferSize(slot, &length, &received), 0);
    EXPECT_EQ(length, 11);
    EXPECT_EQ(received, 11);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(body), 11), "hello world");
    FreeHttpBuffer(body);
    EXPECT_EQ(DeleteHttpTransfer(slot), 0);
    EXPECT_EQ(GetHttpTransferCount(), 0);
    // Once the transfer is deleted, its slot no longer answers queries.
    EXPECT_EQ(GetHttpTransferResult(slot, &result, &detail), -1);
}

TEST_F(HttpTransferTest, GetToFileWritesTheBodyInPieces) {
    const std::string body = Pattern(70000);
    server_.Start(Reply200(body), false);
    const std::string path = dir_.str() + "/body.bin";
    // "localhost" is used here so the host name goes through resolution rather than being taken as
    // a numeric address.
    const int slot = HttpGetToFile("localhost", "/big", server_.port(), path.c_str());
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpDone);
    EXPECT_EQ(dir_.ReadFile("body.bin"), body);
}

TEST_F(HttpTransferTest, PostSendsItsDataAfterTheHead) {
    server_.Start(Reply200("stored"), false);
    void* body = nullptr;
    const int slot = HttpPostToMemory("127.0.0.1", "/p", server_.port(), "abcde", 5, &body);
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpDone);
    EXPECT_EQ(server_.request(), "POST /p HTTP/1.0\r\nHost: 127.0.0.1:" +
                                     std::to_string(server_.port()) +
                                     "\r\nContent-Length: 5\r\n\r\nabcde");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(body), 6), "stored");
    FreeHttpBuffer(body);
}

TEST_F(HttpTransferTest, HeadEndsAfterTheHeaders) {
    // The server keeps the connection open: HEAD must not wait for a body.
    server_.Start("HTTP/1.0 200 OK\nContent-Length: 999\n\n", true);
    const int slot = HttpHead("127.0.0.1", "/h", server_.port());
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpDone);
    // HEAD requests carry no Host line, as this exact match shows.
    EXPECT_EQ(server_.request(), "HEAD /h HTTP/1.0\r\n\r\n");
    int32_t length = 0, received = -1;
    GetHttpTransferSize(slot, &length, &received);
    EXPECT_EQ(length, 999);
    EXPECT_EQ(received, 0);
}

TEST_F(HttpTransferTest, PostToFileSendsItsDataAndWritesTheReplyBody) {
    const std::string data = Pattern(300);
    // The reply body is 69995 bytes, starting at a different letter than the posted data.
    const std::string body = Pattern(70000).substr(5);
    server_.Start(Reply200(body), false);
    const std::string path = dir_.str() + "/reply.bin";
    const int slot = HttpPostToFile("localhost", "/upload", server_.port(), data.data(),
                                    static_cast<int>(data.size()), path.c_str());
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpDone);
    EXPECT_EQ(detail, kHttpDetailNone);
    EXPECT_EQ(server_.request(), "POST /upload HTTP/1.0\r\nHost: localhost:" +
                                     std::to_string(server_.port()) + "\r\nContent-Length: " +
                                     std::to_string(data.size()) + "\r\n\r\n" + data);
    int32_t length = 0, received = 0;
    ASSERT_EQ(GetHttpTransferSize(slot, &length, &received), 0);
    EXPECT_EQ(length, static_cast<int32_t>(body.size()));
    EXPECT_EQ(received, static_cast<int32_t>(body.size()));
    EXPECT_EQ(DeleteHttpTransfer(slot), 0);
    // Comparing as a bool keeps a mismatch from printing two 69995-byte strings.
    EXPECT_TRUE(dir_.ReadFile("reply.bin") == body) << "the file differs from the reply's body";
}

// A server that refuses a bare line feed in the request's head takes every request kind.
TEST_F(HttpTransferTest, AStrictServerTakesEveryRequestKind) {
    const std::string body = "served";
    const struct {
        const char* name;
        std::function<int(int port, void** memory)> start;
        // The body bytes each kind should report: 6 for "served" on GET and POST, 0 for HEAD.
        int32_t received;
    } cases[] = {
        {"GET", [](int port, void** memory) { return HttpGetToMemory("127.0.0.1", "/s", port, memory); },
         6},
        {"POST", [](int port, void** memory) {
             return HttpPostToMemory("127.0.0.1", "/s", port, "xyz", 3, memory);
         }, 6},
        {"HEAD", [](int port, void**) { return HttpHead("127.0.0.1", "/s", port); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // strict=true makes the server send a 400 instead of this reply if the request's head
        // holds a bare line feed. A result of done with length 6 therefore shows the request used
        // CR LF on every line.
        server_.Start(Reply200(body), false, true);
        void* memory = nullptr;
        const int slot = c.start(server_.port(), &memory);
        int32_t result = 0, detail = 0;
        Finish(slot, &result, &detail);
        EXPECT_EQ(result, kHttpDone);
        EXPECT_EQ(detail, kHttpDetailNone);
        int32_t length = 0, received = -1;
        GetHttpTransferSize(slot, &length, &received);
        EXPECT_EQ(length, static_cast<int32_t>(body.size()));
        EXPECT_EQ(received, c.received);
        // HEAD leaves memory null, so only GET and POST are checked here.
        if (memory != nullptr) {
            EXPECT_EQ(std::string(static_cast<char*>(memory), body.size()), body);
            FreeHttpBuffer(memory);
        }
        DeleteHttpTransfer(slot);
        // Each case needs its own server thread, so the previous one is joined before the next
        // Start.
        server_.Stop();
    }
}

// A HEAD's Content-Length is the size a GET would bring, and no body comes: the body limit
// does not apply to it, only the largest size the size query can report. The limit still
// applies to what GET and POST receive.
TEST_F(HttpTransferTest, TheBodyLimitAppliesToGetAndPostButNotToHead) {
    const auto head = [](int port, void**) { return HttpHead("127.0.0.1", "/huge", port); };
    const struct {
        const char* name;
        std::function<int(int port, void** memory)> start;
        int64_t length;
        int32_t result;
        int32_t detail;
    } cases[] = {
        {"HEAD of 1 GB", head, 1073741824, kHttpDone, kHttpDetailNone},
        {"HEAD of the largest size reported", head, INT32_MAX, kHttpDone, kHttpDetailNone},
        {"HEAD beyond the largest size reported", head, INT32_MAX + 1LL, kHttpFailed,
         kHttpDetailTooLarge},
        {"GET of 1 GB",
         [](int port, void** memory) { return HttpGetToMemory("127.0.0.1", "/huge", port, memory); },
         1073741824, kHttpFailed, kHttpDetailTooLarge},
        {"POST of 1 GB",
         [](int port, void** memory) {
             return HttpPostToMemory("127.0.0.1", "/huge", port, "q", 1, memory);
         },
         1073741824, kHttpFailed, kHttpDetailTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stalled, and with no body at all: each case must be decided from the head alone. For GET
        // and POST, 1073741824 bytes exceeds the body limit before anything arrives.
        server_.Start("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(c.length) + "\r\n\r\n",
                      true);
        void* memory = nullptr;
        const int slot = c.start(server_.port(), &memory);
        int32_t result = 0, detail = 0;
        Finish(slot, &result, &detail);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(detail, c.detail);
        // No case hands out memory: HEAD never has a body, and a failure leaves none.
        EXPECT_EQ(memory, nullptr);
        if (c.result == kHttpDone) {
            int32_t length = 0, received = -1;
            ASSERT_EQ(GetHttpTransferSize(slot, &length, &received), 0);
            // Up to INT32_MAX, the Content-Length comes back whole through the int32_t size query.
            // INT32_MAX + 1 (2147483648) fails with kHttpDetailTooLarge even for HEAD.
            EXPECT_EQ(length, c.length);
            EXPECT_EQ(received, 0);
        }
        DeleteHttpTransfer(slot);
        server_.Stop();
    }
}

TEST_F(HttpTransferTest, ABodyWithoutALengthEndsWhenThePeerCloses) {
    const std::string body = Pattern(9000);
    server_.Start("HTTP/1.0 200 OK\r\n\r\n" + body, false);
    void* memory = nullptr;
    const int slot = HttpGetToMemory("127.0.0.1", "/", server_.port(), &memory);
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpDone);
    int32_t length = 0, received = 0;
    GetHttpTransferSize(slot, &length, &received);
    // With no Content-Length, length is -1 and the body is all 9000 bytes sent before the close.
    EXPECT_EQ(length, -1);
    ASSERT_EQ(received, 9000);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(memory), 9000), body);
    FreeHttpBuffer(memory);
}

// Replies that end a transfer with a failure, each within its limit, and never with a body.
TEST_F(HttpTransferTest, BadAndHostileRepliesFailCleanly) {
    const struct {
        const char* name;
        std::string reply;
        bool stall;
        int32_t detail;
    } cases[] = {
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\n", false, kHttpDetailNotFound},
        {"server error", "HTTP/1.0 500 Oops\r\n\r\n", false, kHttpDetailStatus},
        {"cut-off body", "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nshort", false,
         kHttpDetailConnectionLost},
        {"closed in the head", "HTTP/1.0 200 OK\r\nX-A: b", false, kHttpDetailConnectionLost},
        {"nothing at all", "", false, kHttpDetailConnectionLost},
        {"huge length", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", true,
         kHttpDetailTooLarge},
        {"length above the limit", "HTTP/1.0 200 OK\r\nContent-Length: 67108865\r\n\r\n", true,
         kHttpDetailTooLarge},
        {"negative length", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n", true,
         kHttpDetailBadReply},
        {"endless header line", "HTTP/1.0 200 OK\r\nX-Long: " + std::string(1000, 'a'), true,
         kHttpDetailBadReply},
        {"endless status line", std::string(300, 'H'), true, kHttpDetailBadReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Start(c.reply, c.stall);
        // A non-null value is placed here first, so the check below shows a failure writes nullptr
        // rather than leaving the pointer as it was.
        void* body = reinterpret_cast<void*>(1);
        const int slot = HttpGetToMemory("127.0.0.1", "/x", server_.port(), &body);
        int32_t result = 0, detail = 0;
        Finish(slot, &result, &detail);
        EXPECT_EQ(result, kHttpFailed);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(body, nullptr);
        DeleteHttpTransfer(slot);
        server_.Stop();
    }
}

TEST_F(HttpTransferTest, AStalledPeerIsCutOffAtTheTimeLimit) {
    ASSERT_EQ(SetHttpTimeLimit(300), 0);
    // Only 4 of the 100 promised bytes are sent, then the server waits, so only the 300 ms limit
    // can end the transfer.
    server_.Start("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nsome", true);
    void* body = nullptr;
    const uint32_t begin = plat::MillisecondClock();
    const int slot = HttpGetToMemory("127.0.0.1", "/slow", server_.port(), &body);
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpFailed);
    EXPECT_EQ(detail, kHttpDetailTimedOut);
    EXPECT_GE(plat::MillisecondClock() - begin, 300u);
    EXPECT_EQ(body, nullptr);
    // The log also gains the time-limit message.
    EXPECT_NE(NewLogText().find("制限時間"), std::string::npos);
}

TEST_F(HttpTransferTest, ABodyWithoutALengthStopsAtTheBodyLimit) {
    ASSERT_EQ(SetHttpBodyLimit(1000), 0);
    // 5000 bytes with no length on a stalled connection: only the 1000-byte limit can end this
    // transfer, since the peer never closes.
    server_.Start("HTTP/1.0 200 OK\r\n\r\n" + Pattern(5000), true);
    void* body = nullptr;
    const int slot = HttpGetToMemory("127.0.0.1", "/", server_.port(), &body);
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpFailed);
    EXPECT_EQ(detail, kHttpDetailTooLarge);
    EXPECT_EQ(body, nullptr);
}

TEST_F(HttpTransferTest, AHeadOfManyLinesPassesASmallReceiveBuffer) {
    // A head of a few MB in many lines, sent in pieces that end inside lines, to a client
    // whose socket has little receive memory: the body after it must still come, long before
    // the time limit.
    std::string head = "HTTP/1.0 200 OK\r\n";
    // Each line is about 195 bytes ("X-Filler-N: ", 180 letters, CR LF), so the loop builds
    // roughly 15000 lines, totalling 3000000 bytes.
    for (int i = 0; head.size() < 3'000'000; ++i) {
        head += "X-Filler-" + std::to_string(i) + ": " + Pattern(180) + "\r\n";
    }
    const std::string body = Pattern(50000);
    server_.Start(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body, false);
    ASSERT_EQ(SetHttpTimeLimit(5000), 0);
    // The client's socket, made from here on, has little receive memory: a few bytes left
    // unread in it can hold all of it (Linux counts each arrived packet whole until it is read
    // to its end).
    plat::SetSocketBufferSizes(0, 32768);
    void* memory = nullptr;
    const uint32_t begin = plat::MillisecondClock();
    const int slot = HttpGetToMemory("127.0.0.1", "/many-headers", server_.port(), &memory);
    ASSERT_GE(slot, 0);
    int32_t result = 0, detail = 0;
    // Finish's 7000 ms allowance is longer than the 5000 ms transfer limit, so a stuck transfer
    // shows up as kHttpDetailTimedOut rather than as Finish giving up.
    Finish(slot, &result, &detail, 7000);
    EXPECT_EQ(result, kHttpDone);
    EXPECT_EQ(detail, kHttpDetailNone);
    EXPECT_LT(plat::MillisecondClock() - begin, 5000u);
    ASSERT_NE(memory, nullptr);
    int32_t length = 0, received = 0;
    GetHttpTransferSize(slot, &length, &received);
    ASSERT_EQ(received, static_cast<int32_t>(body.size()));
    EXPECT_EQ(std::string(static_cast<char*>(memory), body.size()), body);
    FreeHttpBuffer(memory);
}

TEST_F(HttpTransferTest, RequestsThatCannotBeMadeAreRefusedOrFail) {
    void* body = nullptr;
    // Each call is refused at once with -1: CR LF in the path, a line feed in the host, port 0, no
    // pointer for the body, no data for a POST of length 4, a file in a folder that does not
    // exist, and a host name that cannot be resolved.
    EXPECT_EQ(HttpGetToMemory("127.0.0.1", "/a\r\nX-Injected: 1", 80, &body), -1);
    EXPECT_EQ(HttpGetToMemory("bad\nhost", "/", 80, &body), -1);
    EXPECT_EQ(HttpGetToMemory("127.0.0.1", "/", 0, &body), -1);
    EXPECT_EQ(HttpGetToMemory("127.0.0.1", "/", 80, nullptr), -1);
    EXPECT_EQ(HttpPostToMemory("127.0.0.1", "/", 80, nullptr, 4, &body), -1);
    EXPECT_EQ(HttpGetToFile("127.0.0.1", "/", 80, (dir_.str() + "/no/such/dir/f").c_str()), -1);
    EXPECT_EQ(HttpGetToMemory("no such host.invalid", "/", 80, &body), -1);
    // None of the refused requests leaves a transfer behind.
    EXPECT_EQ(GetHttpTransferCount(), 0);

    // Nobody listens: the connection is lost.
    server_.Start("", false);
    const int port = server_.port();
    // Stopping the server closes its listener, so the port read above has nobody listening when
    // the request connects.
    server_.Stop();
    const int slot = HttpGetToMemory("127.0.0.1", "/", port, &body);
    int32_t result = 0, detail = 0;
    Finish(slot, &result, &detail);
    EXPECT_EQ(result, kHttpFailed);
    EXPECT_EQ(detail, kHttpDetailConnectionLost);
}

TEST_F(HttpTransferTest, TermHttpEndsRunningTransfers) {
    // With no Content-Length and a stalled peer, this transfer only ends when TermHttp ends it.
    server_.Start("HTTP/1.0 200 OK\r\n\r\npartial", true);
    void* body = nullptr;
    const int slot = HttpGetToMemory("127.0.0.1", "/", server_.port(), &body);
    // Pumping stops once all 7 bytes of "partial" have been received.
    ASSERT_TRUE(PumpUntil([&] {
        int32_t length = 0, received = 0;
        GetHttpTransferSize(slot, &length, &received);
        return received == 7;
    }));
    EXPECT_EQ(TermHttp(), 0);
    EXPECT_EQ(GetHttpTransferCount(), 0);
    // Ended with result done: the body so far is the caller's.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(body), 7), "partial");
    FreeHttpBuffer(body);
}

}  // namespace

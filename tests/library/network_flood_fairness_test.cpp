// One connection floods the library with tiny framed messages while another asks for an
// echo, through the library's own start-up and message pump: the echo comes back while
// most of the flood still waits in its socket, because a receive step takes a bounded
// amount of work from one connection, however small its messages.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "net/network.h"
#include "platform/testing/net_test_controls.h"
#include "tests/support/library_fixture.h"

namespace {

// Buffers asked for every socket of the test, the library's among them, so that the whole
// flood fits in the sockets before the library reads any of it (the system may give less,
// which is still several times the flood).
constexpr int kSocketBufferBytes = 1 << 20;
// 1-byte messages in the flood: 5 bytes each with the length word.
constexpr int kFloodMessages = 40000;

std::string Framed(const std::string& body) {
    const uint32_t n = static_cast<uint32_t>(body.size());
    const char word[4] = {static_cast<char>(n), static_cast<char>(n >> 8),
                          static_cast<char>(n >> 16), static_cast<char>(n >> 24)};
    return std::string(word, 4) + body;
}

// A peer's end of a loopback connection, a plain socket of the system (non-blocking).
class Peer {
public:
    explicit Peer(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kSocketBufferBytes, sizeof(kSocketBufferBytes));
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kSocketBufferBytes, sizeof(kSocketBufferBytes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL, 0) | O_NONBLOCK);
    }
    ~Peer() { ::close(fd_); }
    bool connected() const { return connected_; }
    // The bytes the socket took at once.
    size_t Send(const std::string& bytes) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return sent > 0 ? static_cast<size_t>(sent) : 0;
    }
    // What has arrived, appended to `got`.
    void Receive(std::string* got) {
        char buffer[256];
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) got->append(buffer, static_cast<size_t>(n));
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

class NetworkFloodFairnessTest : public LibraryFixture {
protected:
    void SetUp() override {
        setenv("ZN_VIDEO", "headless", 1);
        LibraryFixture::SetUp();
    }
    void TearDown() override {
        plat::SetSocketBufferSizes(0, 0);
        LibraryFixture::TearDown();
        SetNetWorkBufferLimit(0);
    }

    // The connection the library accepts for `peer`, through the message pump.
    static HandleValue Accept(const Peer& peer) {
        EXPECT_TRUE(peer.connected());
        HandleValue handle = kNoHandle;
        for (int pass = 0; pass < 10000 && handle == kNoHandle; ++pass) {
            EXPECT_EQ(ApiProcessMessage(), 0);
            handle = GetNewAcceptNetWork();
        }
        return handle;
    }
};

TEST_F(NetworkFloodFairnessTest, AnEchoComesBackWhileAFloodOfTinyMessagesWaits) {
    StartWithoutPumpThread();
    SetNetWorkFraming(1, 1);
    ASSERT_EQ(SetNetWorkBufferLimit(0), 0);
    ASSERT_EQ(InitNetWork(), 0);
    plat::SetSocketBufferSizes(kSocketBufferBytes, kSocketBufferBytes);
    const int port = StartListenNetWork(0);
    ASSERT_GT(port, 0);

    Peer flooder(port);
    const HandleValue flood = Accept(flooder);
    ASSERT_NE(flood, kNoHandle);
    Peer honest(port);
    const HandleValue echo = Accept(honest);
    ASSERT_NE(echo, kNoHandle);
    for (int pass = 0; pass < 10; ++pass) ASSERT_EQ(ApiProcessMessage(), 0);

    // The whole flood waits in the sockets before the question is asked, so that what the
    // library takes of it does not hang on how fast a sender thread runs.
    std::string floodBytes;
    for (int i = 0; i < kFloodMessages; ++i) {
        floodBytes += Framed(std::string(1, static_cast<char>('a' + i % 26)));
    }
    ASSERT_EQ(flooder.Send(floodBytes), floodBytes.size());
    const std::string question = Framed("ping");
    ASSERT_EQ(honest.Send(question), question.size());

    // The owner's loop: the pump, then the honest connection's question answered.
    std::string answer;
    bool answered = false;
    for (int pass = 0; pass < 100000 && answer.size() < question.size(); ++pass) {
        ASSERT_EQ(ApiProcessMessage(), 0);
        if (!answered && GetNetWorkDataLength(echo) >= 4) {
            char text[4];
            ASSERT_EQ(NetWorkRecv(echo, text, 4), 0);
            ASSERT_EQ(std::string(text, 4), "ping");
            ASSERT_EQ(NetWorkSend(echo, "pong", 4), 0);
            answered = true;
        }
        honest.Receive(&answer);
    }
    ASSERT_EQ(answer, Framed("pong"));

    // Each message is one byte, so the bytes the library holds count the messages it took.
    const int taken = GetNetWorkDataLength(flood);
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, kFloodMessages / 4) << "the flood held the echo back";

    // None of the flood is lost for it: all of it arrives, in order.
    for (int pass = 0; pass < 100000 && GetNetWorkDataLength(flood) < kFloodMessages; ++pass) {
        ASSERT_EQ(ApiProcessMessage(), 0);
    }
    ASSERT_EQ(GetNetWorkDataLength(flood), kFloodMessages);
    std::string got(kFloodMessages, '\0');
    for (int i = 0; i < kFloodMessages; ++i) ASSERT_EQ(NetWorkRecv(flood, &got[i], 1), 0);
    for (int i = 0; i < kFloodMessages; ++i) {
        ASSERT_EQ(got[i], static_cast<char>('a' + i % 26)) << "message " << i;
    }
    ASSERT_EQ(ApiTermLibrary(), 0);
}

}  // namespace

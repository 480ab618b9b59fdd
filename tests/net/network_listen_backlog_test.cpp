// A crowd of callers connecting at once while the pump does not run: the listener's queue
// holds every one of them, so each caller's connect completes before the library accepts
// anything, and once the pump runs each caller becomes a live connection of the library.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "tests/net/network_fixture.h"

namespace {

constexpr int kCallers = 100;

class NetworkListenBacklogTest : public NetworkFixture {
protected:
    void TearDown() override {
        for (int caller : callers_) ::close(caller);
        callers_.clear();
        NetworkFixture::TearDown();
    }

    // A non-blocking socket whose connect to the listening port has begun (or ended).
    int StartCall() {
        const int caller = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        EXPECT_GE(caller, 0);
        callers_.push_back(caller);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int result = ::connect(caller, reinterpret_cast<const sockaddr*>(&address),
                                     sizeof(address));
        EXPECT_TRUE(result == 0 || errno == EINPROGRESS) << "connect: errno " << errno;
        return caller;
    }

    // Waits (without pumping) until every caller's connect has ended, or maxMs of real time
    // passed; the number of callers whose connect succeeded.
    int WaitForConnects(uint32_t maxMs) {
        std::vector<pollfd> waiting;
        for (int caller : callers_) waiting.push_back({caller, POLLOUT, 0});
        int connected = 0;
        const uint32_t begin = plat::MillisecondClock();
        while (!waiting.empty() && plat::MillisecondClock() - begin < maxMs) {
            if (::poll(waiting.data(), waiting.size(), 50) < 0 && errno != EINTR) break;
            std::vector<pollfd> still;
            for (const pollfd& p : waiting) {
                if (p.revents == 0) {
                    still.push_back({p.fd, POLLOUT, 0});
                    continue;
                }
                int error = 0;
                socklen_t size = sizeof(error);
                ::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                EXPECT_EQ(error, 0) << "a caller's connect failed";
                if (error == 0) ++connected;
            }
            waiting.swap(still);
        }
        return connected;
    }

    static int LocalPort(int caller) {
        sockaddr_in address{};
        socklen_t size = sizeof(address);
        EXPECT_EQ(::getsockname(caller, reinterpret_cast<sockaddr*>(&address), &size), 0);
        return ntohs(address.sin_port);
    }

    std::vector<int> callers_;
};

TEST_F(NetworkListenBacklogTest, EveryCallerOfACrowdConnectingBeforeThePumpRunsIsAccepted) {
    for (int i = 0; i < kCallers; ++i) StartCall();
    // The pump does not run: only the listener's queue can hold the callers. A caller it had
    // no room for is turned away and tries again only after a second or more, to be turned
    // away again while nothing is accepted; the wait is a guard far beyond what loopback
    // connects take.
    ASSERT_EQ(WaitForConnects(8000), kCallers) << "callers were left outside the queue";

    // The pump runs: a connection for each caller, told apart by the caller's port.
    std::set<int> callerPorts;
    for (int caller : callers_) callerPorts.insert(LocalPort(caller));
    std::vector<HandleValue> handles;
    std::set<int> acceptedPorts;
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (HandleValue h; (h = GetNewAcceptNetWork()) != kNoHandle;) {
                NetIpv4 ip{};
                int port = 0;
                EXPECT_EQ(GetNetWorkIP(h, &ip, &port), 0);
                handles.push_back(h);
                acceptedPorts.insert(port);
            }
            return handles.size() >= static_cast<size_t>(kCallers);
        },
        20000));
    EXPECT_EQ(handles.size(), static_cast<size_t>(kCallers));
    EXPECT_EQ(acceptedPorts, callerPorts);

    // None was reset: every caller's message reaches its connection.
    const std::string message = LengthWord(2) + "hi";
    for (int caller : callers_) {
        EXPECT_EQ(::send(caller, message.data(), message.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(message.size()));
    }
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (HandleValue h : handles) {
                if (GetNetWorkDataLength(h) != 2) return false;
            }
            return true;
        },
        20000));
    for (HandleValue h : handles) {
        EXPECT_EQ(GetNetWorkAcceptState(h), 1);
        EXPECT_EQ(GetNetWorkDataLength(h), 2);
    }
}

}  // namespace

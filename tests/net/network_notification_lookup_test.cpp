// A socket notification finds its connection without searching the table: with hundreds of
// connections open, the one made last receives a message and its notifications look at no
// more of the table than a slot each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "net/network_counters.h"
#include "tests/net/network_fixture.h"

namespace {

constexpr size_t kConnections = 300;

class NetworkNotificationLookupTest : public NetworkFixture {
protected:
    void TearDown() override {
        for (plat::Socket peer : peers_) plat::closesocket(peer);
        NetworkFixture::TearDown();
    }

    std::vector<plat::Socket> peers_;
};

TEST_F(NetworkNotificationLookupTest, ANotificationDoesNotSearchTheTable) {
    std::vector<HandleValue> handles;
    while (handles.size() < kConnections) {
        // A few callers at a time, within the listener's backlog.
        const size_t batch = std::min<size_t>(8, kConnections - handles.size());
        for (size_t i = 0; i < batch; ++i) {
            peers_.push_back(plat::socket(plat::AF_INET_WS, plat::SOCK_STREAM_WS, 0));
            const plat::SockAddrIn address = Loopback(port_);
            ASSERT_EQ(plat::connect(peers_.back(), &address), 0);
        }
        const size_t wanted = handles.size() + batch;
        ASSERT_TRUE(PumpUntil([&] {
            for (HandleValue h; (h = GetNewAcceptNetWork()) != kNoHandle;) handles.push_back(h);
            return handles.size() >= wanted;
        })) << "after " << handles.size() << " connections";
    }
    // Every connection's first FD_WRITE is handled.
    for (int pass = 0; pass < 10; ++pass) ProcessSocketMessages(1);

    ResetNetWorkCounters();
    SendAll(peers_.back(), LengthWord(5) + "hello");
    ASSERT_TRUE(PumpUntil([&] { return GetNetWorkDataLength(handles.back()) == 5; }));
    char text[5];
    ASSERT_EQ(NetWorkRecv(handles.back(), text, 5), 0);
    EXPECT_EQ(std::string(text, 5), "hello");

    const NetWorkCounters counters = GetNetWorkCounters();
    EXPECT_GT(counters.slotsSearched, 0u);
    // One search through the table would look at every connection before the last.
    EXPECT_LT(counters.slotsSearched, kConnections);
}

}  // namespace

// The cost of one connection's operations beside idle connections: a framed echo round trip
// on one connection (the owner sends, the peer answers, the owner asks for the data length
// until the answer is there and reads it) and a single operation (GetNetWorkDataLength, which
// pumps the network window first as every connection operation does), with the connection
// alone in the table and with the table's 4,096 connections open, the others idle. The goal
// is the same cost in both: a pump looks only at the sockets with something to say.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/backend_entries.h"
#include "net/network.h"

namespace {

// The library's network with `open` connections, each with a peer socket of the system on
// loopback; kept from one run of a benchmark to the next while the count stays the same.
class Connections {
public:
    // False when the network or the connections could not be made.
    bool Open(int open) {
        if (open == open_) return true;
        Close();
        SetNetWorkFraming(1, 1);
        SetNetWorkBufferLimit(0);
        if (InitNetWork() != 0) return false;
        port_ = StartListenNetWork(0);
        if (port_ <= 0) return false;
        while (static_cast<int>(handles_.size()) < open) {
            const int peer = Call();
            if (peer < 0) return false;
            HandleValue handle = kNoHandle;
            for (int pass = 0; pass < 100000 && handle == kNoHandle; ++pass) {
                ProcessSocketMessages(1);
                handle = GetNewAcceptNetWork();
            }
            if (handle == kNoHandle) return false;
            peers_.push_back(peer);
            handles_.push_back(handle);
        }
        // The first FD_WRITE of each is taken.
        for (int pass = 0; pass < 10; ++pass) ProcessSocketMessages(1);
        open_ = open;
        return true;
    }
    void Close() {
        if (open_ == 0 && handles_.empty()) return;
        TermNetWork();
        for (int peer : peers_) ::close(peer);
        peers_.clear();
        handles_.clear();
        open_ = 0;
    }
    // The connection measured (the last one made) and its peer.
    HandleValue handle() const { return handles_.back(); }
    int peer() const { return peers_.back(); }

private:
    int Call() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    int port_ = 0;
    int open_ = 0;
    std::vector<int> peers_;
    std::vector<HandleValue> handles_;
};

Connections& Shared() {
    static Connections connections;
    return connections;
}

// Starts the platform for the network and opens the connections; false after telling the
// benchmark why not.
bool Prepare(benchmark::State& state, int open) {
    setenv("ZN_VIDEO", "headless", 1);
    // The network runs here without the library, whose start-up would hand the platform its
    // backends (the network's window needs one).
    plat::UseBackends(plat::PlatformBackends());
    // Two descriptors a connection (the library's end and the peer's).
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t needed = static_cast<rlim_t>(2 * open + 256);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed ? needed : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (!Shared().Open(open)) {
        state.SkipWithError("the connections could not be opened (the descriptor limit?)");
        return false;
    }
    return true;
}

void BM_EchoRoundTrip(benchmark::State& state) {
    if (!Prepare(state, static_cast<int>(state.range(0)))) return;
    const HandleValue handle = Shared().handle();
    const int peer = Shared().peer();
    char framed[8];
    char text[4];
    int64_t operations = 0;
    for (auto _ : state) {
        if (NetWorkSend(handle, "ping", 4) != 0) {
            state.SkipWithError("the send failed");
            return;
        }
        ++operations;
        // The peer takes the framed message and answers it (blocking: loopback is quick).
        size_t got = 0;
        while (got < sizeof(framed)) {
            const ssize_t n = ::recv(peer, framed + got, sizeof(framed) - got, 0);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        ::send(peer, framed, sizeof(framed), MSG_NOSIGNAL);
        while (GetNetWorkDataLength(handle) < 4) ++operations;
        ++operations;
        if (NetWorkRecv(handle, text, 4) != 0 || std::memcmp(text, "ping", 4) != 0) {
            state.SkipWithError("the answer did not come back whole");
            return;
        }
        ++operations;
    }
    state.counters["connections"] = static_cast<double>(state.range(0));
    state.counters["operations_per_round_trip"] =
        static_cast<double>(operations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EchoRoundTrip)->Arg(1)->Arg(kMaxNetConnectionHandles)->Unit(benchmark::kMicrosecond);

void BM_DataLengthQuery(benchmark::State& state) {
    if (!Prepare(state, static_cast<int>(state.range(0)))) return;
    const HandleValue handle = Shared().handle();
    for (auto _ : state) benchmark::DoNotOptimize(GetNetWorkDataLength(handle));
    state.counters["connections"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DataLengthQuery)->Arg(1)->Arg(kMaxNetConnectionHandles)->Unit(benchmark::kMicrosecond);

}  // namespace

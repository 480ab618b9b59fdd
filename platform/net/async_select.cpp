// WSAAsyncSelect and the poll step that turns socket readiness into window messages.
//
// The registered sockets sit in a readiness set (epoll) asking only for what could bring a
// notification now: readable data while FD_READ is armed, room to send while FD_WRITE is,
// a waiting caller while FD_ACCEPT is, the peer's close until FD_CLOSE went out. A poll then
// costs what the sockets with something to say cost, however many sit idle beside them.
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/net/socket_internal.h"

namespace plat {

namespace net {

namespace {

// The events the socket must be watched for now, and whether it stays in the set even when
// there are none (a failure or a hang-up, always reported, would still bring FD_CLOSE).
uint32_t WantedEvents(const SocketEntry& entry, bool* keep) {
    *keep = false;
    if (entry.events == 0 || entry.window == 0) return 0;
    if (entry.listening) {
        return (entry.events & FD_ACCEPT) != 0 && entry.acceptArmed ? EPOLLIN : 0u;
    }
    // The end of a connect is looked for whether or not FD_CONNECT was chosen: the socket's
    // other notifications begin there.
    if (entry.connecting) {
        *keep = true;
        return EPOLLOUT;
    }
    if (!entry.connected) return 0;
    uint32_t wanted = 0;
    if ((entry.events & FD_READ) != 0 && entry.readArmed && !entry.readEnded) {
        wanted |= EPOLLIN | EPOLLRDHUP;  // the peer's close ends reading: seen with it
    }
    if ((entry.events & FD_WRITE) != 0 && entry.writeArmed && !entry.hungUp) wanted |= EPOLLOUT;
    if ((entry.events & FD_CLOSE) != 0 && !entry.closePosted) {
        *keep = true;
        if (!entry.closeAwaitsRecv) wanted |= EPOLLRDHUP;
    }
    return wanted;
}

}  // namespace

int WatchLocked(SocketLayer& layer, Socket s, SocketEntry& entry) {
    bool keep = false;
    const uint32_t wanted = WantedEvents(entry, &keep);
    if (wanted == 0 && !keep) {
        UnwatchLocked(layer, entry);
        return 0;
    }
    if (entry.watched && entry.watchedEvents == wanted) return 0;
    if (layer.readinessFd < 0) {
        layer.readinessFd = ::epoll_create1(EPOLL_CLOEXEC);
        if (layer.readinessFd < 0) return -1;
    }
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = s;
    const int operation = entry.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    if (::epoll_ctl(layer.readinessFd, operation, entry.fd, &event) != 0) return -1;
    if (!entry.watched) ++layer.watchedCount;
    entry.watched = true;
    entry.watchedEvents = wanted;
    return 0;
}

void UnwatchLocked(SocketLayer& layer, SocketEntry& entry) {
    if (!entry.watched) return;
    ::epoll_ctl(layer.readinessFd, EPOLL_CTL_DEL, entry.fd, nullptr);
    entry.watched = false;
    entry.watchedEvents = 0;
    --layer.watchedCount;
}

void CloseReadinessSetLocked(SocketLayer& layer) {
    if (layer.readinessFd >= 0) ::close(layer.readinessFd);
    layer.readinessFd = -1;
    layer.watchedCount = 0;
}

}  // namespace net

int WSAAsyncSelect(Socket s, WindowHandle window, uint32_t message, uint32_t events) {
    net::SocketLayer& layer = net::GetSocketLayer();
    std::lock_guard<std::mutex> hold(layer.lock);
    net::SocketEntry* entry = net::FindEntryLocked(layer, s);
    if (entry == nullptr) return -1;
    if ((events & ~(FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE)) != 0) {
        return net::Fail(WSAEINVAL);
    }
    if (events != 0 && window == 0) return net::Fail(WSAEINVAL);
    const int flags = ::fcntl(entry->fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(entry->fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return net::FailFromErrno();
    }
    entry->window = window;
    entry->message = message;
    entry->events = events;
    // A new registration reports what is already true of the socket.
    entry->readArmed = true;
    entry->writeArmed = true;
    entry->acceptArmed = true;
    if (net::WatchLocked(layer, s, *entry) != 0) {
        const int error = net::FailFromErrno();
        entry->events = 0;
        net::UnwatchLocked(layer, *entry);
        return error;
    }
    return 0;
}

namespace {

struct Notice {
    WindowHandle window;
    uint32_t message;
    Socket socket;
    uint32_t event;
    int error;
};

int PendingError(int fd) {
    int error = 0;
    socklen_t size = sizeof(error);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return WSAENOTSOCK;
    return error == 0 ? 0 : net::ErrnoToWsaError(error);
}

// The events due on one socket, given what the readiness set saw; updates its arming.
void CollectDue(Socket s, net::SocketEntry& entry, uint32_t seen, std::vector<Notice>& out) {
    auto post = [&](uint32_t event, int error) {
        if ((entry.events & event) != 0) out.push_back({entry.window, entry.message, s, event, error});
    };
    if (entry.listening) {
        if ((seen & EPOLLIN) != 0 && entry.acceptArmed) {
            entry.acceptArmed = false;
            post(FD_ACCEPT, 0);
        }
        return;
    }
    if (entry.connecting) {
        if ((seen & (EPOLLOUT | EPOLLERR | EPOLLHUP)) == 0) return;
        entry.connecting = false;
        const int error = PendingError(entry.fd);
        post(FD_CONNECT, error);
        if (error != 0) {
            entry.closePosted = true;  // a connection that never was does not close
            return;
        }
        entry.connected = true;
    }
    if (!entry.connected) return;

    const bool ended = (seen & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0;
    int waiting = 0;
    if (((seen & EPOLLIN) != 0 || ended) && ::ioctl(entry.fd, FIONREAD, &waiting) != 0) waiting = 0;
    if (waiting > 0 && entry.readArmed) {
        entry.readArmed = false;
        post(FD_READ, 0);
    }
    if ((seen & (EPOLLHUP | EPOLLERR)) != 0) {
        entry.hungUp = true;
    } else if ((seen & EPOLLOUT) != 0 && entry.writeArmed) {
        entry.writeArmed = false;
        post(FD_WRITE, 0);
    }
    // Nothing comes after the peer's close or a failure: once the bytes before it are read,
    // reading has ended.
    if (ended && waiting == 0) entry.readEnded = true;
    const bool peerGone = ended || ((seen & EPOLLIN) != 0 && waiting == 0);
    if (peerGone && !entry.closePosted) {
        const int error = (seen & EPOLLERR) != 0 ? PendingError(entry.fd) : 0;
        // A peer that closed in order is reported once every byte it sent has been read
        // (the FD_READs before the close bring them), so that no byte is left behind the
        // close; or once the reader only looked at the bytes left and took none (a peek):
        // it waits for more, which will not come. A reset is reported at once (what it left
        // cannot be read).
        if (error != 0 || waiting == 0 || entry.peekedLast) {
            entry.closePosted = true;
            entry.closeAwaitsRecv = false;
            post(FD_CLOSE, error);
        } else {
            entry.closeAwaitsRecv = true;
        }
    }
}

}  // namespace

int PollSocketEvents() {
    std::vector<Notice> notices;
    {
        net::SocketLayer& layer = net::GetSocketLayer();
        std::lock_guard<std::mutex> hold(layer.lock);
        if (layer.startCount == 0) return 0;
        layer.lastPollLookedAt = 0;
        if (layer.readinessFd < 0 || layer.watchedCount == 0) return 0;
        // Room for every watched socket, so that one poll posts everything due.
        thread_local std::vector<epoll_event> ready;
        if (ready.size() < layer.watchedCount) ready.resize(layer.watchedCount);
        const int count = ::epoll_wait(layer.readinessFd, ready.data(),
                                       static_cast<int>(layer.watchedCount), 0);
        for (int i = 0; i < count; ++i) {
            const Socket s = static_cast<Socket>(ready[static_cast<size_t>(i)].data.u64);
            auto found = layer.sockets.find(s);
            if (found == layer.sockets.end()) continue;
            ++layer.lastPollLookedAt;
            CollectDue(s, found->second, ready[static_cast<size_t>(i)].events, notices);
            net::WatchLocked(layer, s, found->second);
        }
    }
    int posted = 0;
    for (const Notice& notice : notices) {
        if (PostMessage(notice.window, notice.message, notice.socket,
                        static_cast<LParam>(MakeSelectLParam(notice.event, notice.error)))) {
            ++posted;
        }
    }
    return posted;
}

}  // namespace plat

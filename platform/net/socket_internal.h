// What the socket calls keep about each socket: its descriptor, the WSAAsyncSelect
// registration and the re-enabling state of each notification, and the readiness set
// (epoll) that holds each registered socket with interest in the notifications it can be
// sent now. One record per open socket, under one lock (the pump thread and the main thread
// both poll).
#pragma once
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/net/winsock.h"

namespace plat::net {

struct SocketEntry {
    int fd = -1;
    bool listening = false;
    bool connecting = false;  // a non-blocking connect has not ended yet
    bool connected = false;   // connected or accepted
    // WSAAsyncSelect registration.
    WindowHandle window = 0;
    uint32_t message = 0;
    uint32_t events = 0;
    // Re-enabling: an event is posted only while it is armed.
    bool readArmed = true;
    bool writeArmed = true;
    bool acceptArmed = true;
    bool closePosted = false;
    // The last recv only looked at the bytes (MSG_PEEK) and left them.
    bool peekedLast = false;
    // The peer closed (or the connection failed) and no byte was left to read: no FD_READ
    // can come any more.
    bool readEnded = false;
    // The connection hung up or failed: no FD_WRITE can come any more.
    bool hungUp = false;
    // The peer closed in order while bytes wait unread: FD_CLOSE can come only after the
    // next recv.
    bool closeAwaitsRecv = false;
    // The socket's place in the readiness set: whether it is there, and the events asked for.
    bool watched = false;
    uint32_t watchedEvents = 0;
};

struct SocketLayer {
    std::mutex lock;
    int startCount = 0;
    std::map<Socket, SocketEntry> sockets;
    Socket nextValue = 0x100;  // the value of the next socket made
    // SO_SNDBUF and SO_RCVBUF given to each socket made; 0: the system's (only tests set
    // them, through the test controls).
    int sendBufferBytes = 0;
    int receiveBufferBytes = 0;
    // The readiness set (-1 until a socket is first registered) and how many sockets it holds.
    int readinessFd = -1;
    size_t watchedCount = 0;
    // Sockets the last PollSocketEvents looked at (for tests).
    int lastPollLookedAt = 0;
};

SocketLayer& GetSocketLayer();

// The error code for an errno value.
int ErrnoToWsaError(int error);
// Sets the calling thread's error from errno and returns -1.
int FailFromErrno();
// Sets the calling thread's error and returns -1.
int Fail(int error);

// The entry of an open socket, with the layer locked by the caller; null (and WSAENOTSOCK or
// WSANOTINITIALISED set) when there is none.
SocketEntry* FindEntryLocked(SocketLayer& layer, Socket s);

// Puts the socket into the readiness set, or takes it out, or changes what is asked of it,
// after its registration or re-enabling state changed; with the layer locked. 0, or -1 with
// errno set when the set cannot take it.
int WatchLocked(SocketLayer& layer, Socket s, SocketEntry& entry);
// Takes the socket out of the readiness set (before its descriptor closes); layer locked.
void UnwatchLocked(SocketLayer& layer, SocketEntry& entry);
// Closes the readiness set (when the last socket went with the layer's end); layer locked.
void CloseReadinessSetLocked(SocketLayer& layer);

}  // namespace plat::net

// The network state and the connection table: handles, lookups, new and freed records.
#include <cstring>

#include "base/log.h"
#include "base/handle_area_end.h"
#include "base/tracked_memory.h"
#include "net/network_counters.h"
#include "net/network_internal.h"

// Keeps the table of connection records: a single state whose slots hold records, with areaEnd one
// past the highest slot used and count the live records. NewSocketRecord fills a slot and stamps a
// fresh serial, which SocketRecordHandle packs with the slot into a handle that CheckSocketHandle
// later verifies. FindSocketRecord maps a socket back to its record through a small cache before
// scanning the slots. DropSocketRecord stops and closes the socket, then FreeSocketRecord empties
// the slot.
NetWorkState& GetNetWorkState() {
    // Built once on first call; every other field starts zeroed.
    static NetWorkState state = [] {
        NetWorkState initial{};
        initial.listenSocket = plat::INVALID_SOCKET;
        return initial;
    }();
    return state;
}

HandleValue SocketRecordHandle(const SocketRecord* record) {
    return MakeHandleValue(kHandleKindNetConnection, record->checkNumber, record->slot);
}

SocketRecord* CheckSocketHandle(HandleValue handle, const char* operation, const char* errorName) {
    NetWorkState& state = GetNetWorkState();
    const int32_t slot = CheckHandleSlot(handle, kHandleKindNetConnection, kMaxNetConnectionHandles);
    if (slot < 0) return nullptr;
    SocketRecord* record = state.slots[slot];
    // A reused slot gets a new serial, so a handle kept from the slot's earlier record fails here.
    if (record == nullptr || !record->inUse || !HandleSerialMatches(handle, record->checkNumber)) {
        LogFormat("有効なネットワークハンドルではありません in %s", operation);
        return nullptr;
    }
    // A null errorName lets the caller accept a record that is marked with an error.
    if (record->error && errorName != nullptr) {
        LogFormat("このネットワークハンドルにはエラーが発生しています in %s", errorName);
        return nullptr;
    }
    return record;
}

namespace {

// The slot (plus one; 0: none) where each socket's connection was last found, by the
// socket's low bits, so that a notification does not search the whole table for its
// connection. Sockets are numbered in the order they are made, so the live ones rarely
// share an entry; an entry is checked against the slot's record on every use.
constexpr size_t kSocketSlotIndexSize = 2 * kMaxNetConnectionHandles;
int16_t socketSlotIndex[kSocketSlotIndexSize];

}  // namespace

SocketRecord* FindSocketRecord(plat::Socket socket) {
    NetWorkState& state = GetNetWorkState();
    // Entries hold slot plus one, so a zeroed entry means nothing is known; a record found at slot
    // 3 is stored as 4.
    int16_t& known = socketSlotIndex[socket % kSocketSlotIndexSize];
    // An entry above areaEnd points past the slots now in use.
    if (known > 0 && known <= state.areaEnd) {
        SocketRecord* record = state.slots[known - 1];
        if (record != nullptr && record->inUse && record->socket == socket) {
            NoteNetWorkSlotsSearched(1);
            return record;
        }
    }
    // A miss or a stale entry falls back to a scan, which then refreshes the entry.
    for (int32_t i = 0; i < state.areaEnd; ++i) {
        SocketRecord* record = state.slots[i];
        if (record != nullptr && record->inUse && record->socket == socket) {
            known = static_cast<int16_t>(i + 1);
            NoteNetWorkSlotsSearched(static_cast<uint32_t>(i + 1));
            return record;
        }
    }
    NoteNetWorkSlotsSearched(static_cast<uint32_t>(state.areaEnd));
    return nullptr;
}

SocketRecord* NewSocketRecord() {
    NetWorkState& state = GetNetWorkState();
    int32_t slot = -1;
    // New slots are taken at the end while there is room; freed slots are only reused once the end
    // reaches the maximum.
    if (state.areaEnd < kMaxNetConnectionHandles) {
        slot = state.areaEnd;
    } else {
        for (int32_t i = 0; i < kMaxNetConnectionHandles; ++i) {
            if (state.slots[i] == nullptr) {
                slot = i;
                break;
            }
        }
    }
    if (slot < 0) {
        LogWrite("空きソケットデータがなかったので accept を拒否しました \n");
        return nullptr;
    }
    auto* record = static_cast<SocketRecord*>(ZN_ALLOC_ZERO(sizeof(SocketRecord)));
    if (record == nullptr) {
        LogWrite("ソケット用のメモリの確保に失敗しました\n");
        return nullptr;
    }
    record->inUse = 1;
    // Framing is on unless the raw setting is set.
    record->framedRecv = state.rawRecvSetting ? 0 : 1;
    record->framedSend = state.rawSendSetting ? 0 : 1;
    record->bufferLimit =
        state.bufferLimitSetting > 0 ? state.bufferLimitSetting : kMaxNetWorkMessage;
    record->socket = plat::INVALID_SOCKET;
    record->slot = slot;
    record->checkNumber = TakeHandleSerial(&state.checkCounter);
    state.slots[slot] = record;
    // A reused slot lies below areaEnd, which then stays unchanged.
    if (slot >= state.areaEnd) state.areaEnd = slot + 1;
    ++state.count;
    return record;
}

void FreeSocketRecord(SocketRecord* record) {
    NetWorkState& state = GetNetWorkState();
    FreeNetWorkRing(&record->recvRing);
    FreeNetWorkRing(&record->sendRing);
    state.slots[record->slot] = nullptr;
    --state.count;
    LowerHandleAreaEnd(state, record->slot);
    TrackedFree(record);
}

void DropSocketRecord(SocketRecord* record) {
    if (record->socket != plat::INVALID_SOCKET) {
        // Stops the socket's window notifications before closing it, so none arrive for the freed
        // record.
        plat::WSAAsyncSelect(record->socket, 0, 0, 0);
        plat::closesocket(record->socket);
    }
    FreeSocketRecord(record);
}

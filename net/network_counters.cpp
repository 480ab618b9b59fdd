/*
 * Keeps one process-wide set of receive counters in a function-local static: the network's Note
 * functions add to it, and tests read a copy or reset it to zero.
 */
#include "net/network_counters.h"

#include <algorithm>

namespace {

NetWorkCounters& Counters() {
    static NetWorkCounters counters;
    return counters;
}

}  // namespace

NetWorkCounters GetNetWorkCounters() { return Counters(); }

void ResetNetWorkCounters() { Counters() = NetWorkCounters{}; }

void NoteNetWorkRingGrowth(uint32_t bytesCopied) {
    NetWorkCounters& counters = Counters();
    ++counters.ringGrowths;
    counters.ringBytesCopied += bytesCopied;
}

void NoteNetWorkRecvStep(uint32_t bytesRead) {
    NetWorkCounters& counters = Counters();
    ++counters.recvSteps;
    // Only ever rises until a reset: steps of 4096 then 100 bytes leave 4096.
    counters.largestRecvStep = std::max(counters.largestRecvStep, bytesRead);
}

void NoteNetWorkSlotsSearched(uint32_t slots) { Counters().slotsSearched += slots; }

// The reload of graphs whose surfaces were lost: each one's file is decoded again in the
// directory it was loaded from and its part of the image put back.
#include <cstring>

#include "graphics/image_transfer/image_transfer.h"
#include "graphics/graph_load/graph_load.h"
#include "graphics/graphs/graphics_state.h"
#include "base/file_access_table.h"
#include "base/log.h"
#include "platform/core/held_folder.h"

namespace {

constexpr size_t kMaxReloadDirectory = 128;
constexpr size_t kMaxReloadFileName = 64;

// The images of the file reloaded last, kept for the next graphs of the same file.
struct HeldFile {
    bool valid;
    char fileName[kGraphFileNameSize];
    char directory[kGraphDirectorySize];
    GraphImage image;
    GraphImage alpha;
    int hasAlpha;
};

void ReleaseHeld(HeldFile* held) {
    FreeGraphImage(&held->image);
    FreeGraphImage(&held->alpha);
    held->valid = false;
}

bool HoldsFileOf(const HeldFile& held, const GraphRecord& graph) {
    return held.valid && std::strcmp(held.fileName, graph.fileName) == 0 &&
           std::strcmp(held.directory, graph.directory) == 0;
}

// Decodes the graph's file in its directory into held; false when it cannot be decoded. A
// graph whose directory has no name the library can spell (an empty one) is read in the
// folder that was current when the reload began.
bool DecodeFileOf(const GraphRecord& graph, const plat::HeldFolder& current, HeldFile* held) {
    ReleaseHeld(held);
    if (graph.directory[0] != '\0') {
        FileAccessSetDir(graph.directory);
    } else {
        plat::EnterFolder(current);
    }
    const int result = LoadGraphImageWithAlpha(graph.fileName, nullptr, 0, 0, nullptr, 0, 0,
                                               &held->image, &held->alpha);
    if (result < 0) return false;
    held->hasAlpha = result == 0 ? 1 : 0;
    std::memcpy(held->fileName, graph.fileName, sizeof held->fileName);
    std::memcpy(held->directory, graph.directory, sizeof held->directory);
    held->valid = true;
    return true;
}

}  // namespace

int RestoreAllGraphs() {
    LogWrite("グラフィックを復帰します\n");
    // The current folder is held, not named: it is returned to whatever its name or length.
    plat::HeldFolder current = plat::HoldCurrentFolder();

    HeldFile held{};
    GraphHandleTable& table = GetGraphicsState().graphs;
    for (int32_t slot = 0; slot < table.areaEnd; ++slot) {
        GraphRecord* graph = table.slots[slot];
        if (graph == nullptr || graph->lost != 1 || graph->fileName[0] == '\0') continue;
        const bool reloadable =
            IsGraphReloadable(graph) &&
            strnlen(graph->directory, sizeof graph->directory) <= kMaxReloadDirectory &&
            strnlen(graph->fileName, sizeof graph->fileName) <= kMaxReloadFileName;
        if (reloadable && (HoldsFileOf(held, *graph) || DecodeFileOf(*graph, current, &held))) {
            // The name is copied first: the transfer stores it into the record again.
            char fileName[kGraphFileNameSize];
            std::memcpy(fileName, graph->fileName, sizeof fileName);
            TransferImageToGraph(fileName, &held.image, held.hasAlpha ? &held.alpha : nullptr,
                                 graph->sourceX, graph->sourceY, graph->handle);
        }
        graph->lost = 0;
    }
    ReleaseHeld(&held);
    plat::EnterFolder(current);
    plat::ReleaseFolder(&current);
    return 0;
}

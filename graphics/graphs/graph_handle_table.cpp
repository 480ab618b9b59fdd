/*
 * Keeps the table of graph records: each record sits in a slot of the graphics state's table and
 * is reached through a handle built from its kind, a fresh serial and the slot. A graph is made in
 * two stages, its record first and then its pixels, which the texture module holds when the
 * record's 3D flag is set and the 2D surface module holds otherwise. SetGraphSourceName stores the
 * file and directory a graph came from so that it can be read again. FlagGraphsLostAndRestore
 * marks every graph lost and then runs the installed restore callback (by default the plugged-in
 * loader's reload), which reads the graphs back from those names.
 */
#include "graphics/graphs/graph_handle_table.h"

#include <cstring>

#include "graphics/codecs/graph_image.h"
#include "graphics/drivers/screen_driver.h"
#include "graphics/drivers/window_facts_driver.h"
#include "graphics/drivers/device_3d_driver.h"
#include "graphics/drivers/graph_companion_drivers.h"
#include "graphics/drivers/graph_surface_driver.h"
#include "graphics/graphs/graphics_state.h"
#include "platform/core/text_encoding.h"
#include "base/fatal_exit.h"
#include "base/handle_area_end.h"
#include "base/file_access_table.h"
#include "base/log.h"
#include "base/tracked_memory.h"

namespace {

GraphHandleTable& Table() { return GetGraphicsState().graphs; }

// Copies text into a buffer of size bytes, cutting it at the last whole character that fits
// (a double-byte character is never split). Returns 1 when the text was cut.
int CopyNameTruncating(char* buffer, size_t size, const char* text) {
    // Example with size 8 and the 9-byte text "abcdefgXY": if the byte at index 6 is a lead byte,
    // keep reaches 6, the two-byte step would end at 8, past the 7 usable bytes, so "abcdef" is
    // kept and 1 is returned.
    const size_t length = std::strlen(text);
    if (length < size) {
        std::memcpy(buffer, text, length + 1);
        return 0;
    }
    size_t keep = 0;
    // One byte is always left for the terminator, so size must be at least 1.
    while (keep < size - 1) {
        const size_t step = plat::IsSjisLeadByte(static_cast<unsigned char>(text[keep])) ? 2 : 1;
        if (keep + step > size - 1) break;
        keep += step;
    }
    std::memcpy(buffer, text, keep);
    buffer[keep] = '\0';
    return 1;
}

// The module that holds the graph's pixels: the texture pieces for a 3D graph, else the 2D
// surface records.
const DriverSlot<GraphSurfaceDriver>& SurfacesOf(const GraphRecord* graph) {
    return graph->flags.is3D ? TextureSlot() : Surface2DSlot();
}

int ReleaseGraphSurfaces(GraphRecord* graph) {
    return SurfacesOf(graph)->release(graph);
}

// The default restore callback: the graph loader plugged in at the time of the restore reloads
// the lost graphs from their files.
int ReloadThroughLoader() { return GraphLoaderSlot()->reloadAllGraphs(); }

}  // namespace

// Null for a handle of another kind or out of range, for an empty slot, and for a handle whose
// serial is not the one of the record now in its slot.
GraphRecord* GetGraphRecord(HandleValue handle) {
    const int32_t slot = CheckHandleSlot(handle, kHandleKindGraph, kMaxGraphHandles);
    if (slot < 0) return nullptr;
    GraphRecord* graph = Table().slots[slot];
    if (graph == nullptr || !HandleSerialMatches(handle, graph->serial)) return nullptr;
    return graph;
}

// A graph whose name was cut when stored is not reloadable, since a cut name would open another
// file or none.
int IsGraphReloadable(const GraphRecord* graph) {
    return graph->fileName[0] != '\0' && graph->sourceNameTruncated == 0 ? 1 : 0;
}

HandleValue AllocGraphRecord(int32_t width, int32_t height, int want3D, GraphRecord** out,
                             int alpha, uint8_t paletted) {
    GraphicsState& state = GetGraphicsState();
    GraphHandleTable& table = state.graphs;
    const DrawState& draw = state.draw;

    // Because count stays below the maximum here, the search from slot 0 below always meets an
    // empty slot.
    if (table.count >= kMaxGraphHandles) {
        return FatalExit("グラフィックの数が許容量を越えました終了します");
    }

    // New graphs are appended at the area end until it reaches the maximum, and after that they
    // take the first empty slot. For example, with areaEnd at 5 the graph takes slot 5 and areaEnd
    // becomes 6.
    int32_t slot = table.areaEnd;
    if (slot == kMaxGraphHandles) {
        slot = 0;
        while (table.slots[slot] != nullptr) ++slot;
    }

    auto* graph = static_cast<GraphRecord*>(ZN_ALLOC_ZERO(sizeof(GraphRecord)));
    if (graph == nullptr) return FatalExit("メモリの確保に失敗しました");
    table.slots[slot] = graph;

    graph->serial = TakeHandleSerial(&table.serialCounter);
    graph->handle = MakeHandleValue(kHandleKindGraph, graph->serial, slot);
    graph->width = width;
    graph->height = height;
    graph->movie = kNoHandle;
    graph->deleteFlag = nullptr;
    graph->extraBuffer = nullptr;
    for (HandleValue& surface : graph->surfaces) surface = kNoHandle;

    ++table.count;
    if (slot == table.areaEnd) ++table.areaEnd;

    GraphFlagBytes& flags = graph->flags;
    // A 3D graph needs all four: the caller asking, 3D drawing on, Direct3D in use and the screen
    // not drawn in software.
    flags.is3D = (want3D && draw.use3D && state.direct3DInUse && !ScreenSlot()->isScreenSoftwareDrawn())
                     ? 1
                     : 0;
    flags.paletted = 0;

    // While newGraphsDrawValid is 1, new graphs are valid for drawing at once, with the alpha and
    // alpha-test settings forced off.
    if (draw.newGraphsDrawValid != 1) {
        flags.alpha = static_cast<uint8_t>(alpha);
        flags.drawValid = 0;
        flags.alphaTest = static_cast<uint8_t>(draw.alphaTest);
    } else {
        flags.drawValid = 1;
        flags.alphaTest = 0;
        flags.alpha = 0;
    }

    // When the depth setting is 0, a 3D graph takes 32 bits if it has alpha and the display depth
    // otherwise. A 2D graph takes the display depth when the setting is 0 or when there is no
    // DirectDraw; only a 2D graph keeps the paletted flag.
    flags.colorDepth = static_cast<uint8_t>(draw.colorDepthSetting);
    if (flags.is3D) {
        if (draw.colorDepthSetting == 0) {
            flags.colorDepth = static_cast<uint8_t>(alpha == 1 ? 32 : GetDisplayDepth());
        }
        flags.softImage = 0;
    } else {
        if (draw.colorDepthSetting == 0 || ScreenSlot()->isNoDirectDraw()) {
            flags.colorDepth = static_cast<uint8_t>(GetDisplayDepth());
        }
        flags.softImage = static_cast<uint8_t>(draw.softImageSetting);
        flags.paletted = paletted;
    }

    if (out != nullptr) *out = graph;
    return graph->handle;
}

HandleValue AllocGraphWithSurface(int32_t width, int32_t height, int want3D, int alpha,
                                  uint8_t paletted) {
    GraphRecord* graph = nullptr;
    const HandleValue handle = AllocGraphRecord(width, height, want3D, &graph, alpha, paletted);
    if (handle < 0) return -1;

    // The flags set by AllocGraphRecord choose which module makes the pixels.
    if (SurfacesOf(graph)->create(graph) != 0) {
        LogWrite("グラフィックの作成に失敗しました\n");
        // A graph without pixels is of no use to anybody: it leaves its slot at once.
        DeleteGraphHandle(handle, 0);
        return -1;
    }
    return handle;
}

HandleValue CreateBlankGraph(int32_t width, int32_t height, int no3D) {
    return AllocGraphWithSurface(width, height, no3D ? 0 : 1, GetDrawState().blankGraphAlpha, 0);
}

HandleValue CreateGraphForImage(const GraphImage* image, const GraphImage* alphaImage,
                                int want3D) {
    Device3DSlot()->endCurrentDeviceScene();
    WindowFactsSlot()->waitWhileInactive();

    // A separate alpha image has to match the colour image pixel for pixel.
    if (alphaImage != nullptr &&
        (alphaImage->width != image->width || alphaImage->height != image->height)) {
        LogWrite("アルファチャンネル用画像のサイズが元画像と異なります\n");
        return -1;
    }
    const int hasAlphaChannel = image->colorFormat.format.widthA != 0;
    // Example: an 8-bit image with no alpha width and no alpha image gives paletted 1 and alpha 0,
    // while a 32-bit image with an alpha width of 8 gives paletted 0 and alpha 1.
    const uint8_t paletted =
        (image->colorFormat.format.bytes == 1 && !hasAlphaChannel && alphaImage == nullptr) ? 1
                                                                                           : 0;
    const int alpha = (hasAlphaChannel || alphaImage != nullptr) ? 1 : 0;
    return AllocGraphWithSurface(image->width, image->height, want3D, alpha, paletted);
}

HandleValue DeriveGraph(int32_t x, int32_t y, int32_t width, int32_t height, HandleValue parent) {
    GraphRecord* source = GetGraphRecord(parent);
    if (source == nullptr) return -1;

    // The rectangle must start inside the parent and have a size: anything else would give a
    // graph of negative or zero size.
    if (x < 0 || y < 0 || x >= source->width || y >= source->height || width <= 0 ||
        height <= 0) {
        LogFormat("派生グラフィックの矩形が元のグラフィックの外にあります (%d, %d, %d, %d)", x,
                  y, width, height);
        return -1;
    }
    // The sum is taken in 64 bits so that a huge width cannot wrap. Example: in a parent 100 wide,
    // x 90 with width 20 is clipped to width 10.
    if (static_cast<int64_t>(x) + width > source->width) width = source->width - x;
    if (static_cast<int64_t>(y) + height > source->height) height = source->height - y;

    GraphRecord* graph = nullptr;
    const HandleValue handle = AllocGraphRecord(width, height, source->flags.is3D, &graph,
                                                source->flags.alpha, source->flags.paletted);
    if (handle < 0) return -1;

    graph->movie = source->movie;
    std::memcpy(graph->fileName, source->fileName, sizeof graph->fileName);
    std::memcpy(graph->directory, source->directory, sizeof graph->directory);
    graph->sourceNameTruncated = source->sourceNameTruncated;
    // The whole flag set is copied from the parent, so the derived graph is drawn, and its pixel
    // module chosen, exactly like its parent.
    graph->flags = source->flags;
    // Offsets add up through chains of derivations, so the reload transfers the file's image from
    // the right corner of the whole file.
    graph->sourceX = source->sourceX + x;
    graph->sourceY = source->sourceY + y;

    if (SurfacesOf(graph)->derive(graph, x, y, width, height, source) != 0) {
        LogFormat("グラフィックの派生に失敗しました終了します");
        DeleteGraphHandle(handle, 0);
        return -1;
    }
    return handle;
}

int DeleteGraphHandle(HandleValue handle, int logFlag) {
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) return -1;
    GraphHandleTable& table = Table();
    const int32_t slot = GetHandleSlot(handle);

    // The movie link and the pixels go while the record is still valid; the record itself is freed
    // last.
    MovieSlot()->closeGraphMovieLink(graph);
    ReleaseGraphSurfaces(graph);

    if (logFlag) LogFormat("グラフィック %s の削除", graph->fileName);

    if (graph->extraBuffer != nullptr) {
        TrackedFree(graph->extraBuffer);
        graph->extraBuffer = nullptr;
    }

    --table.count;
    LowerHandleAreaEnd(table, slot);

    // Lets whoever registered the flag through SetGraphDeleteFlagPtr see that the graph is gone.
    if (graph->deleteFlag != nullptr) *graph->deleteFlag = 1;
    TrackedFree(graph);
    table.slots[slot] = nullptr;
    return 0;
}

int DeleteAllGraphs(int logFlag) {
    if (!GetGraphicsState().graphicsUp) return 0;
    GraphHandleTable& table = Table();
    // The area end shrinks as the highest graphs go; the walk reads it afresh each step.
    for (int32_t slot = 0; slot < table.areaEnd; ++slot) {
        const GraphRecord* graph = table.slots[slot];
        if (graph == nullptr) continue;
        // The handle is rebuilt from the record's serial and its slot, so GetGraphRecord accepts
        // it.
        DeleteGraphHandle(MakeHandleValue(kHandleKindGraph, graph->serial, slot), logFlag);
    }
    return 0;
}

int SetGraphDeleteFlagPtr(HandleValue handle, int32_t* flag) {
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) return -1;
    graph->deleteFlag = flag;
    // A newly registered flag starts at 0, meaning the graph still exists.
    if (flag != nullptr) *flag = 0;
    return 0;
}

int SetGraphSourceName(HandleValue handle, const char* name) {
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) return -1;

    // The file-access table reports directories of up to 260 bytes. A directory it cannot
    // report, or one too long for the record, is kept empty as one with no name is: the graph
    // is then read again in the folder current at the reload, never in a cut name.
    char directory[260] = {};
    // A zero from FileAccessGetDir counts as no directory.
    if (FileAccessGetDir(directory) == 0) directory[0] = '\0';
    // Guarantees the terminator even if the reported directory filled all 260 bytes.
    directory[sizeof directory - 1] = '\0';
    if (CopyNameTruncating(graph->directory, sizeof graph->directory, directory) != 0) {
        graph->directory[0] = '\0';
    }
    const int truncated = CopyNameTruncating(graph->fileName, sizeof graph->fileName,
                                             name != nullptr ? name : "");
    graph->sourceNameTruncated = truncated;
    if (truncated) {
        LogFormat("ファイル名が長すぎるためグラフィック %s は再読み込みできません",
                  graph->fileName);
    }
    return 0;
}

int FillGraph(HandleValue handle, int32_t r, int32_t g, int32_t b, int32_t a) {
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) return -1;
    return SurfacesOf(graph)->fill(graph, r, g, b, a);
}

int RestoreGraphSurfaces(HandleValue handle) {
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) return -1;
    // The module's result is not checked; a failed restore still goes on to the graph's movie.
    SurfacesOf(graph)->restore(graph);
    if (graph->movie != kNoHandle) MovieSlot()->restoreMovieSurfaces(graph->movie);
    return 0;
}

int RestoreLostGraphSurfaces() {
    if (!GetGraphicsState().graphicsUp) return 0;
    // The screen surfaces are restored before the graphs that are drawn onto them.
    ScreenSlot()->restoreScreenSurfaces();
    GraphHandleTable& table = Table();
    for (int32_t slot = 0; slot < table.areaEnd; ++slot) {
        const GraphRecord* graph = table.slots[slot];
        if (graph != nullptr) RestoreGraphSurfaces(graph->handle);
    }
    return 0;
}

int FlagGraphsLostAndRestore() {
    GraphicsState& state = GetGraphicsState();
    GraphHandleTable& table = state.graphs;
    int32_t flagged = 0;
    // The walk stops once count graphs are marked, so no slot past the last graph is read.
    for (int32_t slot = 0; slot < kMaxGraphHandles && flagged < table.count; ++slot) {
        GraphRecord* graph = table.slots[slot];
        if (graph == nullptr) continue;
        graph->lost = 1;
        ++flagged;
    }
    // Runs only after every graph is marked, and RestoreAllGraphs reloads only the marked graphs
    // and clears each mark.
    if (state.restoreCallback != nullptr) state.restoreCallback();
    // Fonts are made again after the graphs are back.
    FontSlot()->recreateAllFonts();
    return 0;
}

int InstallGraphReloadHandler(GraphRestoreCallback callback) {
    // Passing null installs the default reload through the graph loader instead of leaving no
    // callback.
    GetGraphicsState().restoreCallback = callback != nullptr ? callback : ReloadThroughLoader;
    return 0;
}

int HasGraphRestoreCallback() { return GetGraphicsState().restoreCallback != nullptr ? 1 : 0; }

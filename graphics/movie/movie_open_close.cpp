// OpenMovieToGraph and CloseMovie: a movie record in the handle table, made and ended.
#include "base/log.h"
#include "base/tracked_memory.h"
#include "graphics/graphs/graph_handle_table.h"
#include "graphics/movie/movie.h"

// Takes the first free slot by a linear scan and puts the zeroed record in it before the streams
// are built. The slot is cleared again on failure. Width and height are written by
// BuildMovieStreams, with the width halved when the table's switch is set.
HandleValue OpenMovieToGraph(const char* path, int32_t* width, int32_t* height, int32_t mode) {
    MovieTable& table = GetMovieTable();
    int32_t slot = 0;
    while (slot < kMaxMovieHandles && table.slots[slot] != nullptr) ++slot;
    if (slot == kMaxMovieHandles) {
        LogFormat("ムービーハンドルが足りません");
        return kNoHandle;
    }
    auto* movie = static_cast<MovieRecord*>(ZN_ALLOC_ZERO(sizeof(MovieRecord)));
    if (movie == nullptr) {
        LogFormat("メモリの確保に失敗しました in OpenMovieToGraph");
        return kNoHandle;
    }
    table.slots[slot] = movie;
    movie->halfWidth = table.halfWidthSwitch;
    movie->isTempFile = 0;
    // On failure BuildMovieStreams has already released the streams it made, so only the temporary
    // copy and the record are left to drop here.
    if (BuildMovieStreams(movie, path, width, height, mode) != 0) {
        plat::CloseFile(movie->tempCopy);
        TrackedFree(movie);
        table.slots[slot] = nullptr;
        LogFormat("ムービーファイルオープン処理時にエラーが発生しました");
        return kNoHandle;
    }
    movie->playing = 0;
    // The serial and the count change only after a successful build, so a failed open uses up
    // neither. The count matches the decrement in FreeMovie.
    movie->serial = TakeHandleSerial(&table.serialCounter);
    ++table.count;
    return MakeHandleValue(kHandleKindMovie, movie->serial, slot);
}

// A handle that resolves to no record is ignored. The streams are released before the temporary
// copy is closed, because they opened that copy by its path.
void FreeMovie(HandleValue movieHandle) {
    MovieRecord* movie = GetMovieRecord(movieHandle);
    if (movie == nullptr) return;
    ReleaseMovieStreams(movie);
    plat::CloseFile(movie->tempCopy);
    movie->tempCopy = nullptr;
    MovieTable& table = GetMovieTable();
    table.slots[GetHandleSlot(movieHandle)] = nullptr;
    TrackedFree(movie);
    --table.count;
}

int CloseMovie(HandleValue graph, HandleValue movieHandle) {
    // Only the graph handle is checked: an unknown graph gives -1 and leaves the movie open.
    // Otherwise the result is 0 even when the movie handle resolves to nothing.
    if (GetGraphRecord(graph) == nullptr) return -1;
    FreeMovie(movieHandle);
    return 0;
}

/*
 * Turns the desktop input method's UTF-8 events into the Shift-JIS state of a window's input
 * context and the messages that report it. Each route finds the context under the store's mutex,
 * changes the record, gathers the messages, and posts them only after the lock is released. Both
 * composition routes go through SetComposition, which starts, updates or ends a composition.
 * Committed text becomes a result string only while a composition runs, and a candidate list keeps
 * the page of nine that holds the selection.
 */
#include "platform/ime/ime_route.h"

#include <algorithm>
#include <functional>

#include "platform/core/text_encoding.h"
#include "platform/ime/input_context.h"
#include "platform/window/window_route.h"

namespace plat {

namespace {

// Candidates shown on one page of the list.
constexpr uint32_t kCandidatePageSize = 9;

// The Shift-JIS length of the first `chars` characters of utf8 (clamped to the text).
uint32_t SjisOffsetOfChar(std::string_view utf8, int32_t chars) {
    if (chars <= 0) return 0;
    size_t end = 0;
    int32_t seen = 0;
    while (end < utf8.size()) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80) {
            // The stop is tested at the next character's first byte, so the continuation bytes of
            // the last counted character stay inside; for "aあb" and chars 2, end stops at 4,
            // before "b".
            if (seen == chars) break;
            ++seen;
        }
        ++end;
    }
    // Measured after conversion because a character's byte count differs between UTF-8 and
    // Shift-JIS.
    return static_cast<uint32_t>(Utf8ToSjis(utf8.substr(0, end)).size());
}

// Clause starts and the length: one clause, or the selected stretch as a clause of its own.
std::vector<uint32_t> ClausesOf(std::string_view utf8, int32_t cursorChars,
                                int32_t selectionChars, uint32_t length) {
    // Zero and the length always bound the clauses; sorting and unique merge duplicates, so cursor
    // 0 with a selection over the whole text gives {0, length}.
    std::vector<uint32_t> bounds = {0, length};
    // A zero or negative selection, or a negative cursor, leaves the text as one clause.
    if (selectionChars > 0 && cursorChars >= 0) {
        bounds.push_back(SjisOffsetOfChar(utf8, cursorChars));
        bounds.push_back(SjisOffsetOfChar(utf8, cursorChars + selectionChars));
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    return bounds;
}

// The byte offset of the character `chars` in Shift-JIS text (clamped to the text).
size_t SjisOffsetOfSjisChar(const std::string& sjis, uint32_t chars) {
    size_t at = 0;
    for (uint32_t seen = 0; seen < chars && at < sjis.size(); ++seen) {
        // A lead byte in the last position counts as one byte, so the offset never passes the
        // string's size.
        at += IsSjisLeadByte(static_cast<unsigned char>(sjis[at])) && at + 1 < sjis.size() ? 2 : 1;
    }
    return at;
}

// Lets `change` set the window's composition, cursor and clauses, and posts what changed; a
// change that returns false leaves no text, and the composition ends. Nothing while the IME
// is disabled.
void SetComposition(WindowHandle window, const std::function<bool(ime::ContextRecord&)>& change) {
    std::vector<ime::PendingMessage> messages;
    {
        ime::ContextStore& store = ime::Store();
        std::lock_guard<std::mutex> hold(store.mutex);
        // While disabled nothing changes and nothing is posted.
        if (!store.enabled) return;
        ime::ContextRecord* record = ime::FindContextLocked(store, window);
        if (record == nullptr) return;
        if (!change(*record)) {
            // Ends a running composition with no parts in the lParam.
            ime::EndCompositionLocked(*record, 0, &messages);
        } else {
            // The open notice goes before the start message, and both go before the composition
            // message.
            if (!record->open) {
                record->open = true;
                messages.push_back({WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0});
            }
            if (!record->composing) {
                record->composing = true;
                messages.push_back({WM_IME_STARTCOMPOSITION, 0, 0});
            }
            messages.push_back({WM_IME_COMPOSITION, ime::LastCharCode(record->composition),
                                static_cast<LParam>(GCS_COMPSTR | GCS_CURSORPOS |
                                                    GCS_COMPCLAUSE)});
        }
    }
    // Posted outside the lock.
    ime::PostAll(window, messages);
}

}  // namespace

void RouteComposition(WindowHandle window, std::string_view utf8, int32_t cursorChars,
                      int32_t selectionChars) {
    SetComposition(window, [&](ime::ContextRecord& record) {
        // Empty text makes SetComposition end the composition.
        if (utf8.empty()) return false;
        record.composition = Utf8ToSjis(utf8);
        const auto length = static_cast<uint32_t>(record.composition.size());
        // Clamped so a cursor past the text's end sits at its end.
        record.cursor = std::min(SjisOffsetOfChar(utf8, cursorChars), length);
        record.clauses = ClausesOf(utf8, cursorChars, selectionChars, length);
        return true;
    });
}

void RouteCompositionPiece(WindowHandle window, std::string_view utf8, int32_t offsetChars) {
    SetComposition(window, [&](ime::ContextRecord& record) {
        // A piece at the start begins the text anew; a later one replaces what follows its
        // offset (the pieces come in order).
        const uint32_t offset = offsetChars > 0 && record.composing
                                    ? static_cast<uint32_t>(offsetChars)
                                    : 0;
        // Character offsets become byte offsets; for "あい" and offset 1 the text is cut to the
        // bytes of "あ", and an offset past the end keeps all of it.
        record.composition.resize(SjisOffsetOfSjisChar(record.composition, offset));
        record.composition += Utf8ToSjis(utf8);
        // Only an empty piece at offset 0, or an empty composition, ends it; a later empty piece
        // posts the text unchanged.
        if (record.composition.empty()) return false;
        const auto length = static_cast<uint32_t>(record.composition.size());
        record.cursor = length;
        record.clauses = {0, length};
        return true;
    });
}

void RouteCommittedText(WindowHandle window, std::string_view utf8) {
    if (utf8.empty()) return;
    std::vector<ime::PendingMessage> messages;
    {
        ime::ContextStore& store = ime::Store();
        std::lock_guard<std::mutex> hold(store.mutex);
        ime::ContextRecord* record = ime::FindContextLocked(store, window);
        if (record == nullptr) return;
        // When disabled or not composing no messages are gathered, and the text is sent as typed
        // text below.
        if (store.enabled && record->composing) {
            record->results.push_back(Utf8ToSjis(utf8));
            ime::EndCompositionLocked(*record, static_cast<LParam>(GCS_RESULTSTR), &messages);
        }
    }
    if (messages.empty()) {
        RouteText(window, utf8);
    } else {
        ime::PostAll(window, messages);
    }
}

void RouteCandidates(WindowHandle window, const std::vector<std::string>& utf8,
                     uint32_t selection) {
    // An empty list is taken as the list closing.
    if (utf8.empty()) {
        RouteCandidatesClosed(window);
        return;
    }
    uintptr_t change = 0;
    {
        ime::ContextStore& store = ime::Store();
        std::lock_guard<std::mutex> hold(store.mutex);
        if (!store.enabled) return;
        ime::ContextRecord* record = ime::FindContextLocked(store, window);
        if (record == nullptr) return;
        // The kind of notice follows whether a list was showing before.
        change = record->candidates.empty() ? IMN_OPENCANDIDATE : IMN_CHANGECANDIDATE;
        record->candidates.clear();
        for (const std::string& candidate : utf8) record->candidates.push_back(Utf8ToSjis(candidate));
        const auto count = static_cast<uint32_t>(record->candidates.size());
        // The list is not empty here, so count - 1 cannot wrap; for selection 20 of 25 the page
        // starts at 18 and holds 7.
        record->selection = std::min(selection, count - 1);
        record->pageStart = record->selection / kCandidatePageSize * kCandidatePageSize;
        record->pageSize = std::min(kCandidatePageSize, count - record->pageStart);
    }
    // Sent after the lock is released.
    PostMessage(window, WM_IME_NOTIFY, change, 0);
}

void RouteCandidatesClosed(WindowHandle window) {
    {
        ime::ContextStore& store = ime::Store();
        std::lock_guard<std::mutex> hold(store.mutex);
        ime::ContextRecord* record = ime::FindContextLocked(store, window);
        // No notice when there was no list to close.
        if (record == nullptr || record->candidates.empty()) return;
        record->candidates.clear();
        record->selection = record->pageStart = record->pageSize = 0;
    }
    PostMessage(window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 0);
}

}  // namespace plat

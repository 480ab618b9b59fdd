// The open and conversion status of an input context and the switch that enables the IME.
#include "platform/ime/input_context.h"

namespace plat {

bool ImmGetOpenStatus(InputContext context) {
    ime::ContextStore& store = ime::Store();
    std::lock_guard<std::mutex> hold(store.mutex);
    const ime::ContextRecord* record = ime::FindContextLocked(store, context);
    // An unknown context reads as closed.
    return record != nullptr && record->open;
}

bool ImmSetOpenStatus(InputContext context, bool open) {
    std::vector<ime::PendingMessage> messages;
    {
        ime::ContextStore& store = ime::Store();
        std::lock_guard<std::mutex> hold(store.mutex);
        ime::ContextRecord* record = ime::FindContextLocked(store, context);
        if (record == nullptr) return false;
        // Only a real change posts; closing ends the composition first, so its end messages come
        // before the open-status notice.
        if (record->open != open) {
            record->open = open;
            if (!open) ime::EndCompositionLocked(*record, 0, &messages);
            messages.push_back({WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0});
        }
    }
    // Posted outside the lock; the list is empty when nothing changed.
    ime::PostAll(context, messages);
    return true;
}

bool ImmGetConversionStatus(InputContext context, uint32_t* conversion, uint32_t* sentence) {
    ime::ContextStore& store = ime::Store();
    std::lock_guard<std::mutex> hold(store.mutex);
    const ime::ContextRecord* record = ime::FindContextLocked(store, context);
    if (record == nullptr) return false;
    // A null out-pointer is skipped, so either value can be read alone.
    if (conversion != nullptr) *conversion = record->conversion;
    if (sentence != nullptr) *sentence = record->sentence;
    return true;
}

bool ImmSetConversionStatus(InputContext context, uint32_t conversion, uint32_t sentence) {
    bool changed = false;
    {
        ime::ContextStore& store = ime::Store();
        std::lock_guard<std::mutex> hold(store.mutex);
        ime::ContextRecord* record = ime::FindContextLocked(store, context);
        if (record == nullptr) return false;
        // Compared before overwriting, so setting the same values posts nothing.
        changed = record->conversion != conversion || record->sentence != sentence;
        record->conversion = conversion;
        record->sentence = sentence;
    }
    // Posted after the lock is released.
    if (changed) PostMessage(context, WM_IME_NOTIFY, IMN_SETCONVERSIONMODE, 0);
    return true;
}

// The window is ignored: one switch covers every context, and turning it off does not end a
// composition already running.
bool WINNLSEnableIME(WindowHandle /*window*/, bool enable) {
    ime::ContextStore& store = ime::Store();
    std::lock_guard<std::mutex> hold(store.mutex);
    const bool previous = store.enabled;
    store.enabled = enable;
    return previous;
}

bool WINNLSGetEnableStatus(WindowHandle /*window*/) {
    ime::ContextStore& store = ime::Store();
    std::lock_guard<std::mutex> hold(store.mutex);
    return store.enabled;
}

}  // namespace plat

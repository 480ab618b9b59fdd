// The backend in use where no display could be opened and nothing else can drive the run. It
// has no desktop, registers no window class, makes no window and shows no message box, so the
// window system's start fails by its result (saying so in its log) and a question asked gets
// no answer; the program decides how to end.
#include "platform/window/window_backend.h"

namespace plat {

namespace {

class NoDisplayBackend final : public WindowBackend {
public:
    const char* Name() const override { return "none"; }
    bool ThreadBound() const override { return false; }
    bool AllowClassRegistration() override { return false; }
    bool AllowWindowCreation() override { return false; }
    void* CreateNativeWindow(const NativeWindowState&) override { return nullptr; }
    void UpdateNativeWindow(void*, const NativeWindowState&, uint32_t) override {}
    void DestroyNativeWindow(void*) override {}
    void SetCursorVisible(bool) override {}
    void PumpEvents() override {}
    DesktopInfo Desktop() override { return DesktopInfo{0, 0, 0}; }
    bool ShowMessageBox(WindowHandle, const char*, const char*, uint32_t, int*) override {
        return false;
    }
};

}  // namespace

WindowBackend* CreateNoDisplayBackend() { return new NoDisplayBackend; }

}  // namespace plat

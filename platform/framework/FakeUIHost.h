#pragma once
// A headless host for tests of anything built on the toolkit: input is
// scripted, the clock is set by hand and painting goes into a bitmap of the
// drawing layer. It keeps what the tree asked of it (invalidations, cursor,
// capture, focus) for the test to read.

#include <map>
#include <memory>
#include <optional>

#include "platform/framework/UIHost.h"

namespace framework {

class FakeUIHost : public UIHost {
public:
    FakeUIHost(int width = 640, int height = 480);
    ~FakeUIHost() override;

    // ---- UIHost
    void SetClient(UIHostClient* client) override { client_ = client; }
    void InvalidateAll() override;
    void InvalidateRect(const win::RECT& rect) override;
    bool ClientToScreen(win::POINT* point) override;
    void SetCursor(CursorShape shape) override { cursor_ = shape; }
    void CaptureMouse() override { captured_ = true; }
    void ReleaseMouse() override { captured_ = false; }
    void SetFocus() override { ++focusRequests_; }
    bool IsKeyDown(int virtualKey) override;
    uint32_t GetTickCount() override { return tick_; }
    int GetDpiX() override { return 96; }
    int GetDpiY() override { return 96; }
    void* GetDialogParent() override { return nullptr; }
    bool SetClipboardData(const std::string& format, const std::vector<uint8_t>& bytes) override;
    bool GetClipboardData(const std::string& format, std::vector<uint8_t>& bytes) override;
    bool HasClipboardFormat(const std::string& format) override;

    // ---- scripted input, forwarded to the client as a window would
    void Resize(int width, int height);
    void Press(int x, int y);  // captures the mouse first
    void Release(int x, int y);
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    void Move(int x, int y);
    void DoubleClick(int x, int y);
    void Wheel(int delta, int x, int y, int flags = 0);
    bool KeyDown(int key);  // the shift state follows SetKeyDown(VK_SHIFT)
    bool KeyUp(int key);
    bool Char(int ch);
    void LoseCapture();
    // Advances the clock and delivers one timer message with the new tick.
    void Tick(uint32_t milliseconds, int timerId = 1);

    // ---- state
    void SetTickCount(uint32_t tick) { tick_ = tick; }
    void SetKeyDown(int virtualKey, bool down) { keys_[virtualKey] = down; }
    void SetScreenOrigin(win::POINT origin) { screenOrigin_ = origin; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    CursorShape Cursor() const { return cursor_; }
    bool Captured() const { return captured_; }
    int FocusRequests() const { return focusRequests_; }
    // The area asked to be repainted since the last paint (empty: none);
    // InvalidateAll counts as the whole client area.
    win::RECT PendingInvalid() const { return invalid_; }
    int InvalidateCalls() const { return invalidateCalls_; }
    void ClearInvalidations();

    // Paints the whole client area into a new white bitmap through the client,
    // as the wx host does for a paint message, and clears the pending area.
    std::unique_ptr<gdi::CDC> Paint();

private:
    UIHostClient* client_ = nullptr;
    int width_;
    int height_;
    uint32_t tick_ = 100000;
    std::map<int, bool> keys_;
    std::map<std::string, std::vector<uint8_t>> clipboard_;
    win::POINT screenOrigin_{};
    CursorShape cursor_ = CursorShape::Arrow;
    bool captured_ = false;
    int focusRequests_ = 0;
    win::RECT invalid_{};
    int invalidateCalls_ = 0;
};

}  // namespace framework

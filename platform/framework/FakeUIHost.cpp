/*
 * Stands in for a window host in tests. Repaint requests are merged into one pending rectangle
 * clipped to the client area, while the mouse, key, timer and resize calls go straight to the
 * client set by SetClient, or do nothing when none is set. The clock, the key states, the
 * clipboard and the screen origin are plain fields that the test sets and reads. Paint renders
 * through the client and then clears the pending area.
 */
#include "platform/framework/FakeUIHost.h"

#include "platform/win/VirtualKeys.h"

namespace framework {

FakeUIHost::FakeUIHost(int width, int height) : width_(width), height_(height) {}

FakeUIHost::~FakeUIHost() {
    // The client is told the host is going, so it does not keep calling a destroyed host.
    if (client_) client_->HostDestroyed();
}

void FakeUIHost::InvalidateAll() { InvalidateRect(win::RECT{0, 0, width_, height_}); }

void FakeUIHost::InvalidateRect(const win::RECT& rect) {
    // Counted before clipping: a rectangle wholly outside the client area still adds a call but
    // leaves the pending area unchanged.
    ++invalidateCalls_;
    win::RECT clipped;
    // On a 640x480 host, {600,400,700,500} is clipped to {600,400,640,480}.
    if (!win::IntersectRect(clipped, rect, win::RECT{0, 0, width_, height_})) return;
    if (invalid_.IsEmpty())
        invalid_ = clipped;
    else
        win::UnionRect(invalid_, invalid_, clipped);
}

void FakeUIHost::ClearInvalidations() {
    invalid_ = win::RECT{};
    invalidateCalls_ = 0;
}

bool FakeUIHost::ClientToScreen(win::POINT* point) {
    if (!point) return false;
    // With origin (100,50), the client point (10,10) becomes (110,60).
    point->x += screenOrigin_.x;
    point->y += screenOrigin_.y;
    return true;
}

bool FakeUIHost::IsKeyDown(int virtualKey) {
    auto it = keys_.find(virtualKey);
    return it != keys_.end() && it->second;
}

bool FakeUIHost::SetClipboardData(const std::string& format, const std::vector<uint8_t>& bytes) {
    clipboard_[format] = bytes;
    return true;
}

bool FakeUIHost::GetClipboardData(const std::string& format, std::vector<uint8_t>& bytes) {
    auto it = clipboard_.find(format);
    if (it == clipboard_.end()) return false;
    bytes = it->second;
    return true;
}

bool FakeUIHost::HasClipboardFormat(const std::string& format) { return clipboard_.count(format) != 0; }

void FakeUIHost::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    if (client_) client_->HostResize(width, height);
}

void FakeUIHost::Press(int x, int y) {
    CaptureMouse();
    if (client_) client_->HostLButtonDown(win::POINT{x, y});
}

void FakeUIHost::Release(int x, int y) {
    ReleaseMouse();
    if (client_) client_->HostLButtonUp(win::POINT{x, y});
}

void FakeUIHost::Move(int x, int y) {
    if (client_) client_->HostMouseMove(win::POINT{x, y});
}

void FakeUIHost::DoubleClick(int x, int y) {
    if (client_) client_->HostLButtonDblClk(win::POINT{x, y});
}

void FakeUIHost::Wheel(int delta, int x, int y, int flags) {
    if (client_) client_->HostMouseWheel(flags, delta, win::POINT{x, y});
}

bool FakeUIHost::KeyDown(int key) {
    // Only shift is passed, and only as set through SetKeyDown(VK_SHIFT).
    int shift = IsKeyDown(win::VK_SHIFT) ? win::kKeyStateDown : 0;
    return client_ && client_->HostKeyDown(key, shift);
}

bool FakeUIHost::KeyUp(int key) {
    int shift = IsKeyDown(win::VK_SHIFT) ? win::kKeyStateDown : 0;
    return client_ && client_->HostKeyUp(key, shift);
}

bool FakeUIHost::Char(int ch) { return client_ && client_->HostChar(ch); }

void FakeUIHost::LoseCapture() {
    captured_ = false;
    if (client_) client_->HostCaptureLost();
}

void FakeUIHost::Tick(uint32_t milliseconds, int timerId) {
    // The clock adds up: from the default 100000, Tick(50) delivers 100050.
    tick_ += milliseconds;
    if (client_) client_->HostTimer(timerId, tick_);
}

std::unique_ptr<gdi::CDC> FakeUIHost::Paint() {
    auto dc = std::make_unique<gdi::CDC>(width_, height_);
    RenderHostFrame(client_, dc.get(), nullptr, win::RECT{0, 0, width_, height_});
    // Cleared after rendering, so an invalidation the client makes while painting is dropped too.
    ClearInvalidations();
    return dc;
}

}  // namespace framework

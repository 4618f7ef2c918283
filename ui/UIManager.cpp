/*
 * Adapts the manager to its host window. Queries for DPI, key state, ticks and screen mapping go
 * to the bound host, with fixed fallbacks (96 DPI, the system tick count, false) when none is
 * bound. Invalidation is forwarded only while enabled and bound. Binding makes this manager the
 * host's client, and unbinding or destruction hands that host a null client.
 */
#include "ui/UIManager.h"

#include "platform/win/System.h"
#include "platform/win/VirtualKeys.h"

namespace tarnok {

UIManager::~UIManager() {
    if (host_) host_->SetClient(nullptr);
}

void UIManager::SetHostWindow(framework::UIHost* host) {
    // Rebinding the same host does nothing, so SetClient is not called again.
    if (host_ == host) return;
    // The previous host is detached before the new one is taken.
    if (host_) host_->SetClient(nullptr);
    host_ = host;
    if (host_) host_->SetClient(this);
}

int UIManager::GetDpiX() { return host_ ? host_->GetDpiX() : 96; }
int UIManager::GetDpiY() { return host_ ? host_->GetDpiY() : 96; }

void UIManager::InvalidateAll() {
    if (invalidationEnabled_ && host_) host_->InvalidateAll();
}

void UIManager::InvalidateRect(RECT* rect) {
    if (!invalidationEnabled_ || !host_) return;
    // A null rect stands for the whole client area.
    if (rect)
        host_->InvalidateRect(*rect);
    else
        host_->InvalidateAll();
}

bool UIManager::ClientToScreen(POINT* point) { return host_ && point && host_->ClientToScreen(point); }

bool UIManager::IsAltDown() { return host_ && host_->IsKeyDown(win::VK_MENU); }
bool UIManager::IsCtrlDown() { return host_ && host_->IsKeyDown(win::VK_CONTROL); }
bool UIManager::IsShiftDown() { return host_ && host_->IsKeyDown(win::VK_SHIFT); }

DWORD UIManager::GetTickCount() { return host_ ? host_->GetTickCount() : win::GetTickCount(); }

bool UIManager::HostPaintsOpaque(const RECT& client) {
    if (!root_ || !root_->IsVisible() || root_->GetBackgroundColour() == kUINoColour) return false;
    RECT paint = root_->GetPaintRect(), covered;
    // Opaque only when the root's paint rect covers all of client: client {0,0,100,50} with paint
    // {0,0,100,40} gives covered {0,0,100,40}, which differs, so false.
    return win::IntersectRect(covered, paint, client) && covered == client;
}

void UIManager::HostPaint(CDC* dc, const RECT& client, const RECT& clip) {
    // Copies are made because Paint takes non-const pointers.
    RECT c = client, k = clip;
    Paint(dc, &c, &k);
}

}  // namespace tarnok

#pragma once
// The manager bound to one host window. The window is known only through the
// host seam (platform/framework/UIHost.h): the wx panel in the program, the
// fake host in tests. The manager is the host's client: the host's input
// reaches the entry points of UIBaseManager through it.

#include "platform/framework/UIHost.h"
#include "ui/UIBaseManager.h"

namespace tarnok {

class UIManager : public UIBaseManager, public framework::UIHostClient {
public:
    UIManager() = default;
    ~UIManager() override;

    // Binds to host (null unbinds) and makes this manager its client.
    void SetHostWindow(framework::UIHost* host);
    framework::UIHost* GetHostWindow() const { return host_; }

    int GetDpiX() override;
    int GetDpiY() override;
    void InvalidateAll() override;
    void InvalidateRect(RECT* rect) override;
    bool ClientToScreen(POINT* point) override;
    bool IsAltDown() override;
    bool IsCtrlDown() override;
    bool IsShiftDown() override;
    DWORD GetTickCount() override;

    // ---- framework::UIHostClient
    void HostResize(int width, int height) override { Resize(width, height); }
    void HostPaint(CDC* dc, const RECT& client, const RECT& clip) override;
    // A visible root with a background colour over the whole client area.
    bool HostPaintsOpaque(const RECT& client) override;
    bool HostKeyDown(int key, int shiftState) override { return OnKeyDown(key, shiftState); }
    bool HostKeyUp(int key, int shiftState) override { return OnKeyUp(key, shiftState); }
    bool HostChar(int ch) override { return OnChar(ch); }
    void HostLButtonDown(POINT point) override { OnLButtonDown(&point); }
    void HostLButtonUp(POINT point) override { OnLButtonUp(&point); }
    void HostLButtonDblClk(POINT point) override { OnLButtonDblClk(&point); }
    void HostMouseMove(POINT point) override { OnMouseMove(&point); }
    void HostMouseWheel(int flags, int delta, POINT clientPoint) override {
        OnMouseWheel(flags, delta, &clientPoint);
    }
    void HostTimer(int timerId, uint32_t tick) override { OnTimer(timerId, tick); }
    void HostCaptureLost() override { CancelPress(); }
    void HostDestroyed() override { host_ = nullptr; }

private:
    framework::UIHost* host_ = nullptr;
};

}  // namespace tarnok

#include "platform/framework/UIHost.h"

namespace framework {

void RenderHostFrame(UIHostClient* client, gdi::CDC* frame, cairo_t* target, const win::RECT& clip) {
    if (!frame || !frame->IsValid()) return;  // a frame too large for memory paints nothing
    // Only the clip is painted again: outside it the frame keeps the last
    // picture, so the frame always holds the whole window as it is on screen
    // (a partial repaint, a caret blink, must not leave the parents'
    // backgrounds over children outside its rectangle).
    frame->ResetClip();
    frame->IntersectClipRect(clip);
    win::RECT all{0, 0, frame->GetWidth(), frame->GetHeight()};
    if (!client || !client->HostPaintsOpaque(all)) frame->FillSolidRect(all, 0xFFFFFF);
    if (client) client->HostPaint(frame, all, clip);
    if (!target) return;
    frame->GetGraphics()->Flush();
    cairo_surface_t* surface = frame->GetBitmap()->CairoSurface();
    cairo_surface_flush(surface);
    cairo_save(target);
    cairo_set_source_surface(target, surface, 0, 0);
    cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
    cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_NEAREST);
    cairo_rectangle(target, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_fill(target);
    cairo_restore(target);
}

}  // namespace framework

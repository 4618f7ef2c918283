#pragma once
// Keeps a GTK top-level window above a window of another program (the
// spreadsheet's) given by its X11 id. Apart from the wx code, since the X11
// headers' macros clash with names of ours.

typedef struct _GtkWidget GtkWidget;

namespace tarnok {

// False when there is no X11 display or either window is unknown.
bool SetTransientForX11Window(GtkWidget* topLevel, unsigned long x11Window);

}  // namespace tarnok

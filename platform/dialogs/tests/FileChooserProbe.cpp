// A GTK module for window tests of whole programs: loaded into the program under test through
// GTK_MODULES, it writes what each file chooser dialog shows once it has drawn itself (its title and
// the texts of its cancel and accept buttons, one per line) to the file that FILE_CHOOSER_PROBE_OUT names.
// A test in another process reads there what the program's own toolkit put on the buttons.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text a widget shows: its first label's, searched depth first.
const char* ShownText(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    const char* text = nullptr;
    for (GList* c = children; c && !text; c = c->next) text = ShownText(static_cast<GtkWidget*>(c->data));
    g_list_free(children);
    return text;
}

// What the button of a response shows (a stock button's label is its stock id, not its text).
const char* ButtonText(GtkWidget* dialog, int response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    const char* text = button ? ShownText(button) : nullptr;
    return text ? text : "";
}

// Written once the dialog has drawn itself, so a test that sees the report may take its picture.
gboolean OnDrawn(GtkWidget* widget, cairo_t*, gpointer) {
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnDrawn), nullptr);
    const char* out = std::getenv("FILE_CHOOSER_PROBE_OUT");
    if (!out) return FALSE;
    // Written whole under another name and then renamed: the test never reads half a report.
    const std::string partial = std::string(out) + ".part";
    if (FILE* f = std::fopen(partial.c_str(), "w")) {
        const char* title = gtk_window_get_title(GTK_WINDOW(widget));
        std::fprintf(f, "%s\n%s\n%s\n", title ? title : "", ButtonText(widget, GTK_RESPONSE_CANCEL),
                     ButtonText(widget, GTK_RESPONSE_ACCEPT));
        std::fclose(f);
        std::rename(partial.c_str(), out);
    }
    return FALSE;
}

gboolean OnMap(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 1) return TRUE;
    auto* widget = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    if (widget && GTK_IS_FILE_CHOOSER_DIALOG(widget))
        g_signal_connect_after(widget, "draw", G_CALLBACK(OnDrawn), nullptr);
    return TRUE;  // stays for the next dialog
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
    // A class's signals exist once the class does: the module is loaded before any widget is made.
    g_type_class_ref(GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnMap, nullptr, nullptr);
}

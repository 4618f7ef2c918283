// A later start hands a label to the running designer while the designer's
// start still shows a message box (the missing quick-input plug-in's): the
// hand-over is answered at once, and the label opens in the real main frame
// once the box is closed.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "app/SingleInstance.h"
#include "app/tests/DesignerWindowFixture.h"

using tarnok::InstanceRequest;
using tarnok::SingleInstance;
using namespace apptest;

namespace {

// The message box on screen, a native one or a wx dialog of our own; with
// close, it is answered. False when none is up.
bool MessageBoxUp(bool close) {
    // A native message box runs its own GTK loop: it ends on a response.
    bool found = false;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l && !found; l = l->next) {
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data))) {
            if (close) gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
            found = true;
        }
    }
    g_list_free(all);
    if (found) return true;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* d = dynamic_cast<wxDialog*>(w);
        if (d && d->IsModal() && d->IsShownOnScreen()) {
            if (close) d->EndModal(wxID_OK);
            return true;
        }
    }
    return false;
}

class HandOverWhileModal : public DesignerWindowSession {
protected:
    std::string label;
    pid_t child = -1;
    int childStatus = -1;
    bool boxWasUp = false;  // when the later start ended
    wxTimer watch;

    void BeforeStart() override {
        // The start's message box is shown for real, modally.
        dialogs.unattended = false;
        label = dir.str() + "/交给设计器.vmq";
        WriteEmptyLabel(label);
        const std::string sock = dir.str() + "/runtime/tarnok.sock";
        child = fork();
        if (child == 0) {
            // A later start: it waits for the designer's socket, then hands the label over.
            struct stat st {};
            for (int i = 0; i < 600 && lstat(sock.c_str(), &st) != 0; ++i) usleep(50000);
            std::string error;
            _exit(SingleInstance::HandOver(sock, {{InstanceRequest::kOpen, label}}, error) ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        // Runs inside the box's own loop: once the later start has its answer, the box is closed.
        watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            int status = 0;
            if (childStatus == -1 && waitpid(child, &status, WNOHANG) == child) {
                childStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 99;
                boxWasUp = MessageBoxUp(false);
            }
            // Answered at every tick while it is up: an answer given before its loop runs is lost.
            if (childStatus != -1) MessageBoxUp(true);
        });
        watch.Start(50);
    }
    void TearDown() override {
        watch.Stop();
        if (childStatus == -1 && child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        DesignerWindowSession::TearDown();
    }
};

TEST_F(HandOverWhileModal, TheRunningDesignerTakesALabelWhileItsStartShowsAMessageBox) {
    // The box was closed by the watch only after the later start ended: it was taken meanwhile.
    EXPECT_TRUE(boxWasUp);
    EXPECT_EQ(childStatus, 0);
    EXPECT_EQ(dialogs.unattendedMessages.size(), 0u);
    ASSERT_TRUE(PumpUntil([&] {
        App().PollInstance(0);
        return !App().documents.empty();
    }));
    EXPECT_EQ(App().documents[0]->openedPath, tarnok::Utf8StringToWide(label));
}

}  // namespace

#pragma once
// The one seam through which dialog logic shows message boxes, balloon tips and
// the common file dialogs, so that controllers run headless in tests (a scripted
// service answers) and under wxWidgets in the program (WxDialogService).

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tarnok {

enum class MsgButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// One entry of a context menu; command 0 is a separator.
struct PopupMenuEntry {
    int command = 0;
    std::u16string text;
    bool enabled = true;
};

struct FileDialogSpec {
    std::u16string defaultExtension;  // "xls"
    std::u16string fileName;          // proposed name
    std::u16string filter;            // "Excel (*.xls)|*.xls||" as the Windows form writes it
    bool overwritePrompt = false;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MsgAnswer MessageBox(const std::u16string& text, MsgButtons buttons = MsgButtons::Ok) = 0;
    // An input check's text shown at the control at fault (a message box where no tip can show).
    virtual void BalloonTip(int controlId, const std::u16string& text) { MessageBox(text); }
    // True with the chosen path; false when the user cancels.
    virtual bool OpenFile(const FileDialogSpec& spec, std::u16string& path) = 0;
    virtual bool SaveFile(const FileDialogSpec& spec, std::u16string& path) = 0;
    // The open dialog with multiple selection: true with at least one path.
    // Where a service offers no such dialog, one file is chosen.
    virtual bool OpenFiles(const FileDialogSpec& spec, std::vector<std::u16string>& paths) {
        std::u16string one;
        if (!OpenFile(spec, one)) return false;
        paths.assign(1, one);
        return true;
    }
    // A context menu at a screen point, tracked until the user chooses or dismisses it: the chosen
    // command, or 0. A service without menus chooses nothing.
    virtual int PopupMenu(const std::vector<PopupMenuEntry>& entries, int screenX, int screenY) { return 0; }
};

// The question before a changed label closes: Yes saves it (it closes only when the save
// worked), No closes it unsaved, Cancel or a box closed without an answer keeps it open and
// unchanged. True when it may close.
inline bool AskSaveBeforeClose(DialogService& dialogs, const std::u16string& question,
                               const std::function<bool()>& save) {
    switch (dialogs.MessageBox(question, MsgButtons::YesNoCancel)) {
        case MsgAnswer::Yes:
            return save();
        case MsgAnswer::No:
            return true;
        default:
            return false;
    }
}

// The headless service of tests: records every text it is shown and answers from
// queues (Yes/Ok when a queue is empty; file dialogs cancel when theirs is).
class ScriptedDialogService : public DialogService {
public:
    struct Shown {
        std::u16string text;
        MsgButtons buttons;
        int controlId;  // -1 for a message box
    };
    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
    std::deque<std::u16string> openPaths, savePaths;
    // Answers of OpenFiles, one selection each (then openPaths, one file each).
    std::deque<std::vector<std::u16string>> openSelections;
    std::vector<FileDialogSpec> fileSpecs;
    // The menus shown and the commands chosen from them (0, nothing chosen, when the queue is empty).
    struct Menu {
        std::vector<PopupMenuEntry> entries;
        int screenX, screenY;
    };
    std::vector<Menu> menus;
    std::deque<int> menuChoices;

    MsgAnswer MessageBox(const std::u16string& text, MsgButtons buttons) override {
        shown.push_back({text, buttons, -1});
        if (!answers.empty()) {
            MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    void BalloonTip(int controlId, const std::u16string& text) override {
        shown.push_back({text, MsgButtons::Ok, controlId});
    }
    bool OpenFile(const FileDialogSpec& spec, std::u16string& path) override {
        return Take(spec, openPaths, path);
    }
    bool SaveFile(const FileDialogSpec& spec, std::u16string& path) override {
        return Take(spec, savePaths, path);
    }
    bool OpenFiles(const FileDialogSpec& spec, std::vector<std::u16string>& paths) override {
        if (openSelections.empty()) return DialogService::OpenFiles(spec, paths);
        fileSpecs.push_back(spec);
        paths = openSelections.front();
        openSelections.pop_front();
        return !paths.empty();
    }

    int PopupMenu(const std::vector<PopupMenuEntry>& entries, int screenX, int screenY) override {
        menus.push_back({entries, screenX, screenY});
        if (menuChoices.empty()) return 0;
        const int chosen = menuChoices.front();
        menuChoices.pop_front();
        return chosen;
    }

    // The last text shown ("" when none), and whether any shown text equals t.
    std::u16string Last() const { return shown.empty() ? std::u16string() : shown.back().text; }
    bool Saw(const std::u16string& t) const {
        for (const auto& s : shown)
            if (s.text == t) return true;
        return false;
    }

private:
    bool Take(const FileDialogSpec& spec, std::deque<std::u16string>& q, std::u16string& path) {
        fileSpecs.push_back(spec);
        if (q.empty()) return false;
        path = q.front();
        q.pop_front();
        return true;
    }
};

}  // namespace tarnok

/*
 * Runs the application object: InitInstance picks one start path (install, uninstall, preview,
 * handing files to a designer that already runs, or a normal start), and only the normal start
 * returns true so the main loop runs. Open documents are owned by the documents list, and views_
 * maps quick-input view ids to raw pointers into that list, so every removal goes through Forget.
 * The quick-input plug-in is loaded from the module folder; its answers are queued and later
 * drained on the user-interface thread by DeliverQuickInputAnswers. ProgramObjects builds the
 * process-wide objects in order and destroys them in reverse.
 */
#include "app/ClientApp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/SingleInstance.h"
#include "core/DTable.h"
#include "core/TextHelpers.h"
#include "platform/resources/Resources.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"
#include "printer/TransportTumra.h"
#include "printing/ProgramIni.h"
#include "printing/SQLiteHelper.h"

using tarnok::Utf8StringToWide;
using tarnok::WideStringToUtf8;

// Binds the real process; a folder counts as writable only with both write and search permission,
// so files can be created in it and it can be entered.
AppEnvironment ProcessEnvironment() {
    AppEnvironment env;
    env.getenv = [](const char* name) -> const char* { return std::getenv(name); };
    env.exePath = win::GetModuleFileName();
    env.writable = [](const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; };
    env.mimeUpdate = tarnok::RunUpdateMimeDatabase;
    return env;
}

// ---- CQOVClientApp

CQOVClientApp::CQOVClientApp(tarnok::CQOVClientData& d, ShellDialogs& dlg, AppWindows* w, AppEnvironment e)
    : data(d),
      dialogs(dlg),
      windows(w),
      env(std::move(e)),
      labelMessages_([&dlg](const std::u16string& text) { dlg.MessageBox(text, tarnok::MsgButtons::Ok); }) {
    // The data folders are fixed here, before InitInstance can reach anything that reads or seeds
    // them.
    tarnok::DataRootSources sources;
    sources.moduleFolder = win::DirName(env.exePath);
    sources.getenv = env.getenv;
    sources.writable = env.writable;
    data.InitFolders(sources);
}

// views_ holds raw pointers into documents, so it is emptied first and no entry outlives the
// document it names.
CQOVClientApp::~CQOVClientApp() {
    views_.clear();
    documents.clear();
}

bool CQOVClientApp::InitInstance(const tarnok::CQOVCommandLineInfo& cmd) {
    // Install and uninstall only set exitCode and return false, so no window or main loop is
    // started.
    if (cmd.ParamIs(0, u"install")) {
        startPath = StartPath::Install;
        exitCode = Install() ? 0 : 1;
        return false;
    }
    if (cmd.ParamIs(0, u"uninstall")) {
        startPath = StartPath::Uninstall;
        exitCode = Uninstall() ? 0 : 1;
        return false;
    }
    // Fewer than three parameters ("preview", label, data) falls through to a normal start.
    if (cmd.parameters.size() >= 3 && cmd.ParamIs(0, u"preview")) {
        startPath = StartPath::Preview;
        return RunPreview(cmd.parameters[1], cmd.parameters[2]);
    }

    // "open" with label files is what the desktop entry runs: a designer that
    // already runs takes them; otherwise this start becomes that designer.
    std::vector<std::u16string> toOpen = FilesToOpen(cmd);
    // An empty socket path means no single-instance serving at all: this start always runs on its
    // own.
    std::string socketPath = tarnok::SingleInstance::DefaultSocketPath(env.getenv);
    if (!socketPath.empty()) {
        auto instance = std::make_unique<tarnok::SingleInstance>();
        instance->check = AcceptableRequests;
        std::string error;
        // Served from here on, before anything modal, so a later start is answered at once.
        auto listened = instance->Listen(socketPath, error);
        // Handed gives exit status 0 and Refused gives 1; NotRunning falls through, and any other
        // listen result drops the instance, so this start runs without serving.
        if (listened == tarnok::SingleInstance::ListenResult::OtherRunning) {
            const HandOverResult handed = HandOverToRunning(toOpen, socketPath);
            if (handed != HandOverResult::NotRunning) {
                startPath = StartPath::HandedOver;
                exitCode = handed == HandOverResult::Refused ? 1 : 0;
                return false;
            }
            // Another user's or a damaged socket: this start runs on its own.
        } else if (listened == tarnok::SingleInstance::ListenResult::Listening) {
            instance_ = std::move(instance);
        }
    }

    // With windows null the window steps are skipped and the start runs headless; a missing
    // quick-input plug-in only shows a message and the start goes on.
    startPath = StartPath::Normal;
    data.SeedShippedFiles();
    tarnok::LoadProgramSettings();
    if (windows && !windows->InitFramework()) {
        dialogs.MessageBox(appmsg::kOleFailed);
        return false;
    }
    if (windows && !windows->CreateMainFrame()) return false;
    if (windows) {
        windows->ShowSplash();
        windows->ShowMainFrameMaximised();
    }
    if (!LoadQuickInputPlugin()) dialogs.MessageBox(quickinput::kLoadFailed);
    for (const auto& p : toOpen) OpenDocumentFile(p);
    return true;
}

int CQOVClientApp::PollInstance(int timeoutMs) {
    // No instance means nothing was served; the first callback takes accepted requests, and kRows
    // rows go to the last opened document.
    if (!instance_) return 0;
    return instance_->Poll(
        timeoutMs,
        [&](const tarnok::InstanceRequest& req) {
            if (req.kind == tarnok::InstanceRequest::kOpen) {
                HandleOpenRequest(Utf8StringToWide(req.payload));
            } else if (req.kind == tarnok::InstanceRequest::kRows) {
                // Rows from outside go to the active label, as a quick-input answer would.
                if (!documents.empty()) documents.back()->PrintReceivedRows(req.payload);
            }
        },
        [&](const tarnok::InstanceRequest& req) {
            // The caller that started the open (a double click) has no window: the designer tells
            // the user, as it does for a label it cannot read itself.
            if (req.kind == tarnok::InstanceRequest::kOpen && !AcceptableRequests({req}))
                dialogs.MessageBox(docmsg::kReadFailed);
        });
}

int CQOVClientApp::ExitInstance() {
    // The library is closed and its entry pointer cleared together, so no call can go into an
    // unloaded plug-in; resetting instance_ stops serving.
    quickInputModule.Close();
    setDllFormPRec = nullptr;
    instance_.reset();
    return 0;
}

bool CQOVClientApp::RunPreview(const std::u16string& labelPath, const std::u16string& dataPath) {
    const std::string label = WideStringToUtf8(labelPath), rows = WideStringToUtf8(dataPath);
    // Both files are checked to exist before either is read, so a missing data file is reported
    // before the label is parsed.
    if (!win::FileExists(label)) {
        dialogs.MessageBox(appmsg::kLabelMissing);
        return false;
    }
    if (!win::FileExists(rows)) {
        dialogs.MessageBox(appmsg::kDataMissing);
        return false;
    }
    tarnok::PrintJob job;
    job.mode = 0;
    // Each read is capped at 256u << 20 = 268,435,456 bytes (256 MiB).
    if (!win::ReadWholeFile(label, job.labelBytes, 256u << 20)) {
        dialogs.MessageBox(appmsg::kLabelReadFailed);
        return false;
    }
    if (job.labelBytes.empty()) {
        dialogs.MessageBox(appmsg::kLabelDamaged);
        return false;
    }
    // The print-data file is the caller's hand-over: it is deleted once it was
    // read whole, and kept when it could not be, so nothing is lost.
    std::vector<uint8_t> data;
    if (!win::ReadWholeFile(rows, data, 256u << 20)) {
        dialogs.MessageBox(appmsg::kDataReadFailed);
        return false;
    }
    if (data.empty()) {
        dialogs.MessageBox(appmsg::kDataDamaged);
        return false;
    }
    win::RemoveFile(rows);
    job.printData.assign(data.begin(), data.end());
    // The flag is raised for the dialog's whole run; documents see it through the pointer
    // DocumentContext hands them.
    printDialogOpen = true;
    dialogs.RunPrintDialog(0, job);
    printDialogOpen = false;
    return false;
}

bool CQOVClientApp::Install() {
    // The launcher's icon is the program's own picture, when it carries one.
    const resources::ResourceBlob* icon = resources::FindResource("SVG", tarnok::kProgramIconId);
    // With no SVG resource the icon text is empty and the install goes on without it.
    std::string svg =
        icon ? std::string(reinterpret_cast<const char*>(icon->data), icon->size) : std::string();
    return tarnok::InstallDesktopIntegration(tarnok::FindDesktopFolders(env.getenv), env.exePath,
                                             env.mimeUpdate, svg);
}

bool CQOVClientApp::Uninstall() {
    return tarnok::UninstallDesktopIntegration(tarnok::FindDesktopFolders(env.getenv), env.mimeUpdate);
}

std::vector<std::u16string> CQOVClientApp::FilesToOpen(const tarnok::CQOVCommandLineInfo& cmd) {
    // Paths are taken relative to the folder the caller started in: the
    // designer that takes them over runs in a folder of its own.
    std::vector<std::u16string> files;
    // Only an "open" start names files; parameters from index 1 on are taken and empty ones
    // skipped.
    if (cmd.ParamIs(0, u"open"))
        for (size_t i = 1; i < cmd.parameters.size(); ++i)
            if (!cmd.parameters[i].empty()) files.push_back(AbsoluteFromCaller(cmd.parameters[i]));
    return files;
}

CQOVClientApp::HandOverResult CQOVClientApp::HandOverToRunning(const std::vector<std::u16string>& files,
                                                               const std::string& socketPath) {
    if (socketPath.empty()) return HandOverResult::NotRunning;
    std::vector<tarnok::InstanceRequest> requests;
    // Each file becomes one kOpen request carrying its UTF-8 path.
    for (const auto& p : files) requests.push_back({tarnok::InstanceRequest::kOpen, WideStringToUtf8(p)});
    std::string error;
    bool refused = false;
    if (tarnok::SingleInstance::HandOver(socketPath, requests, error, &refused))
        return HandOverResult::Handed;
    // A failure without refusal means nobody answered, so the caller may become the designer
    // itself.
    if (!refused) return HandOverResult::NotRunning;
    std::fprintf(stderr, "tarnok: %s\n", error.c_str());
    return HandOverResult::Refused;
}

std::u16string CQOVClientApp::AbsoluteFromCaller(const std::u16string& path) {
    std::error_code ec;
    // Resolved against the current folder, which is still the caller's. For example, "../a.lbl"
    // started in /home/u/labels gives "/home/u/a.lbl"; on error the path comes back unchanged.
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(WideStringToUtf8(path)), ec);
    if (ec) return path;
    return Utf8StringToWide(p.lexically_normal().string());
}

bool CQOVClientApp::AcceptableRequests(const std::vector<tarnok::InstanceRequest>& requests) {
    // Only kOpen requests are checked, other kinds pass; one bad path rejects the whole batch, and
    // an empty batch is accepted.
    for (const auto& r : requests) {
        if (r.kind != tarnok::InstanceRequest::kOpen) continue;
        struct stat st {};
        // The path must begin with '/', name an existing regular file and be readable by this
        // process.
        if (r.payload.empty() || r.payload[0] != '/' || stat(r.payload.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode) || access(r.payload.c_str(), R_OK) != 0)
            return false;
    }
    return true;
}

// ---- documents

ShellContext CQOVClientApp::DocumentContext() {
    ShellContext c;
    c.folders = &data;
    c.dialogs = &dialogs;
    c.frame = windows ? windows->Frame() : nullptr;
    // A clock given in the environment wins over the system clock.
    c.clock = env.clock ? env.clock : &systemClock_;
    c.printDialogOpen = &printDialogOpen;
    return c;
}

CQOVProDoc* CQOVClientApp::NewDocument() {
    // A document joins the list only when its new-document step succeeds; otherwise the unique_ptr
    // destroys it.
    auto doc = std::make_unique<CQOVProDoc>(DocumentContext());
    if (!doc->OnNewDocument()) return nullptr;
    documents.push_back(std::move(doc));
    return documents.back().get();
}

CQOVProDoc* CQOVClientApp::OpenDocumentFile(const std::u16string& path) {
    // Matching is by exact path text, so an already open file is returned rather than read again.
    for (auto& d : documents)
        if (d->openedPath == path) return d.get();
    auto doc = std::make_unique<CQOVProDoc>(DocumentContext());
    if (!doc->OnOpenDocument(path)) return nullptr;
    documents.push_back(std::move(doc));
    return documents.back().get();
}

bool CQOVClientApp::CloseDocument(CQOVProDoc* doc) {
    // A null document or a refused close leaves everything as it was.
    if (!doc || !doc->OnCloseDocument()) return false;
    Forget(doc);
    return true;
}

void CQOVClientApp::Forget(CQOVProDoc* doc) {
    // Views are erased before the document is destroyed, so no view entry points at freed memory.
    for (auto it = views_.begin(); it != views_.end();)
        it = it->second == doc ? views_.erase(it) : std::next(it);
    std::erase_if(documents, [&](const auto& d) { return d.get() == doc; });
}

bool CQOVClientApp::CloseAllDocuments() {
    // CloseDocument removes the front on success, so the loop advances; the first refusal stops it
    // and leaves the rest open.
    while (!documents.empty()) {
        if (!CloseDocument(documents.front().get())) return false;
    }
    return true;
}

std::vector<CQOVProDoc*> CQOVClientApp::DocumentsUnder(const std::u16string& path) const {
    std::vector<CQOVProDoc*> found;
    // An empty path matches nothing, and documents with no openedPath never match.
    if (path.empty()) return found;
    auto under = [&](const std::u16string& p) {
        // Whole components only: "/lib/a" matches "/lib/a" and "/lib/a/x.lbl" but not
        // "/lib/ab.lbl".
        return p == path ||
               (p.size() > path.size() && p.compare(0, path.size(), path) == 0 && p[path.size()] == u'/');
    };
    for (auto& d : documents)
        if (!d->openedPath.empty() && under(d->openedPath)) found.push_back(d.get());
    return found;
}

int CQOVClientApp::CloseDocumentsUnder(const std::u16string& path) {
    // The matches are collected first because Forget erases from documents, which would disturb a
    // loop over that list.
    const std::vector<CQOVProDoc*> gone = DocumentsUnder(path);
    for (CQOVProDoc* doc : gone) Forget(doc);
    return static_cast<int>(gone.size());
}

void CQOVClientApp::FollowRenamedPath(const std::u16string& oldText, const std::u16string& newText) {
    // Each document compares the old text with its own paths itself.
    for (auto& d : documents) d->FollowRenamedPath(oldText, newText);
}

void CQOVClientApp::HandleOpenRequest(const std::u16string& path) { OpenDocumentFile(path); }

// ---- quick input

bool CQOVClientApp::LoadQuickInputPlugin() {
    // Cleared first so a failed load never leaves an entry into a previous library.
    setDllFormPRec = nullptr;
    std::string folder = WideStringToUtf8(data.moduleFolder);
    if (folder.empty() || !quickInputModule.Open(win::JoinPath(folder, kQuickInputFile))) return false;
    setDllFormPRec = reinterpret_cast<SetDllFormPRecFn>(quickInputModule.Symbol(kQuickInputExport));
    auto answerEntry =
        reinterpret_cast<SetDllAnswerEntryFn>(quickInputModule.Symbol(kQuickInputAnswerExport));
    // Both exports are required; with either missing the library is closed again and the load
    // counts as failed.
    if (!setDllFormPRec || !answerEntry) {
        setDllFormPRec = nullptr;
        quickInputModule.Close();
        return false;
    }
    // The plug-in's answers come in through our own entry, never from a window message anyone could send.
    answerEntry(&QuickInputAnswers::Entry);
    return true;
}

int CQOVClientApp::CallQuickInput(uint64_t view, const std::u16string& path, const std::u16string& title,
                                  const std::u16string& fieldList) {
    // The message tells whether the library failed to load or only lacked its entry point.
    if (!setDllFormPRec) {
        dialogs.MessageBox(quickInputModule.isOpen() ? quickinput::kNoEntry : quickinput::kNotLoaded);
        return 0;
    }
    const std::string p = WideStringToUtf8(path), t = WideStringToUtf8(title),
                      f = WideStringToUtf8(fieldList);
    int rc = setDllFormPRec(&view, p.c_str(), t.c_str(), f.c_str());
    // A return of 0 from the plug-in means success and gives 1; any other code is shown by
    // replacing "%d", so -3 appears as "-3".
    if (rc == 0) return 1;
    std::u16string text = quickinput::kCallFailed;
    auto at = text.find(u"%d");
    std::string n = std::to_string(rc);
    text.replace(at, 2, std::u16string(n.begin(), n.end()));
    dialogs.MessageBox(text);
    return 0;
}

bool CQOVClientApp::QuickInput(CQOVClientDoc& doc, uint64_t view) {
    // Without a data binding there are no fields to offer; true only when the plug-in accepted the
    // call.
    if (doc.canvas.HasNoDataBinding()) {
        dialogs.MessageBox(quickinput::kNoDataSource);
        return false;
    }
    std::u16string list;
    doc.canvas.BuildDataFieldListJson(list);
    return CallQuickInput(view, doc.canvas.filePath, doc.labelTitle, list) == 1;
}

// A second registration of the same view id replaces the earlier document.
void CQOVClientApp::RegisterView(uint64_t view, CQOVClientDoc* doc) { views_[view] = doc; }

void CQOVClientApp::UnregisterView(uint64_t view) { views_.erase(view); }

void CQOVClientApp::DeliverQuickInputAnswers() {
    // Each queued answer is handled once; an empty answer shows a message instead of printing
    // rows.
    QuickInputAnswers::Instance().Drain([&](QuickInputAnswer& a) {
        auto it = views_.find(a.view);
        if (it == views_.end()) return;  // the view has gone
        if (a.empty) {
            dialogs.MessageBox(quickinput::kEmptyAnswer);
            return;
        }
        it->second->PrintReceivedRows(a.rows);
    });
}

// ---- CQOVProApp

CQOVProApp::CQOVProApp(tarnok::CQOVClientData& d, ShellDialogs& dlg, AppWindows* w, AppEnvironment e)
    : CQOVClientApp(d, dlg, w, std::move(e)) {
    // The Pro variant gets its log folder from the data folders and turns off the print-setting
    // service pages process-wide.
    logFolder = data.LogsFolder();
    highColorIcons = 1;
    // The print settings show only the printer, port and file pages in the designer.
    tarnok::PrintSettingServicesEnabled = 0;
}

int CQOVProApp::ExitInstance() { return CQOVClientApp::ExitInstance(); }

// ---- ProgramObjects

void ProgramObjects::Made(std::string name, std::function<void()> destroy) {
    // A stage is recorded only after its object exists, so the destructor undoes only what was
    // really made.
    if (trace_) trace_("+" + name);
    stages_.push_back({std::move(name), std::move(destroy)});
}

ProgramObjects::ProgramObjects(ShellDialogs& dialogs, AppWindows* windows, AppEnvironment env, Trace trace)
    : trace_(std::move(trace)) {
    // The application holds a reference to the data, so the data is made first and, in reverse
    // teardown, destroyed last.
    data_ = std::make_unique<tarnok::CQOVClientData>();
    Made("CQOVClientData", [this] { data_.reset(); });
    app_ = std::make_unique<CQOVProApp>(*data_, dialogs, windows, std::move(env));
    Made("CQOVProApp", [this] { app_.reset(); });
    // Called for its side effect of creating the binding; the stage unbinds that same object.
    tarnok::TumraAddin();
    Made("TumraAddinBinding", [] { tarnok::UnbindTumraAddin(tarnok::TumraAddin()); });
    tarnok::GetTableResizeSnapshot();
    Made("TableResizeSnapshot", [] { tarnok::FreeTableResizeSnapshot(); });
    SQLiteHelper::SQLiteHelperManager::Instance();
    // The SQLite manager has no destroy step here; its stage only traces.
    Made("SQLiteHelperManager", [] {});
}

ProgramObjects::~ProgramObjects() {
    // Stages are popped from the back, each destroyed and then traced as "-name", so "-CQOVProApp"
    // comes before "-CQOVClientData".
    while (!stages_.empty()) {
        Stage s = std::move(stages_.back());
        stages_.pop_back();
        if (s.destroy) s.destroy();
        if (trace_) trace_("-" + s.name);
    }
}

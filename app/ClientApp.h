#pragma once
// The application object: the four ways a start can go (install, uninstall,
// command-line print preview, normal designer start, plus handing a label to
// a designer that already runs), the quick-input plug-in, the open documents
// and the orderly end. Windows come through AppWindows, so the core runs
// headless.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientData.h"
#include "app/ClientDoc.h"
#include "app/CommandLineInfo.h"
#include "app/DesktopIntegration.h"
#include "app/QuickInput.h"
#include "app/ShellServices.h"
#include "app/SingleInstance.h"
#include "labelfile/VMQCodec.h"
#include "platform/module/SharedLibrary.h"

namespace appmsg {
inline constexpr const char16_t* kOleFailed = u"OLE 初始化失败。  请确保 OLE 库是正确的版本。";
inline constexpr const char16_t* kLabelMissing = u"标签文件不存在";
inline constexpr const char16_t* kDataMissing = u"打印数据不存在";
inline constexpr const char16_t* kLabelDamaged = u"标签文件已损坏！";
inline constexpr const char16_t* kLabelReadFailed = u"标签读取出错！";
inline constexpr const char16_t* kDataDamaged = u"打印数据文件已损坏！";
inline constexpr const char16_t* kDataReadFailed = u"打印数据读取出错！";
}  // namespace appmsg

// The window side of a start (the main frame, the splash); the next layer up
// implements it with wx windows.
class AppWindows {
public:
    virtual ~AppWindows() = default;
    // The toolkit and framework (in place of OLE); false ends the start.
    virtual bool InitFramework() { return true; }
    virtual bool CreateMainFrame() = 0;
    virtual void ShowSplash() = 0;
    virtual void ShowMainFrameMaximised() = 0;
    virtual FrameSink* Frame() { return nullptr; }
};

// What the process gives the application: its environment, its executable and
// the mime database update (nothing in tests).
struct AppEnvironment {
    std::function<const char*(const char*)> getenv;
    std::string exePath;
    std::function<bool(const std::string&)> writable;  // the data root rule's check
    tarnok::MimeUpdater mimeUpdate;
    ShellClock* clock = nullptr;  // the system clock when null
};
AppEnvironment ProcessEnvironment();

enum class StartPath { None, Install, Uninstall, Preview, Normal, HandedOver };

class CQOVClientApp {
public:
    tarnok::CQOVClientData& data;
    ShellDialogs& dialogs;
    AppWindows* windows;
    AppEnvironment env;
    module::SharedLibrary quickInputModule;
    SetDllFormPRecFn setDllFormPRec = nullptr;
    int highColorIcons = 1;
    StartPath startPath = StartPath::None;
    // The process's exit status when InitInstance ends the start: non-zero
    // when an install or uninstall failed or the running designer refused
    // what was handed over.
    int exitCode = 0;
    // Open documents in the order they were opened (the frame shows them).
    std::vector<std::unique_ptr<CQOVProDoc>> documents;
    bool printDialogOpen = false;

    CQOVClientApp(tarnok::CQOVClientData& data, ShellDialogs& dialogs, AppWindows* windows,
                  AppEnvironment env);
    virtual ~CQOVClientApp();
    CQOVClientApp(const CQOVClientApp&) = delete;
    CQOVClientApp& operator=(const CQOVClientApp&) = delete;

    // True only for a normal designer start (the main loop then runs).
    virtual bool InitInstance(const tarnok::CQOVCommandLineInfo& cmd);
    virtual int ExitInstance();

    // ---- documents
    ShellContext DocumentContext();
    CQOVProDoc* NewDocument();  // null when the paper wizard is cancelled
    // The open document of that path, or a newly opened one; null when it cannot be read.
    CQOVProDoc* OpenDocumentFile(const std::u16string& path);
    // Closes one document with its save prompt; false when it stays open.
    bool CloseDocument(CQOVProDoc* doc);
    // At exit: every document with its prompt; false (shutdown aborted) when one stays open.
    bool CloseAllDocuments();
    // The documents opened from path or from below it (whole path components).
    std::vector<CQOVProDoc*> DocumentsUnder(const std::u16string& path) const;
    // The library deletes a label file or a category folder: those documents
    // close without a save question. Returns how many closed.
    int CloseDocumentsUnder(const std::u16string& path);
    // The library renamed a label file or category: every open document follows.
    void FollowRenamedPath(const std::u16string& oldText, const std::u16string& newText);

    // ---- quick input
    bool LoadQuickInputPlugin();
    int CallQuickInput(uint64_t view, const std::u16string& path, const std::u16string& title,
                       const std::u16string& fieldList);
    // The quick-input command of a document's view.
    bool QuickInput(CQOVClientDoc& doc, uint64_t view);
    void RegisterView(uint64_t view, CQOVClientDoc* doc);
    void UnregisterView(uint64_t view);
    // Takes the queued answers on the user-interface thread; an answer for a
    // view that is gone is dropped.
    void DeliverQuickInputAnswers();

    // ---- single instance
    // The label files of an "open" start, made absolute against the caller's folder.
    static std::vector<std::u16string> FilesToOpen(const tarnok::CQOVCommandLineInfo& cmd);
    enum class HandOverResult { NotRunning, Handed, Refused };
    // Hands files to the designer listening at socketPath. NotRunning when
    // none answers there (this start may become the designer); Refused (told
    // on standard error) when it would not take them.
    static HandOverResult HandOverToRunning(const std::vector<std::u16string>& files,
                                            const std::string& socketPath);
    // What a second process handed over.
    void HandleOpenRequest(const std::u16string& path);
    // Takes what later starts handed over within timeoutMs (the main loop calls it).
    int PollInstance(int timeoutMs);
    tarnok::SingleInstance* Instance() const { return instance_.get(); }

protected:
    // Runs the print dialog on a label file and a print-data file; always false.
    bool RunPreview(const std::u16string& labelPath, const std::u16string& dataPath);
    bool Install();
    bool Uninstall();
    // A path named on the command line, made absolute against the caller's folder.
    static std::u16string AbsoluteFromCaller(const std::u16string& path);
    // What the serving thread takes: label files named by absolute paths that can be read.
    static bool AcceptableRequests(const std::vector<tarnok::InstanceRequest>& requests);
    // Drops a document from the list (and its views) without asking anything.
    void Forget(CQOVProDoc* doc);
    SystemClock systemClock_;
    std::map<uint64_t, CQOVClientDoc*> views_;
    std::unique_ptr<tarnok::SingleInstance> instance_;
    // The label reader's refusals ("标签文件已损坏！", "标签版本不兼容！") as message boxes.
    tarnok::ScopedVMQMessageSink labelMessages_;
};

class CQOVProApp : public CQOVClientApp {
public:
    std::u16string logFolder;
    CQOVProApp(tarnok::CQOVClientData& data, ShellDialogs& dialogs, AppWindows* windows, AppEnvironment env);
    int ExitInstance() override;
};

// The program's process-wide objects, made in this order and destroyed in the
// reverse order: the folders, the application, the RFID add-in binding, the
// table-resize snapshot, the print-log registry. (The toolbar button classes,
// the barcode error text and the data-service holder of the Windows design
// need no process object here: the first are plain classes, the other two
// live with their subsystems.) trace hears "+name" and "-name" as each
// object comes and goes.
class ProgramObjects {
public:
    using Trace = std::function<void(const std::string&)>;
    ProgramObjects(ShellDialogs& dialogs, AppWindows* windows, AppEnvironment env, Trace trace = {});
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    tarnok::CQOVClientData& data() { return *data_; }
    CQOVProApp& app() { return *app_; }

private:
    struct Stage {
        std::string name;
        std::function<void()> destroy;
    };
    void Made(std::string name, std::function<void()> destroy);
    Trace trace_;
    std::vector<Stage> stages_;
    std::unique_ptr<tarnok::CQOVClientData> data_;
    std::unique_ptr<CQOVProApp> app_;
};

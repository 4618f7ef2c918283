#include "printer/TransportTumra.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/TextHelpers.h"
#include "platform/ports/Device.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace tarnok {

using namespace transport;

namespace {

std::string TempFolder(const TransportEnv& env) {
    if (!env.tempFolder.empty()) return env.tempFolder;
    const char* t = std::getenv("TMPDIR");
    if (t && *t == '/') return t;
    return "/tmp";
}

// Removes the picture on every way out of the send.
struct RemoveOnExit {
    std::string path;
    ~RemoveOnExit() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

bool BindTumraAddin(TumraAddinBinding& binding, const std::string& absolutePath) {
    UnbindTumraAddin(binding);
    if (!binding.module.Open(absolutePath)) return false;
    void* entry = binding.module.Symbol(kTumraPrintExport);
    if (!entry) {
        binding.module.Close();
        return false;
    }
    binding.entry = reinterpret_cast<TumraPrintFn>(entry);
    binding.loaded = 1;
    return true;
}

void UnbindTumraAddin(TumraAddinBinding& binding) {
    binding.loaded = 0;
    binding.entry = nullptr;
    binding.module.Close();
}

TumraAddinBinding& TumraAddin() {
    static TumraAddinBinding binding = [] {
        TumraAddinBinding b;
        BindTumraAddin(b, win::JoinPath(win::GetProgramFolder(), kTumraAddinFile));
        return b;
    }();
    return binding;
}

std::string MakeTumraPicturePath(const std::string& folder) {
    win::GUID g;
    if (!win::CoCreateGuid(g)) return std::string();
    char name[64];
    std::snprintf(name, sizeof name, "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X.bmp", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return win::JoinPath(folder, name);
}

int SendTumraJob(const TumraAddinBinding& binding, const TumraJob& job, TransportStatus status,
                 const TransportEnv& env) {
    if (!binding.loaded) return status.Set(kTumraNotLoaded, u"图玛RFID打印插件未装载！");

    std::string folder = TempFolder(env);
    std::string path = env.makeTempPath ? env.makeTempPath(folder) : MakeTumraPicturePath(folder);
    if (path.empty()) return status.Set(kTumraTempFile, u"打印失败：无法创建临时图片文件！");
    ports::Sys& sys = ports::SysOr(env.sys);
    // Exclusive and private: the picture may carry personal data, and a file
    // planted under the same name (or a link) must never be written through.
    int fd = sys.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return status.Set(kTumraTempFile, u"打印失败：无法创建临时图片文件！");
    RemoveOnExit remove{path};
    ::fchmod(fd, 0600);  // exactly owner read/write, whatever the umask left
    {
        ports::Device file(env.sys);
        file.Adopt(fd);
        // The add-in reads the file by name: every byte must be there before it is called.
        if (job.bmp.empty() || !file.WriteAll(job.bmp.data(), job.bmp.size(), -1).ok() || !file.Close().ok())
            return status.Set(kTumraSavePicture, u"保存图片失败失败！");
    }

    int result = kTumraNoEntry;
    if (binding.entry)
        result = binding.entry(job.copies, job.printerName.c_str(), job.paperName.c_str(), job.chipClass,
                               job.upChannel, path.c_str(), job.width, job.height, job.rfidValue.c_str(),
                               job.rfidMimeType, job.rfidReadonly);
    if (result == 0) return status.Set(kOk, kSuccess);
    std::u16string message = u"调用图玛RFID打印失败：";
    message += Utf8StringToWide(std::to_string(result));
    return status.Set(result, std::move(message));
}

}  // namespace tarnok

#pragma once
// The outside RFID print add-in: the shared library "TumraAddin.so" beside the
// program, loaded by its absolute path once per process, with its export
// "TumraPrint". A job hands it a label picture through a temporary BMP file that
// only this user can read and that is removed whatever happens.

#include <string>
#include <vector>

#include "platform/module/SharedLibrary.h"
#include "printer/Transport.h"

namespace tarnok {

// copies, printer name, paper name, chip class, up channel, BMP path, width,
// height, RFID value, RFID MIME type code, read-only flag (texts in UTF-8).
using TumraPrintFn = int (*)(int, const char*, const char*, int, int, const char*, int, int, const char*, int,
                             int);

inline constexpr char kTumraAddinFile[] = "TumraAddin.so";
inline constexpr char kTumraPrintExport[] = "TumraPrint";

struct TumraAddinBinding {
    int loaded = 0;  // 1 once the export was found
    module::SharedLibrary module;
    TumraPrintFn entry = nullptr;
};

// Loads the add-in from absolutePath; true when its export was found. A library
// without the export is unloaded again.
bool BindTumraAddin(TumraAddinBinding& binding, const std::string& absolutePath);
void UnbindTumraAddin(TumraAddinBinding& binding);

// The process's binding, made on first use from the program folder and freed at exit.
TumraAddinBinding& TumraAddin();

struct TumraJob {
    int copies = 1;
    std::string printerName;
    std::string paperName;
    int chipClass = 0;
    int upChannel = 0;
    std::vector<uint8_t> bmp;  // the label picture as a BMP file image
    int width = 0;             // in pixels
    int height = 0;
    std::string rfidValue;
    int rfidMimeType = 0;
    int rfidReadonly = 0;
};

namespace transport {
inline constexpr int kTumraNotLoaded = -100;
inline constexpr int kTumraTempFile = -101;
inline constexpr int kTumraSavePicture = -103;
inline constexpr int kTumraNoEntry = -1000;
}  // namespace transport

// -100 add-in not loaded, -101 no temporary file, -103 the picture could not be
// written, else the add-in's result (0 success, r: "调用图玛RFID打印失败：r").
int SendTumraJob(const TumraAddinBinding& binding, const TumraJob& job, TransportStatus status,
                 const TransportEnv& env = {});

// The temporary picture's path: the temporary folder and a name made from a new
// GUID; empty when no GUID can be made.
std::string MakeTumraPicturePath(const std::string& folder);

}  // namespace tarnok

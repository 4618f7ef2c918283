#pragma once
// The program's settings file (the program file's name with ".ini" appended, in
// the program folder): section "DEFAULT" with the chosen target, the print
// options and auto-save; one section per configured print target.

#include <string>

#include "core/TextHelpers.h"
#include "printing/CIniFile.h"

namespace tarnok {

// Process-wide auto-save values (read by the designer's auto-save check).
inline int AutoSaveOn = 1;
inline int AutoSaveMinutes = 3;
inline int& AutoSaveEnabled = AutoSaveOn;  // the name the add-in side uses
// Whether the print settings show the cloud service pages; the desktop program clears it.
inline int PrintSettingServicesEnabled = 1;

inline constexpr const char16_t* kDefaultSection = u"DEFAULT";
inline constexpr const char16_t* kNoTargetMessage = u"请设置打印端口！";

// Paths ('/' separated, UTF-16).
std::u16string GetProgramIniPath();
// out = the settings path; true when it exists and is not a folder.
bool ProgramIniExists(std::u16string& out);
// out = <program folder>/Solution/<label id>.ini. False with an empty out and a message when the
// label id is not in GUID form.
bool GetQuerySchemeFilePath(const std::u16string& labelId, std::u16string& out,
                            std::u16string* error = nullptr);
// As above; true only when that file exists and is not a folder.
bool QuerySchemeFileExists(const std::u16string& labelId, std::u16string& out,
                           std::u16string* error = nullptr);

// Reads AutoSave (1) and AutoSaveTime (3) of DEFAULT into the globals; without the file sets 1 and
// 3 and returns false.
bool LoadProgramSettings();

// Section and key names compare without ASCII letter case, as the ini store does.
bool SameIniName(const std::u16string& a, const std::u16string& b);

enum class PortType { LPT, COM, NETWORK, USB, TUMRA, LOCAL, FILE, SERVICE, SERVER, Unknown };

// "LPT", "COM", ...; "" for Unknown.
const char16_t* PortTypeText(PortType type);
// Exact comparison, letter case included; Unknown for any other text.
PortType PortTypeFromText(const std::u16string& text);

// One target's section; only the keys of its type are read and written.
struct PortSection {
    std::u16string sectionName;  // the target's name
    std::u16string typeText;     // "Type" as stored
    PortType type = PortType::Unknown;
    std::u16string note;  // LPT, COM, NETWORK, USB, TUMRA
    // LPT
    int timeInterval = 90;
    // COM
    int rate = 9600;
    int byteSize = 8;
    int parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;  // 0 one, 1 one and a half, 2 two
    // NETWORK
    std::u16string desc;         // "TCP/IP"
    std::u16string displayName;  // "Name" of NETWORK, USB and SERVICE
    std::u16string address;
    int port = 0;
    // USB and FILE
    std::u16string path;
    // TUMRA and SERVICE
    std::u16string printer;
    // TUMRA
    std::u16string paper;
    int chipClass = 1;  // 0 M1S50, 1 M1S70, 2 FM11RF08
    int upChannel = 1;
    // LOCAL
    int langSet = 0;
    int autoAdaptive = 0;
    int singleColor = 0;
    int initParams = 1;
    int dpiConvert = 0;
    int dpiValue = 203;
    // SERVICE
    std::u16string serviceId;

    bool operator==(const PortSection&) const = default;
};

// Reads the section: "Type" (or typeOverride when it is not empty) and the keys of that type with
// their defaults. Missing sections read as all defaults.
void ReadPortSection(const CIniFile& ini, const std::u16string& sectionName, PortSection& out,
                     const std::u16string& typeOverride = u"");
// Writes "Type" and the keys of the section's type.
bool WritePortSection(CIniFile& ini, const PortSection& section);
// Chooses a target: "Type" of its section, "PrintPort" and "PrintPortType" of DEFAULT together.
bool ChooseTarget(CIniFile& ini, const std::u16string& sectionName, PortType type);

// "USB" + local time as "%04d%02d%02d%02d%02d%02d" for USB, NETWORK, TUMRA and SERVICE; the fixed
// names "FILE" and "SERVER"; "" for the others (their names come from elsewhere).
std::u16string MakePortSectionName(PortType type, tarnok::time64_t when);
// A stamped name that no section of the file holds yet: a port made in the same second as an
// existing one takes the next free second, so it never overwrites that port.
std::u16string MakeNewPortSectionName(const CIniFile& ini, PortType type, tarnok::time64_t when);

// The current target: PrintPort of DEFAULT; its type from PrintPortType or, when that is empty,
// from "Type" of its section; and the section's keys. False with "请设置打印端口！" when no target
// is chosen.
struct CurrentTarget {
    std::u16string name;
    std::u16string typeText;
    PortType type = PortType::Unknown;
    PortSection section;
};
bool FindCurrentTarget(const CIniFile& ini, CurrentTarget& out, std::u16string& message);

}  // namespace tarnok

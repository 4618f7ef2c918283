/*
 * Reads and writes the program's settings file, which is named after the executable plus ".ini" in
 * the program folder, and builds paths to per-label scheme files under Solution. Port sections map
 * to one PortSection. VisitPortKeys lists each type's keys once, so ReadPortSection and
 * WritePortSection walk the same keys in the same order. ChooseTarget records the current target
 * in the default section's PrintPort and PrintPortType, which FindCurrentTarget reads back. New
 * section names are the type's text plus a local-time stamp, moved forward one second at a time
 * past names the file already holds.
 */
#include "printing/ProgramIni.h"

#include <cstdio>
#include <vector>

#include "platform/win/Files.h"
#include "platform/win/IniEngine.h"
#include "platform/win/System.h"
#include "printing/SQLiteHelper.h"
#include "printing/StoreClock.h"

namespace tarnok {

namespace {

struct PortTypeRow {
    PortType type;
    const char16_t* text;
};
// The single table both conversions search; PortTypeFromText compares exactly, so "com" gives
// Unknown.
constexpr PortTypeRow kPortTypes[] = {
    {PortType::LPT, u"LPT"},   {PortType::COM, u"COM"},         {PortType::NETWORK, u"NETWORK"},
    {PortType::USB, u"USB"},   {PortType::TUMRA, u"TUMRA"},     {PortType::LOCAL, u"LOCAL"},
    {PortType::FILE, u"FILE"}, {PortType::SERVICE, u"SERVICE"}, {PortType::SERVER, u"SERVER"},
};

bool IsFile(const std::u16string& path) { return win::FileExists(WideStringToUtf8(path)); }

}  // namespace

// Ignores case in ASCII letters only.
bool SameIniName(const std::u16string& a, const std::u16string& b) {
    return tarnok::EqualsIgnoringAsciiCase(a, b);
}

std::u16string GetProgramIniPath() {
    const std::string name = win::BaseName(win::GetModuleFileName()) + ".ini";
    return Utf8StringToWide(win::JoinPath(win::GetProgramFolder(), name));
}

bool ProgramIniExists(std::u16string& out) {
    out = GetProgramIniPath();
    return IsFile(out);
}

bool GetQuerySchemeFilePath(const std::u16string& labelId, std::u16string& out, std::u16string* error) {
    out.clear();
    // A label id that fails the GUID check leaves out empty and reports kBadLabelIdMessage when an
    // error string is given.
    if (!tarnok::IsGuidString(labelId)) {
        if (error) *error = kBadLabelIdMessage;
        return false;
    }
    out = Utf8StringToWide(
        win::JoinPath(win::GetProgramFolder(), "Solution/" + WideStringToUtf8(labelId) + ".ini"));
    return true;
}

bool QuerySchemeFileExists(const std::u16string& labelId, std::u16string& out, std::u16string* error) {
    // Short-circuits: the file is checked only when a path was built.
    return GetQuerySchemeFilePath(labelId, out, error) && IsFile(out);
}

bool LoadProgramSettings() {
    std::u16string path;
    // Without a settings file, autosave defaults to on every 3 minutes and false reports the
    // missing file; the same defaults apply to keys absent from an existing file.
    if (!ProgramIniExists(path)) {
        AutoSaveOn = 1;
        AutoSaveMinutes = 3;
        return false;
    }
    CIniFile ini(path);
    AutoSaveOn = ini.GetInt(kDefaultSection, u"AutoSave", 1);
    AutoSaveMinutes = ini.GetInt(kDefaultSection, u"AutoSaveTime", 3);
    return true;
}

const char16_t* PortTypeText(PortType type) {
    for (const auto& row : kPortTypes)
        if (row.type == type) return row.text;
    // An unlisted type gives the empty string.
    return u"";
}

PortType PortTypeFromText(const std::u16string& text) {
    for (const auto& row : kPortTypes)
        if (text == row.text) return row.type;
    return PortType::Unknown;
}

namespace {
// The keys of each port type, in file order: one list that reading and
// writing both walk, so the two can never disagree.
template <typename Section, typename Text, typename Number>
void VisitPortKeys(Section& section, Text text, Number number) {
    // SERVER and Unknown have no keys, so a written section holds only Type; LOCAL and FILE have
    // no Note.
    switch (section.type) {
        case PortType::LPT:
            number(u"TimeInterval", section.timeInterval);
            text(u"Note", section.note);
            break;
        case PortType::COM:
            number(u"Rate", section.rate);
            number(u"ByteSize", section.byteSize);
            number(u"Parity", section.parity);
            number(u"StopBits", section.stopBits);
            text(u"Note", section.note);
            break;
        case PortType::NETWORK:
            text(u"Desc", section.desc);
            text(u"Name", section.displayName);
            text(u"Address", section.address);
            number(u"Port", section.port);
            text(u"Note", section.note);
            break;
        case PortType::USB:
            text(u"Name", section.displayName);
            text(u"Path", section.path);
            text(u"Note", section.note);
            break;
        case PortType::TUMRA:
            text(u"Printer", section.printer);
            text(u"Paper", section.paper);
            number(u"ChipClass", section.chipClass);
            number(u"UpChannel", section.upChannel);
            text(u"Note", section.note);
            break;
        case PortType::LOCAL:
            number(u"LangSet", section.langSet);
            number(u"AutoAdaptive", section.autoAdaptive);
            number(u"SingleColor", section.singleColor);
            number(u"InitParams", section.initParams);
            number(u"DpiConvert", section.dpiConvert);
            number(u"DpiValue", section.dpiValue);
            break;
        case PortType::FILE:
            text(u"Path", section.path);
            break;
        case PortType::SERVICE:
            text(u"ID", section.serviceId);
            text(u"Name", section.displayName);
            text(u"Printer", section.printer);
            break;
        case PortType::SERVER:
        case PortType::Unknown:
            break;
    }
}
}  // namespace

void ReadPortSection(const CIniFile& ini, const std::u16string& name, PortSection& out,
                     const std::u16string& typeOverride) {
    // Resetting first matters because number passes the current value as its default, so keys
    // absent from the file keep PortSection's defaults.
    out = PortSection{};
    out.sectionName = name;
    // A non-empty override, such as the default section's PrintPortType, takes the place of the
    // section's own Type key.
    if (typeOverride.empty())
        ini.GetString(name, u"Type", out.typeText);
    else
        out.typeText = typeOverride;
    out.type = PortTypeFromText(out.typeText);
    auto text = [&](const char16_t* key, std::u16string& v) { ini.GetString(name, key, v); };
    auto number = [&](const char16_t* key, int& v) { v = ini.GetInt(name, key, v); };
    VisitPortKeys(out, text, number);
}

bool WritePortSection(CIniFile& ini, const PortSection& s) {
    // One write: a value the file cannot hold leaves no half section behind.
    std::vector<std::pair<std::u16string, std::u16string>> values{{u"Type", PortTypeText(s.type)}};
    auto text = [&](const char16_t* key, const std::u16string& v) { values.emplace_back(key, v); };
    auto number = [&](const char16_t* key, int v) {
        values.emplace_back(key, Utf8StringToWide(std::to_string(v)));
    };
    VisitPortKeys(s, text, number);
    // Type goes first, then the keys in visit order, all in one WriteValues call.
    return ini.WriteValues(s.sectionName, values);
}

bool ChooseTarget(CIniFile& ini, const std::u16string& sectionName, PortType type) {
    const std::u16string typeText = PortTypeText(type);
    // Each of the three writes is attempted even after a failure, because the `&& ok` comes after
    // the call; the result is true only when all three succeed.
    bool ok = ini.WriteString(sectionName, u"Type", typeText);
    ok = ini.WriteString(kDefaultSection, u"PrintPort", sectionName) && ok;
    ok = ini.WriteString(kDefaultSection, u"PrintPortType", typeText) && ok;
    return ok;
}

std::u16string MakePortSectionName(PortType type, tarnok::time64_t when) {
    switch (type) {
        // FILE and SERVER each have one fixed section name; types not listed here get an empty
        // name.
        case PortType::FILE:
            return u"FILE";
        case PortType::SERVER:
            return u"SERVER";
        case PortType::USB:
        case PortType::NETWORK:
        case PortType::TUMRA:
        case PortType::SERVICE:
            break;
        default:
            return u"";
    }
    std::tm tm{};
    if (!tarnok::LocalTimeParts(when, tm)) return u"";
    char stamp[32];
    // The stamp is fourteen digits, year through second, so a USB port is named "USB" followed by
    // those digits.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return PortTypeText(type) + Utf8StringToWide(stamp);
}

std::u16string MakeNewPortSectionName(const CIniFile& ini, PortType type, tarnok::time64_t when) {
    std::u16string name = MakePortSectionName(type, when);
    // Fixed names and failures are returned as they are, even when the section already exists.
    if (name.empty() || type == PortType::FILE || type == PortType::SERVER) return name;
    // Every name the file holds: the settings store's list stops at an empty name and at its
    // buffer size, and a name past either would be overwritten.
    std::vector<std::u16string> taken;
    for (const std::string& t : win::GetPrivateProfileSectionNames(WideStringToUtf8(ini.GetPath())))
        taken.push_back(Utf8StringToWide(t));
    auto isTaken = [&](const std::u16string& n) {
        for (const auto& t : taken)
            if (SameIniName(t, n)) return true;
        return false;
    };
    // Each retry moves one second later, for at most 99999 tries.
    for (int i = 1; isTaken(name) && i < 100000; ++i) name = MakePortSectionName(type, when + i);
    return name;
}

bool FindCurrentTarget(const CIniFile& ini, CurrentTarget& out, std::u16string& message) {
    out = CurrentTarget{};
    message.clear();
    ini.GetString(kDefaultSection, u"PrintPort", out.name);
    // An empty PrintPort means no target, reported with kNoTargetMessage.
    if (out.name.empty()) {
        message = kNoTargetMessage;
        return false;
    }
    std::u16string typeText;
    ini.GetString(kDefaultSection, u"PrintPortType", typeText);
    // The type comes from PrintPortType when it is set, and from the section's own Type key
    // otherwise.
    ReadPortSection(ini, out.name, out.section, typeText);
    out.typeText = out.section.typeText;
    out.type = out.section.type;
    return true;
}

}  // namespace tarnok

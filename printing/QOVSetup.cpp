#include "printing/QOVSetup.h"

#include <algorithm>

#include "printing/ProgramIni.h"

namespace tarnok {

void CQOVSetup::OnInitDialog() {
    LoadProgramSettings();
    autoSave = AutoSaveOn != 0;
    minutes = std::clamp(AutoSaveMinutes, kMinMinutes, kMaxMinutes);
}

void CQOVSetup::OnOK() {
    minutes = std::clamp(minutes, kMinMinutes, kMaxMinutes);
    AutoSaveOn = autoSave ? 1 : 0;
    AutoSaveMinutes = minutes;
    // A failed write is ignored: the running program already uses the new values.
    CIniFile ini(GetProgramIniPath());
    ini.WriteInt(kDefaultSection, u"AutoSave", AutoSaveOn);
    ini.WriteInt(kDefaultSection, u"AutoSaveTime", AutoSaveMinutes);
}

}  // namespace tarnok

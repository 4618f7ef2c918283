#pragma once
// The general settings dialog: automatic saving on or off and its interval. OK
// puts the values into the running program and into the settings file.

#include <string>

namespace tarnok {

class CQOVSetup {
public:
    static constexpr int kMinMinutes = 1, kMaxMinutes = 10000;

    // The values of the settings file (1 and 3 without one), as LoadProgramSettings loads them.
    void OnInitDialog();
    // AutoSaveOn and AutoSaveMinutes, then "AutoSave" and "AutoSaveTime" of DEFAULT.
    void OnOK();

    bool autoSave = true;
    int minutes = 3;  // the spin, kept within 1-10000
};

}  // namespace tarnok

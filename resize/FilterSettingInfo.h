#pragma once

#include <cstdint>
#include <wx/string.h>

// What a setting is; a switch governs the settings after it up to the next switch or heading.
enum SettingKind : int32_t {
    SettingSwitch = 0,
    SettingHeading = 1,
    SettingFloat = 2,
    SettingOnOff = 3,
};

// The static description of one setting of a method; each method class keeps a table of them.
struct FilterSettingInfo {
    uint8_t shown = 1; // the method panel leaves out a setting whose flag is 0
    wxString label;    // already translated when the table is filled
    SettingKind kind = SettingFloat;
    float min = 0.0f;
    float max = 0.0f;
    wxString shortKey; // empty for a group heading
    wxString longKey;  // empty for a group heading
};

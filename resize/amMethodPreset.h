#pragma once

#include "resize/amMethodSettings.h"

#include <cstdint>
#include <wx/string.h>

// Flags of a preset.
enum PresetFlags : int32_t {
    PresetUserDefined = 1,
    PresetEnabled = 2, // shown in the preset choice
    PresetNameTranslated = 4,
};

// A named, complete set of values for one method.
class amMethodPreset : public amMethodSettings {
public:
    static constexpr int32_t kBuiltInFlags = PresetEnabled | PresetNameTranslated;
    static constexpr int32_t kCustomMadeFlags = PresetUserDefined | kBuiltInFlags;
    static constexpr int32_t kUserFlags = PresetUserDefined | PresetEnabled;

    // One value per descriptor of the method, each enabled with 0.0; flags built-in.
    amMethodPreset(const amMethodSettings& method, const wxString& name);

    int32_t GetFlags() const { return flags_; }
    void SetFlags(int32_t flags) { flags_ = flags; }
    bool IsUserDefined() const { return (flags_ & PresetUserDefined) != 0; }
    bool IsShown() const { return (flags_ & PresetEnabled) != 0; }
    const wxString& GetName() const { return name_; }
    void SetName(const wxString& name) { name_ = name; }
    wxString GetDisplayName() const;

    // The option string of a user preset as last read from the settings: a stored one that
    // differs may hold values another copy of the program saved.
    const wxString& GetStoredText() const { return storedText_; }
    void SetStoredText(const wxString& text) { storedText_ = text; }

private:
    int32_t flags_ = kBuiltInFlags;
    wxString name_;
    wxString storedText_;
};

// User presets are stored in configuration groups named after them; these keep a name with "/",
// "\" or a leading "." inside its own group and give every name back unchanged.
wxString EncodePresetGroupName(const wxString& name);
wxString DecodePresetGroupName(const wxString& groupName);

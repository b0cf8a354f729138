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

    int32_t GetFlags() const { return m_flags; }
    void SetFlags(int32_t flags) { m_flags = flags; }
    bool IsUserDefined() const { return (m_flags & PresetUserDefined) != 0; }
    bool IsShown() const { return (m_flags & PresetEnabled) != 0; }
    const wxString& GetName() const { return m_name; }
    void SetName(const wxString& name) { m_name = name; }
    wxString GetDisplayName() const;

private:
    int32_t m_flags = kBuiltInFlags;
    wxString m_name;
};

// User presets are stored in configuration groups named after them; these keep a name with "/",
// "\" or a leading "." inside its own group and give every name back unchanged.
wxString EncodePresetGroupName(const wxString& name);
wxString DecodePresetGroupName(const wxString& groupName);

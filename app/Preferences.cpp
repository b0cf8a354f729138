#include "app/Preferences.h"

#include "framework/Config.h"
#include "framework/SaveOptions.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

#include <memory>
#include <wx/confbase.h>
#include <wx/tokenzr.h>

namespace {

constexpr const char* kDisabledPresetsEntry = "DisabledPresets";
constexpr char kNameSeparator = '|';

wxString DisabledPresetsKey(const Filter& method) {
    return "/Resize Methods/" + method.GetKey() + "/" + kDisabledPresetsEntry;
}

void SetShown(amMethodPreset& preset, bool shown) {
    const int32_t flags = preset.GetFlags();
    preset.SetFlags(shown ? flags | PresetEnabled : flags & ~PresetEnabled);
}

void HideNamedPresets(const Filter& method, const wxString& names) {
    const std::vector<amMethodPreset*> presets = method.GetAllPresets();
    for (const wxString& name : wxSplit(names, kNameSeparator, '\0')) {
        for (amMethodPreset* preset : presets) {
            if (preset->GetName() == name)
                SetShown(*preset, false);
        }
    }
}

} // namespace

void LoadPreferences() {
    LoadSaveFormatSettings();
    LoadDisabledPresets();
}

void LoadDisabledPresets() {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    for (int index = 0; index < GetResizeMethodCount(); ++index) {
        const Filter& method = *GetResizeMethod(index);
        wxString names;
        if (config->Read(DisabledPresetsKey(method), &names) && !names.empty())
            HideNamedPresets(method, names);
    }
}

std::vector<int> GetBuiltInPresetStates(int methodIndex) {
    std::vector<int> states;
    if (const Filter* method = GetResizeMethod(methodIndex)) {
        for (const amMethodPreset* preset : method->GetBuiltInPresets())
            states.push_back(preset->IsShown() ? 1 : 0);
    }
    return states;
}

void StoreBuiltInPresetStates(int methodIndex, const std::vector<int>& states,
                              wxConfigBase& config) {
    const Filter* method = GetResizeMethod(methodIndex);
    if (method == nullptr)
        return;
    const std::vector<amMethodPreset*> presets = method->GetBuiltInPresets();
    wxString hiddenNames;
    bool changed = false;
    for (size_t i = 0; i < presets.size() && i < states.size(); ++i) {
        const bool shown = states[i] != 0;
        if (!shown) {
            if (!hiddenNames.empty())
                hiddenNames += kNameSeparator;
            hiddenNames += presets[i]->GetName();
        }
        changed = changed || presets[i]->IsShown() != shown;
        SetShown(*presets[i], shown);
    }
    if (!changed)
        return;
    if (hiddenNames.empty())
        config.DeleteEntry(DisabledPresetsKey(*method), false);
    else
        config.Write(DisabledPresetsKey(*method), hiddenNames);
}

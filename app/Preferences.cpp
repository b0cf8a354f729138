/*
 * Loads and stores which built-in presets of each resize method are shown, keeping the hidden
 * names as one '|'-joined string per method in the app config. At load, each preset of a method is
 * shown unless its name is in the stored string. At store, the dialog's 0/1 states, in built-in
 * order, set each preset's PresetEnabled bit and rebuild that string.
 */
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

// Two methods with the same key would share one entry.
wxString DisabledPresetsKey(const Filter& method) {
    return "/Resize Methods/" + method.GetKey() + "/" + kDisabledPresetsEntry;
}

// Only the PresetEnabled bit changes; every other flag bit keeps its value.
void SetShown(amMethodPreset& preset, bool shown) {
    const int32_t flags = preset.GetFlags();
    preset.SetFlags(shown ? flags | PresetEnabled : flags & ~PresetEnabled);
}

// Hides the presets of the names and shows the others; true when one changed.
bool ShowUnnamedPresets(const Filter& method, const wxString& names) {
    // With no escape character, each '|' separates names, so "A|B" hides the presets named A and
    // B.
    const wxArrayString hidden = wxSplit(names, kNameSeparator, '\0');
    bool changed = false;
    for (amMethodPreset* preset : method.GetAllPresets()) {
        // Names are matched exactly and with case, against the untranslated name.
        const bool shown = hidden.Index(preset->GetName()) == wxNOT_FOUND;
        // Compared before SetShown, so it holds the state the preset had before.
        changed = changed || preset->IsShown() != shown;
        SetShown(*preset, shown);
    }
    return changed;
}

} // namespace

void LoadPreferences() {
    LoadSaveFormatSettings();
    LoadDisabledPresets();
}

void LoadDisabledPresets() {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    for (int index = 0; index < GetResizeMethodCount(); ++index)
        LoadDisabledPresets(*GetResizeMethod(index), *config);
}

bool LoadDisabledPresets(const Filter& method, wxConfigBase& config) {
    wxString names;
    // When the entry is missing, Read leaves names empty, so every preset of the method is shown.
    config.Read(DisabledPresetsKey(method), &names);
    return ShowUnnamedPresets(method, names);
}

std::vector<int> GetBuiltInPresetStates(int methodIndex) {
    std::vector<int> states;
    // An index with no method gives an empty vector.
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
    // Stops at the shorter list, so extra states are ignored and presets past the states keep
    // their state.
    for (size_t i = 0; i < presets.size() && i < states.size(); ++i) {
        const bool shown = states[i] != 0;
        // The string is rebuilt from the built-in presets only, so it holds built-in names alone.
        if (!shown) {
            if (!hiddenNames.empty())
                hiddenNames += kNameSeparator;
            hiddenNames += presets[i]->GetName();
        }
        changed = changed || presets[i]->IsShown() != shown;
        SetShown(*presets[i], shown);
    }
    // Nothing is written when no preset changed, so the stored entry stays as it is.
    if (!changed)
        return;
    // Deletes the entry rather than writing an empty string; false leaves its group in place even
    // when it empties.
    if (hiddenNames.empty())
        config.DeleteEntry(DisabledPresetsKey(*method), false);
    else
        config.Write(DisabledPresetsKey(*method), hiddenNames);
}

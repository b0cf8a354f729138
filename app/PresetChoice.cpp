/*
 * Turns a method's presets into the preset choice's entries and maps between entries and setting
 * values. Entries index the enabled presets, and the last one is treated as "Custom-made".
 * MatchPresetEntry never picks it by comparing values. FollowEditInPresets and
 * KeepValuesInCustomMade copy values into it, and GetPresetButtonStates offers saving only on it.
 * ApplyPresetEntry writes an entry's values into each document whose method id matches the first
 * document's.
 */
#include "app/PresetChoice.h"

#include "document/FilterDoc.h"
#include "resize/Filter.h"
#include "resize/amMethodPreset.h"

namespace {

// Appended only to the preset at list position 0, and only while that preset is shown.
constexpr const char* kFirstPresetMark = " *";

bool HasMixedValue(const std::vector<bool>& mixed) {
    for (bool isMixed : mixed) {
        if (isMixed)
            return true;
    }
    return false;
}

} // namespace

std::vector<PresetChoiceEntry> BuildPresetChoiceEntries(const amMethodSettings& method) {
    std::vector<PresetChoiceEntry> entries;
    const std::vector<amMethodPreset*> presets = method.GetAllPresets();
    // i runs over all presets, so presetIndex stays the position in the full list; with preset 1
    // hidden, the entries get 0, 2, 3.
    for (size_t i = 0; i < presets.size(); ++i) {
        if (!presets[i]->IsShown())
            continue;
        wxString label = presets[i]->GetDisplayName();
        if (i == 0)
            label += kFirstPresetMark;
        entries.push_back({label, static_cast<int>(i)});
    }
    return entries;
}

int MatchPresetEntry(const amMethodSettings& method, const amMethodSettings& values,
                     const std::vector<bool>& mixed) {
    const std::vector<amMethodPreset*> enabled = method.GetEnabledPresets();
    if (enabled.empty())
        return -1;
    const int last = static_cast<int>(enabled.size()) - 1;
    // Any mixed value selects the last entry without comparing values.
    if (HasMixedValue(mixed))
        return last;
    // Stops before the last entry, so it is chosen only when nothing else matched; with 3 enabled
    // presets, entries 0 and 1 are compared and no match gives 2.
    for (int entry = 0; entry < last; ++entry) {
        if (enabled[static_cast<size_t>(entry)]->HasSameValues(values.GetValues()))
            return entry;
    }
    return last;
}

int FollowEditInPresets(const amMethodSettings& method, const amMethodSettings& edited, int index) {
    // No mixed flags are passed, so the edited values are compared in full.
    const int entry = MatchPresetEntry(method, edited);
    const std::vector<amMethodPreset*> enabled = method.GetEnabledPresets();
    if (entry >= 0 && entry == static_cast<int>(enabled.size()) - 1) {
        // Only the edited setting is copied, so Custom-made keeps its other values; a null value
        // copies nothing.
        if (const amMethodSettingValue* value = edited.GetValueAt(index))
            enabled.back()->SetValue(index, *value);
    }
    return entry;
}

void KeepValuesInCustomMade(const amMethodSettings& method, const amMethodSettings& values,
                            int entry) {
    const std::vector<amMethodPreset*> enabled = method.GetEnabledPresets();
    // A hidden "Custom-made" leaves another preset last, which keeps its values.
    if (enabled.empty() || entry != static_cast<int>(enabled.size()) - 1 ||
        enabled.back() != method.GetAllPresets().back())
        return;
    // The count of values drives the loop, and each value is dereferenced, so values must hold one
    // at every index below its count.
    for (int i = 0; i < values.GetCount(); ++i)
        enabled.back()->SetValue(i, *values.GetValueAt(i));
}

PresetButtonStates GetPresetButtonStates(int entry, int entryCount, bool userDefined,
                                         bool detailsShown) {
    PresetButtonStates states;
    // With an entry out of range or the details hidden, both buttons stay off.
    if (entry < 0 || entry >= entryCount || !detailsShown)
        return states;
    const bool isLast = entry == entryCount - 1;
    states.save = isLast;
    // Remove needs a user preset and is never offered on the last entry; entry 2 of 3 gives save
    // only.
    states.remove = userDefined && !isLast;
    return states;
}

amMethodPreset* FindPresetForName(const amMethodSettings& method, const wxString& name) {
    if (amMethodPreset* preset = method.FindPreset(name, false))
        return preset;
    // Tried only when the first lookup finds nothing; null when both fail.
    return method.FindPreset(name, true);
}

bool ApplyPresetEntry(const std::vector<FilterDoc*>& documents, int entry) {
    // The first document decides the method and the enabled list that the entry indexes.
    if (documents.empty() || documents.front()->GetMethodSettings() == nullptr)
        return false;
    Filter& firstMethod = *documents.front()->GetMethodSettings();
    const std::vector<amMethodPreset*> enabled = firstMethod.GetEnabledPresets();
    if (entry < 0 || entry >= static_cast<int>(enabled.size()))
        return false;
    const amMethodPreset& preset = *enabled[static_cast<size_t>(entry)];
    const uint32_t methodId = firstMethod.GetMethodId();
    for (FilterDoc* document : documents) {
        Filter* settings = document->GetMethodSettings();
        // Documents without settings or with another method id are skipped, and the call still
        // succeeds.
        if (settings == nullptr || settings->GetMethodId() != methodId)
            continue;
        for (int i = 0; i < preset.GetCount(); ++i)
            settings->SetValue(i, *preset.GetValueAt(i));
    }
    // The default name is set on the first document's settings only.
    firstMethod.SetDefaultPresetName(preset.GetName());
    return true;
}

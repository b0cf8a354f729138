/*
 * Holds the presets page's checkbox states for each method as 0/1 vectors. Show fills a vector
 * from the presets, and SetState and SetAll edit it. Apply passes each filled vector to
 * StoreBuiltInPresetStates, so methods never shown keep their stored choice. The number of records
 * is fixed at construction from the registered method count.
 */
#include "app/PresetPrefsRecords.h"

#include "app/Preferences.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"

PresetPrefsRecords::PresetPrefsRecords() : states_(static_cast<size_t>(GetResizeMethodCount())) {}

std::vector<PresetPrefsRecords::Entry> PresetPrefsRecords::Show(int methodIndex) {
    std::vector<Entry> entries;
    const Filter* method = GetResizeMethod(methodIndex);
    // An index beyond the records made at construction gives no entries.
    if (method == nullptr || methodIndex >= static_cast<int>(states_.size()))
        return entries;
    std::vector<int>& states = states_[static_cast<size_t>(methodIndex)];
    // Filled only once, so edits survive showing another method and coming back.
    if (states.empty())
        states = GetBuiltInPresetStates(methodIndex);
    const std::vector<amMethodPreset*> presets = method->GetBuiltInPresets();
    for (size_t i = 0; i < presets.size() && i < states.size(); ++i)
        entries.push_back({presets[i]->GetDisplayName(), states[i] == 1});
    return entries;
}

void PresetPrefsRecords::SetState(int methodIndex, int preset, bool offered) {
    // Edits to a method not yet shown are dropped, as its states are still empty.
    if (!IsKnown(methodIndex))
        return;
    std::vector<int>& states = states_[static_cast<size_t>(methodIndex)];
    if (preset >= 0 && preset < static_cast<int>(states.size()))
        states[static_cast<size_t>(preset)] = offered ? 1 : 0;
}

void PresetPrefsRecords::SetAll(int methodIndex, bool offered) {
    if (!IsKnown(methodIndex))
        return;
    for (int& state : states_[static_cast<size_t>(methodIndex)])
        state = offered ? 1 : 0;
}

void PresetPrefsRecords::Apply(wxConfigBase& config) const {
    for (size_t index = 0; index < states_.size(); ++index) {
        // Skipping empty vectors leaves the presets of methods never shown untouched.
        if (!states_[index].empty())
            StoreBuiltInPresetStates(static_cast<int>(index), states_[index], config);
    }
}

bool PresetPrefsRecords::IsKnown(int methodIndex) const {
    return methodIndex >= 0 && methodIndex < static_cast<int>(states_.size()) &&
           !states_[static_cast<size_t>(methodIndex)].empty();
}

// Any index outside the registered methods, such as -1, falls back to the default method.
int InitialPresetPrefsMethod(int selectedMethod) {
    return selectedMethod >= 0 && selectedMethod < GetResizeMethodCount()
               ? selectedMethod
               : GetDefaultResizeMethodIndex();
}

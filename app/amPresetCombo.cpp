/*
 * Fills a choice control with a method's preset entries and keeps a parallel vector mapping each
 * entry position to that preset's position in the method's full list.
 */
#include "app/amPresetCombo.h"

#include "app/PresetChoice.h"

amPresetCombo::amPresetCombo(wxWindow* parent)
    : wxChoice(parent, kPresetComboId, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
               wxDefaultValidator, "choice") {}

void amPresetCombo::Fill(const amMethodSettings& method) {
    Clear();
    // Both are cleared together so they stay aligned by position.
    presetIndexes_.clear();
    for (const PresetChoiceEntry& entry : BuildPresetChoiceEntries(method)) {
        Append(entry.label);
        presetIndexes_.push_back(entry.presetIndex);
    }
    // With no entries there is no selection. GetSelection then gives wxNOT_FOUND, which
    // GetPresetIndex maps to -1.
    if (!presetIndexes_.empty())
        SetSelection(0);
}

int amPresetCombo::GetPresetIndex(int entry) const {
    if (entry < 0 || entry >= static_cast<int>(presetIndexes_.size()))
        return -1;
    return presetIndexes_[static_cast<size_t>(entry)];
}

#pragma once

// A method page's preset choice: the enabled presets, each entry mapped to the preset's
// position in the method's list of all presets.

#include <vector>
#include <wx/choice.h>

class amMethodSettings;

constexpr int kPresetComboId = 14192;

class amPresetCombo : public wxChoice {
public:
    explicit amPresetCombo(wxWindow* parent);

    // Lists the method's enabled presets and selects the first entry.
    void Fill(const amMethodSettings& method);
    // The position of the entry's preset in the list of all presets; -1 for no entry.
    int GetPresetIndex(int entry) const;

private:
    std::vector<int> presetIndexes_;
};

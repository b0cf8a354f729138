#pragma once

// The rules of a method page's preset choice, without the windows: its entries, which entry the
// values select, the preset buttons, names given to new presets, and applying an entry.

#include <vector>
#include <wx/string.h>

class FilterDoc;
class amMethodPreset;
class amMethodSettings;

struct PresetChoiceEntry {
    wxString label;
    int presetIndex; // position in the method's list of all presets
};

// The enabled presets in list order ("Custom-made" last); the preset at position 0 of the list
// is marked with " *".
std::vector<PresetChoiceEntry> BuildPresetChoiceEntries(const amMethodSettings& method);

// The entry of the first enabled preset, all but the last, holding the same values; else the
// last entry ("Custom-made"); -1 without entries. A mixed value matches no preset.
int MatchPresetEntry(const amMethodSettings& method, const amMethodSettings& values,
                     const std::vector<bool>& mixed = {});

// After an edit of setting `index`: the matching entry, and when no preset matched,
// "Custom-made" takes the edited value so that it collects the edits.
int FollowEditInPresets(const amMethodSettings& method, const amMethodSettings& edited, int index);

// When the entry is the last one ("Custom-made"), that preset takes every value of `values`, so
// that picking it gives them back.
void KeepValuesInCustomMade(const amMethodSettings& method, const amMethodSettings& values,
                            int entry);

struct PresetButtonStates {
    bool save = false;   // only for "Custom-made" with the details shown
    bool remove = false; // only for a user preset other than "Custom-made", details shown
};

PresetButtonStates GetPresetButtonStates(int entry, int entryCount, bool userDefined,
                                         bool detailsShown);

// The preset a typed name refers to: by name first, then by display name, ignoring case.
amMethodPreset* FindPresetForName(const amMethodSettings& method, const wxString& name);

// Gives every document of the first document's method the values of the entry's preset and
// makes it the method's default; false when the entry is no enabled preset.
bool ApplyPresetEntry(const std::vector<FilterDoc*>& documents, int entry);

#pragma once

// The preferences kept between runs that the preferences dialog edits: the save options of
// the image formats, and which built-in presets of each method the preset choice offers.
// Hidden presets are stored per method under "/Resize Methods/<key>" as "DisabledPresets",
// their untranslated names joined by '|'.

#include <vector>

class Filter;
class wxConfigBase;

// At start-up, once the methods are registered.
void LoadPreferences();
// Hides every preset whose name is stored as hidden; names of no preset are ignored.
void LoadDisabledPresets();
// Hides the method's presets whose names are stored as hidden and shows the others; true when a
// preset was hidden or shown.
bool LoadDisabledPresets(const Filter& method, wxConfigBase& config);

// The built-in presets of a method, in their order: 1 shown, 0 hidden.
std::vector<int> GetBuiltInPresetStates(int methodIndex);
// Shows and hides the method's built-in presets by the states, in their order, and stores
// the hidden ones when a preset changed (removing the entry when none is hidden).
void StoreBuiltInPresetStates(int methodIndex, const std::vector<int>& states,
                              wxConfigBase& config);

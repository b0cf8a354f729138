#pragma once

// The methods' presets as the settings hold them now: another copy of the program running at
// once may have saved or removed user presets, or hidden or shown built-in ones in its
// preferences.

#include <vector>

// Reads every method's presets again, for another copy changed the settings
// (StoredPresetsChanged); the indexes of the methods whose list or presets changed. Presets no
// longer stored are deleted.
std::vector<int> ReadStoredPresetsAgain();

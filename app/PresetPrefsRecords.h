#pragma once

// What the presets page of the preferences edits: for every method, whether each of its
// built-in presets is offered. A method's states are taken from its presets when the page
// first shows it; methods never shown are left as they are.

#include <vector>
#include <wx/string.h>

class wxConfigBase;

class PresetPrefsRecords {
public:
    struct Entry {
        wxString displayName;
        bool checked;
    };

    // One record per registered method, none shown yet.
    PresetPrefsRecords();

    // The method's built-in presets as the page lists them.
    std::vector<Entry> Show(int methodIndex);
    void SetState(int methodIndex, int preset, bool offered);
    void SetAll(int methodIndex, bool offered);
    // Shows and hides the presets of every method shown, storing what changed.
    void Apply(wxConfigBase& config) const;

private:
    bool IsKnown(int methodIndex) const;

    std::vector<std::vector<int>> states_; // per method; empty until shown
};

// The method the page opens on: the one selected in the method panel, else the default one.
int InitialPresetPrefsMethod(int selectedMethod);

/*
 * Maps unit codes to choice entries and back, and builds, selects and reads the unit choice
 * controls with those maps. An entry is its unit's offset from the group's first unit. The percent
 * unit is always the group's last, so leaving it out of a choice never shifts another entry.
 * wxNOT_FOUND and kUnitNotSet stand for each other in both directions. The resolution choice maps
 * dpi, dpcm and percent to entries 0, 1 and 2.
 */
#include "framework/UnitChoice.h"

#include <wx/choice.h>

namespace {
constexpr const char* kChoiceName = "choice";
constexpr int kResolutionEntryDpcm = 1;
constexpr int kResolutionEntryPercent = 2;

// The entry, or `fallback` when the choice does not list it (a percent unit
// in a choice without percent).
void SelectEntry(wxChoice* choice, int entry, int fallback) {
    // An index counts only inside 0..count-1, so wxNOT_FOUND and entries past a shorter choice
    // both fall back.
    const auto listed = [choice](int index) {
        return index >= 0 && index < static_cast<int>(choice->GetCount());
    };
    if (!listed(entry)) {
        entry = fallback;
    }
    // Skips the call when the fallback is unlisted too (an empty choice) or is already selected.
    if (listed(entry) && entry != choice->GetSelection()) {
        choice->SetSelection(entry);
    }
}

wxChoice* NewUnitChoice(wxWindow* parent, wxWindowID id) {
    return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                        wxDefaultValidator, kChoiceName);
}
} // namespace

SizeUnit FirstUnitOfGroup(UnitGroup group) {
    switch (group) {
    case kGroupPixelSize:
        return kUnitPixels;
    case kGroupPrintSize:
        return kUnitMillimetres;
    case kGroupResolution:
        return kUnitDotsPerInch;
    default:
        return kUnitNotSet;
    }
}

int UnitChoiceEntry(SizeUnit unit, UnitGroup group) {
    if (unit == kUnitNotSet) {
        return wxNOT_FOUND;
    }
    if (GetUnitGroup(unit) != group) {
        unit = DefaultUnitOfGroup(group);
    }
    // Inches in the print group give 4 - 2 = entry 2; dots per inch asked of the print group
    // becomes inches, so also entry 2.
    return unit - FirstUnitOfGroup(group);
}

SizeUnit UnitOfChoiceEntry(int entry, UnitGroup group) {
    if (entry == wxNOT_FOUND) {
        return kUnitNotSet;
    }
    const SizeUnit unit = entry + FirstUnitOfGroup(group);
    // Entry 5 of the print group gives 2 + 5 = 7, print percent; a sum reaching kUnitNotSet gives
    // the group's default.
    return unit < kUnitNotSet ? unit : DefaultUnitOfGroup(group);
}

int ResolutionChoiceEntry(SizeUnit unit) {
    return IsResolutionUnit(unit) ? unit - kUnitDotsPerInch : 0;
}

SizeUnit UnitOfResolutionEntry(int entry) {
    switch (entry) {
    case wxNOT_FOUND:
        return kUnitNotSet;
    case kResolutionEntryDpcm:
        return kUnitDotsPerCentimetre;
    case kResolutionEntryPercent:
        return kUnitResolutionPercent;
    // Entry 0 and any entry beyond the list read as dots per inch.
    default:
        return kUnitDotsPerInch;
    }
}

wxChoice* CreateUnitChoice(wxWindow* parent, wxWindowID id, long flags, UnitGroup group) {
    wxChoice* choice = NewUnitChoice(parent, id);
    const SizeUnit first = FirstUnitOfGroup(group);
    // Stops at the first code of another group, so only the group's own units are listed.
    for (SizeUnit unit = first; unit < kUnitNotSet && GetUnitGroup(unit) == group; ++unit) {
        if (!IsPercentUnit(unit) || (flags & kUnitChoiceWithPercent) != 0) {
            choice->Append(UnitName(unit, false));
        }
    }
    // Falls back to entry 0 should the default not be listed.
    SelectEntry(choice, UnitChoiceEntry(DefaultUnitOfGroup(group), group), 0);
    return choice;
}

wxChoice* CreatePixelUnitChoice(wxWindow* parent, wxWindowID id, long flags) {
    return CreateUnitChoice(parent, id, flags, kGroupPixelSize);
}

wxChoice* CreatePrintUnitChoice(wxWindow* parent, wxWindowID id, long flags) {
    return CreateUnitChoice(parent, id, flags, kGroupPrintSize);
}

wxChoice* CreateResolutionUnitChoice(wxWindow* parent, wxWindowID id, bool withPercent) {
    return CreateUnitChoice(parent, id, withPercent ? kUnitChoiceWithPercent : 0, kGroupResolution);
}

void SelectUnitInChoice(wxChoice* choice, SizeUnit unit, UnitGroup group) {
    const int entry = UnitChoiceEntry(unit, group);
    if (entry == wxNOT_FOUND) {
        if (choice->GetSelection() != wxNOT_FOUND) {
            choice->SetSelection(wxNOT_FOUND);
        }
        return;
    }
    // Print percent (entry 5) in a five-entry choice without percent falls back to the default's
    // entry, inches at 2.
    SelectEntry(choice, entry, UnitChoiceEntry(DefaultUnitOfGroup(group), group));
}

void SelectPixelUnit(wxChoice* choice, SizeUnit unit) {
    SelectUnitInChoice(choice, unit, kGroupPixelSize);
}

void SelectPrintUnit(wxChoice* choice, SizeUnit unit) {
    SelectUnitInChoice(choice, unit, kGroupPrintSize);
}

void SelectResolutionUnit(wxChoice* choice, SizeUnit unit) {
    // Fallback 0 is dots per inch, so a resolution percent the choice lacks shows dpi.
    SelectEntry(choice, ResolutionChoiceEntry(unit), 0);
}

SizeUnit GetChoiceUnit(const wxChoice* choice, UnitGroup group) {
    return UnitOfChoiceEntry(choice->GetSelection(), group);
}

SizeUnit GetPixelChoiceUnit(const wxChoice* choice) {
    return GetChoiceUnit(choice, kGroupPixelSize);
}

SizeUnit GetPrintChoiceUnit(const wxChoice* choice) {
    return GetChoiceUnit(choice, kGroupPrintSize);
}

SizeUnit GetResolutionChoiceUnit(const wxChoice* choice) {
    return UnitOfResolutionEntry(choice->GetSelection());
}

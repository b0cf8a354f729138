#pragma once

// The choice controls in which the size editors offer units. Entry i of a
// group's choice is the unit i above the group's first unit (pixels, mm, dpi);
// the percent unit, the group's last, is listed only on request.

#include "framework/Units.h"

#include <wx/window.h>

class wxChoice;

// Bit 0 of the flags of CreateUnitChoice: list the percent unit.
constexpr long kUnitChoiceWithPercent = 1;

// The unit of the first entry of a group's choice; kUnitNotSet for no group.
SizeUnit FirstUnitOfGroup(UnitGroup group);
// The entry that shows `unit`; wxNOT_FOUND for "not set", the group's default
// for a unit of another group.
int UnitChoiceEntry(SizeUnit unit, UnitGroup group);
// The unit an entry stands for; kUnitNotSet for no entry.
SizeUnit UnitOfChoiceEntry(int entry, UnitGroup group);
// The same for the resolution choice.
int ResolutionChoiceEntry(SizeUnit unit);
SizeUnit UnitOfResolutionEntry(int entry);

// A choice of the group's units (long names, translated), the group's default selected.
wxChoice* CreateUnitChoice(wxWindow* parent, wxWindowID id, long flags, UnitGroup group);
wxChoice* CreatePixelUnitChoice(wxWindow* parent, wxWindowID id, long flags);
wxChoice* CreatePrintUnitChoice(wxWindow* parent, wxWindowID id, long flags);
wxChoice* CreateResolutionUnitChoice(wxWindow* parent, wxWindowID id, bool withPercent);

// Selects the unit's entry; the selection changes only when it differs, so
// no change is reported for the entry already shown.
void SelectUnitInChoice(wxChoice* choice, SizeUnit unit, UnitGroup group);
void SelectPixelUnit(wxChoice* choice, SizeUnit unit);
void SelectPrintUnit(wxChoice* choice, SizeUnit unit);
void SelectResolutionUnit(wxChoice* choice, SizeUnit unit);

SizeUnit GetChoiceUnit(const wxChoice* choice, UnitGroup group);
SizeUnit GetPixelChoiceUnit(const wxChoice* choice);
SizeUnit GetPrintChoiceUnit(const wxChoice* choice);
SizeUnit GetResolutionChoiceUnit(const wxChoice* choice);

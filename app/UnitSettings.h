#pragma once

// The five units the size panels start with, kept in the program's settings as short unit
// names between runs.

#include "framework/Units.h"

#include <wx/string.h>

struct UnitSettings {
    SizeUnit originalPrint = DefaultPrintUnit();
    SizeUnit originalDensity = DefaultResolutionUnit();
    SizeUnit pixel = DefaultPixelUnit();
    SizeUnit print = DefaultPrintUnit();
    SizeUnit density = DefaultResolutionUnit();
};

// The unit a stored text names within the group; the group's default when the text names a
// unit of another group.
SizeUnit ParseStoredUnit(const wxString& text, UnitGroup group);

// Missing or unusable entries keep their defaults.
UnitSettings ReadUnitSettings();
void WriteUnitSettings(const UnitSettings& units);

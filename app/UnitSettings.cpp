/*
 * Reads and writes the five start units, each against its own unit group, so a stored name from
 * the wrong group falls back to that group's default.
 */
#include "app/UnitSettings.h"

#include "app/VeltraneApp.h"
#include "document/SizeStrings.h"

namespace {

void ReadUnit(AppSetting setting, UnitGroup group, SizeUnit& unit) {
    wxString text;
    // Only a setting that was actually read changes the unit; a missing one leaves the
    // UnitSettings default in place.
    if (ReadAppSettingString(setting, text, wxString()))
        unit = ParseStoredUnit(text, group);
}

void WriteUnit(AppSetting setting, SizeUnit unit) {
    // Stored as the name UnitName gives with true, which ParseStoredUnit reads back.
    WriteAppSettingString(setting, UnitName(unit, true));
}

} // namespace

SizeUnit ParseStoredUnit(const wxString& text, UnitGroup group) {
    // Starts at the group's default, then takes what ParseUnitWord reads. For example, a stored
    // resolution unit read for kGroupPrintSize fails the group check below and gives the
    // print-size default.
    SizeUnit unit = DefaultUnitOfGroup(group);
    ParseUnitWord(text, unit, group);
    return GetUnitGroup(unit) == group ? unit : DefaultUnitOfGroup(group);
}

UnitSettings ReadUnitSettings() {
    UnitSettings units;
    ReadUnit(AppSetting::OriginalPrintUnit, kGroupPrintSize, units.originalPrint);
    ReadUnit(AppSetting::OriginalDensityUnit, kGroupResolution, units.originalDensity);
    ReadUnit(AppSetting::PixelUnit, kGroupPixelSize, units.pixel);
    ReadUnit(AppSetting::PrintUnit, kGroupPrintSize, units.print);
    ReadUnit(AppSetting::DensityUnit, kGroupResolution, units.density);
    return units;
}

void WriteUnitSettings(const UnitSettings& units) {
    WriteUnit(AppSetting::OriginalPrintUnit, units.originalPrint);
    WriteUnit(AppSetting::OriginalDensityUnit, units.originalDensity);
    WriteUnit(AppSetting::PixelUnit, units.pixel);
    WriteUnit(AppSetting::PrintUnit, units.print);
    WriteUnit(AppSetting::DensityUnit, units.density);
}

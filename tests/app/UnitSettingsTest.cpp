/*
 * Checks that each stored unit text parses to its unit within a group and is written back
 * unchanged, and that text naming no unit of the group gives that group's default.
 */
#include "app/UnitSettings.h"

#include <gtest/gtest.h>

TEST(UnitSettingsTest, StoredShortNamesComeBackAsTheirUnits) {
    struct Case {
        const char* text;
        UnitGroup group;
        SizeUnit unit;
    };
    // '%' appears for two groups and yields a different unit in each, so the group decides the
    // result.
    const Case cases[] = {
        {"pixels", kGroupPixelSize, kUnitPixels},
        {"%", kGroupPixelSize, kUnitPixelPercent},
        {"mm", kGroupPrintSize, kUnitMillimetres},
        {"cm", kGroupPrintSize, kUnitCentimetres},
        {"inch", kGroupPrintSize, kUnitInches},
        {"pica", kGroupPrintSize, kUnitPicas},
        {"point", kGroupPrintSize, kUnitPoints},
        {"%", kGroupPrintSize, kUnitPrintPercent},
        {"dpi", kGroupResolution, kUnitDotsPerInch},
        {"dpcm", kGroupResolution, kUnitDotsPerCentimetre},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseStoredUnit(c.text, c.group), c.unit) << c.text;
        // The text written for a unit must equal the text parsed, so every pair survives a save
        // and a reload.
        EXPECT_EQ(UnitName(c.unit, true), c.text) << "the text the close writes for " << c.unit;
    }
}

TEST(UnitSettingsTest, TextsNamingNoUnitOfTheGroupGiveTheGroupsDefault) {
    struct Case {
        const char* text;
        UnitGroup group;
    };
    // A unit of another group, an unknown word and an empty text all fall back alike.
    const Case cases[] = {
        {"mm", kGroupPixelSize},       {"dpi", kGroupPixelSize}, {"furlongs", kGroupPixelSize},
        {"furlongs", kGroupPrintSize}, {"cm", kGroupResolution}, {"", kGroupResolution},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStoredUnit(c.text, c.group), DefaultUnitOfGroup(c.group))
            << c.text << " in group " << c.group;
}

/*
 * Checks how size units map to the entries of unit choice controls, first as plain functions for
 * each unit group and then on real wxChoice widgets built on the fixture's panel. The rule tables
 * fix three things: the index each unit takes in its group, the unit each index reads back as, and
 * what happens to units that are foreign or unset. The widget tests build choices with and without
 * the percent entry, then select units through the helpers and read them back. They also check
 * that a selection made by the program raises no choice event.
 */
#include "framework/UnitChoice.h"

#include "WidgetFixture.h"

#include <vector>
#include <wx/choice.h>

namespace {

TEST(UnitChoiceRulesTest, EntriesAndUnitsOfEachGroup) {
    struct Case {
        SizeUnit unit;
        UnitGroup group;
        int entry;
    };
    // The print group lists mm, cm, inch, pica, point and percent, so inches sit at 2 and print
    // percent at 5. Any unit from another group, even dots per cm, expects entry 2, the inches
    // default. Only kUnitNotSet gives wxNOT_FOUND.
    const Case cases[] = {
        {kUnitPixels, kGroupPixelSize, 0},
        {kUnitPixelPercent, kGroupPixelSize, 1},
        {kUnitMillimetres, kGroupPrintSize, 0},
        {kUnitInches, kGroupPrintSize, 2},
        {kUnitPrintPercent, kGroupPrintSize, 5},
        {kUnitDotsPerInch, kGroupResolution, 0},
        {kUnitResolutionPercent, kGroupResolution, 2},
        {kUnitInches, kGroupPixelSize, 0}, // another group: the default, pixels
        {kUnitPixels, kGroupPrintSize, 2}, // inches
        {kUnitDotsPerCentimetre, kGroupPrintSize, 2},
        {kUnitPixelPercent, kGroupResolution, 0}, // dots per inch
        {kUnitNotSet, kGroupPixelSize, wxNOT_FOUND},
        {kUnitNotSet, kGroupResolution, wxNOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitChoiceEntry(c.unit, c.group), c.entry) << c.unit << " in " << c.group;
    }
}

TEST(UnitChoiceRulesTest, UnitsOfEntries) {
    struct Case {
        int entry;
        UnitGroup group;
        SizeUnit unit;
    };
    // An index past the end of a group's list reads back as that group's default, so entry 9 in
    // the print group gives inches. wxNOT_FOUND reads back as unset, not as the default.
    const Case cases[] = {
        {0, kGroupPixelSize, kUnitPixels},
        {1, kGroupPixelSize, kUnitPixelPercent},
        {4, kGroupPrintSize, kUnitPoints},
        {5, kGroupPrintSize, kUnitPrintPercent},
        {2, kGroupResolution, kUnitResolutionPercent},
        {3, kGroupResolution, kUnitDotsPerInch}, // 11 or beyond: the group's default
        {9, kGroupPrintSize, kUnitInches},
        {wxNOT_FOUND, kGroupPrintSize, kUnitNotSet},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnitOfChoiceEntry(c.entry, c.group), c.unit) << c.entry << " in " << c.group;
    }
}

// The resolution helpers differ from the general ones on unset units. UnitChoiceEntry puts
// kUnitNotSet at wxNOT_FOUND, while ResolutionChoiceEntry sends it to entry 0 like any foreign
// unit. In reverse, only wxNOT_FOUND gives unset, and index 7 gives dots per inch.
TEST(UnitChoiceRulesTest, TheResolutionChoice) {
    EXPECT_EQ(ResolutionChoiceEntry(kUnitDotsPerInch), 0);
    EXPECT_EQ(ResolutionChoiceEntry(kUnitDotsPerCentimetre), 1);
    EXPECT_EQ(ResolutionChoiceEntry(kUnitResolutionPercent), 2);
    EXPECT_EQ(ResolutionChoiceEntry(kUnitInches), 0);
    EXPECT_EQ(ResolutionChoiceEntry(kUnitNotSet), 0);
    EXPECT_EQ(UnitOfResolutionEntry(0), kUnitDotsPerInch);
    EXPECT_EQ(UnitOfResolutionEntry(1), kUnitDotsPerCentimetre);
    EXPECT_EQ(UnitOfResolutionEntry(2), kUnitResolutionPercent);
    EXPECT_EQ(UnitOfResolutionEntry(7), kUnitDotsPerInch);
    EXPECT_EQ(UnitOfResolutionEntry(wxNOT_FOUND), kUnitNotSet);
}

class UnitChoiceTest : public WidgetFixture {
protected:
    // Copies every label in index order, so a whole list is checked with one vector comparison.
    static std::vector<wxString> Entries(const wxChoice* choice) {
        std::vector<wxString> entries;
        for (unsigned i = 0; i < choice->GetCount(); ++i) {
            entries.push_back(choice->GetString(i));
        }
        return entries;
    }
};

TEST_F(UnitChoiceTest, ListsTheUnitsOfTheGroupWithTheDefaultSelected) {
    using Names = std::vector<wxString>;
    // kUnitChoiceWithPercent appends the percent entry, and a flag of 0 leaves it out.
    wxChoice* pixels = CreatePixelUnitChoice(panel_, wxID_ANY, kUnitChoiceWithPercent);
    EXPECT_EQ(Entries(pixels), (Names{"pixels", "percent"}));
    EXPECT_EQ(pixels->GetSelection(), 0);
    EXPECT_EQ(pixels->GetName(), "choice");
    EXPECT_EQ(Entries(CreatePixelUnitChoice(panel_, wxID_ANY, 0)), Names{"pixels"});
    // The print choice starts on entry 2, inches, which is the print default, while the pixel and
    // resolution choices start on entry 0.
    wxChoice* print = CreatePrintUnitChoice(panel_, wxID_ANY, 0);
    EXPECT_EQ(Entries(print), (Names{"mm", "cm", "inch", "pica", "point"}));
    EXPECT_EQ(print->GetSelection(), 2);
    EXPECT_EQ(GetPrintChoiceUnit(print), kUnitInches);
    EXPECT_EQ(Entries(CreateUnitChoice(panel_, wxID_ANY, kUnitChoiceWithPercent, kGroupPrintSize)),
              (Names{"mm", "cm", "inch", "pica", "point", "percent"}));
    wxChoice* resolution = CreateResolutionUnitChoice(panel_, wxID_ANY, true);
    EXPECT_EQ(Entries(resolution), (Names{"dots per inch", "dots per cm", "percent"}));
    EXPECT_EQ(resolution->GetSelection(), 0);
    EXPECT_EQ(Entries(CreateResolutionUnitChoice(panel_, wxID_ANY, false)),
              (Names{"dots per inch", "dots per cm"}));
}

TEST_F(UnitChoiceTest, SelectsAndReportsUnits) {
    wxChoice* pixels = CreatePixelUnitChoice(panel_, wxID_ANY, kUnitChoiceWithPercent);
    SelectPixelUnit(pixels, kUnitPixelPercent);
    EXPECT_EQ(pixels->GetSelection(), 1);
    EXPECT_EQ(GetPixelChoiceUnit(pixels), kUnitPixelPercent);
    SelectPixelUnit(pixels, kUnitCentimetres); // another group: pixels
    EXPECT_EQ(GetPixelChoiceUnit(pixels), kUnitPixels);
    // Selecting unset clears the selection instead of falling back to a default, so the choice
    // then reads back as unset.
    SelectPixelUnit(pixels, kUnitNotSet);
    EXPECT_EQ(pixels->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(GetPixelChoiceUnit(pixels), kUnitNotSet);

    wxChoice* print = CreatePrintUnitChoice(panel_, wxID_ANY, kUnitChoiceWithPercent);
    SelectPrintUnit(print, kUnitPrintPercent);
    EXPECT_EQ(GetPrintChoiceUnit(print), kUnitPrintPercent);
    SelectUnitInChoice(print, kUnitPoints, kGroupPrintSize);
    EXPECT_EQ(GetChoiceUnit(print, kGroupPrintSize), kUnitPoints);

    wxChoice* resolution = CreateResolutionUnitChoice(panel_, wxID_ANY, true);
    SelectResolutionUnit(resolution, kUnitResolutionPercent);
    EXPECT_EQ(GetResolutionChoiceUnit(resolution), kUnitResolutionPercent);
    SelectResolutionUnit(resolution, kUnitMillimetres);
    EXPECT_EQ(GetResolutionChoiceUnit(resolution), kUnitDotsPerInch);
    SelectResolutionUnit(resolution, kUnitDotsPerCentimetre);
    EXPECT_EQ(GetResolutionChoiceUnit(resolution), kUnitDotsPerCentimetre);
    // Clearing the selection on the widget itself also reads as unset, which matches
    // UnitOfResolutionEntry(wxNOT_FOUND).
    resolution->SetSelection(wxNOT_FOUND);
    EXPECT_EQ(GetResolutionChoiceUnit(resolution), kUnitNotSet);
}

// Without the percent entry, a percent unit has no place in the list. The select then lands on the
// group default rather than keeping the unit chosen just before, which is why mm or dots per cm is
// picked first.
TEST_F(UnitChoiceTest, APercentUnitInAChoiceWithoutPercentSelectsTheDefault) {
    wxChoice* print = CreatePrintUnitChoice(panel_, wxID_ANY, 0);
    SelectPrintUnit(print, kUnitMillimetres);
    SelectPrintUnit(print, kUnitPrintPercent);
    EXPECT_EQ(GetPrintChoiceUnit(print), kUnitInches);
    wxChoice* resolution = CreateResolutionUnitChoice(panel_, wxID_ANY, false);
    SelectResolutionUnit(resolution, kUnitDotsPerCentimetre);
    SelectResolutionUnit(resolution, kUnitResolutionPercent);
    EXPECT_EQ(GetResolutionChoiceUnit(resolution), kUnitDotsPerInch);
}

TEST_F(UnitChoiceTest, SelectingTheShownUnitAgainLeavesTheChoiceAlone) {
    wxChoice* print = CreatePrintUnitChoice(panel_, wxID_ANY, 0);
    int selections = 0;
    // Counts every wxEVT_CHOICE the control delivers. A zero count shows that neither the repeated
    // selection nor the changed one raised an event.
    print->Bind(wxEVT_CHOICE, [&](wxCommandEvent&) { ++selections; });
    SelectPrintUnit(print, kUnitInches);
    SelectPrintUnit(print, kUnitCentimetres);
    SelectPrintUnit(print, kUnitCentimetres);
    // The count is read only after Settle(), so an event queued instead of sent at once would
    // still be counted.
    Settle();
    EXPECT_EQ(selections, 0); // a program's selection reports nothing
    EXPECT_EQ(GetPrintChoiceUnit(print), kUnitCentimetres);
}

} // namespace

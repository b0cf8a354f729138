/*
 * Checks the global list of preset sizes that registerDimensionPresets fills and
 * ClearDimensionList empties. Entries are read by position through GetDimension, which returns
 * null outside the list. Each entry carries a name, a width, a height and a unit, or is a
 * separator with none of these. GetLabel formats an entry for display. FindDimensionByName matches
 * text while ignoring case, spaces and punctuation such as '#', and accepts a shortened name only
 * when the expected results show a single entry it can mean.
 */
#include "document/Dimension.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Each test starts from a freshly registered list and leaves it empty, so a test that clears or
// rebuilds the list cannot change what the next one sees.
class DimensionTest : public ::testing::Test {
protected:
    void SetUp() override { registerDimensionPresets(); }
    void TearDown() override { ClearDimensionList(); }
};

// Expected contents of one list entry, addressed by its position rather than by its name.
struct ListRow {
    int index;
    const char* name;
    double width;
    double height;
    SizeUnit unit;
};

TEST_F(DimensionTest, ListHoldsSixtyNineSizesAndSixSeparatorsInTableOrder) {
    ASSERT_EQ(GetDimensionCount(), 75);
    // Positions of the blank separator rows; every other position must hold a real size.
    const int separators[] = {1, 43, 55, 58, 64, 68};
    // Tally per unit, indexed directly by GetUnit(), so every unit value seen must lie between 0
    // and 11.
    int unitCounts[12] = {};
    for (int i = 0; i < GetDimensionCount(); ++i) {
        const Dimension* entry = GetDimension(i);
        ASSERT_NE(entry, nullptr) << i;
        ++unitCounts[entry->GetUnit()];
        const bool separator =
            std::find(std::begin(separators), std::end(separators), i) != std::end(separators);
        EXPECT_EQ(entry->IsSeparator(), separator) << "row " << i;
        if (separator) {
            // A separator has an empty name and zero sizes, so it can be told apart from any real
            // preset.
            EXPECT_TRUE(entry->GetName().empty()) << "row " << i;
            EXPECT_EQ(entry->GetWidth(), 0.0) << "row " << i;
            EXPECT_EQ(entry->GetHeight(), 0.0) << "row " << i;
        }
    }
    // Counted from the table's row ranges: 1 relative size, mm rows 2-6, 17-19, 21,
    // 28-37; inch rows 7-16, 20, 22-27, 38-42; cm rows 44-54; pixel rows 56-57,
    // 59-63, 65-67, 69-74.
    EXPECT_EQ(unitCounts[kUnitPixelPercent], 1);
    EXPECT_EQ(unitCounts[kUnitMillimetres], 19);
    EXPECT_EQ(unitCounts[kUnitInches], 22);
    EXPECT_EQ(unitCounts[kUnitCentimetres], 11);
    EXPECT_EQ(unitCounts[kUnitPixels], 16);
    // The six separators carry no unit, which gives the count of 6 here; with the other five
    // counts the total is 75, so no entry has an unexpected unit.
    EXPECT_EQ(unitCounts[kUnitNotSet], 6);
    // Both one past the end and a negative position return null instead of reading outside the
    // list.
    EXPECT_EQ(GetDimension(75), nullptr);
    EXPECT_EQ(GetDimension(-1), nullptr);
}

TEST_F(DimensionTest, RowsCarryTheirNamesSizesAndUnits) {
    // Some names repeat at different positions (44 and 47, 65 and 67, 69 and 74), so rows are
    // checked by index. Widths may exceed heights, as in Ledger or B6 Envelope.
    const ListRow rows[] = {
        {0, "Original Size", 100, 100, kUnitPixelPercent},
        {2, "A0 Sheet", 841, 1189, kUnitMillimetres},
        {6, "A4 Sheet", 210, 297, kUnitMillimetres},
        {7, "US Letter", 8.5, 11, kUnitInches},
        {14, "Ledger", 17, 11, kUnitInches},
        {16, "Executive", 7.25, 10.5, kUnitInches},
        {20, "Folio", 8.5, 13, kUnitInches},
        {21, "Quarto", 215, 275, kUnitMillimetres},
        {23, "#9 Envelope", 3.875, 8.875, kUnitInches},
        {36, "B6 Envelope", 176, 125, kUnitMillimetres},
        {39, "6 3/4 Envelope", 3.625, 6.5, kUnitInches},
        {42, "German Legal Fanfold", 8.5, 13, kUnitInches},
        {44, "Digital Photo (3:4)", 11, 15, kUnitCentimetres},
        {47, "Digital Photo (3:4)", 20, 27, kUnitCentimetres},
        {54, "Panorama Photo", 25, 75, kUnitCentimetres},
        {56, "NTSC", 352, 240, kUnitPixels},
        {57, "PAL", 352, 288, kUnitPixels},
        {63, "PAL D1/DV Square Pix", 768, 576, kUnitPixels},
        {65, "HDV", 1280, 720, kUnitPixels},
        {67, "HDV", 1920, 1080, kUnitPixels},
        {69, "Desktop", 640, 480, kUnitPixels},
        {74, "Desktop", 1600, 1200, kUnitPixels},
    };
    for (const ListRow& row : rows) {
        const Dimension* entry = GetDimension(row.index);
        ASSERT_NE(entry, nullptr) << row.index;
        EXPECT_EQ(entry->GetName(), row.name) << row.index;
        EXPECT_EQ(entry->GetWidth(), row.width) << row.index;
        EXPECT_EQ(entry->GetHeight(), row.height) << row.index;
        EXPECT_EQ(entry->GetUnit(), row.unit) << row.index;
    }
}

// A label is the name followed by "(width x height unit)". Inch values become a whole number and a
// fraction (8.5 gives "8 1/2", 3.875 gives "3 7/8"), and the relative size's unit reads "percent".
TEST_F(DimensionTest, LabelsShowFractionsAndTheLongUnitName) {
    const struct {
        int index;
        const char* label;
    } cases[] = {
        {7, "US Letter (8 1/2 x 11 inch)"},        {6, "A4 Sheet (210 x 297 mm)"},
        {0, "Original Size (100 x 100 percent)"},  {16, "Executive (7 1/4 x 10 1/2 inch)"},
        {23, "#9 Envelope (3 7/8 x 8 7/8 inch)"},  {25, "#11 Envelope (4 1/2 x 10 3/8 inch)"},
        {40, "US Std Fanfold (14 7/8 x 11 inch)"}, {44, "Digital Photo (3:4) (11 x 15 cm)"},
        {56, "NTSC (352 x 240 pixels)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDimension(c.index)->GetLabel(), c.label) << c.index;
}

TEST_F(DimensionTest, RebuildingDoesNotGrowTheList) {
    // SetUp has already registered the presets once, so a count of 75 after this second call shows
    // that registering again replaces the list instead of appending to it.
    registerDimensionPresets();
    EXPECT_EQ(GetDimensionCount(), 75);
    ClearDimensionList();
    EXPECT_EQ(GetDimensionCount(), 0);
    EXPECT_EQ(GetDimension(0), nullptr);
}

struct NameCase {
    const char* text;
    int expectedIndex; // -1: none
};

TEST_F(DimensionTest, FindsSizesByExactOrUniquelyShortenedName) {
    const NameCase cases[] = {
        {"A4 Sheet", 6},
        {"a4sheet", 6},
        {"A4", 6},        // "A4Sheet" cut by 5
        {"Letter", -1},   // no reduced name begins with it
        {"US Letter", 7}, // exact wins over "US Letter Small" cut by 5
        {"#10 Envelope", 24},
        {"10Envelope", 24},
        {"10 envelope", 24},
        {"HDV", 65}, // the first of two equal names
        {"Desktop", 69},
        {"ntsc", 56},
        {"original size", 0},
        {"Original", 0}, // "OriginalSize" cut by 4
        {"Legal", 8},
        {"Germ", 41},   // only "GermanStdFanfold" cut by 12 reads "Germ"
        {"Analog", -1}, // three entries share the name
        {"C6", 32},     // "C6Envelope" cut by 8 is alone; "C65Envelope" needs a cut of 9
        {"PAL D1/DV Square Pix", 63},
        {"Digital Photo (3:4)", 44},
        {"nonsense", -1},
        {"", -1},
        {"%", -1},
        {".", -1},
        {" - ", -1},
    };
    // The expected entry is fetched by index and compared as a pointer, so the search must return
    // the list's own entry. Text that reduces to nothing, such as "", "%" or " - ", finds nothing.
    for (const NameCase& c : cases) {
        const Dimension* found = FindDimensionByName(c.text);
        const Dimension* expected = c.expectedIndex < 0 ? nullptr : GetDimension(c.expectedIndex);
        EXPECT_EQ(found, expected) << '"' << c.text << '"';
    }
}

// Uses no fixture and clears the list itself, so no presets exist; a search on an empty list must
// return null rather than fail.
TEST(DimensionListTest, EmptyListFindsNothing) {
    ClearDimensionList();
    EXPECT_EQ(FindDimensionByName("A4"), nullptr);
}

} // namespace

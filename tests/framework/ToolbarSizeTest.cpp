/*
 * Tests the conversion between the stored "ViewToolbar" value and a toolbar size index (0 to 3),
 * the pixel size of each index, and reading and writing the index through the app config. A
 * missing setting reads as medium.
 */
#include "framework/ToolbarSize.h"
#include "framework/Config.h"
#include "support/ScopedEnvironment.h"

#include <climits>
#include <gtest/gtest.h>
#include <wx/confbase.h>

namespace {

TEST(ToolbarSizeTest, StoredValuesMapToSizes) {
    struct Case {
        long stored;
        int index;
    };
    // The current form stores each index negated; the older "on" (1) and unknown values fall back
    // to 2. For example 4, -4 and both extremes of long all give 2.
    const Case cases[] = {
        {0, 0}, {-1, 1}, {-2, 2}, {-3, 3}, // the current form
        {1, 2},                            // an older "on"
        {2, 2}, {3, 3},                    // older indexes
        {7, 2}, {-4, 2}, {-9, 2}, {4, 2},  {LONG_MIN, 2}, {LONG_MAX, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarSizeIndexOf(c.stored), c.index) << c.stored;
}

TEST(ToolbarSizeTest, IndexesGiveTheirPixelSizeAndStoreNegated) {
    const int pixels[] = {0, 16, 32, 64};
    for (int index = 0; index < kToolbarSizeCount; ++index) {
        EXPECT_EQ(ToolbarPixelSize(index), pixels[index]);
        EXPECT_EQ(StoredToolbarValueOf(index), -index);
        // Storing an index and mapping it back must return that same index for all four sizes.
        EXPECT_EQ(ToolbarSizeIndexOf(StoredToolbarValueOf(index)), index);
    }
}

TEST(ToolbarSizeTest, TheChoiceIsStoredForTheUserAndMediumWhenMissing) {
    // Fresh config folders, so the first read finds no setting and must give medium.
    TemporaryConfigFolders folders;
    EXPECT_EQ(ReadToolbarSizeIndex(), kToolbarSizeMedium);
    ASSERT_TRUE(WriteToolbarSizeIndex(0));
    long stored = 99;
    ASSERT_TRUE(CreateAppConfig(false)->Read("ViewToolbar", &stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(ReadToolbarSizeIndex(), 0);
    ASSERT_TRUE(WriteToolbarSizeIndex(3));
    EXPECT_EQ(ReadToolbarSizeIndex(), 3);
}

} // namespace

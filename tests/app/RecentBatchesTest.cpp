/*
 * Tests the list of recently opened batch files that RecentBatches keeps in the application config
 * under "/Recent Batches". Each test starts from empty temporary config folders. The tests cover
 * newest-first order, moving a re-added entry to the top, a limit of nine entries, removal by
 * exact text, and reading the list back through Load in a new instance. They also cover clearing,
 * which drops the stored group, and two instances that each keep the other's additions through the
 * stored list. A derived fixture puts the list in a menu on a display.
 */
#include "app/RecentBatches.h"

#include "framework/Config.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <wx/menu.h>

namespace {

std::vector<wxString> Entries(const RecentBatches& recent) {
    std::vector<wxString> entries;
    for (size_t index = 0; index < recent.GetCount(); ++index)
        entries.push_back(recent.GetFile(index));
    return entries;
}

class RecentBatchesTest : public ::testing::Test {
protected:
    // Reads through a fresh config object so the test sees what was written out. The "(none)"
    // default tells a missing key apart from an empty one.
    static wxString Stored(const wxString& entry) {
        return CreateAppConfig(false)->Read("/Recent Batches/" + entry, "(none)");
    }

    // Declared before recent, so the temporary config folders exist before the list is built and
    // outlast it.
    TemporaryConfigFolders folders;
    RecentBatches recent;
};

} // namespace

TEST_F(RecentBatchesTest, TheMostRecentComesFirstAndAnOpenedEntryMovesUp) {
    recent.Add("/b/one.amb");
    recent.Add("/b/two.amb");
    recent.Add("/b/three.amb");
    recent.Add("/b/one.amb");
    EXPECT_EQ(Entries(recent), (std::vector<wxString>{"/b/one.amb", "/b/three.amb", "/b/two.amb"}));
}

TEST_F(RecentBatchesTest, NineEntriesAreKeptAndTheOldestGoes) {
    // Ten adds push out the first one, leaving 10 at index 0 down to 2 at index 8.
    for (int number = 1; number <= 10; ++number)
        recent.Add(wxString::Format("/b/%d.amb", number));
    ASSERT_EQ(recent.GetCount(), 9u);
    EXPECT_EQ(recent.GetFile(0), "/b/10.amb");
    EXPECT_EQ(recent.GetFile(8), "/b/2.amb");
}

TEST_F(RecentBatchesTest, RemoveTakesOnlyAnEntryOfExactlyThatText) {
    recent.Add("/b/Holiday.amb");
    recent.Add("/b/holiday.amb");
    recent.Add("/b/holiday.amb.bak");
    // The removals run in order, and each one acts on what the previous ones left. A prefix, a
    // trailing space and a different case remove nothing. The exact text removes only that entry,
    // and repeating the removal changes nothing.
    const struct {
        const char* path;
        std::vector<wxString> left;
    } cases[] = {
        {"/b/holiday", {"/b/holiday.amb.bak", "/b/holiday.amb", "/b/Holiday.amb"}},
        {"/b/holiday.amb ", {"/b/holiday.amb.bak", "/b/holiday.amb", "/b/Holiday.amb"}},
        {"/b/holiday.amb", {"/b/holiday.amb.bak", "/b/Holiday.amb"}},
        {"/b/holiday.amb", {"/b/holiday.amb.bak", "/b/Holiday.amb"}},
        {"/b/HOLIDAY.AMB.BAK", {"/b/holiday.amb.bak", "/b/Holiday.amb"}},
        {"/b/Holiday.amb", {"/b/holiday.amb.bak"}},
    };
    for (const auto& step : cases) {
        recent.Remove(step.path);
        EXPECT_EQ(Entries(recent), step.left) << "after removing '" << step.path << "'";
    }
}

TEST_F(RecentBatchesTest, EntriesLastFromOneRunToTheNext) {
    recent.Add("/b/old.amb");
    recent.Add("/b/new.amb");
    RecentBatches next;
    next.Load();
    EXPECT_EQ(Entries(next), (std::vector<wxString>{"/b/new.amb", "/b/old.amb"}));

    // The entries are stored as numbered keys, newest first.
    EXPECT_EQ(Stored("file1"), "/b/new.amb");
    EXPECT_EQ(Stored("file2"), "/b/old.amb");
}

TEST_F(RecentBatchesTest, ClearingStoresTheEmptyList) {
    recent.Add("/b/one.amb");
    recent.Clear();
    EXPECT_EQ(recent.GetCount(), 0u);
    RecentBatches next;
    next.Load();
    EXPECT_EQ(next.GetCount(), 0u);
    EXPECT_FALSE(CreateAppConfig(false)->HasGroup("/Recent Batches"));
}

// Found by a user's run: two copies of the program each stored the list they had read at their
// start, and the batches the other copy had opened meanwhile were gone.
TEST_F(RecentBatchesTest, TwoCopiesKeepTheBatchesEachOpenedAndRemoveAndClearForBoth) {
    RecentBatches other;
    // Both instances load the same empty store. After each one adds an entry, other lists both
    // entries, so an Add takes in what the other instance stored.
    recent.Load();
    other.Load();
    recent.Add("/b/mine.amb");
    other.Add("/b/theirs.amb");
    EXPECT_EQ(Entries(other), (std::vector<wxString>{"/b/theirs.amb", "/b/mine.amb"}));
    RecentBatches next;
    next.Load();
    EXPECT_EQ(Entries(next), (std::vector<wxString>{"/b/theirs.amb", "/b/mine.amb"}));

    // A removal takes that entry from the list as stored, the other copy's entries kept.
    recent.Remove("/b/mine.amb");
    EXPECT_EQ(Entries(recent), std::vector<wxString>{"/b/theirs.amb"});
    next.Load();
    EXPECT_EQ(Entries(next), std::vector<wxString>{"/b/theirs.amb"});

    // Clear Menu empties the list of both.
    recent.Add("/b/again.amb");
    // Clearing through other also empties the stored list even though recent has just added an
    // entry.
    other.Clear();
    next.Load();
    EXPECT_EQ(next.GetCount(), 0u);
}

// Menus need the toolkit on a display.
class RecentBatchesMenuTest : public RecentBatchesTest {
protected:
    void SetUp() override { ASSERT_TRUE(display.Started()); }

    DisplaySession display{"recent-batches-menu-test"};
};

TEST_F(RecentBatchesMenuTest, TheSubmenuListsTheEntriesUnderTheirIds) {
    recent.Add("/b/first.amb");
    wxMenu menu;
    // The menu is attached before the second Add, so later additions update it, with the newest
    // entry under kMenuRecentBatchFirst.
    recent.UseMenu(&menu);
    recent.Add("/b/second.amb");
    ASSERT_NE(menu.FindItem(kMenuRecentBatchFirst), nullptr);
    ASSERT_NE(menu.FindItem(kMenuRecentBatchFirst + 1), nullptr);
    EXPECT_TRUE(menu.FindItem(kMenuRecentBatchFirst)->GetItemLabelText().Contains("second.amb"));
    EXPECT_TRUE(menu.FindItem(kMenuRecentBatchFirst + 1)->GetItemLabelText().Contains("first.amb"));
    // Detaches the menu from the history before the local menu is destroyed at the end of the
    // test.
    recent.GetHistory().RemoveMenu(&menu);
}

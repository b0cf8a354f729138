/*
 * Tests the toolbar size submenu that CreateToolbarMenu adds to a View menu. The submenu must
 * check the size stored under "ViewToolbar", store and apply a size the user picks, and exist in
 * only one menu at a time. Each test gets temporary config folders, a TestImageApp inside a
 * display session, and toolkit asserts that fail the test. Store and Stored write and read the
 * setting directly, so a test can set what the menu code finds and see what it wrote.
 */
#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/ToolbarSize.h"
#include "support/DialogExpectations.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/confbase.h>
#include <wx/menu.h>

namespace {

class ToolbarSizeMenuTest : public ::testing::Test {
protected:
    TemporaryConfigFolders folders;
    // Members are built in declaration order, so app exists before display, which is given the app
    // when it is built.
    TestImageApp* app = new TestImageApp;
    DisplaySession display{"ToolbarSizeMenuTest", app};
    ToolkitAssertsFail asserts;

    static void Store(long value) {
        ASSERT_TRUE(CreateAppConfig(false)->Write("ViewToolbar", value));
    }
    static long Stored() {
        // 99 is a sentinel: when the key is missing, Read leaves the value unchanged, so 99 comes
        // back only when nothing is stored.
        long value = 99;
        CreateAppConfig(false)->Read("ViewToolbar", &value);
        return value;
    }
    // The size submenu is the last item of the View menu, so a View menu with items of its own
    // before it still works. The result is null when that item has no submenu.
    static wxMenu* Submenu(wxMenu& view) {
        return view.FindItemByPosition(view.GetMenuItemCount() - 1)->GetSubMenu();
    }
    // Gives the first checked position, or -1 when nothing is checked; the cases below need
    // exactly one checked item.
    static int CheckedPosition(wxMenu& submenu) {
        for (size_t position = 0; position < submenu.GetMenuItemCount(); ++position) {
            if (submenu.FindItemByPosition(position)->IsChecked())
                return static_cast<int>(position);
        }
        return -1;
    }
};

TEST_F(ToolbarSizeMenuTest, TheStoredSizeIsCheckedAndReturned) {
    // Each case stores a value (unless store is false) and expects a checked position and the
    // pixel size CreateToolbarMenu returns. For example -3 is index 3 (Large, 64 pixels), while 1
    // (an older "on") and 7 fall back to medium: position 2, 32 pixels.
    const struct {
        const char* name;
        long stored;
        bool store;
        int checked;
        int pixels;
    } cases[] = {
        {"nothing stored", 0, false, 2, 32}, {"an older on", 1, true, 2, 32},
        {"large", -3, true, 3, 64},          {"off", 0, true, 0, 0},
        {"unknown", 7, true, 2, 32},
    };
    for (const auto& c : cases) {
        // The cases share one config and nothing clears it, so "nothing stored" must stay first to
        // see an empty setting.
        if (c.store)
            Store(c.stored);
        auto view = std::make_unique<wxMenu>();
        EXPECT_EQ(app->CreateToolbarMenu(view.get()), c.pixels) << c.name;
        wxMenu* submenu = Submenu(*view);
        ASSERT_NE(submenu, nullptr) << c.name;
        EXPECT_EQ(view->FindItemByPosition(0)->GetItemLabelText(), "Toolbar");
        // Four sizes, Off at position 0 through Large at position 3, in the order of the stored
        // indexes.
        ASSERT_EQ(submenu->GetMenuItemCount(), 4u);
        EXPECT_EQ(submenu->FindItemByPosition(0)->GetItemLabelText(), "Off");
        EXPECT_EQ(submenu->FindItemByPosition(3)->GetItemLabelText(), "Large");
        EXPECT_EQ(CheckedPosition(*submenu), c.checked) << c.name;
    }
}

TEST_F(ToolbarSizeMenuTest, AChosenSizeIsStoredAndApplied) {
    auto view = std::make_unique<wxMenu>();
    app->CreateToolbarMenu(view.get());
    wxMenu* submenu = Submenu(*view);
    // Choosing positions 1, 3 and 0 must store -1, -3 and 0 and apply 16, 64 and 0 pixels, in that
    // order.
    for (int position : {1, 3, 0}) {
        wxCommandEvent chosen(wxEVT_MENU, submenu->FindItemByPosition(position)->GetId());
        EXPECT_TRUE(app->ProcessEvent(chosen));
        EXPECT_EQ(Stored(), -position);
    }
    EXPECT_EQ(app->toolbarSizes, (std::vector<int>{16, 64, 0}));
    // The last choice was Off, so reading the setting back now gives index 0.
    EXPECT_EQ(ReadToolbarSizeIndex(), 0);
}

TEST_F(ToolbarSizeMenuTest, OneSubmenuAtATime) {
    auto view = std::make_unique<wxMenu>();
    EXPECT_EQ(app->CreateToolbarMenu(view.get()), 32);
    auto second = std::make_unique<wxMenu>();
    // While the first View menu still lives, a second call adds nothing and returns 0 rather than
    // a size.
    EXPECT_EQ(app->CreateToolbarMenu(second.get()), 0);
    EXPECT_EQ(second->GetMenuItemCount(), 0u);

    // Once its menu is gone a new frame gets its own, and a choice is applied once.
    view.reset();
    EXPECT_EQ(app->CreateToolbarMenu(second.get()), 32);
    wxCommandEvent small(wxEVT_MENU, Submenu(*second)->FindItemByPosition(1)->GetId());
    app->ProcessEvent(small);
    EXPECT_EQ(app->toolbarSizes, std::vector<int>{16});
}

} // namespace

/*
 * Checks the rules that decide, from a MainMenuState alone and with no window, which main-menu
 * commands are enabled. EnabledPattern turns the answers for a fixed list of commands into one
 * character each, so one table row states every command at once. IsMainCommandEnabled gives an
 * empty optional for commands the rules do not govern, and the second test checks that over a set
 * of other ids.
 */
#include "app/MainMenuRules.h"

#include "app/MainMenuIds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The commands in the order of the pattern strings below.
constexpr int kPatternIds[] = {kMenuUndo,         kMenuRedo,
                               kMenuSelect,       kMenuCrop,
                               kMenuDeselect,     kMenuFlipHorizontal,
                               kMenuFlipVertical, kMenuRotateLeft,
                               kMenuRotateRight,  kMenuResetImage,
                               kMenuSaveAs,       kMenuPrint,
                               kMenuPreview,      kMenuClearRecentBatches};

// 'x' enabled, '-' disabled, '?' not governed.
std::string EnabledPattern(const MainMenuState& state) {
    std::string pattern;
    for (const int id : kPatternIds) {
        const std::optional<bool> enabled = IsMainCommandEnabled(id, state);
        // An empty optional gives '?', true gives 'x' and false gives '-'. A state that enables
        // only Select therefore reads "--x-----------".
        pattern += !enabled ? '?' : *enabled ? 'x' : '-';
    }
    return pattern;
}

// Fills the six fields the tests vary, in the order of the arguments.
MainMenuState State(int selected, bool selection, bool canUndo, bool canRedo, bool autoPreview,
                    int recentBatches) {
    MainMenuState state;
    state.selectedCount = selected;
    state.hasSelection = selection;
    state.canUndo = canUndo;
    state.canRedo = canRedo;
    state.autoPreview = autoPreview;
    state.recentBatchCount = recentBatches;
    return state;
}

} // namespace

// The rows show these rules. Select, the flips and rotations, Reset Image, Save As and Print need
// exactly one selected document. Crop and Deselect also need a selection, and Undo and Redo follow
// the history only with one document. Preview is on with one document and auto preview off, and
// Clear Menu follows the recent batch count alone.
TEST(MainMenuRulesTest, EnabledStatesFollowTheSelectedDocumentsAndTheHistory) {
    struct Case {
        const char* what;
        MainMenuState state;
        const char* pattern; // Un Re Sel Crop Desel FlH FlV RoL RoR Reset SaveAs Print Prev Clear
    } cases[] = {
        {"no image, empty history", State(0, false, false, false, true, 0), "--------------"},
        // A selection rectangle left behind without a document enables nothing.
        {"no image, stale selection", State(0, true, true, true, false, 0), "--------------"},
        {"image without selection", State(1, false, false, false, true, 0), "--x--xxxxxxx--"},
        {"image with selection", State(1, true, false, false, true, 0), "--xxxxxxxxxx--"},
        {"image with history to undo", State(1, false, true, false, true, 0), "x-x--xxxxxxx--"},
        {"image with history to redo", State(1, false, false, true, true, 0), "-xx--xxxxxxx--"},
        {"image, auto preview off", State(1, false, false, false, false, 0), "--x--xxxxxxxx-"},
        {"no image, auto preview off", State(0, false, false, false, false, 0), "--------------"},
        // Several documents: no single image for the image commands or the undo history.
        {"two documents selected", State(2, true, true, true, false, 0), "--------------"},
        {"one recent batch", State(0, false, false, false, true, 1), "-------------x"},
        {"nine recent batches", State(1, false, false, false, true, 9), "--x--xxxxxxx-x"},
    };
    // Each pattern is compared whole, and the row's description names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(EnabledPattern(c.state), c.pattern) << c.what;
}

TEST(MainMenuRulesTest, CommandsOutsideTheRulesAreLeftAlone) {
    // The state enables most governed commands, yet Open, Exit, the help items and the first and
    // last ids of the ranges get no answer, so callers leave those items as they are.
    const MainMenuState state = State(1, true, true, true, false, 3);
    for (const int id :
         {int(kMenuOpen), int(kMenuExit), int(kMenuOpenExample), int(kMenuRecentBatchFirst),
          int(kMenuAutoPreview), int(kMenuHelp), int(kMenuAbout), int(kMenuPreferences),
          int(kMenuCheckForUpdates), int(kMenuSupport), int(kMenuBatchFirst), int(kMenuBatchLast)})
        EXPECT_FALSE(IsMainCommandEnabled(id, state).has_value()) << id;
}

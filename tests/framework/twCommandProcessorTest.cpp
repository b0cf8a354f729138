/*
 * Tests the undo and redo command processor: a history with no limit, undo and redo labels built
 * from command names and accelerators, and the labels and enabled states it writes into an edit
 * menu. NamedCommand always succeeds and carries only a name and whether it can be undone. The
 * fixture sets both accelerators before each test, because every expected label ends with them.
 * The menu test needs a display, and it detaches the menu before the block's objects are
 * destroyed.
 */
#include "framework/twCommandProcessor.h"
#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/menu.h>

namespace {

class NamedCommand : public wxCommand {
public:
    // wxCommand takes the can-undo flag first and the name second.
    NamedCommand(const char* name, bool canUndo) : wxCommand(canUndo, name) {}
    bool Do() override { return true; }
    bool Undo() override { return true; }
};

class twCommandProcessorTest : public ::testing::Test {
protected:
    twCommandProcessor processor;

    void SetUp() override {
        processor.SetUndoAccelerator("\tCtrl+Z");
        processor.SetRedoAccelerator("\tCtrl+Y");
    }
    void Submit(const char* name, bool canUndo = true) {
        // A refused submission fails the test at once instead of skewing the history checks.
        ASSERT_TRUE(processor.Submit(new NamedCommand(name, canUndo)));
    }
};

TEST_F(twCommandProcessorTest, HasNoLimitOnTheNumberOfCommands) {
    // -1 means no limit, so all 200 submissions are kept in the history.
    EXPECT_EQ(processor.GetMaxCommands(), -1);
    for (int i = 0; i < 200; ++i)
        Submit("Crop");
    EXPECT_EQ(processor.GetCommands().GetCount(), 200u);
}

// A label is "Undo" or "Redo", then a space and a command name when there is one, then the
// accelerator. Undo names the current command, and redo names the one after it.
TEST_F(twCommandProcessorTest, LabelsFollowTheHistory) {
    EXPECT_EQ(processor.GetUndoLabel(), "Undo\tCtrl+Z");
    EXPECT_EQ(processor.GetRedoLabel(), "Redo\tCtrl+Y");

    Submit("Crop");
    Submit("Rotate Left");
    EXPECT_EQ(processor.GetUndoLabel(), "Undo Rotate Left\tCtrl+Z");
    EXPECT_EQ(processor.GetRedoLabel(), "Redo\tCtrl+Y"); // the current one is the last

    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(processor.GetUndoLabel(), "Undo Crop\tCtrl+Z");
    EXPECT_EQ(processor.GetRedoLabel(), "Redo Rotate Left\tCtrl+Y");

    ASSERT_TRUE(processor.Undo()); // no current command: redo names the first one
    EXPECT_EQ(processor.GetUndoLabel(), "Undo\tCtrl+Z");
    EXPECT_EQ(processor.GetRedoLabel(), "Redo Crop\tCtrl+Y");
}

// A command that cannot be undone still names itself, but behind "Can't Undo", and CanUndo is
// false.
TEST_F(twCommandProcessorTest, ACommandThatCannotBeUndoneSaysSo) {
    Submit("Reset Image", false);
    EXPECT_EQ(processor.GetUndoLabel(), "Can't Undo Reset Image\tCtrl+Z");
    EXPECT_FALSE(processor.CanUndo());
}

// An empty name is replaced by "Unnamed command" in both the undo and the redo label.
TEST_F(twCommandProcessorTest, AnEmptyNameBecomesUnnamedCommand) {
    Submit("");
    EXPECT_EQ(processor.GetUndoLabel(), "Undo Unnamed command\tCtrl+Z");
    ASSERT_TRUE(processor.Undo());
    EXPECT_EQ(processor.GetRedoLabel(), "Redo Unnamed command\tCtrl+Y");
}

TEST(twCommandProcessorMenuTest, LabelsAndEnablesTheEditMenu) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    DisplaySession session("test_framework");
    ASSERT_TRUE(session.Started());
    {
        wxMenu menu;
        menu.Append(wxID_UNDO, "Undo");
        menu.Append(wxID_REDO, "Redo");
        twCommandProcessor processor;
        processor.SetUndoAccelerator("\tCtrl+Z");
        processor.SetRedoAccelerator("\tCtrl+Y");
        // Once the menu is attached, each submit rewrites both item labels and sets whether they
        // are enabled.
        processor.SetEditMenu(&menu);
        ASSERT_TRUE(processor.Submit(new NamedCommand("Flip Vertical", true)));
        EXPECT_EQ(menu.GetLabel(wxID_UNDO), "Undo Flip Vertical\tCtrl+Z");
        EXPECT_TRUE(menu.IsEnabled(wxID_UNDO));
        EXPECT_EQ(menu.GetLabel(wxID_REDO), "Redo\tCtrl+Y");
        EXPECT_FALSE(menu.IsEnabled(wxID_REDO));

        // The history is cleared first, so the undo item then reflects only the command that
        // cannot be undone.
        processor.ClearCommands();
        ASSERT_TRUE(processor.Submit(new NamedCommand("Reload Image", false)));
        EXPECT_EQ(menu.GetLabel(wxID_UNDO), "Can't Undo Reload Image\tCtrl+Z");
        EXPECT_FALSE(menu.IsEnabled(wxID_UNDO));
        // Clears the processor's menu pointer before the block's objects are destroyed.
        processor.SetEditMenu(nullptr);
    }
}

} // namespace

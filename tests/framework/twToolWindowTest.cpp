/*
 * Tests the tool strip a navigator shows beside its preview. Two toggle buttons choose between the
 * navigation and selection tools, and bitmap buttons crop, flip and rotate the image. SetUp opens
 * the strip through ShowToolWindow. Each test then drives it with simulated presses and button
 * events and checks the buttons' state along with the navigator's tool, selection and command log.
 * The toggles report through queued events, so Click has to deliver the queue before the
 * navigator's state is read.
 */
#include "framework/twToolWindow.h"
#include "NavigatorWindowFixture.h"
#include "framework/twToggleButton.h"

#include <wx/bmpbuttn.h>

namespace {

class ToolWindowTest : public NavigatorWindowTest {
protected:
    // Filled in SetUp from the navigator, and fetched again whenever the strip is shown anew.
    twToolWindow* tools = nullptr;

    void SetUp() override {
        NavigatorWindowTest::SetUp();
        // The strip exists only once it is shown, so it is shown before it is fetched; layout and
        // Settle then give the buttons their final size and place before mouse events are aimed at
        // them.
        nav->ShowToolWindow(true);
        tools = nav->GetToolWindow();
        panel_->Layout();
        Settle();
    }

    void Click(twToggleButton* toggle) {
        // The point (5, 5) lies inside the 26 by 24 toggle; the press only queues the button
        // event, and DeliverQueued passes it on to the navigator.
        SendMouse(toggle, wxEVT_LEFT_DOWN, wxPoint(5, 5));
        DeliverQueued();
    }
    static void Press(wxBitmapButton* button) {
        // A command event with the button's id, dispatched at once, acts as a click without moving
        // the pointer.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(ToolWindowTest, StartsWithTheNavigationToolAndEnablesWhatTheImageAllows) {
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->GetNavigationToggle()->GetValue());
    EXPECT_FALSE(tools->GetSelectionToggle()->GetValue());
    EXPECT_FALSE(tools->GetCropButton()->IsEnabled()) << "no selection yet";
    EXPECT_TRUE(tools->GetFlipHorizontalButton()->IsEnabled());
    EXPECT_TRUE(tools->GetRotateRightButton()->IsEnabled());
    SaveScreenshot(frame_, "tool-window");

    // Clearing the source and running the update shows that flip and rotate are enabled only while
    // there is an image.
    nav->ClearSource();
    nav->OnUpdate(nullptr, nullptr);
    EXPECT_FALSE(tools->GetFlipVerticalButton()->IsEnabled());
    EXPECT_FALSE(tools->GetRotateLeftButton()->IsEnabled());
}

TEST_F(ToolWindowTest, TheTogglesSwitchTheToolAndPressingAPressedOneChangesNothing) {
    Click(tools->GetSelectionToggle());
    EXPECT_EQ(nav->GetTool(), wxImageNavigator::kSelectionTool);
    EXPECT_TRUE(tools->GetSelectionToggle()->GetValue());
    EXPECT_FALSE(tools->GetNavigationToggle()->GetValue());
    EXPECT_TRUE(nav->GetPreviewWindow()->IsSelectionMode());

    // A second click on the toggle that is already pressed leaves both the tool and the toggle as
    // they are.
    Click(tools->GetSelectionToggle());
    EXPECT_EQ(nav->GetTool(), wxImageNavigator::kSelectionTool);
    EXPECT_TRUE(tools->GetSelectionToggle()->GetValue());

    Click(tools->GetNavigationToggle());
    EXPECT_EQ(nav->GetTool(), wxImageNavigator::kNavigationTool);
    EXPECT_FALSE(tools->GetSelectionToggle()->GetValue());
}

TEST_F(ToolWindowTest, TheCropButtonFollowsTheSelection) {
    // Only the selection tool turns a drag on the preview into a selection; the drag from (20, 20)
    // to (60, 50) leaves one that is not empty.
    Click(tools->GetSelectionToggle());
    PreviewWindow* preview = nav->GetPreviewWindow();
    SendDrag(preview, wxEVT_LEFT_DOWN, wxPoint(20, 20));
    SendDrag(preview, wxEVT_MOTION, wxPoint(60, 50));
    SendDrag(preview, wxEVT_LEFT_UP, wxPoint(60, 50));
    EXPECT_TRUE(tools->GetCropButton()->IsEnabled());
    // Escape removes the selection, and the crop button goes back to disabled with it.
    SendChar(preview, WXK_ESCAPE);
    EXPECT_FALSE(tools->GetCropButton()->IsEnabled());
}

TEST_F(ToolWindowTest, TheButtonsCallTheImageCommands) {
    // Crop stays disabled without a selection, so one is set directly and the button refreshed
    // before all five are pressed.
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(10, 10, 20, 20)));
    nav->UpdateCropButton();
    for (wxBitmapButton* button :
         {tools->GetCropButton(), tools->GetFlipHorizontalButton(), tools->GetFlipVerticalButton(),
          tools->GetRotateLeftButton(), tools->GetRotateRightButton()})
        Press(button);
    // The navigator logs one command name per press, in the order the buttons were pressed.
    EXPECT_EQ(nav->commands, (std::vector<std::string>{"crop", "flip horizontal", "flip vertical",
                                                       "rotate left", "rotate right"}));
}

TEST_F(ToolWindowTest, ATogglePressedInAToolWindowThatWentIsForgotten) {
    Click(tools->GetSelectionToggle()); // remembered as the last one pressed
    // Hiding and showing again builds a new strip, so the pointer held in tools is out of date and
    // is fetched again below.
    nav->ShowToolWindow(false);
    nav->ShowToolWindow(true);
    tools = nav->GetToolWindow();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->GetSelectionToggle()->GetValue()) << "a new strip shows the tool in use";
    Click(tools->GetNavigationToggle()); // must not release the toggle that went
    EXPECT_EQ(nav->GetTool(), wxImageNavigator::kNavigationTool);
    // The click on the new strip releases that strip's selection toggle.
    EXPECT_FALSE(tools->GetSelectionToggle()->GetValue());
}

} // namespace

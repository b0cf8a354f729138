/*
 * Tests the image toggle button: its fixed 26 by 24 size and pressed state, how a left press
 * latches it and tells the parent through a queued wxEVT_BUTTON, and the bevelled face drawn
 * around a centred image. The fixture binds a handler on the panel that records the sender of
 * every button event in clicked_. After DeliverQueued runs the pending events, a test can see
 * whether the parent was told and how often.
 */
#include "framework/twToggleButton.h"

#include "WidgetFixture.h"

#include <cstdlib>
#include <vector>
#include <wx/image.h>
#include <wx/settings.h>

namespace {

class ToggleButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // googletest does not run the test body after a fatal failure in SetUp, so binding on a
        // panel that may not exist is skipped.
        if (HasFatalFailure()) {
            return;
        }
        // Command events travel up to parent windows in wxWidgets, so a handler on the panel sees
        // the toggle's button events.
        panel_->Bind(wxEVT_BUTTON,
                     [this](wxCommandEvent& event) { clicked_.push_back(event.GetEventObject()); });
    }

    // A 10 x 8 red image.
    static wxBitmap RedImage() {
        wxImage image(10, 8);
        // Solid pure red lies far from any frame colour, so the drawing test can find exactly
        // where the image starts and ends.
        image.SetRGB(wxRect(0, 0, 10, 8), 255, 0, 0);
        return wxBitmap(image);
    }

    // Equal up to the smoothing of the drawing library's lines.
    static bool Near(const wxColour& a, const wxColour& b) {
        // Each channel may differ by up to 8 of 255, enough for smoothed edges but far below the
        // gap between highlight and dark shadow that the drawing test requires.
        return std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 &&
               std::abs(a.Blue() - b.Blue()) <= 8;
    }

    // Senders of button events that reached the panel, in arrival order; a second entry for the
    // same button would mean the parent was told twice.
    std::vector<wxObject*> clicked_;
};

TEST_F(ToggleButtonTest, IsASmallWindowThatStartsReleased) {
    // The button is a child window of panel_, so the window tree owns it and the test never
    // deletes it.
    auto* button = new twToggleButton(panel_, wxID_ANY, RedImage());
    EXPECT_EQ(button->GetSize(), wxSize(26, 24));
    EXPECT_EQ(button->GetName(), "panel");
    EXPECT_FALSE(button->GetValue());
    button->SetValue(true);
    EXPECT_TRUE(button->GetValue());
    button->SetValue(false);
    EXPECT_FALSE(button->GetValue());
}

TEST_F(ToggleButtonTest, AClickPressesAReleasedButtonAndTellsTheParentOnce) {
    auto* button = new twToggleButton(panel_, wxID_ANY, RedImage());
    SendMouse(button, wxEVT_LEFT_DOWN, wxPoint(5, 5));
    EXPECT_TRUE(button->GetValue());
    EXPECT_TRUE(clicked_.empty()); // queued, not sent during the click
    // Running the queue delivers exactly one notification, from this button.
    DeliverQueued();
    EXPECT_EQ(clicked_, std::vector<wxObject*>{button});
}

TEST_F(ToggleButtonTest, AClickOnAPressedButtonChangesNothing) {
    auto* button = new twToggleButton(panel_, wxID_ANY, RedImage());
    button->SetValue(true);
    // The event goes straight to the button's handler instead of through SendMouse, so the test
    // can ask afterwards whether the handler skipped it.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(click.GetSkipped()); // swallowed
    EXPECT_TRUE(button->GetValue());
    DeliverQueued();
    // A pressed button stays pressed and queues nothing: only a released button reacts to a press.
    EXPECT_TRUE(clicked_.empty());
}

TEST_F(ToggleButtonTest, DrawsTheImageInARaisedOrSunkenFrame) {
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    // If the theme made these two colours nearly equal, raised and sunken frames could not be told
    // apart, so the test stops here.
    ASSERT_FALSE(Near(highlight, darkShadow));
    for (bool sunken : {false, true}) {
        // DrawFace is static, so the face can be checked pixel by pixel without any window on
        // screen.
        const wxImage picture = twToggleButton::DrawFace(RedImage(), sunken).ConvertToImage();
        ASSERT_EQ(picture.GetSize(), wxSize(26, 24));
        const auto at = [&picture](int x, int y) {
            return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
        };
        // The top-left corner and top edge take the dark shadow when sunken and the highlight when
        // raised; the bottom-right corner and bottom edge take the other colour.
        EXPECT_TRUE(Near(at(0, 0), sunken ? darkShadow : highlight)) << sunken;
        EXPECT_TRUE(Near(at(12, 0), sunken ? darkShadow : highlight)) << sunken;
        EXPECT_TRUE(Near(at(25, 23), sunken ? highlight : darkShadow)) << sunken;
        EXPECT_TRUE(Near(at(12, 23), sunken ? highlight : darkShadow)) << sunken;
        // The image sits in the middle: (26 - 10) / 2, (24 - 8) / 2.
        EXPECT_TRUE(Near(at(8, 8), *wxRED)) << sunken;
        // With the 10 by 8 image offset by 8 on both axes, red covers x 8 to 17 and y 8 to 15, so
        // the checks at (7, 7) and (18, 16) fall just outside it.
        EXPECT_TRUE(Near(at(17, 15), *wxRED)) << sunken;
        EXPECT_FALSE(Near(at(7, 7), *wxRED)) << sunken;
        EXPECT_FALSE(Near(at(18, 16), *wxRED)) << sunken;
    }
    auto* released = new twToggleButton(panel_, wxID_ANY, RedImage());
    auto* pressed = new twToggleButton(panel_, wxID_ANY, RedImage());
    // Moved 30 pixels right so the two 26 pixel wide buttons do not overlap in the screenshots.
    pressed->Move(30, 0);
    pressed->SetValue(true);
    // Screenshots are taken only after the panel has really been painted.
    WaitUntilDrawn(panel_);
    SaveScreenshot(released, "toggle-released");
    SaveScreenshot(pressed, "toggle-pressed");
}

} // namespace

/*
 * Tests the pop-up track bar that opens from a numeric field's drop button. It checks where the
 * bar opens, how the thumb position maps to the field's value, and how pointer moves, releases,
 * clicks, Escape and loss of capture move the thumb or close the bar. The fixture puts one field
 * in panel_ and records the field's value each time a twEVT_VALUE_CHANGED event reaches the frame,
 * so tests can count reports after DeliverQueued. Events are aimed at screen points and converted
 * to the bar's own coordinates; the input subclass moves the real pointer.
 */
#include "framework/twTrackBar.h"

#include "framework/TrackBarMapping.h"
#include "framework/ValueChangedEvent.h"
#include "framework/twEditRange.h"

#include "WidgetFixture.h"

#include <vector>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

class TrackBarTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        frame_->Bind(twEVT_VALUE_CHANGED, [this](wxCommandEvent& event) {
            // The event object is taken to be the field, and its value is read when the queued
            // event is handled.
            reported_.push_back(static_cast<twEditRange*>(event.GetEventObject())->GetValue());
        });
    }

    twEditRange* MakeField(double value, double min, double max) {
        // A 20 pixel border in a sizer, plus a frame layout, gives the field a real place and
        // size, which the drop button and all screen positions depend on; each call replaces
        // panel_'s sizer, so tests destroy the old field first.
        auto* field = new twEditRange(panel_, wxID_ANY, value, min, max, 1, 0, 0, 3, true);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(field, 0, wxALL, 20);
        panel_->SetSizer(sizer);
        frame_->Layout();
        return field;
    }

    twTrackBar* Open(twEditRange* field, const wxPoint& pointer = kPointer) {
        // The default point kPointer, (400, 300), is where the opening press is taken to have
        // happened.
        return twTrackBar::Open(field, field->GetDropButton(), pointer);
    }

    // A motion or button event with the pointer at a screen point.
    static void SendPointer(twTrackBar* bar, wxEventType type, const wxPoint& screen) {
        // SendMouse takes client coordinates, so each screen point is converted against the bar's
        // place at the moment it is sent.
        SendMouse(bar, type, bar->ScreenToClient(screen));
    }

    static void SendEscape(twTrackBar* bar) {
        wxKeyEvent escape(wxEVT_KEY_DOWN);
        // The key code is written straight into the event, since the test builds the event itself.
        escape.m_keyCode = WXK_ESCAPE;
        escape.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(escape);
    }

    static inline const wxPoint kPointer{400, 300};
    std::vector<double> reported_;
};

TEST_F(TrackBarTest, OpensBelowThePointerWithTheThumbOfTheValueUnderIt) {
    struct Case {
        double value, min, max;
        double position;
    };
    // For 0 to 100 the thumb runs over 128 positions: 50 sits at 64 and 100 at 128, while a tiny
    // value or zero sits at 0. 52.71095669 in 0 to 3000 also lands at 64, so that range is not a
    // straight proportion of the scale.
    const Case cases[] = {
        {50, 0, 100, 64}, {100, 0, 100, 128},         {1e-9, 0, 100, 0},
        {0, 0, 100, 0},   {52.71095669, 0, 3000, 64},
    };
    for (const Case& c : cases) {
        twEditRange* field = MakeField(c.value, c.min, c.max);
        twTrackBar* bar = Open(field);
        // The thumb can sit between whole pixels, so a tolerance of 1/64 is allowed.
        EXPECT_NEAR(bar->GetThumbPosition(), c.position, 1.0 / 64) << c.value;
        // The thumb's pixel lies under the pointer: for 50, left = 400 - 64 + 1 = 337, and the
        // window sits 3 further left and 14 below the pointer, at (334, 314).
        const int left = kPointer.x - static_cast<int>(c.position) + 1;
        EXPECT_EQ(bar->GetScreenPosition(), wxPoint(left - 3, kPointer.y + 14)) << c.value;
        EXPECT_TRUE(bar->IsShown());
        SaveScreenshot(bar, "track-bar");
        // Each case closes its bar and destroys its field, so the next MakeField starts with an
        // empty panel.
        bar->Dismiss();
        field->Destroy();
    }
}

TEST_F(TrackBarTest, OpeningAndClosingWithoutMovingChangesNothing) {
    // Values the scale cannot show exactly.
    const double values[] = {50, 37.3, 1234.5678, 99.99};
    for (double value : values) {
        twEditRange* field = MakeField(value, 0, 3000);
        twTrackBar* bar = Open(field);
        bar->Update(); // painted
        // Moving to the opening point and releasing there must not change a value that no thumb
        // position represents exactly.
        SendPointer(bar, wxEVT_MOTION, kPointer);
        SendPointer(bar, wxEVT_LEFT_UP, kPointer);
        // A release where the press began keeps the bar open; here only Escape closes it.
        EXPECT_FALSE(bar->IsDismissed());
        SendEscape(bar);
        EXPECT_TRUE(bar->IsDismissed());
        // Exact equality: the field keeps its own value instead of one computed back from the
        // thumb.
        EXPECT_EQ(field->GetValue(), value);
        DeliverQueued();
        // No value-changed report was queued at all.
        EXPECT_TRUE(reported_.empty()) << value;
        field->Destroy();
    }
}

TEST_F(TrackBarTest, TheFieldFollowsTheThumb) {
    twEditRange* field = MakeField(50, 0, 100);
    twTrackBar* bar = Open(field);
    const double start = bar->GetThumbPosition();
    SendPointer(bar, wxEVT_MOTION, kPointer + wxPoint(10, 3));
    // A move 10 pixels right moves the thumb exactly 10; the 3 pixels down have no effect on it.
    EXPECT_EQ(bar->GetThumbPosition(), start + 10);
    // For 0 to 100 the value is the position times 100 / 128; with the thumb at 64 that is 74 *
    // 100 / 128 = 57.8125.
    EXPECT_DOUBLE_EQ(field->GetValue(), (start + 10) * 100 / 128);
    // The text shows the same value, formatted as the field formats its numbers.
    EXPECT_EQ(field->GetTextField()->GetValue(), FormatNumber((start + 10) * 100 / 128, 0, 0, 3));
    SendPointer(bar, wxEVT_MOTION, kPointer + wxPoint(500, 0)); // beyond the end
    // The thumb stops at 128, the end of the scale, however far the pointer goes.
    EXPECT_EQ(bar->GetThumbPosition(), 128);
    EXPECT_EQ(field->GetValue(), 100);
    SendPointer(bar, wxEVT_MOTION, kPointer + wxPoint(-500, 0));
    EXPECT_EQ(field->GetValue(), 0);
    // Back where it started, the field has its own value again.
    SendPointer(bar, wxEVT_MOTION, kPointer);
    EXPECT_EQ(field->GetValue(), 50);
    DeliverQueued();
    // Each of the four moves changed the value and queued exactly one report.
    EXPECT_EQ(reported_.size(), 4u);
    bar->Dismiss();
}

TEST_F(TrackBarTest, EscapeRestoresTheValueOfTheOpening) {
    twEditRange* field = MakeField(20, 0, 100);
    twTrackBar* bar = Open(field);
    SendPointer(bar, wxEVT_MOTION, kPointer + wxPoint(30, 0));
    DeliverQueued();
    // The drag's reports are dropped, so only the report from Escape is checked.
    reported_.clear();
    SendEscape(bar);
    EXPECT_TRUE(bar->IsDismissed());
    EXPECT_EQ(field->GetValue(), 20);
    EXPECT_EQ(field->GetTextField()->GetValue(), "20");
    DeliverQueued();
    // Putting back the opening value counts as a change and is reported once.
    EXPECT_EQ(reported_, std::vector<double>{20});
}

TEST_F(TrackBarTest, TheOpeningPressDecidesWhenTheBarCloses) {
    struct Case {
        wxPoint moveBeforeRelease;
        bool closesOnRelease;
    };
    // Moves of up to 2 pixels on each axis count as a release in place and keep the bar open; 3
    // pixels on either axis, or a real drag, close it on release.
    const Case cases[] = {
        {{0, 0}, false}, {{2, -2}, false}, {{3, 0}, true}, {{0, -3}, true}, {{-40, 0}, true},
    };
    for (const Case& c : cases) {
        twEditRange* field = MakeField(50, 0, 100);
        twTrackBar* bar = Open(field);
        // Just after opening, the press that opened the bar is still held.
        EXPECT_EQ(bar->GetPressState(), twPopupWindowBase::kPressHeld);
        SendPointer(bar, wxEVT_MOTION, kPointer + c.moveBeforeRelease);
        SendPointer(bar, wxEVT_LEFT_UP, kPointer + c.moveBeforeRelease);
        EXPECT_EQ(bar->IsDismissed(), c.closesOnRelease) << c.moveBeforeRelease.x;
        if (!c.closesOnRelease) {
            EXPECT_EQ(bar->GetPressState(), twPopupWindowBase::kReleasedInPlace);
            // Released in place, the bar follows the pointer until the next click.
            SendPointer(bar, wxEVT_MOTION, kPointer + wxPoint(20, 5));
            EXPECT_FALSE(bar->IsDismissed());
            SendPointer(bar, wxEVT_LEFT_UP, kPointer + wxPoint(20, 5));
            EXPECT_FALSE(bar->IsDismissed());
            // Once the bar was released in place, the next press closes it.
            SendPointer(bar, wxEVT_LEFT_DOWN, kPointer + wxPoint(20, 16));
            EXPECT_TRUE(bar->IsDismissed());
        }
        field->Destroy();
    }
}

TEST_F(TrackBarTest, AClickOutsideClosesTheBarAndIsConsumed) {
    twEditRange* field = MakeField(50, 0, 100);
    twTrackBar* bar = Open(field);
    SendPointer(bar, wxEVT_LEFT_UP, kPointer);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // 200 pixels below the opening point lies outside the bar; the position is given in the bar's
    // own coordinates.
    click.SetPosition(bar->ScreenToClient(kPointer + wxPoint(0, 200)));
    click.SetEventObject(bar);
    // A true result shows the handler took the click instead of passing it on.
    EXPECT_TRUE(bar->GetEventHandler()->ProcessEvent(click));
    EXPECT_TRUE(bar->IsDismissed());
    // The click outside leaves the value at 50.
    EXPECT_EQ(field->GetValue(), 50);
}

TEST_F(TrackBarTest, LosingTheMouseEndsTheDrag) {
    twEditRange* field = MakeField(50, 0, 100);
    twTrackBar* bar = Open(field);
    SendPointer(bar, wxEVT_MOTION, kPointer + wxPoint(10, 0));
    // Losing the mouse capture, as when another window takes the mouse, closes the bar and
    // releases the capture.
    wxMouseCaptureLostEvent lost(bar->GetId());
    lost.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(lost);
    EXPECT_TRUE(bar->IsDismissed());
    EXPECT_FALSE(bar->HasCapture());
    // The value reached stays.
    EXPECT_DOUBLE_EQ(field->GetValue(), (bar->GetThumbPosition()) * 100 / 128);
}

// Moves the real pointer: never runs beside other tests that do.
class TrackBarInputTest : public TrackBarTest {
protected:
    void SetUp() override {
        TrackBarTest::SetUp();
        if (!HasFatalFailure()) {
            // Runs only when the base setup succeeded.
            MoveAsideForInput();
        }
    }
};

TEST_F(TrackBarInputTest, ABarAtTheScreenEdgeMovesOntoItAndThePointerWithIt) {
    const int displayWidth = wxGetDisplaySize().GetWidth();
    struct Case {
        int pointerX;
        int left;
    };
    // The thumb of 50 in 0 to 100 sits at position 64.
    const Case cases[] = {{displayWidth - 5, displayWidth - 128}, {10, 0}};
    for (const Case& c : cases) {
        twEditRange* field = MakeField(50, 0, 100);
        const wxPoint pointer(c.pointerX, 300);
        ASSERT_TRUE(MovePointerTo(pointer));
        twTrackBar* bar = Open(field, pointer);
        // The bar stays on the display: at the right edge its left is the display width minus 128,
        // at the left edge 0.
        EXPECT_EQ(bar->GetScreenPosition(), wxPoint(c.left - 3, 314)) << c.pointerX;
        // The pointer moves by the bar's shift: for pointerX 10 the bar would start at 10 - 64 + 1
        // = -53 and is moved to 0, so the pointer goes to 10 + 53 = 63.
        const wxPoint moved(c.pointerX + c.left - (c.pointerX - 64 + 1), 300);
        // The real pointer moves asynchronously, so the loop settles up to 100 times while waiting
        // for it.
        for (int i = 0; i < 100 && wxGetMousePosition() != moved; ++i) {
            Settle();
        }
        EXPECT_EQ(wxGetMousePosition(), moved) << c.pointerX;
        // The pointer's new place is the thumb's place: no change.
        SendPointer(bar, wxEVT_MOTION, moved);
        EXPECT_EQ(field->GetValue(), 50);
        // A move 4 pixels left then changes the value as usual.
        SendPointer(bar, wxEVT_MOTION, moved + wxPoint(-4, 0));
        EXPECT_DOUBLE_EQ(field->GetValue(), (bar->GetThumbPosition()) * 100 / 128);
        bar->Dismiss();
        field->Destroy();
    }
}

TEST_F(TrackBarInputTest, PressDragAndReleaseOnTheDropButton) {
    twEditRange* field = MakeField(50, 0, 100);
    // A real click reaches the button only once it has been drawn on screen.
    WaitUntilDrawn(field);
    wxBitmapButton* button = field->GetDropButton();
    const wxPoint press = button->GetScreenRect().GetPosition() + wxPoint(4, 4);
    wxUIActionSimulator simulator;
    ASSERT_TRUE(MovePointerTo(press));
    simulator.MouseDown();
    // The press opens the bar as the button's only child window.
    ASSERT_TRUE(AwaitCondition([button] { return button->GetChildren().size() == 1; }));
    // The closed bar destroys itself when the event loop is idle.
    wxWeakRef<twTrackBar> bar(dynamic_cast<twTrackBar*>(button->GetChildren().front()));
    ASSERT_NE(bar.get(), nullptr);
    ASSERT_TRUE(bar->IsShown());
    const double start = bar->GetThumbPosition();
    ASSERT_TRUE(MovePointerTo(press + wxPoint(20, 0)));
    // Real pointer events arrive asynchronously, so the thumb is polled until it has moved the 20
    // pixels.
    EXPECT_TRUE(AwaitCondition([&] { return bar->GetThumbPosition() == start + 20; }));
    simulator.MouseUp();
    // The weak reference turns null if the bar has already been destroyed.
    EXPECT_TRUE(AwaitCondition([&] { return bar.get() == nullptr || bar->IsDismissed(); }));
    EXPECT_DOUBLE_EQ(field->GetValue(), (start + 20) * 100 / 128);
    DeliverQueued();
    EXPECT_FALSE(reported_.empty());
}

} // namespace

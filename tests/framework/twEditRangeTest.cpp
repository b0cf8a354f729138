/*
 * Tests the range field: a text control with a spin button and an optional drop button, which
 * clamps its value to a range, parses typed text, steps on keys and spin arrows, and reports
 * changes with a value-changed event carrying its id. Reports are queued, so tests call
 * DeliverQueued before checking what the frame recorded. The fixture binds the frame to that event
 * and records each value and id. A subclass can take a change itself through OnValueChanging, and
 * then nothing is reported. Most tests send built events, while one derived fixture moves the real
 * pointer and clicks.
 */
#include "framework/twEditRange.h"

#include "framework/ValueChangedEvent.h"

#include "WidgetFixture.h"

#include <vector>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

namespace {

// Records every value-changed event that reaches the frame.
class EditRangeTest : public WidgetFixture {
protected:
    // Returning on a fatal failure avoids binding a handler when the base setup failed.
    void SetUp() override {
        WidgetFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        frame_->Bind(twEVT_VALUE_CHANGED, [this](wxCommandEvent& event) {
            // The value is read from the field when the queued event arrives, not carried in the
            // event.
            reported_.push_back(static_cast<twEditRange*>(event.GetEventObject())->GetValue());
            ids_.push_back(event.GetId());
        });
    }

    twEditRange* MakeField(double value, double min, double max, double step = 1.0,
                           bool withDropButton = false) {
        // The format 0, 0, 3 means no padding and up to three decimals, so 2.34567 shows 2.346 and
        // 10 shows 10.
        return new twEditRange(panel_, kFieldId, value, min, max, step, 0, 0, 3, withDropButton);
    }

    // Types a text into the field as a user would: the text control reports it.
    static void Type(twEditRange* field, const wxString& text) {
        // wxTextCtrl::SetValue sends a text event, which the field handles as if the user had
        // typed.
        field->GetTextField()->SetValue(text);
    }

    // A fixed id lets the test check that reports carry the field's own id.
    static constexpr wxWindowID kFieldId = 4711;
    std::vector<double> reported_;
    std::vector<int> ids_;
};

// A field that takes every change itself.
class TakingField : public twEditRange {
public:
    using twEditRange::twEditRange;
    std::vector<double> taken;

protected:
    // Returning true tells the field the change was taken, so no event is queued for it.
    bool OnValueChanging(double value) override {
        taken.push_back(value);
        return true;
    }
};

// 12.3456 is clamped to the maximum and shows "10", and the other field shows three decimals.
// Setting the start value reports nothing.
TEST_F(EditRangeTest, ShowsTheClampedStartValueWithoutReporting) {
    twEditRange* field = MakeField(12.3456, 0, 10);
    EXPECT_EQ(field->GetValue(), 10);
    EXPECT_EQ(field->GetTextField()->GetValue(), "10");
    twEditRange* other = MakeField(2.34567, 0, 10);
    EXPECT_EQ(other->GetTextField()->GetValue(), "2.346");
    DeliverQueued();
    EXPECT_TRUE(reported_.empty());
}

TEST_F(EditRangeTest, TypedNumbersBecomeTheValueLater) {
    struct Case {
        const char* text;
        double expected; // the value after typing; 5 means unchanged
        bool reported;
    };
    // A comma works as a decimal point. Text that is unparsable or not finite leaves 5 unreported.
    // Out-of-range numbers clamp, 25 to 10 and -1 to 1, and report the clamped value. Typing the
    // current value reports nothing.
    const Case cases[] = {
        {"2,5", 2.5, true}, {"7.25", 7.25, true}, {"abc", 5, false}, {"nan", 5, false},
        {"inf", 5, false},  {"-inf", 5, false},   {"", 5, false},    {"25", 10, true},
        {"-1", 1, true},    {"5", 5, false},
    };
    for (const Case& c : cases) {
        reported_.clear();
        twEditRange* field = MakeField(5, 1, 10);
        Type(field, c.text);
        EXPECT_EQ(field->GetValue(), c.expected) << c.text;
        // The text stays as typed while the field has the focus.
        EXPECT_EQ(field->GetTextField()->GetValue(), c.text) << c.text;
        // The event is queued, not sent while the text is being handled.
        EXPECT_TRUE(reported_.empty()) << c.text;
        DeliverQueued();
        EXPECT_EQ(reported_.size(), c.reported ? 1u : 0u) << c.text;
        if (c.reported) {
            EXPECT_EQ(reported_[0], c.expected) << c.text;
            EXPECT_EQ(ids_[0], kFieldId) << c.text;
        }
        field->Destroy();
    }
}

// Losing the focus rewrites the text from the value: "abc" goes back to "5", and "25" shows the
// clamped "10". The same focus event is sent twice.
TEST_F(EditRangeTest, LosingTheFocusRewritesTheTextFromTheValue) {
    twEditRange* field = MakeField(5, 1, 10);
    Type(field, "abc");
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetTextField()->GetId());
    lost.SetEventObject(field->GetTextField());
    field->GetTextField()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(field->GetTextField()->GetValue(), "5");

    Type(field, "25");
    field->GetTextField()->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(field->GetTextField()->GetValue(), "10");
}

TEST_F(EditRangeTest, EscapeDiscardsWhatWasTyped) {
    twEditRange* field = MakeField(5, 1, 10);
    Type(field, "abc");
    // Escape restores the text from the unchanged value.
    SendChar(field->GetTextField(), WXK_ESCAPE);
    EXPECT_EQ(field->GetTextField()->GetValue(), "5");
    EXPECT_EQ(field->GetValue(), 5);
}

// From 50, Up is +1, Shift+Up +2, Shift+Control+Up +20 and Alt+Up +100. PageUp is +10,
// Shift+PageDown -20 and Alt+PageUp +1000, while Control+PageDown moves at least 50 and clamps at
// 0.
TEST_F(EditRangeTest, KeysStepTheValue) {
    struct Case {
        double start;
        int key;
        bool shift, control, alt;
        double expected;
    };
    // Range 0 to 10000, step 1.
    const Case cases[] = {
        {50, WXK_UP, false, false, false, 51},         {50, WXK_DOWN, false, false, false, 49},
        {50, WXK_UP, true, false, false, 52},          {50, WXK_UP, true, true, false, 70},
        {50, WXK_UP, false, false, true, 150},         {50, WXK_PAGEUP, false, false, false, 60},
        {50, WXK_PAGEDOWN, true, false, false, 30},    {50, WXK_PAGEUP, false, false, true, 1050},
        {50, WXK_PAGEDOWN, false, true, false, 0}, // clamped at the minimum
        {9990, WXK_PAGEUP, false, false, true, 10000},
    };
    for (const Case& c : cases) {
        reported_.clear();
        twEditRange* field = MakeField(c.start, 0, 10000);
        SendChar(field->GetTextField(), c.key, c.shift, c.control, c.alt);
        EXPECT_EQ(field->GetValue(), c.expected) << c.key;
        // Every expected value here is a whole number, so "%g" matches the field's text.
        EXPECT_EQ(field->GetTextField()->GetValue(), wxString::Format("%g", c.expected)) << c.key;
        DeliverQueued();
        ASSERT_EQ(reported_.size(), 1u) << c.key;
        EXPECT_EQ(reported_[0], c.expected) << c.key;
        field->Destroy();
    }
}

// At the maximum, both Up and Alt+PageUp leave the value at 10 and queue nothing.
TEST_F(EditRangeTest, AStepAgainstTheEndReportsNothing) {
    twEditRange* field = MakeField(10, 1, 10);
    SendChar(field->GetTextField(), WXK_UP);
    SendChar(field->GetTextField(), WXK_PAGEUP, false, false, true);
    EXPECT_EQ(field->GetValue(), 10);
    DeliverQueued();
    EXPECT_TRUE(reported_.empty());
}

TEST_F(EditRangeTest, OtherKeysReachTheTextControl) {
    twEditRange* field = MakeField(5, 1, 10);
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = '7';
    event.SetEventObject(field->GetTextField());
    field->GetTextField()->GetEventHandler()->ProcessEvent(event);
    // A plain character is skipped, so the text control inserts it.
    EXPECT_TRUE(event.GetSkipped());
}

// Tab moves forward, Shift+Tab moves backward, and Control+Tab marks a window change. The focus
// reported is the field, not its text control.
TEST_F(EditRangeTest, TabMovesOnFromTheField) {
    twEditRange* field = MakeField(5, 1, 10);
    std::vector<wxNavigationKeyEvent> navigations;
    panel_->Bind(wxEVT_NAVIGATION_KEY,
                 [&](wxNavigationKeyEvent& event) { navigations.push_back(event); });
    SendChar(field->GetTextField(), WXK_TAB);
    SendChar(field->GetTextField(), WXK_TAB, true);
    SendChar(field->GetTextField(), WXK_TAB, false, true);
    ASSERT_EQ(navigations.size(), 3u);
    EXPECT_TRUE(navigations[0].GetDirection());
    EXPECT_FALSE(navigations[0].IsWindowChange());
    EXPECT_EQ(navigations[0].GetCurrentFocus(), field);
    EXPECT_FALSE(navigations[1].GetDirection());
    EXPECT_TRUE(navigations[2].IsWindowChange());
}

// With step 0.5 from 2, the arrows give 2.5, then 3, then stay at 3 at the end, then go down to
// 2.5. Queued reports are delivered after each arrow.
TEST_F(EditRangeTest, SpinArrowsStepByOneStep) {
    twEditRange* field = MakeField(2, 0, 3, 0.5);
    wxSpinButton* spin = field->GetSpinButton();
    for (wxEventType type : {wxEVT_SPIN_UP, wxEVT_SPIN_UP, wxEVT_SPIN_UP, wxEVT_SPIN_DOWN}) {
        wxSpinEvent event(type, spin->GetId());
        event.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(event);
        DeliverQueued();
    }
    EXPECT_EQ(field->GetValue(), 2.5);
    EXPECT_EQ(field->GetTextField()->GetValue(), "2.5");
    // The third step up met the end and reported nothing.
    EXPECT_EQ(reported_, (std::vector<double>{2.5, 3, 2.5}));
}

// Clicks with the real pointer: never runs beside other tests that do.
class EditRangeInputTest : public EditRangeTest {
protected:
    void SetUp() override {
        EditRangeTest::SetUp();
        // The window is moved aside only when the base setup succeeded.
        if (!HasFatalFailure()) {
            MoveAsideForInput();
        }
    }
};

TEST_F(EditRangeInputTest, ClicksOnTheSpinButtonStepRepeatedly) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    twEditRange* field = MakeField(5, 0, 100);
    sizer->Add(field);
    panel_->SetSizer(sizer);
    frame_->Layout();
    WaitUntilDrawn(field);
    SaveScreenshot(frame_, "edit-range");
    wxSpinButton* spin = field->GetSpinButton();
    const wxRect rect = spin->GetScreenRect();
    // Raising and lowering however often. The toolkit draws the arrows side by
    // side (lower, raise) or one above the other (raise over lower).
    const bool sideBySide = rect.width > rect.height;
    const wxPoint upper = sideBySide
                              ? wxPoint(rect.x + rect.width * 3 / 4, rect.y + rect.height / 2)
                              : wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 4);
    const wxPoint lower = sideBySide
                              ? wxPoint(rect.x + rect.width / 4, rect.y + rect.height / 2)
                              : wxPoint(rect.x + rect.width / 2, rect.y + rect.height * 3 / 4);
    wxUIActionSimulator simulator;
    ASSERT_TRUE(MovePointerTo(upper));
    // Each click is awaited until the report count reaches i, because real clicks arrive later
    // through the toolkit.
    for (size_t i = 1; i <= 3; ++i) {
        simulator.MouseClick();
        EXPECT_TRUE(AwaitCondition([&] { return reported_.size() == i; })) << i;
    }
    ASSERT_TRUE(MovePointerTo(lower));
    simulator.MouseClick();
    EXPECT_TRUE(AwaitCondition([&] { return reported_.size() == 4; }));
    // Three steps up and one down from 5 give 7.
    EXPECT_EQ(field->GetValue(), 7);
    DeliverQueued();
    EXPECT_EQ(reported_, (std::vector<double>{6, 7, 8, 7}));
}

// The field takes the first change to 8 itself. The repeat of 8 is not offered, and SetValue with
// false sets 3 without offering it, so nothing is reported.
TEST_F(EditRangeTest, AFieldThatTakesTheChangeReportsNothing) {
    auto* field = new TakingField(panel_, kFieldId, 5, 1, 10, 1, 0, 0, 3, false);
    field->SetValue(8, true);
    field->SetValue(8, true); // unchanged: not even offered
    field->SetValue(3, false);
    EXPECT_EQ(field->GetValue(), 3);
    DeliverQueued();
    EXPECT_TRUE(reported_.empty());
    EXPECT_EQ(field->taken, std::vector<double>{8});
}

// SetValue changes only the value, not the text. NaN and infinity are refused, so the value stays
// 7.
TEST_F(EditRangeTest, SetValueLeavesTheTextAndRefusesNonFiniteValues) {
    twEditRange* field = MakeField(5, 1, 10);
    field->SetValue(7, false);
    EXPECT_EQ(field->GetTextField()->GetValue(), "5");
    field->SetValue(std::numeric_limits<double>::quiet_NaN(), true);
    field->SetValue(std::numeric_limits<double>::infinity(), true);
    EXPECT_EQ(field->GetValue(), 7);
    DeliverQueued();
    EXPECT_TRUE(reported_.empty());
}

// Format 3, 2, 3 pads to three integer digits and keeps two decimals, so -7.25 shows "-007.25".
// The new range -20 to 20 replaces 1 to 10.
TEST_F(EditRangeTest, FormatAndRangeApplyToLaterValues) {
    twEditRange* field = MakeField(5, 1, 10);
    field->SetFormat(3, 2, 3);
    field->SetRange(-20, 20);
    field->SetValueAndText(-7.25, false);
    EXPECT_EQ(field->GetTextField()->GetValue(), "-007.25");
    EXPECT_EQ(field->GetMin(), -20);
    EXPECT_EQ(field->GetMax(), 20);
}

// SetText writes the text without parsing it into the value. Empty text leaves the spin button
// disabled, any other text enables it, and nothing is reported.
TEST_F(EditRangeTest, AFreeTextEnablesTheSpinUnlessEmpty) {
    twEditRange* field = MakeField(5, 1, 10);
    field->GetSpinButton()->Disable();
    field->SetText("");
    EXPECT_EQ(field->GetTextField()->GetValue(), "");
    EXPECT_FALSE(field->GetSpinButton()->IsEnabled());
    field->SetText("-");
    EXPECT_TRUE(field->GetSpinButton()->IsEnabled());
    EXPECT_EQ(field->GetValue(), 5);
    DeliverQueued();
    EXPECT_TRUE(reported_.empty());
}

// A field made through wx's dynamic class info has no text control, and SetRange on it leaves the
// maximum at 0.
TEST_F(EditRangeTest, ADynamicallyCreatedFieldIgnoresItsRange) {
    wxObject* object = wxCreateDynamicObject("twEditRange");
    ASSERT_NE(object, nullptr);
    auto* field = dynamic_cast<twEditRange*>(object);
    ASSERT_NE(field, nullptr);
    field->SetRange(1, 10);
    EXPECT_EQ(field->GetMax(), 0);
    EXPECT_EQ(field->GetTextField(), nullptr);
    delete object;
}

// A spin button lower than the toolkit's own smallest height has its buttons squeezed, and GTK
// warns about it at every layout.
TEST_F(EditRangeTest, TheSpinIsNeverLowerThanTheToolkitNeedsNorThanTheField) {
    // Layout is forced first so the sizes are the laid-out ones and not the initial ones.
    twEditRange* field = MakeField(5, 1, 10);
    frame_->Layout();
    const wxSpinButton* spin = field->GetSpinButton();
    EXPECT_GE(spin->GetSize().GetHeight(), spin->GetBestSize().GetHeight());
    EXPECT_GE(spin->GetSize().GetHeight(), field->GetTextField()->GetSize().GetHeight());
}

TEST_F(EditRangeTest, TheDropButtonIsMadeOnlyWhenAsked) {
    // The drop button exists only when the last constructor argument is true, and then it carries
    // a valid bitmap.
    EXPECT_EQ(MakeField(5, 1, 10)->GetDropButton(), nullptr);
    wxBitmapButton* button = MakeField(5, 1, 10, 1, true)->GetDropButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetBitmapLabel().IsOk());
}

} // namespace

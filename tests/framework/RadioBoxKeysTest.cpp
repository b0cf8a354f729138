#include "framework/RadioBoxKeys.h"

#include "WidgetFixture.h"
#include "support/FocusedRadioButton.h"

#include <vector>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

namespace {

// A box's items laid out in one of the ways a radio box lays them out.
struct BoxLayout {
    const char* name;
    int majorDimension;
    long style;
};

// A key typed in the box, and the item it leaves chosen and focused.
struct ArrowStep {
    int key;
    int chosen;
};

// Keys typed on the display's keyboard: never runs beside other tests that type.
class RadioBoxKeysInputTest : public WidgetFixture {
protected:
    // Focuses the chosen item of the box, with the frame raised back when a test beside this one
    // took the keyboard.
    bool FocusChosenItem(wxRadioBox& box) {
        frame_->Raise();
        if (!AwaitCondition([this] { return frame_->IsActive(); }))
            return false;
        box.SetFocus();
        const wxString chosen = box.GetString(box.GetSelection());
        return AwaitCondition([&box, chosen] {
            const FocusedRadioButton focused = FindFocusedRadioButton(&box);
            return focused.label == chosen && focused.chosen;
        });
    }
};

TEST_F(RadioBoxKeysInputTest, ArrowsChooseTheItemTheyMoveToPastDisabledAndHiddenItemsRoundTheEnds) {
    const wxString items[] = {"One", "Two", "Three", "Four", "Five"};
    constexpr int kDisabled = 2;
    constexpr int kHidden = 3;
    const BoxLayout layouts[] = {
        {"one column", 1, wxRA_SPECIFY_COLS},
        {"two columns", 2, wxRA_SPECIFY_COLS},
        {"two rows", 2, wxRA_SPECIFY_ROWS},
    };
    // Up and Left go to the item before, Down and Right to the item after, whatever the layout.
    const ArrowStep steps[] = {
        {WXK_DOWN, 1}, {WXK_DOWN, 4}, {WXK_RIGHT, 0}, {WXK_UP, 4}, {WXK_LEFT, 1}, {WXK_UP, 0},
    };
    for (const BoxLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        auto* box = new wxRadioBox(panel_, wxID_ANY, "Items", wxDefaultPosition, wxDefaultSize,
                                   WXSIZEOF(items), items, layout.majorDimension, layout.style);
        box->Enable(kDisabled, false);
        box->Show(kHidden, false);
        ChooseWithArrowKeys(*box);
        std::vector<int> told;
        box->Bind(wxEVT_RADIOBOX,
                  [&told](wxCommandEvent& event) { told.push_back(event.GetInt()); });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(box);
        panel_->SetSizer(sizer);
        panel_->Layout();
        WaitUntilDrawn(frame_);
        ASSERT_TRUE(FocusChosenItem(*box));

        for (const ArrowStep& step : steps) {
            SCOPED_TRACE(step.key);
            wxUIActionSimulator().Char(step.key);
            const wxString expected = items[step.chosen];
            const auto chosenWithFocus = [box, &step, expected] {
                const FocusedRadioButton focused = FindFocusedRadioButton(box);
                return box->GetSelection() == step.chosen && focused.label == expected &&
                       focused.chosen;
            };
            EXPECT_TRUE(AwaitCondition(chosenWithFocus))
                << "chosen " << box->GetSelection() << ", focus on '"
                << FindFocusedRadioButton(box).label << "'";
            // The box's handlers hear of the choice as of a click.
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(told.back(), step.chosen);
        }
        panel_->SetSizer(nullptr);
        box->Destroy();
    }
}

} // namespace

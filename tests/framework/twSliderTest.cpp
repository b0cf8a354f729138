/*
 * Checks the composite slider built by CreateQualitySlider and CreateCompressionSlider. It looks
 * at the child windows the widget is made of, found by their window names, the range and tick
 * spacing of the inner wxSlider, and the labels placed around it. The fixture's helpers reach into
 * the widget: one collects every static text depth-first, and one copies a user's drag by setting
 * the position and sending the slider event. This lets the tests compare the shown number and
 * GetValue after a move.
 */
#include "framework/twSlider.h"

#include "WidgetFixture.h"

#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

class SliderTest : public WidgetFixture {
protected:
    // Searches the widget's descendants for the window named "slider"; the cast yields null when
    // there is no such window or it is not a wxSlider.
    static wxSlider* SliderOf(twSlider* slider) {
        return dynamic_cast<wxSlider*>(wxWindow::FindWindowByName("slider", slider));
    }

    // The texts of the static texts, in creation order.
    static std::vector<wxString> Texts(wxWindow* window) {
        std::vector<wxString> texts;
        // Each child's own label comes before the labels of its descendants, so texts nested
        // inside a group box appear in place, e.g. {"Worse", "100", "Better"} for the quality
        // slider in its box.
        for (wxWindow* child : window->GetChildren()) {
            if (auto* text = dynamic_cast<wxStaticText*>(child)) {
                texts.push_back(text->GetLabel());
            }
            for (const wxString& inner : Texts(child)) {
                texts.push_back(inner);
            }
        }
        return texts;
    }

    // Moves the slider as the user would: the control's position changes and
    // it reports the change.
    static void Drag(wxSlider* slider, int position) {
        // The control and the event both carry the new position, as after a real drag, so the
        // widget's handler sees the same number whichever one it reads.
        slider->SetValue(position);
        wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
        moved.SetInt(position);
        moved.SetEventObject(slider);
        // ProcessEvent dispatches at once instead of queueing, so callers can check the label
        // right after Drag returns.
        slider->GetEventHandler()->ProcessEvent(moved);
    }
};

TEST_F(SliderTest, TheQualitySliderInAGroupBox) {
    // Passing true asks for the layout inside a group box; the widget window itself carries the
    // name "panel".
    twSlider* quality = CreateQualitySlider(panel_, 100, true);
    EXPECT_EQ(quality->GetName(), "panel");
    auto* box = dynamic_cast<wxStaticBox*>(wxWindow::FindWindowByName("groupBox", quality));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), "Quality");
    wxSlider* slider = SliderOf(quality);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 100);
    // A range of 0 to 100 gets a tick every 5 positions; the compression slider below gets one at
    // every position.
    EXPECT_EQ(slider->GetTickFreq(), 5);
    // The middle text shows the current value between the two end labels.
    EXPECT_EQ(Texts(quality), (std::vector<wxString>{"Worse", "100", "Better"}));
    EXPECT_EQ(quality->GetValue(), 100);
    SaveScreenshot(quality, "quality-slider");
}

TEST_F(SliderTest, TheQualitySliderWithItsTitleBeside) {
    twSlider* quality = CreateQualitySlider(panel_, 40, false);
    // Without the box, the title becomes a leading "Quality:" label, so it heads the list of
    // texts.
    EXPECT_EQ(wxWindow::FindWindowByName("groupBox", quality), nullptr);
    EXPECT_EQ(Texts(quality), (std::vector<wxString>{"Quality:", "Worse", "40", "Better"}));
}

TEST_F(SliderTest, TheCompressionSliderHasATickAtEveryValue) {
    twSlider* compression = CreateCompressionSlider(panel_, 1);
    auto* box = dynamic_cast<wxStaticBox*>(wxWindow::FindWindowByName("groupBox", compression));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), "Compression (without data loss) ");
    wxSlider* slider = SliderOf(compression);
    // Compression runs from 0 to 9, and the start value 1 is the number shown between the end
    // labels.
    EXPECT_EQ(slider->GetMax(), 9);
    EXPECT_EQ(slider->GetTickFreq(), 1);
    EXPECT_EQ(Texts(compression), (std::vector<wxString>{"None", "1", "Best"}));
}

TEST_F(SliderTest, ShowsAndReturnsTheValueTheUserMovedTo) {
    twSlider* quality = CreateQualitySlider(panel_, 100, true);
    wxSlider* slider = SliderOf(quality);
    Drag(slider, 37);
    EXPECT_EQ(Texts(quality), (std::vector<wxString>{"Worse", "37", "Better"}));
    EXPECT_EQ(quality->GetValue(), 37);
    // The position counts even before the slider reported it.
    slider->SetValue(12);
    EXPECT_EQ(quality->GetValue(), 12);
}

} // namespace

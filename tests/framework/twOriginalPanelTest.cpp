/*
 * Tests of the panel that shows the opened image's byte sizes, pixel size and format, print size
 * and resolution, driven through twOriginalView, which owns the panel. SetUp fixes inches and dots
 * per inch and a 3000 x 2000 RGB image at 300 dpi, so every expected label can be worked by hand.
 * Choose acts as a user picking a unit; the last test checks that the pick becomes the
 * application's setting.
 */
#include "framework/twOriginalPanel.h"
#include "TestImageApp.h"
#include "WidgetFixture.h"
#include "framework/ByteSize.h"
#include "framework/twOriginalView.h"
#include "imagelib/codecs/BasicImageInfo.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

void Choose(wxChoice* choice, const wxString& entry) {
    // A failed ASSERT here returns from Choose only; the calling test goes on.
    const int index = choice->FindString(entry);
    ASSERT_NE(index, wxNOT_FOUND) << entry;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(index);
    event.SetEventObject(choice);
    // SetSelection sends no wxEVT_CHOICE, so the event a user's pick would raise is built and
    // processed here.
    choice->GetEventHandler()->ProcessEvent(event);
}

class OriginalPanelTest : public WidgetFixture {
protected:
    std::unique_ptr<twOriginalView> view;
    twOriginalPanel* panel = nullptr;
    BasicImageInfo info;

    void SetUp() override {
        WidgetFixture::SetUp();
        // Built on the fixture's panel. It is reset in TearDown before the fixture's own teardown.
        view = std::make_unique<twOriginalView>(panel_);
        panel = view->GetPanel();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 0, wxEXPAND | wxALL, 4);
        panel_->SetSizer(sizer);
        panel_->Layout();
        view->SetPrintUnit(kUnitInches);
        view->SetDensityUnit(kUnitDotsPerInch);
        // 3000 x 2000 pixels at three bytes each is 18,000,000 bytes. At 300 dpi the print size is
        // 10 x 6.67 inches.
        info.Set(3000, 2000, PF_RGB_24, 300, 300);
    }
    void TearDown() override {
        view.reset();
        WidgetFixture::TearDown();
    }
};

TEST_F(OriginalPanelTest, WithoutAnImageEveryValueIsADash) {
    // No image and a file size of 0.
    view->SetImageInfo(nullptr, 0);
    EXPECT_FALSE(panel->IsEnabled());
    for (wxStaticText* text : {panel->GetSizeText(), panel->GetPixelText(), panel->GetPrintText(),
                               panel->GetResolutionText()})
        EXPECT_EQ(text->GetLabel(), "-");
}

TEST_F(OriginalPanelTest, ShowsSizesPrintSizeAndResolution) {
    // 1234567 is the file size, shown after the uncompressed size.
    view->SetImageInfo(&info, 1234567);
    EXPECT_TRUE(panel->IsEnabled());
    // 3000 x 2000 pixels of three bytes.
    EXPECT_EQ(panel->GetSizeText()->GetLabel(),
              "Size: " + FormatByteSize(18000000) + " / " + FormatByteSize(1234567));
    EXPECT_EQ(panel->GetPixelText()->GetLabel(),
              "3000 x 2000 pixels, " + wxString::FromUTF8(GetPixelFormatDisplayName(PF_RGB_24)));
    EXPECT_EQ(panel->GetPrintText()->GetLabel(), "10 x 6.67"); // 2000 / 300 = 6.666...
    EXPECT_EQ(panel->GetResolutionText()->GetLabel(), "300");
    SaveScreenshot(frame_, "original-panel");
}

TEST_F(OriginalPanelTest, AnUnknownFileSizeShowsOnlyTheUncompressedSize) {
    // A file size of 0 leaves out the slash and the second size.
    view->SetImageInfo(&info, 0);
    EXPECT_EQ(panel->GetSizeText()->GetLabel(), "Size: " + FormatByteSize(18000000));
}

TEST_F(OriginalPanelTest, ChoosingAUnitRewritesTheValuesAtOnce) {
    view->SetImageInfo(&info, 0);
    Choose(panel->GetPrintUnitChoice(), "mm");
    // 10 inches and 6.667 inches times 25.4 give 254 and 169.33 mm.
    EXPECT_EQ(panel->GetPrintText()->GetLabel(), "254 x 169.33"); // 25.4 mm an inch
    Choose(panel->GetResolutionUnitChoice(), "dots per cm");
    EXPECT_EQ(panel->GetResolutionText()->GetLabel(), "118.11"); // 300 / 2.54 = 118.1102
    // The units stay chosen while no image is shown and after.
    view->SetImageInfo(nullptr, 0);
    view->SetImageInfo(&info, 0);
    EXPECT_EQ(panel->GetPrintText()->GetLabel(), "254 x 169.33");
}

TEST_F(OriginalPanelTest, AnImageWithoutResolutionHasNoPrintSize) {
    // A resolution of 0 gives no print size and no resolution, shown as dashes.
    info.SetResolution(0, 0);
    view->SetImageInfo(&info, 0);
    EXPECT_EQ(panel->GetPrintText()->GetLabel(), "-");
    EXPECT_EQ(panel->GetResolutionText()->GetLabel(), "-");
}

TEST(OriginalPanelSettingTest, AChosenUnitBecomesTheApplicationsSetting) {
    // Runs without the fixture so that it has its own app, whose unit settings it reads.
    auto* app = new TestImageApp;
    DisplaySession display{"OriginalPanelSettingTest", app};
    ASSERT_TRUE(display.Started());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "original");
    {
        // Scoped so the view is destroyed before its frame.
        twOriginalView view(frame);
        Choose(view.GetPanel()->GetPrintUnitChoice(), "mm");
        Choose(view.GetPanel()->GetResolutionUnitChoice(), "dots per cm");
        EXPECT_EQ(app->GetOriginalPrintUnit(), kUnitMillimetres);
        EXPECT_EQ(app->GetOriginalDensityUnit(), kUnitDotsPerCentimetre);
    }
    delete frame;
}

} // namespace

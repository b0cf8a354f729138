/*
 * Tests the faded image used for disabled tool bar buttons, and the tool bar's style and tool
 * handling. MakeDisabledImage is checked as a pure function on tiny images: each channel keeps a
 * quarter of its distance from the matching face channel, and integer division truncates toward
 * zero. The fixture starts a display session, then makes a frame that parents each tool bar and is
 * deleted in TearDown. The last test joins both parts by checking that tools on a real tool bar
 * get such a faded disabled bitmap.
 */
#include "framework/qlToolBar.h"
#include "support/DisplaySession.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>

namespace {

// The three pixels are brighter than the face, darker than it, and equal to it in red, which
// therefore stays 212. Every expected value is face + (colour - face) / 4 in integers.
TEST(MakeDisabledImageTest, ColoursKeepAQuarterOfTheirDistanceFromTheFace) {
    wxImage image(3, 1);
    image.SetRGB(0, 0, 255, 255, 255);
    image.SetRGB(1, 0, 0, 0, 0);
    image.SetRGB(2, 0, 212, 100, 13);
    const wxImage faded = MakeDisabledImage(image, wxColour(212, 212, 212));
    EXPECT_EQ(faded.GetRed(0, 0), 222); // 212 + 43 / 4
    EXPECT_EQ(faded.GetRed(1, 0), 159); // 212 - 212 / 4
    EXPECT_EQ(faded.GetRed(2, 0), 212);
    EXPECT_EQ(faded.GetGreen(2, 0), 184); // 212 - 112 / 4
    EXPECT_EQ(faded.GetBlue(2, 0), 163);  // 212 - 199 / 4, truncated toward zero
    // The original stays as it was.
    EXPECT_EQ(image.GetRed(0, 0), 255);
}

// The pixel in the mask colour passes through unchanged, while the pixel one blue step away from
// it is faded. A face with different red, green and blue shows that each channel fades toward its
// own face channel.
TEST(MakeDisabledImageTest, TheMaskColourStaysAndTheFaceChannelsAreSeparate) {
    wxImage image(2, 1);
    image.SetRGB(0, 0, 255, 0, 255);
    image.SetRGB(1, 0, 255, 0, 254);
    image.SetMaskColour(255, 0, 255);
    const wxImage faded = MakeDisabledImage(image, wxColour(240, 120, 0));
    EXPECT_EQ(faded.GetRed(0, 0), 255);
    EXPECT_EQ(faded.GetGreen(0, 0), 0);
    EXPECT_EQ(faded.GetBlue(0, 0), 255);
    EXPECT_EQ(faded.GetRed(1, 0), 243);  // 240 + 15 / 4
    EXPECT_EQ(faded.GetGreen(1, 0), 90); // 120 - 120 / 4
    EXPECT_EQ(faded.GetBlue(1, 0), 63);  // 0 + 254 / 4
    // The faded copy keeps the mask, so the masked pixels stay transparent.
    EXPECT_TRUE(faded.HasMask());
}

class qlToolBarTest : public ::testing::Test {
protected:
    DisplaySession display{"qlToolBarTest"};
    wxFrame* frame = nullptr;

    void SetUp() override {
        // A fatal failure here stops the test before any window is made when the display could not
        // start.
        ASSERT_TRUE(display.Started());
        frame = new wxFrame(nullptr, wxID_ANY, "toolbar test");
    }
    void TearDown() override { delete frame; }

    // A solid red bitmap gives known source channels, red 255 and green 0, for the disabled colour
    // checks.
    static wxBitmap RedSquare(int size) {
        wxImage image(size, size);
        image.SetRGB(wxRect(0, 0, size, size), 255, 0, 0);
        return wxBitmap(image);
    }
};

// The label flag starts just above 16 pixels: 16 has no text, and 17 or more has it. The flat and
// horizontal styles and the window name hold at every size.
TEST_F(qlToolBarTest, LargerIconsShowTheirLabels) {
    const struct {
        int iconSize;
        bool labelled;
    } cases[] = {{16, false}, {17, true}, {32, true}, {64, true}};
    for (const auto& c : cases) {
        auto* toolBar = new qlToolBar(frame, c.iconSize);
        EXPECT_EQ(toolBar->HasFlag(wxTB_TEXT), c.labelled) << c.iconSize;
        EXPECT_TRUE(toolBar->HasFlag(wxTB_FLAT));
        EXPECT_TRUE(toolBar->HasFlag(wxTB_HORIZONTAL));
        EXPECT_EQ(toolBar->GetName(), "toolbar");
        // Each tool bar is destroyed before the next is made, so only one lives on the frame at a
        // time.
        toolBar->Destroy();
    }
}

TEST_F(qlToolBarTest, ToolsGetAFadedBitmapForTheirDisabledState) {
    auto* toolBar = new qlToolBar(frame, 32);
    toolBar->SetToolBitmapSize(wxSize(32, 32));
    toolBar->AddTool(wxID_OPEN, "Open", RedSquare(32), "Opens an image");
    toolBar->AddTool(wxID_SAVEAS, "Save", RedSquare(32), "Saves");
    // Inserting at position 1 puts Print between Open and Save, so an inserted tool must get a
    // faded bitmap as well as appended ones.
    toolBar->InsertTool(1, wxID_PRINT, "Print", RedSquare(32), "Prints the image");
    toolBar->Realize();

    ASSERT_EQ(toolBar->GetToolsCount(), 3u);
    EXPECT_EQ(toolBar->GetToolPos(wxID_PRINT), 1);
    const wxToolBarToolBase* print = toolBar->FindById(wxID_PRINT);
    EXPECT_EQ(print->GetLabel(), "Print");
    EXPECT_EQ(print->GetShortHelp(), "Prints the image");
    EXPECT_TRUE(print->GetLongHelp().empty());
    const wxImage disabled = print->GetDisabledBitmap().ConvertToImage();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Pixel (5, 5) lies inside the red square. Red 255 moves to face + (255 - face) / 4 and green
    // 0 moves to face - face / 4, using the system button face that the tool bar fades toward.
    EXPECT_EQ(disabled.GetRed(5, 5), face.Red() + (255 - face.Red()) / 4);
    EXPECT_EQ(disabled.GetGreen(5, 5), face.Green() - face.Green() / 4);
}

} // namespace

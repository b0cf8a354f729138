/*
 * Checks the program's embedded PNG images on a live display. Each tool image must decode as a
 * square image with alpha, and through MakeToolBarBitmap it must become a masked bitmap at 16, 24
 * and 32 pixels. Each main toolbar item except separators must have an image that loads and that
 * no other item shares. The window icon bundle must hold icons of exactly 16, 32 and 48 pixels
 * that a frame accepts. The fixture starts a display session and gives each test a parentless
 * frame that parents the toolbars and is deleted in TearDown.
 */
#include "app/MainToolBar.h"
#include "app/WindowIcon.h"

#include "framework/EmbeddedImages.h"
#include "framework/qlToolBar.h"
#include "support/DisplaySession.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/icon.h>

namespace {

struct NamedImage {
    const char* name;
    const unsigned char* png;
};

const NamedImage kToolImages[] = {
    {"Open", kToolOpenPng},
    {"Save", kToolSavePng},
    {"New Batch", kToolNewBatchPng},
    {"Preview", kToolPreviewPng},
    {"Preferences", kToolPreferencesPng},
    {"Help", kToolHelpPng},
    {"About", kToolAboutPng},
};

class ProgramImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An assertion failing in SetUp ends the test before its body, so no toolkit window is
        // made without a display.
        ASSERT_TRUE(display.Started()) << "no display: run the tests under xvfb-run";
        frame = new wxFrame(nullptr, wxID_ANY, "images");
    }
    void TearDown() override { delete frame; }

    DisplaySession display{"test_app"};
    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(ProgramImagesTest, EachToolImageLoadsAndScalesToTheToolSize) {
    for (const NamedImage& image : kToolImages) {
        const wxImage loaded = LoadEmbeddedImage(image.png);
        ASSERT_TRUE(loaded.IsOk()) << image.name;
        EXPECT_EQ(loaded.GetWidth(), loaded.GetHeight()) << image.name;
        EXPECT_TRUE(loaded.HasAlpha()) << image.name;
        // A fresh toolbar is made for each size, with its bitmap size set to that side, and the
        // test expects the bitmap to come out at exactly that side.
        for (const int side : {16, 24, 32}) {
            qlToolBar toolBar(frame, side);
            toolBar.SetToolBitmapSize(wxSize(side, side));
            const wxBitmap bitmap = MakeToolBarBitmap(image.png, &toolBar);
            ASSERT_TRUE(bitmap.IsOk()) << image.name << " " << side;
            EXPECT_EQ(bitmap.GetSize(), wxSize(side, side)) << image.name;
            // Transparent corners show the toolbar through the mask, not a colour of their own.
            EXPECT_NE(bitmap.GetMask(), nullptr) << image.name << " " << side;
        }
    }
}

TEST_F(ProgramImagesTest, EveryToolOfTheToolbarHasAnImageOfItsOwn) {
    for (const MainToolItem& item : GetMainToolItems()) {
        if (item.id == wxID_SEPARATOR)
            continue;
        EXPECT_TRUE(LoadEmbeddedImage(item.png).IsOk()) << item.label;
        // Images are compared by pointer, so two items naming one embedded array fail. The item
        // itself is skipped by address, and so are items whose png is null.
        for (const MainToolItem& other : GetMainToolItems())
            EXPECT_TRUE(&other == &item || other.png == nullptr || other.png != item.png)
                << item.label << " shares its image with " << other.label;
    }
}

TEST_F(ProgramImagesTest, TheWindowIconComesInTheSizesOfTaskBarsAndTitleBars) {
    const wxIconBundle icons = CreateWindowIcons();
    ASSERT_FALSE(icons.IsEmpty());
    for (const int side : {16, 32, 48}) {
        // GetIconOfExactSize gives an invalid icon when the bundle has no icon of that size, so
        // IsOk tells whether the bundle holds that size.
        const wxIcon icon = icons.GetIconOfExactSize(side);
        ASSERT_TRUE(icon.IsOk()) << side;
        EXPECT_EQ(icon.GetWidth(), side);
        EXPECT_EQ(icon.GetHeight(), side);
    }
    frame->SetIcons(icons);
    EXPECT_TRUE(frame->GetIcons().GetIconOfExactSize(32).IsOk());
}

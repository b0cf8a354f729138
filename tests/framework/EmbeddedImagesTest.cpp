/*
 * Tests how embedded PNG blocks become images and bitmaps. A block is loaded, and an alpha image
 * is flattened onto a background colour with a magenta mask for transparent pixels. Bitmaps are
 * then built from it, including toolbar bitmaps scaled to the toolbar's tool size. The bitmap
 * tests need an X display and a DisplaySession.
 */
#include "framework/EmbeddedImages.h"

#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/toolbar.h>

namespace {

// Builds a 1 by 1 image with an alpha channel, which SetAlpha() must create before the single
// alpha value can be set.
wxImage OnePixel(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha) {
    wxImage image(1, 1, false);
    image.SetRGB(0, 0, red, green, blue);
    image.SetAlpha();
    image.SetAlpha(0, 0, alpha);
    return image;
}

TEST(EmbeddedImagesTest, PixelsBlendOntoTheBackgroundByAlpha) {
    struct Row {
        unsigned char alpha;
        unsigned char pixel;
        unsigned char background;
        unsigned char expected;
    } rows[] = {
        {0, 10, 20, 0},       // transparent: the mask colour (its green is 0)
        {1, 10, 20, 0},       // nearly transparent likewise
        {128, 0, 255, 124},   // 122 * 255 / 249 = 124.9, truncated
        {2, 200, 100, 100},   // (1 * 200 + 248 * 100) / 249 = 100.4
        {249, 200, 100, 199}, // (248 * 200 + 1 * 100) / 249 = 199.6
        {250, 200, 100, 200}, // opaque enough: the pixel itself
        {255, 7, 100, 7},
    };
    // The rows fit a blend in which the pixel weighs alpha - 1 and the background 250 - alpha, out
    // of 249. Alpha 0 or 1 is masked and 250 or more keeps the pixel. Only green is checked
    // because all three channels are equal.
    for (const Row& row : rows) {
        const wxImage blended =
            BlendOverBackground(OnePixel(row.pixel, row.pixel, row.pixel, row.alpha),
                                wxColour(row.background, row.background, row.background));
        EXPECT_EQ(blended.GetGreen(0, 0), row.expected) << "alpha " << int(row.alpha);
        EXPECT_FALSE(blended.HasAlpha());
    }
}

TEST(EmbeddedImagesTest, TransparentPixelsAreMaskedInMagenta) {
    // A fully transparent pixel becomes magenta 255, 0, 255, and the image's mask colour is set to
    // the same, so that pixel shows nothing.
    const wxImage blended = BlendOverBackground(OnePixel(10, 20, 30, 0), *wxWHITE);
    EXPECT_EQ(blended.GetRed(0, 0), 255);
    EXPECT_EQ(blended.GetGreen(0, 0), 0);
    EXPECT_EQ(blended.GetBlue(0, 0), 255);
    ASSERT_TRUE(blended.HasMask());
    EXPECT_EQ(blended.GetMaskRed(), 255);
    EXPECT_EQ(blended.GetMaskGreen(), 0);
    EXPECT_EQ(blended.GetMaskBlue(), 255);
}

TEST(EmbeddedImagesTest, EveryEmbeddedImageReads) {
    const struct {
        const char* name;
        const unsigned char* block;
        int size;
    } images[] = {
        {"open", kToolOpenPng, 64},
        {"save", kToolSavePng, 64},
        {"new batch", kToolNewBatchPng, 64},
        {"preview", kToolPreviewPng, 64},
        {"preferences", kToolPreferencesPng, 64},
        {"help", kToolHelpPng, 64},
        {"about", kToolAboutPng, 64},
        {"print", kToolPrintPng, 64},
        {"about image", kAboutImagePng, 96},
    };
    // Each block must load as a square image of its stated side with its alpha channel kept: 64
    // for tool icons and 96 for the about image.
    for (const auto& image : images) {
        const wxImage loaded = LoadEmbeddedImage(image.block);
        ASSERT_TRUE(loaded.IsOk()) << image.name;
        EXPECT_EQ(loaded.GetSize(), wxSize(image.size, image.size)) << image.name;
        EXPECT_TRUE(loaded.HasAlpha()) << image.name;
    }
}

TEST(EmbeddedImagesTest, ABlockThatIsNoImageGivesAnInvalidImage) {
    // Eight bytes that are no image. wxLogNull silences the error the failed load would log.
    static const unsigned char kNotAnImage[] = {4, 0, 0, 0, 'j', 'u', 'n', 'k'};
    wxLogNull quiet;
    EXPECT_FALSE(LoadEmbeddedImage(kNotAnImage).IsOk());
}

TEST(EmbeddedImagesTest, BitmapsOfImagesWithAndWithoutAlpha) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    DisplaySession session("test_framework");
    ASSERT_TRUE(session.Started());

    const wxBitmap blended = MakeBitmap(LoadEmbeddedImage(kToolHelpPng), *wxWHITE);
    ASSERT_TRUE(blended.IsOk());
    EXPECT_NE(blended.GetMask(), nullptr);
    // The help icon's corner is transparent and its centre opaque.
    const wxImage shown = blended.ConvertToImage();
    EXPECT_TRUE(shown.IsTransparent(0, 0));
    EXPECT_FALSE(shown.IsTransparent(32, 10));

    // An image without alpha needs no mask, so MakeBitmapOverBackground gives a bitmap with none,
    // at the same size.
    wxImage plain(4, 4);
    const wxBitmap opaque = MakeBitmapOverBackground(plain, *wxWHITE);
    EXPECT_EQ(opaque.GetMask(), nullptr);
    EXPECT_EQ(opaque.GetSize(), wxSize(4, 4));
}

TEST(EmbeddedImagesTest, ToolbarBitmapsTakeTheToolSize) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    DisplaySession session("test_framework");
    ASSERT_TRUE(session.Started());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tools");
    wxToolBar* toolBar = frame->CreateToolBar();
    // Each side set as the tool bitmap size must come back as the bitmap's size. Without a
    // toolbar, the block's own 64 pixels are kept.
    for (int side : {16, 32, 64}) {
        toolBar->SetToolBitmapSize(wxSize(side, side));
        EXPECT_EQ(MakeToolBarBitmap(kToolOpenPng, toolBar).GetSize(), wxSize(side, side));
    }
    EXPECT_EQ(MakeToolBarBitmap(kToolOpenPng).GetSize(), wxSize(64, 64));
    frame->Destroy();
}

} // namespace

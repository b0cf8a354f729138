/*
 * Checks how IxaImage pixels are packed into display RGB bytes and drawn on a wxWidgets device
 * context. The conversion is tried on 32-bit, 1-bit, 64-bit and upward-stored images, and on an
 * empty image, which must write nothing. DrawToDC needs a display and must put each pixel at the
 * given offset, whether or not the rows are padded.
 */
#include "imagelib/ImageDisplay.h"
#include "imagelib/IxaImage.h"
#include "support/DisplaySession.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> DisplayBytes(const IxaImage& image) {
    // The 0xEE prefill shows any byte the conversion skips. Output is three bytes per pixel, top
    // row first.
    std::vector<uint8_t> rgb(static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3, 0xEE);
    ConvertToDisplayRgb(image, rgb.data());
    return rgb;
}

TEST(ImageDisplayTest, RowsBecomeRedGreenBlueBytes) {
    IxaImage rgb(2, 1, PF_RGB_32);
    rgb.SetPixel(0, 0, 0xFF112233);
    rgb.SetPixel(1, 0, 0x00445566);
    EXPECT_EQ(DisplayBytes(rgb), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));

    IxaImage bits(3, 1, PF_GRAY_1);
    bits.GetRow(0)[0] = 0x05;
    // 0x05 sets bits 0 and 2, which come out white, while bit 1 comes out black, so pixel 0 is the
    // lowest bit of the byte.
    EXPECT_EQ(DisplayBytes(bits), (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255}));

    IxaImage deep(1, 1, PF_ARGB_64);
    deep.SetPixel64(0, 0, 0x8000123456789ABCull);
    // Each 16-bit channel keeps its high byte, and the alpha 0x8000 is dropped.
    EXPECT_EQ(DisplayBytes(deep), (std::vector<uint8_t>{0x12, 0x56, 0x9A}));

    // Rows stored upward still come out top row first.
    IxaImage upward(1, 2, PF_GRAY_8, -4);
    upward.SetPixel(0, 0, 10);
    upward.SetPixel(0, 1, 20);
    EXPECT_EQ(DisplayBytes(upward), (std::vector<uint8_t>{10, 10, 10, 20, 20, 20}));

    uint8_t untouched = 0xEE;
    ConvertToDisplayRgb(IxaImage(), &untouched);
    EXPECT_EQ(untouched, 0xEE);
}

TEST(ImageDisplayTest, DrawToDcShowsTheImageAtItsPosition) {
    // Without DISPLAY no X server can be reached, so the test is skipped rather than failed.
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    }
    DisplaySession session("test_imagelib");
    ASSERT_TRUE(session.Started());
    for (int stride : {0, 24}) {
        SCOPED_TRACE(stride);
        IxaImage image(2, 2, PF_RGB_32, stride);
        image.SetPixel(0, 0, 0xFF0000);
        image.SetPixel(1, 0, 0x00FF00);
        image.SetPixel(0, 1, 0x0000FF);
        image.SetPixel(1, 1, 0xFFFFFF);
        wxBitmap target(4, 4, 24);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            image.DrawToDC(dc, 1, 2);
            IxaImage().DrawToDC(dc, 0, 0);
        }
        const wxImage shown = target.ConvertToImage();
        // Drawn at (1, 2), red lands at (1, 2), green at (2, 2), blue at (1, 3) and white at (2,
        // 3). The black at (0, 0), (3, 3) and (1, 1) shows that nothing else was drawn, not even
        // the empty image.
        EXPECT_EQ(shown.GetRed(1, 2), 255);
        EXPECT_EQ(shown.GetBlue(1, 2), 0);
        EXPECT_EQ(shown.GetGreen(2, 2), 255);
        EXPECT_EQ(shown.GetRed(2, 2), 0);
        EXPECT_EQ(shown.GetBlue(1, 3), 255);
        EXPECT_EQ(shown.GetRed(2, 3), 255);
        EXPECT_EQ(shown.GetGreen(2, 3), 255);
        EXPECT_EQ(shown.GetRed(0, 0), 0);
        EXPECT_EQ(shown.GetRed(3, 3), 0);
        EXPECT_EQ(shown.GetRed(1, 1), 0);
    }
}

} // namespace

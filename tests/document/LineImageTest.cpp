/*
 * Tests LineImage, which is created for a width, height and format but allocates a line only when
 * AddLine is called. AddLine returns null once height lines exist, and GetLine returns the lines
 * already added.
 */
#include "document/LineImage.h"

#include <gtest/gtest.h>

namespace {

// A header may declare far more lines than its file holds; lines cost memory only once added.
TEST(LineImageTest, LinesAreAllocatedOnlyAsTheyAreAdded) {
    // A billion declared lines of one RGB pixel are accepted without allocating any of them.
    std::unique_ptr<LineImage> image = LineImage::Create(1, 1000000000, PF_RGB_24);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetLineCount(), 0);
    EXPECT_EQ(image->GetBytesPerLine(), 3);
    uint8_t* first = image->AddLine();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(image->GetLineCount(), 1);
    EXPECT_EQ(image->GetLine(0), first);
}

TEST(LineImageTest, AFullImageTakesNoFurtherLine) {
    std::unique_ptr<LineImage> image = LineImage::Create(5, 3, PF_GRAY_8);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 3; ++y) {
        uint8_t* line = image->AddLine();
        ASSERT_NE(line, nullptr) << y;
        line[4] = static_cast<uint8_t>(y + 1); // each line holds its whole width
    }
    // One line past the height is refused, and the count stays 3.
    EXPECT_EQ(image->AddLine(), nullptr);
    EXPECT_EQ(image->GetLineCount(), 3);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(image->GetLine(y)[4], y + 1) << y;
}

TEST(LineImageTest, InvalidOrUnaddressableSizesGiveNoImage) {
    const struct {
        int width;
        int height;
    } cases[] = {{0, 1}, {1, 0}, {-1, 5}, {2147483647, 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(LineImage::Create(c.width, c.height, PF_ARGB_64), nullptr)
            << c.width << " x " << c.height;
}

} // namespace

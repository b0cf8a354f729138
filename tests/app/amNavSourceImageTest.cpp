/*
 * Tests how the navigator's wrapper around a document source reports its size and draws itself.
 * PlanQuickViewIntermediate is checked on its own first: each axis over 1200 by 800 is capped by
 * itself and the plan is marked scaled. The fixture then opens pattern files as documents and
 * wraps each SourceImage in amNavSourceImage. It compares that object's StretchDraw output pixel
 * for pixel with an image built by hand: a plain reduction for small sources, a nearest-pixel
 * 1200-column intermediate for wide ones, and direct sampling for enlargements.
 */
#include "app/amNavSourceImage.h"

#include "NavigatorTestSupport.h"
#include "PanelTestSupport.h"
#include "document/SourceImage.h"
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickViewIntermediateTest, LargeSourcesGoThroughAtMost1200By800Pixels) {
    struct Case {
        int width;
        int height;
        QuickViewIntermediate expected;
    };
    // Each axis is capped by itself, so the aspect ratio is not kept: 1201 x 10 becomes 1200 x 10
    // and is scaled, 3000 x 5000 becomes 1200 x 800, and exactly 1200 x 800 is left unscaled.
    const Case cases[] = {
        {5000, 3000, {1200, 800, true}}, {1000, 700, {1000, 700, false}},
        {1200, 800, {1200, 800, false}}, {1201, 10, {1200, 10, true}},
        {10, 801, {10, 800, true}},      {3000, 5000, {1200, 800, true}},
    };
    for (const Case& c : cases) {
        const QuickViewIntermediate plan = PlanQuickViewIntermediate(c.width, c.height);
        EXPECT_EQ(plan.width, c.expected.width) << c.width << " x " << c.height;
        EXPECT_EQ(plan.height, c.expected.height) << c.width << " x " << c.height;
        EXPECT_EQ(plan.scaled, c.expected.scaled) << c.width << " x " << c.height;
    }
}

class amNavSourceImageTest : public PanelTest {
protected:
    // The source of a document on a pattern file, loaded as the navigator loads it.
    SourceImage& OpenPattern(int width, int height) {
        const std::string path = files / ("pattern" + std::to_string(width) + ".tif");
        WritePatternFile(path, width, height);
        // The fixture owns each opened document, so the returned SourceImage reference stays valid
        // for the whole test; growing the vector moves only the unique_ptrs, not the documents.
        documents_.push_back(OpenDocument(path));
        return documents_.back()->GetSourceImage();
    }

    // Walks a's size only, so b must be at least as large; the result is 0 exactly when every
    // compared ARGB value matches.
    static int CountDifferences(const IxaImage& a, const IxaImage& b) {
        int differences = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                differences += a.GetPixelArgb(x, y) != b.GetPixelArgb(x, y);
        return differences;
    }

    // An image whose pixel (x, y) is the pattern's pixel (column(x), row(y)).
    template <class Column, class Row>
    static IxaImage Picked(const IxaImage& pattern, int width, int height, Column column, Row row) {
        IxaImage picked(width, height, PF_RGB_24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picked.SetPixelArgb(x, y, pattern.GetPixelArgb(column(x), row(y)));
        return picked;
    }

private:
    std::vector<std::unique_ptr<ResampleJobMain>> documents_;
};

TEST_F(amNavSourceImageTest, DescribesTheTransformedSource) {
    SourceImage& source = OpenPattern(30, 20);
    const amNavSourceImage shown(&source);
    ASSERT_TRUE(shown.SupportsFormat(PF_RGB_24));
    EXPECT_TRUE(shown.IsValid());
    EXPECT_EQ(shown.Width(), 30);
    EXPECT_EQ(shown.Height(), 20);
    // The size is read through the source's transform each time, so a 90-degree turn made after
    // construction swaps 30 x 20 to 20 x 30.
    source.GetTransform().Rotate(90.0f);
    EXPECT_EQ(shown.Width(), 20);
    EXPECT_EQ(shown.Height(), 30);
    EXPECT_EQ(static_cast<const amNavSourceImage&>(*shown.Clone()).GetSourceImage(), &source);

    // A default-constructed SourceImage stands for a closed document: invalid, zero-sized, and
    // offering no format.
    SourceImage closed;
    const amNavSourceImage none(&closed);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Width(), 0);
    EXPECT_FALSE(none.SupportsFormat(PF_RGB_24));
}

// A source that fits 1200 x 800 is copied as it is and then reduced like any image.
TEST_F(amNavSourceImageTest, ASmallSourceIsReducedFromAnUnscaledCopy) {
    const amNavSourceImage shown(&OpenPattern(300, 200));
    ASSERT_TRUE(shown.SupportsFormat(PF_RGB_24));
    IxaImage drawn(60, 40, PF_RGB_24);
    shown.StretchDraw(drawn, 0, 0, 60, 40, 0);
    IxaImage expected(60, 40, PF_RGB_24);
    PatternImage(300, 200).StretchDraw(expected, 0, 0, 60, 40, 0);
    EXPECT_EQ(CountDifferences(drawn, expected), 0);
}

// A wider source is first picked down to 1200 columns, nearest pixel by 16.16 steps.
TEST_F(amNavSourceImageTest, ALargeSourceIsReducedFromA1200PixelIntermediate) {
    const amNavSourceImage shown(&OpenPattern(1300, 100));
    ASSERT_TRUE(shown.SupportsFormat(PF_RGB_24));
    IxaImage drawn(130, 10, PF_RGB_24);
    shown.StretchDraw(drawn, 0, 0, 130, 10, 0);

    const IxaImage pattern = PatternImage(1300, 100);
    IxaImage intermediate(1200, 100, PF_RGB_24);
    // Fixed-point step of 1300/1200 in 16.16 form: 85196800 / 1200 = 70997, so intermediate column
    // 1199 reads source column (1199 * 70997) >> 16 = 1298.
    const uint32_t step = (1300u * 65536u) / 1200u;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 1200; ++x)
            intermediate.SetPixelArgb(x, y,
                                      pattern.GetPixelArgb(static_cast<int>((x * step) >> 16), y));
    IxaImage expected(130, 10, PF_RGB_24);
    intermediate.StretchDraw(expected, 0, 0, 130, 10, 0);
    EXPECT_EQ(CountDifferences(drawn, expected), 0);
}

TEST_F(amNavSourceImageTest, AnEnlargementSamplesTheSourceStraight) {
    const amNavSourceImage shown(&OpenPattern(30, 20));
    ASSERT_TRUE(shown.SupportsFormat(PF_RGB_24));
    IxaImage drawn(60, 40, PF_RGB_24);
    shown.StretchDraw(drawn, 0, 0, 60, 40, 0);
    // A 2x enlargement maps each output pixel to the source pixel at half its coordinates, so
    // drawn (5, 3) must equal pattern (2, 1).
    const auto half = [](int i) { return i / 2; };
    const IxaImage expected = Picked(PatternImage(30, 20), 60, 40, half, half);
    EXPECT_EQ(CountDifferences(drawn, expected), 0);
}

} // namespace

/*
 * Tests the image navigator through RecordingNavigator, whose public fields let a test set the
 * clock (now), hold or release the render job (jobReleased), make thread creation fail, and count
 * created threads, view shows and open image updates. Most tests use a fixture whose sizes make
 * each coordinate space easy to trace by hand. A render starts either from StartRender or from
 * OnTimer once the view has stayed unchanged for long enough. Its rows reach the view only through
 * DeliverQueuedReports, DrawRenderedRows or the next tick. Tests that start a render either wait
 * for it to end or stop it by changing the view.
 */
#include "framework/IxaImageNavigator.h"
#include "RecordingNavigator.h"
#include "framework/NavigatorDrawing.h"
#include "framework/NavigatorStopping.h"
#include "framework/twNavSourceImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
// Each Tick advances the clock by this much, so n ticks span n * 100 ms; the delay tests count in
// these steps.
constexpr uint32_t kMsPerTick = 100;

// Masking off alpha lets colours be compared by red, green and blue alone.
uint32_t Rgb(const IxaImage& image, int x, int y) {
    return image.GetPixelArgb(x, y) & kRgbMask;
}

// The 1e-3 tolerance absorbs floating rounding in converted coordinates such as 87.5.
void ExpectRect(const IxaRectF& rect, double x, double y, double width, double height) {
    EXPECT_NEAR(rect.x, x, 1e-3);
    EXPECT_NEAR(rect.y, y, 1e-3);
    EXPECT_NEAR(rect.width, width, 1e-3);
    EXPECT_NEAR(rect.height, height, 1e-3);
}

// A 400 x 200 green source shown as an 800 x 400 result in a 200 x 100 view and a 200 x 200
// navigation window. The thumbnail is 200 x 100 at (0, 50); the view shows the result's
// middle, (300, 150, 200, 100).
class NavigatorTest : public ::testing::Test {
protected:
    IxaImage green = SolidImage(400, 200, kGreen);
    RecordingNavigator nav;

    void SetUp() override {
        nav.SetNavigationSize(200, 200);
        nav.SetViewSize(200, 100);
        // This source ends with SetUp while the tests use the navigator long afterwards, so
        // SetSource has to keep what it needs past this call.
        const twNavSourceImage source(&green);
        // 800 x 400 asks for a result twice the source's size; the tests with their own sources
        // pass -1, -1 instead.
        nav.SetSource(&source, 800, 400, true, true);
    }

    // Moving now before OnTimer makes each tick see 100 ms more than the last.
    void Tick() {
        nav.now += kMsPerTick;
        nav.OnTimer();
    }
    // Ticks until a render thread is made; the number of ticks, or 0 when none came in max.
    int TicksUntilRender(int max) {
        // Counting against the value at entry lets a test call this after earlier renders have
        // already made threads.
        const int before = nav.threadsCreated;
        for (int tick = 1; tick <= max; ++tick) {
            Tick();
            if (nav.threadsCreated != before)
                return tick;
        }
        return 0;
    }
};

TEST(NavigatorThumbnailTest, FitsTheSourceIntoTheNavigationWindowWithoutEnlarging) {
    struct Case {
        unsigned sourceWidth, sourceHeight;
        IxaRect thumb;
    };
    // Each case is the largest rect of the source's shape that fits 200 x 200, centred; a source
    // smaller than the window keeps its size. For 400 x 100 the scale is 0.5, giving 200 x 50 at y
    // = (200 - 50) / 2 = 75.
    const Case cases[] =
        {
            {400, 100, {0, 75, 200, 50}},  {100, 50, {50, 75, 100, 50}},
            {100, 400, {75, 0, 50, 200}},  {200, 200, {0, 0, 200, 200}},
            {300, 250, {0, 17, 200, 166}}, // 250 * 200 / 300 = 166.7, truncated
            {10000, 1, {0, 99, 200, 1}},   // strips keep one pixel across
            {1, 10000, {99, 0, 1, 200}},
        };
    for (const Case& c : cases) {
        // A fresh navigator for each case, so no earlier source size carries over.
        RecordingNavigator nav;
        nav.SetNavigationSize(200, 200);
        nav.SetSourceSize(c.sourceWidth, c.sourceHeight);
        const IxaRect& thumb = nav.GetThumbRect();
        EXPECT_EQ(thumb, c.thumb) << c.sourceWidth << " x " << c.sourceHeight << " gave ("
                                  << thumb.x << ", " << thumb.y << ", " << thumb.width << ", "
                                  << thumb.height << ")";
    }
}

// ConvertPoint's space numbers are 0 normalised, 1 source, 2 result, 3 navigation and 4 view. In
// the 400 x 200 source, 0.375 gives 150 and 75. In the navigation window it gives 0.375 * 200 = 75
// across and 50 + 0.375 * 100 = 87.5 down, where 50 is the thumbnail's top.
TEST_F(NavigatorTest, ConvertsBetweenTheFiveSpaces) {
    const IxaPointF corner(0, 0); // the view's top-left shows normalised (0.375, 0.375)
    const IxaPointF normalised = nav.ConvertPoint(corner, 4, 0);
    EXPECT_NEAR(normalised.x, 0.375, 1e-6);
    EXPECT_NEAR(normalised.y, 0.375, 1e-6);
    const IxaPointF source = nav.ConvertPoint(corner, 4, 1);
    EXPECT_NEAR(source.x, 150, 1e-3);
    EXPECT_NEAR(source.y, 75, 1e-3);
    const IxaPointF navigation = nav.ConvertPoint(corner, 4, 3);
    EXPECT_NEAR(navigation.x, 75, 1e-3);
    EXPECT_NEAR(navigation.y, 87.5, 1e-3);
    // Converting back from navigation to view must return the corner, so both directions agree.
    const IxaPointF back = nav.ConvertPoint(navigation, 3, 4);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);

    ExpectRect(nav.GetVisibleRect(2), 300, 150, 200, 100);
    // The same visible part at half size in the source and at a quarter (200 / 800) in the
    // thumbnail.
    ExpectRect(nav.GetVisibleRect(1), 150, 75, 100, 50);
    ExpectRect(nav.GetVisibleRect(3), 75, 87.5, 50, 25);
    ExpectRect(nav.GetVisibleRect(4), 0, 0, 200, 100);

    nav.SetZoom(2); // half as much of the result in the same view
    // A 100 x 50 part stays centred on (400, 200), so it starts at 400 - 50 = 350 and 200 - 25 =
    // 175.
    ExpectRect(nav.GetVisibleRect(2), 350, 175, 100, 50);
}

TEST_F(NavigatorTest, TheVisibleRectStopsAtTheImageWhenTheViewIsLarger) {
    nav.SetViewSize(1000, 500);
    // The whole 800 x 400 result is visible, centred in the view at (1000 - 800) / 2 = 100 and
    // (500 - 400) / 2 = 50.
    ExpectRect(nav.GetVisibleRect(2), 0, 0, 800, 400);
    ExpectRect(nav.GetVisibleRect(4), 100, 50, 800, 400);
}

TEST(NavigatorWithoutSizesTest, ConvertsToMinusOneAndStartsNoRender) {
    RecordingNavigator nav;
    nav.SetNavigationSize(200, 200);
    nav.SetViewSize(200, 100); // no source: a size of 0
    // With no source there are no sizes to convert with, and -1 marks that result. Twenty ticks (2
    // s) pass the render delay, yet no thread is made.
    const IxaPointF p = nav.ConvertPoint(IxaPointF(10, 10), 4, 1);
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);
    ExpectRect(nav.GetVisibleRect(2), 0, 0, 0, 0);
    EXPECT_FALSE(nav.IsRenderPending());
    nav.StartRender();
    for (int tick = 0; tick < 20; ++tick) {
        nav.now += kMsPerTick;
        nav.OnTimer();
    }
    EXPECT_EQ(nav.threadsCreated, 0);
    // The view shows the checkerboard.
    EXPECT_EQ(Rgb(nav.GetViewImage(), 0, 0), 0xF0F0F0u);
    EXPECT_EQ(Rgb(nav.GetViewImage(), 8, 0), 0xB8B8B8u);
}

TEST_F(NavigatorTest, ClampsTheCentreSoThatTheImageFillsTheView) {
    struct Case {
        unsigned viewWidth, viewHeight;
        double askedX, askedY, x, y;
    };
    // A 200 x 100 view keeps the centre at least 100 / 800 across and 50 / 400 down from each
    // edge, so 0.9 becomes 0.875 and 0.05 becomes 0.125. For 201 x 101 the lower limits use the
    // integer halves 100 and 50, while the upper y limit leaves the other 51 rows. Where the view
    // covers the image in one direction, that coordinate is 0.5 whatever was asked.
    const Case cases[] = {
        {200, 100, 0.9, 0.05, 1 - 100.0 / 800, 50.0 / 400}, // at the far edges
        {200, 100, 0.3, 0.7, 0.3, 0.7},                     // inside: as asked
        {201, 101, 0.0, 1.0, 100.0 / 800, 1 - 51.0 / 400},  // integer halves of odd sizes
        {1000, 500, 0.2, 0.8, 0.5, 0.5},                    // view larger than the image
        {800, 50, 0.1, 0.5, 0.5, 0.5},                      // exactly as wide: centred
    };
    for (const Case& c : cases) {
        nav.SetViewSize(c.viewWidth, c.viewHeight);
        nav.SetCentre(c.askedX, c.askedY);
        EXPECT_NEAR(nav.GetCentreX(), c.x, 1e-12) << c.viewWidth << " x " << c.viewHeight;
        EXPECT_NEAR(nav.GetCentreY(), c.y, 1e-12) << c.viewWidth << " x " << c.viewHeight;
    }
}

TEST_F(NavigatorTest, SetCentreKeepsAValueOfMinusOneAndIgnoresNoChange) {
    // -1 leaves that coordinate as it was, here x at the fixture's 0.5.
    nav.SetCentre(-1, 0.3);
    EXPECT_EQ(nav.GetCentreX(), 0.5);
    EXPECT_EQ(nav.GetCentreY(), 0.3);

    // viewShows counts redraws: neither the current centre again nor two -1 values adds one.
    const int shows = nav.viewShows;
    nav.SetCentre(0.5, 0.3);
    nav.SetCentre(-1, -1);
    EXPECT_EQ(nav.viewShows, shows);
}

TEST_F(NavigatorTest, ZoomIsKeptWithinItsLimits) {
    // The limits are 0.00001 and 100000; after NaN the zoom still reads the upper limit.
    nav.SetZoom(0);
    EXPECT_EQ(nav.GetZoom(), 0.00001);
    nav.SetZoom(1e9);
    EXPECT_EQ(nav.GetZoom(), 100000.0);
    nav.SetZoom(std::nan(""));
    EXPECT_EQ(nav.GetZoom(), 100000.0);
}

TEST_F(NavigatorTest, ResetViewRedrawsEvenWhenTheCentreStays) {
    nav.SetZoom(2);
    const int shows = nav.viewShows;
    nav.ResetView();
    EXPECT_EQ(nav.GetZoom(), 1.0);
    EXPECT_GT(nav.viewShows, shows);
    ExpectRect(nav.GetVisibleRect(2), 300, 150, 200, 100);
}

TEST_F(NavigatorTest, TheFrameIsAtLeastFivePixelsAndDrawnInBlackAndWhite) {
    // A 2 x 3 frame grows to 5 x 5 from its top-left corner, white from (20, 60) to (24, 64), with
    // black at (19, 59) and (25, 65). It is drawn onto the shown copy, lastNavigationImage, while
    // GetNavigationImage keeps the plain thumbnail.
    nav.DrawNavigationFrame(IxaRect(20, 60, 2, 3));
    const IxaImage& shown = nav.lastNavigationImage;
    for (const auto& corner : {std::pair{20, 60}, {24, 60}, {20, 64}, {24, 64}})
        EXPECT_EQ(Rgb(shown, corner.first, corner.second), 0xFFFFFFu);
    EXPECT_EQ(Rgb(shown, 19, 59), 0u);
    EXPECT_EQ(Rgb(shown, 25, 65), 0u);
    EXPECT_EQ(Rgb(shown, 22, 62), kGreen & kRgbMask);                    // the thumbnail inside
    EXPECT_EQ(Rgb(nav.GetNavigationImage(), 20, 60), kGreen & kRgbMask); // left unframed
}

TEST_F(NavigatorTest, ARenderStartsOnceTheViewStayedUnchangedForMoreThanTheDelay) {
    // The first tick after the change starts the count; a render needs more than 750 ms more.
    for (const uint32_t start : {0u, 0xFFFFFFFFu - 250u}) {
        // The first tick after the change starts the count at t. Tick 8 is at t + 700, and tick 9
        // at t + 800 is the first past t + 750. The second start lies 250 ms before the 32-bit
        // clock wraps, so the count must survive now passing 0xFFFFFFFF.
        nav.now = start;
        // Alternating 0.4 and 0.5 makes each round a real change, since SetCentre ignores an
        // unchanged centre.
        nav.SetCentre(nav.GetCentreX() == 0.5 ? 0.4 : 0.5, -1);
        EXPECT_EQ(TicksUntilRender(20), 9) << "clock starting at " << start;
        nav.WaitUntilRenderEnds();
    }
}

TEST_F(NavigatorTest, TheDelayIsComparedStrictly) {
    nav.now = 1000;
    nav.OnTimer(); // starts the count
    nav.now = 1750;
    // 750 ms after the start is not more than the delay; 1751 is 751 ms after it.
    nav.OnTimer();
    EXPECT_EQ(nav.threadsCreated, 0);
    nav.now = 1751;
    nav.OnTimer();
    EXPECT_EQ(nav.threadsCreated, 1);
}

TEST_F(NavigatorTest, ChangesEveryHalfSecondNeverStartARender) {
    // A change every 5 ticks (500 ms) restarts the count before it can pass 750 ms, for all 60
    // ticks.
    for (int tick = 1; tick <= 60; ++tick) {
        if (tick % 5 == 0)
            nav.SetCentre(tick % 10 == 0 ? 0.4 : 0.6, -1);
        Tick();
    }
    EXPECT_EQ(nav.threadsCreated, 0);
}

TEST_F(NavigatorTest, NoRenderStartsWhileAutomaticRenderingIsOff) {
    nav.autoRender = false;
    // 30 ticks (3 s) pass the delay several times over.
    EXPECT_EQ(TicksUntilRender(30), 0);
    nav.StartRender(); // the preview command still renders at once
    EXPECT_EQ(nav.threadsCreated, 1);
}

TEST_F(NavigatorTest, AFinishedRenderIsShownWholeAtTheNextTick) {
    // The render ends in its thread, but its pixels wait in kRenderFinished. The next tick moves
    // them into the view and returns to idle, and shownOffGuiThread confirms the render thread
    // showed nothing itself.
    nav.StartRender();
    nav.WaitUntilRenderEnds();
    EXPECT_EQ(nav.GetRenderState(), IxaImageNavigator::kRenderFinished);
    EXPECT_EQ(Rgb(nav.GetViewImage(), 100, 50), kGreen & kRgbMask); // not shown yet

    Tick();
    EXPECT_EQ(nav.GetRenderState(), IxaImageNavigator::kRenderIdle);
    for (const auto& p : {std::pair{0, 0}, {199, 0}, {100, 50}, {0, 99}, {199, 99}})
        EXPECT_EQ(Rgb(nav.GetViewImage(), p.first, p.second), kRed & kRgbMask);
    EXPECT_FALSE(nav.shownOffGuiThread);
}

TEST_F(NavigatorTest, ReportedRowsReachTheViewOnlyThroughTheGuiThread) {
    nav.StartRender();
    nav.WaitUntilRenderEnds();
    // The render thread only queues row reports, and the view changes once DeliverQueuedReports
    // runs them. The last rows rect then covers all 100 view rows.
    EXPECT_GT(nav.QueuedReportCount(), 0u);
    EXPECT_EQ(Rgb(nav.GetViewImage(), 100, 50), kGreen & kRgbMask);
    nav.DeliverQueuedReports();
    EXPECT_EQ(Rgb(nav.GetViewImage(), 100, 99), kRed & kRgbMask);
    EXPECT_EQ(nav.GetLastRowsRect().height, 100);
    EXPECT_FALSE(nav.shownOffGuiThread);
}

TEST_F(NavigatorTest, OnlyFinishedRowsAreCopied) {
    nav.StartRender();
    nav.WaitUntilRenderEnds();
    nav.DrawRenderedRows(3); // at 100 % a rendered row is a view row
    EXPECT_EQ(Rgb(nav.GetViewImage(), 50, 2), kRed & kRgbMask);
    EXPECT_EQ(Rgb(nav.GetViewImage(), 50, 3), kGreen & kRgbMask);
    // Rows 0 to 2, full width.
    EXPECT_EQ(nav.GetLastRowsRect(), IxaRect(0, 0, 200, 3));
}

TEST_F(NavigatorTest, AStoppedRenderEndsIdleAndShowsNothing) {
    // Holding the job keeps the render running, so the change below has to stop it.
    nav.jobReleased = false;
    nav.StartRender();
    nav.SetCentre(0.4, -1); // any change stops the render first
    EXPECT_EQ(nav.GetRenderState(), IxaImageNavigator::kRenderIdle);
    EXPECT_TRUE(nav.stoppingSeenByJob) << "the stop waits with the process-wide flag set";
    // The process-wide flag is cleared again once the stop returns.
    EXPECT_FALSE(NavigatorStopping.load());
    // A height of -1 means no rows were reported for this render.
    EXPECT_EQ(nav.GetLastRowsRect().height, -1);
    // After the stop, neither queued reports nor a tick put render pixels into the view.
    nav.DeliverQueuedReports();
    nav.OnTimer();
    EXPECT_EQ(Rgb(nav.GetViewImage(), 100, 50), kGreen & kRgbMask);
}

TEST_F(NavigatorTest, ReportsOfAnEarlierRenderAreIgnored) {
    nav.StartRender();
    nav.WaitUntilRenderEnds();
    nav.SetCentre(0.4, -1);
    // The first render's reports belong to a replaced render, so delivering them below must leave
    // the view green.
    nav.jobReleased = false;
    nav.StartRender(); // the second render waits; the first one's reports are still queued
    nav.DeliverQueuedReports();
    EXPECT_EQ(Rgb(nav.GetViewImage(), 100, 50), kGreen & kRgbMask);
    // Releasing the job and waiting lets the second render end before the fixture is destroyed.
    nav.jobReleased = true;
    nav.WaitUntilRenderEnds();
}

TEST_F(NavigatorTest, ARenderThreadThatCannotBeMadeLeavesTheStateIdle) {
    // With thread creation failing, StartRender must not leave the state waiting for a thread.
    nav.failThreadCreation = true;
    nav.StartRender();
    EXPECT_EQ(nav.GetRenderState(), IxaImageNavigator::kRenderIdle);
    nav.SetCentre(0.4, -1); // and stopping it afterwards waits for nothing
    EXPECT_EQ(nav.GetRenderState(), IxaImageNavigator::kRenderIdle);
}

TEST_F(NavigatorTest, StartingAndStoppingInALoopNeverHangs) {
    nav.jobReleased = false;
    for (int round = 0; round < 40; ++round) {
        // Even rounds let the job run and odd rounds hold it, so each stop meets either a
        // finishing or a held render. Each round still makes one thread, 40 in all.
        nav.jobReleased = round % 2 == 0;
        nav.StartRender();
        nav.SetCentre(round % 2 == 0 ? 0.4 : 0.6, -1);
        nav.DeliverQueuedReports();
        EXPECT_EQ(nav.GetRenderState(), IxaImageNavigator::kRenderIdle);
    }
    EXPECT_EQ(nav.threadsCreated, 40);
    EXPECT_FALSE(nav.shownOffGuiThread);
}

TEST(NavigatorRenderBufferTest, IsGivenBackOnlyWhenMuchTooLarge) {
    IxaImage square = SolidImage(1000, 1000, kGreen);
    RecordingNavigator nav;
    nav.SetNavigationSize(100, 100);
    const twNavSourceImage source(&square);
    nav.SetSource(&source, -1, -1, true, true);
    // Returning width, height and the pixel pointer lets renders at different view sizes be
    // compared.
    const auto renderAt = [&](unsigned width, unsigned height) {
        nav.SetViewSize(width, height);
        nav.StartRender();
        nav.WaitUntilRenderEnds();
        const IxaImage& buffer = nav.GetRenderBuffer();
        return std::tuple(buffer.GetWidth(), buffer.GetHeight(), buffer.GetPixels());
    };
    const auto [width, height, pixels] = renderAt(800, 600);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const auto [halfWidth, halfHeight, halfPixels] = renderAt(400, 300);
    EXPECT_EQ(halfWidth, 800);
    EXPECT_EQ(halfHeight, 600);
    // The same pixel pointer shows the 800 x 600 buffer was kept for a quarter of its area; at 80
    // x 60, a hundredth, a buffer of the new size is used.
    EXPECT_EQ(halfPixels, pixels);
    const auto [tenthWidth, tenthHeight, tenthPixels] = renderAt(80, 60);
    EXPECT_EQ(tenthWidth, 80);
    EXPECT_EQ(tenthHeight, 60);
}

// A source that cannot give its pixels at the moment: it draws nothing.
class SilentSource : public twNavSourceImage {
public:
    using twNavSourceImage::twNavSourceImage;
    std::unique_ptr<twNavSourceImage> Clone() const override {
        // Clone builds the same subclass, so the navigator's copy also draws nothing.
        return std::make_unique<SilentSource>(GetImage());
    }
    // Empty draw overrides leave every destination pixel as the navigator prepared it.
    void DrawRect(const IxaRect&, IxaImage&, int, int, DrawFlags) const override {}
    void StretchDrawRect(const IxaRectF&, IxaImage&, int, int, int, int, DrawFlags) const override {
    }
};

// Rows of a new render image that neither the quick version nor the render has drawn hold the
// checkerboard, never what the memory held before.
TEST(NavigatorRenderBufferTest, ANewBufferHoldsTheCheckerboardUntilDrawn) {
    IxaImage square = SolidImage(300, 200, kGreen);
    RecordingNavigator nav;
    nav.SetNavigationSize(100, 100);
    nav.SetViewSize(300, 200);
    const SilentSource source(&square);
    nav.SetSource(&source, -1, -1, true, true);
    nav.StartRender();
    nav.WaitUntilRenderEnds();
    // destinationAtStart is the render image as it stood when the render began. With nothing
    // drawn, every pixel must match a freshly filled checkerboard.
    const IxaImage& found = nav.destinationAtStart;
    ASSERT_EQ(found.GetWidth(), 300);
    ASSERT_EQ(found.GetHeight(), 200);
    IxaImage checkerboard(300, 200, PF_RGB_24);
    FillCheckerboard(checkerboard);
    int differences = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            differences += Rgb(found, x, y) != Rgb(checkerboard, x, y);
    EXPECT_EQ(differences, 0);
}

class UnsupportedSource : public twNavSourceImage {
public:
    using twNavSourceImage::twNavSourceImage;
    std::unique_ptr<twNavSourceImage> Clone() const override {
        return std::make_unique<UnsupportedSource>(GetImage());
    }
    bool SupportsFormat(PixelFormat) const override { return false; }
};

TEST_F(NavigatorTest, ASourceOfAnUnsupportedFormatLeavesTheNavigatorEmpty) {
    // Rejecting every format makes SetSource fail, which must close each image update it opened
    // and leave no sizes.
    const UnsupportedSource source(&green);
    nav.SetSource(&source, -1, -1, true, true);
    EXPECT_EQ(nav.imageUpdatesOpen, 0) << "every image update begun is ended";
    EXPECT_FALSE(nav.HasSizes());
    EXPECT_EQ(Rgb(nav.GetViewImage(), 0, 0), 0xF0F0F0u);
}

TEST_F(NavigatorTest, ClearingTheSourceShowsTheCheckerboard) {
    // Clearing drops the sizes, so both the view and the navigation window fall back to the
    // checkerboard.
    nav.ClearSource();
    EXPECT_FALSE(nav.HasSizes());
    EXPECT_EQ(nav.imageUpdatesOpen, 0);
    EXPECT_EQ(Rgb(nav.GetViewImage(), 8, 0), 0xB8B8B8u);
    EXPECT_EQ(Rgb(nav.lastNavigationImage, 100, 100), 0xF0F0F0u);
}

TEST(NavigatorStripTest, AStripImageGetsAThumbnailAndDragsToAFiniteCentre) {
    // A 10000 x 1 image gets a 200 x 1 thumbnail at y 99. The press at 150 lies beside the frame
    // near x 100, so the centre jumps, and dragging to 160 leaves 160 / 200 = 0.8. The one-pixel
    // height must not make the centre infinite or NaN.
    IxaImage strip = SolidImage(10000, 1, kGreen);
    RecordingNavigator nav;
    nav.SetNavigationSize(200, 200);
    nav.SetViewSize(200, 100);
    nav.SetImage(&strip, true);
    nav.SetImageSize(10000, 1);
    EXPECT_EQ(nav.GetThumbRect(), IxaRect(0, 99, 200, 1));
    EXPECT_EQ(Rgb(nav.lastNavigationImage, 150, 99), kGreen & kRgbMask);
    nav.BeginDrag(150, 99, false);
    nav.Drag(160, 99);
    nav.EndDrag();
    EXPECT_TRUE(std::isfinite(nav.GetCentreX()));
    EXPECT_TRUE(std::isfinite(nav.GetCentreY()));
    EXPECT_NEAR(nav.GetCentreX(), 160.0 / 200, 1e-12); // the press beside the frame jumped
}

TEST(NavigatorStripTest, DraggingInANavigationWindowWithoutThumbnailMovesNothing) {
    IxaImage image = SolidImage(400, 200, kGreen);
    RecordingNavigator nav;
    // Without SetNavigationSize there is no thumbnail, so presses and drags there leave the centre
    // at 0.5.
    nav.SetViewSize(100, 100); // no navigation window yet
    nav.SetImage(&image, true);
    nav.SetImageSize(400, 200);
    ASSERT_TRUE(nav.HasSizes());
    nav.BeginDrag(10, 10, false);
    nav.Drag(20, 20);
    EXPECT_EQ(nav.GetCentreX(), 0.5);
    EXPECT_EQ(nav.GetCentreY(), 0.5);
}

TEST_F(NavigatorTest, DraggingInTheViewMovesTheImageWithThePointer) {
    // true marks a drag in the view, where the image follows the pointer. At zoom 1, moving 10
    // right and 5 up shifts the centre 10 / 800 lower in x and 5 / 400 higher in y.
    nav.BeginDrag(100, 50, true);
    nav.Drag(100, 50);
    EXPECT_EQ(nav.GetCentreX(), 0.5);
    nav.Drag(110, 45);
    nav.EndDrag();
    EXPECT_NEAR(nav.GetCentreX(), 0.5 - 10.0 / 800, 1e-12);
    EXPECT_NEAR(nav.GetCentreY(), 0.5 + 5.0 / 400, 1e-12);
    nav.Drag(0, 0); // after the end nothing follows
    EXPECT_NEAR(nav.GetCentreX(), 0.5 - 10.0 / 800, 1e-12);
}

TEST_F(NavigatorTest, DraggingTheFrameMovesItAndAPressBesideItJumps) {
    // The frame is (75, 88, 50, 25).
    nav.BeginDrag(90, 95, false);
    EXPECT_EQ(nav.GetCentreX(), 0.5) << "a press inside the frame does not move it";
    // Dragging the frame 10 navigation pixels moves the centre by 10 / 200, the thumbnail's width.
    nav.Drag(100, 95);
    nav.EndDrag();
    EXPECT_NEAR(nav.GetCentreX(), 0.5 + 10.0 / 200, 1e-12);

    nav.BeginDrag(10, 60, false); // outside: the view jumps there, clamped
    nav.EndDrag();
    // (10, 60) is normalised (0.05, 0.1), and both values lie below the limits 100 / 800 and 50 /
    // 400.
    EXPECT_NEAR(nav.GetCentreX(), 100.0 / 800, 1e-12);
    EXPECT_NEAR(nav.GetCentreY(), 50.0 / 400, 1e-12);

    nav.SetCentre(0.5, 0.5);
    nav.centreOnClick = true; // now a press inside the frame jumps too
    nav.BeginDrag(90, 95, false);
    nav.EndDrag();
    // The press becomes 90 / 200 = 0.45 across and (95 - 50) / 100 = 0.45 down, the 50 being the
    // thumbnail's top.
    EXPECT_NEAR(nav.GetCentreX(), 90.0 / 200, 1e-12);
    EXPECT_NEAR(nav.GetCentreY(), (95.0 - 50) / 100, 1e-12);
}

TEST_F(NavigatorTest, ScrollToPointMovesJustFarEnoughToShowThePoint) {
    // The returned value is the shift in result pixels; (400, 200) is already visible, so nothing
    // moves.
    const IxaPointF inside = nav.ScrollToPoint(IxaPointF(400, 200), 2);
    EXPECT_EQ(inside.x, 0);
    EXPECT_EQ(inside.y, 0);

    // 700 lies 200 result pixels right of the visible part (300..500).
    const IxaPointF moved = nav.ScrollToPoint(IxaPointF(700, 200), 2);
    EXPECT_NEAR(moved.x, 200, 1e-3);
    EXPECT_EQ(moved.y, 0);
    // The centre moves 200 / 800 from 0.5 to 0.75.
    EXPECT_NEAR(nav.GetCentreX(), 0.75, 1e-9);

    // Past the image's end the centre stops at its limit.
    const IxaPointF limited = nav.ScrollToPoint(IxaPointF(0, 0), 2);
    // Showing (0, 0) would need a centre of 0, but it stops at its limits. The returned shift is
    // the distance actually moved: (0.125 - 0.75) * 800 = -500 across and (0.125 - 0.5) * 400 =
    // -150 down.
    EXPECT_NEAR(limited.x, (100.0 / 800 - 0.75) * 800, 1e-3);
    EXPECT_NEAR(limited.y, (50.0 / 400 - 0.5) * 400, 1e-3);
}

} // namespace

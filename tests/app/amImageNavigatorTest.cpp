/*
 * Checks the image navigator's preview against the resize engine and against the documents of its
 * selection. Documents are pattern images of known size whose result size is set in pixels with
 * the aspect off. Selecting exactly one of them feeds the navigator, and hints sent through the
 * selection tell it what changed. RegionResize runs the ordinary resize engine on one region of a
 * document's source, and CountDifferencesFromTheEngine compares that image pixel for pixel with
 * the navigator's render buffer. Other tests drive renders through the navigator's timer and
 * render calls, count the progress gauge's shows and hides, and check that rotate, flip, crop and
 * reset go through the document's command processor.
 */
#include "app/amImageNavigator.h"

#include "NavigatorTestSupport.h"
#include "app/amNavSourceImage.h"
#include "document/FilterDoc.h"
#include "document/ImageAccessorDisk2.h"
#include "document/ItemCommandLine.h"
#include "document/amUpdateViewHint.h"
#include "framework/NavigatorDrawing.h"
#include "framework/PreviewWindow.h"
#include "framework/ScrollBar.h"
#include "framework/twToolWindow.h"
#include "imagelib/ImageAccessorIxaImage.h"
#include "resize/Filter.h"
#include "resize/ResizeBase.h"

#include <cmath>
#include <wx/bmpbuttn.h>
#include <wx/cmdproc.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace {

// The engine resizing one region of a document's transformed source into an image, the way
// any job of the program does, without the navigator.
class RegionResize : public ResizeBase {
public:
    // Keeps a reference to the destination, which must outlive the job, and a copy of the source
    // region, measured in source pixels.
    RegionResize(IxaImage& destination, const IxaRectF& sourceRect)
        : destination_(destination), sourceRect_(sourceRect) {}

    // No cached result is used, so each Start resizes anew from the source.
    bool UseResultCache() override { return false; }

protected:
    // Loads the document's source as 24-bit RGB and fails the start if that load fails. Otherwise
    // it reads the source through a disk accessor, writes into the whole destination, and maps the
    // float source region onto it.
    bool Prepare() override {
        SourceImage& source = GetDocument()->GetSourceImage();
        if (!source.Load(PF_RGB_24))
            return false;
        SetSource(std::make_unique<ImageAccessorDisk2>(*this, source));
        SetDestination(std::make_unique<ImageAccessorIxaImage>(this, destination_));
        SetSourceRect(sourceRect_.x, sourceRect_.y, sourceRect_.width, sourceRect_.height);
        SetDestRect(0, 0, destination_.GetWidth(), destination_.GetHeight());
        return true;
    }
    // The remaining hooks do nothing, since the test needs only the pixels written.
    void Finish() override {}
    void OnActivate() override {}
    bool OnProgress(float, float) override { return false; }
    void OnStop() override {}
    void OnFinished() override {}
    // The settings are read from the document when the engine asks for them, so a job resizes with
    // whatever method the document holds at that moment.
    const Filter* GetDocumentMethod() const override { return GetDocument()->GetMethodSettings(); }

private:
    IxaImage& destination_;
    IxaRectF sourceRect_;
};

// Applied to pixels read with GetPixelArgb, this mask clears the top (alpha) byte, so comparisons
// look only at the colour channels.
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// Sets the result size in pixels with the aspect off. Every test here uses this mode, so both
// sides take exactly the given numbers.
void SetDestinationPixels(FilterDoc& document, int width, int height) {
    document.SetSizeMode(kAspectOff);
    document.SetPixelWidth(width, kUnitPixels);
    document.SetPixelHeight(height, kUnitPixels);
}

void SendHint(amFilterDocSelection& selection, ViewHintFlags flags) {
    // The hint carries no object, so it names no field or document.
    amUpdateViewHint hint(flags, nullptr);
    selection.UpdateAllViews(nullptr, &hint);
}

class amImageNavigatorTest : public NavigatorTest {
protected:
    // The pattern document gets the selection as its owner and becomes the selection's only
    // selected member, so the navigator shows it.
    ResampleJobMain& AddShownDocument(int width, int height, int resultWidth, int resultHeight) {
        ResampleJobMain& document = AddPatternDocument(width, height);
        document.SetOwner(&selection);
        SetDestinationPixels(document, resultWidth, resultHeight);
        SelectAll({&document});
        return document;
    }
    wxString StatusText() const { return navigator->GetStatusText()->GetLabel(); }

    // Pixels in which the last render differs from the engine's resize of the result pixels
    // the view shows, for a result 8 times the size of the source.
    int CountDifferencesFromTheEngine(FilterDoc& document) {
        // The visible part of the result is widened to whole pixels, taking the floor of its start
        // and the ceiling of its end. For x 100.5 and width 50 this gives x0 = 100 and width =
        // ceil(150.5) - 100 = 51.
        const IxaRectF visible = navigator->GetVisibleRect(IxaImageNavigator::kSpaceResult);
        const int x0 = static_cast<int>(std::floor(visible.x));
        const int y0 = static_cast<int>(std::floor(visible.y));
        const int width = static_cast<int>(std::ceil(visible.x + visible.width)) - x0;
        const int height = static_cast<int>(std::ceil(visible.y + visible.height)) - y0;
        EXPECT_GT(x0, 0) << "the view shows a part of the result";
        // At 8 times the source's size the region's source pixels are exact floats.
        IxaImage expected(width, height, PF_RGB_24);
        // Result pixel x0 begins at source x0 / 8. The engine therefore resizes exactly the source
        // area behind the widened region, into an image of the same pixel size.
        RegionResize job(expected, IxaRectF(x0 / 8.0f, y0 / 8.0f, width / 8.0f, height / 8.0f));
        EXPECT_TRUE(job.Start(&document, 0, false));

        const IxaImage& rendered = navigator->GetRenderBuffer();
        // A buffer smaller than the region counts every pixel as different, so the check fails
        // instead of reading outside the buffer.
        if (rendered.GetWidth() < width || rendered.GetHeight() < height)
            return width * height;
        int differences = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differences += rendered.GetPixelArgb(x, y) != expected.GetPixelArgb(x, y);
        return differences;
    }
};

TEST_F(amImageNavigatorTest, ShowsTheOneSelectedImageAndNothingForTwo) {
    EXPECT_EQ(StatusText(), "Preview zooming:");
    ASSERT_NE(navigator->GetToolWindow(), nullptr);

    // A 128 by 64 source shown at 256 by 128. The navigator reports both sizes and the rotate
    // button is live.
    ResampleJobMain& first = AddShownDocument(128, 64, 256, 128);
    EXPECT_TRUE(navigator->GetPanel()->IsThisEnabled());
    EXPECT_EQ(navigator->GetSourceWidth(), 128u);
    EXPECT_EQ(navigator->GetSourceHeight(), 64u);
    EXPECT_EQ(navigator->GetImageWidth(), 256u);
    EXPECT_EQ(navigator->GetImageHeight(), 128u);
    EXPECT_EQ(navigator->GetSingleDocument(), &first);
    EXPECT_TRUE(navigator->GetToolWindow()->GetRotateLeftButton()->IsEnabled());
    SaveScreenshot(frame, "product-navigator-one-image");

    ResampleJobMain& second = AddPatternDocument(32, 32);
    // With two documents selected there is no single document: sizes read 0, the panel and its
    // tools are disabled, and there is no selection.
    SelectAll({&first, &second});
    EXPECT_FALSE(navigator->GetPanel()->IsThisEnabled());
    EXPECT_FALSE(navigator->HasSizes());
    EXPECT_EQ(navigator->GetSourceWidth(), 0u);
    EXPECT_EQ(navigator->GetImageWidth(), 0u);
    EXPECT_FALSE(navigator->HasSelection());
    EXPECT_FALSE(navigator->GetToolWindow()->GetRotateLeftButton()->IsEnabled());
    EXPECT_EQ(navigator->GetSingleDocument(), nullptr);

    // Selecting one document again brings the navigator back.
    SelectAll({&second});
    EXPECT_TRUE(navigator->GetPanel()->IsThisEnabled());
    EXPECT_EQ(navigator->GetSourceWidth(), 32u);
}

// The main window moves its views to a new batch and updates them without a hint; the image
// of the old batch may be gone by then.
TEST_F(amImageNavigatorTest, AnotherSelectionShowsItsOwnImageEvenWithoutAHint) {
    // Opened from a file outside the fixture's documents, so the test can destroy it while the
    // navigator still knows it.
    auto gone = std::make_unique<ResampleJobMain>();
    ASSERT_TRUE(gone->Open(wxString::FromUTF8(WriteImage("gone.tif", 40, 30)), ""));
    SelectAll({gone.get()});
    ASSERT_EQ(navigator->GetSourceWidth(), 40u);

    amFilterDocSelection next;
    ResampleJobMain& shown = AddPatternDocument(128, 64);
    auto list = std::make_unique<DynList<FilterDoc>>();
    list->Add(&shown);
    next.SetDocuments(std::move(list));
    // The views are moved by hand in this order. The navigator leaves the old selection's views,
    // its base document pointer is cleared, and only then is it attached to the new selection.
    // After that the old selection drops its documents and the opened image is destroyed.
    navigator->GetDocument()->RemoveView(navigator.get());
    navigator->wxView::SetDocument(nullptr);
    navigator->SetDocument(&next);
    selection.SetDocuments(nullptr);
    gone.reset();
    // The move alone clears the sizes, and timer ticks after the image is gone must not reach it.
    EXPECT_FALSE(navigator->HasSizes());
    for (int tick = 0; tick < 3; ++tick)
        navigator->OnTimer();

    // An update with no hint is enough for the navigator to find the new single document.
    next.UpdateAllViews();
    EXPECT_EQ(navigator->GetSourceWidth(), 128u);
    EXPECT_EQ(navigator->GetSingleDocument(), &shown);
    // next is a local of this test, so the navigator is detached from it before the scope ends and
    // destroys it.
    navigator->GetDocument()->RemoveView(navigator.get());
    navigator->wxView::SetDocument(nullptr);
}

TEST_F(amImageNavigatorTest, AStatusTextGivesWayToTheZoomLabelWhenCleared) {
    // A status text replaces the zoom label while it is set, and an empty one brings the label
    // back.
    navigator->SetStatusText("X:1, Y:2  (3x4)");
    EXPECT_EQ(StatusText(), "X:1, Y:2  (3x4)");
    navigator->SetStatusText(wxEmptyString);
    EXPECT_EQ(StatusText(), "Preview zooming:");
}

TEST_F(amImageNavigatorTest, ASizeChangeKeepsTheSourceClearsTheSelectionAndRefits) {
    ResampleJobMain& document = AddShownDocument(128, 64, 256, 128);
    // Zoom 2 and a navigator selection on the old result are set up, and then the document is left
    // with no selection.
    navigator->SetZoom(2.0);
    navigator->SetSelection(ImageRectF::FromPixels(IxaRectF(8, 8, 32, 16)));
    ASSERT_TRUE(navigator->HasSelection());
    // What a crop leaves behind: the document keeps no selection.
    document.SetSelection(ImageRectF(ImageRectF::kPixels));

    // Doubling the result to 512 by 256 keeps the source at 128 wide and the zoom at 2, and drops
    // the navigator's selection. It also sizes the horizontal scroll range to 512 x 2 = 1024.
    SetDestinationPixels(document, 512, 256);
    SendHint(selection, kHintSizeChanged);
    EXPECT_EQ(navigator->GetSourceWidth(), 128u);
    EXPECT_EQ(navigator->GetImageWidth(), 512u);
    EXPECT_EQ(navigator->GetImageHeight(), 256u);
    EXPECT_EQ(navigator->GetZoom(), 2.0) << "the view is kept, not reset";
    EXPECT_FALSE(navigator->HasSelection());
    EXPECT_FALSE(document.GetSelection().valid);
    EXPECT_EQ(navigator->GetHorizontalScrollBar()->GetRange(), 1024);
    // A render is marked as pending but not started, so the state stays idle.
    EXPECT_TRUE(navigator->IsRenderPending());
    EXPECT_EQ(navigator->GetRenderState(), IxaImageNavigator::kRenderIdle);
}

TEST_F(amImageNavigatorTest, TheDocumentsSelectionComesBackWithANewSource) {
    ResampleJobMain& document = AddShownDocument(128, 64, 128, 64);
    // The document's selection is in source pixels. After a source change the navigator takes it
    // over unchanged as 4, 6, 20, 10.
    document.SetSelection(ImageRectF::FromPixels(IxaRectF(4, 6, 20, 10)));
    SendHint(selection, kHintSourceChanged);
    ASSERT_TRUE(navigator->HasSelection());
    const IxaRectF shown = navigator->GetSelection().rect;
    EXPECT_EQ(shown.x, 4.0f);
    EXPECT_EQ(shown.y, 6.0f);
    EXPECT_EQ(shown.width, 20.0f);
    EXPECT_EQ(shown.height, 10.0f);
}

TEST_F(amImageNavigatorTest, WithoutAutoPreviewASizeChangeDrawsTheQuickViewAndRendersNothing) {
    ResampleJobMain& document = AddShownDocument(128, 64, 256, 128);
    // With automatic rendering off, a size change may only redraw the quick view.
    navigator->autoRender = false;
    // Back to the source's own size: the quick view is then an unscaled copy of the source.
    SetDestinationPixels(document, 128, 64);
    SendHint(selection, kHintSizeChanged);
    // Twenty timer ticks give any deferred render the chance to start. None does, and the gauge is
    // never shown.
    for (int tick = 0; tick < 20; ++tick)
        navigator->OnTimer();
    EXPECT_EQ(navigator->GetRenderState(), IxaImageNavigator::kRenderIdle);
    EXPECT_EQ(gauge.shows, 0) << "no render started";

    const IxaImage pattern = PatternImage(128, 64);
    const IxaImage& view = navigator->GetViewImage();
    // The quick view is drawn at the visible rectangle's origin in view space, so source pixel (x,
    // y) lies at that origin plus (x, y). Two corners and an inner point are compared without
    // alpha.
    const IxaRect shown = RoundRect(navigator->GetVisibleRect(IxaImageNavigator::kSpaceView));
    ASSERT_GT(shown.width, 0);
    for (const IxaPoint& at : {IxaPoint(0, 0), IxaPoint(127, 63), IxaPoint(50, 20)}) {
        EXPECT_EQ(view.GetPixelArgb(shown.x + at.x, shown.y + at.y) & kRgbMask,
                  pattern.GetPixelArgb(at.x, at.y) & kRgbMask)
            << at.x << ", " << at.y;
    }

    // View > Preview still renders.
    RenderNow();
    // An explicit render still shows the gauge once and hides it once.
    EXPECT_EQ(gauge.shows, 1);
    EXPECT_EQ(gauge.hides, 1);
}

// Each method renders the visible region exactly as the engine resizes that region itself.
TEST_F(amImageNavigatorTest, ARenderShowsTheEnginesResizeOfTheVisibleRegion) {
    // A 1024 by 512 result from a 128 by 64 source is the factor of 8 that
    // CountDifferencesFromTheEngine assumes.
    ResampleJobMain& document = AddShownDocument(128, 64, 1024, 512);
    for (const char* key : {"nn", "bilinear", "lanczos", "veltrane", "veltranexl"}) {
        SCOPED_TRACE(key);
        // Each key is looked up and the method hint makes the navigator use the new method. Equal
        // show and hide counts mean that each render closed its progress.
        document.SetMethodIndex(FindResizeMethodByKey(key));
        SendHint(selection, kHintMethodChanged);
        RenderNow();
        EXPECT_EQ(CountDifferencesFromTheEngine(document), 0);
        EXPECT_EQ(gauge.shows, gauge.hides);
    }
    SaveScreenshot(frame, "product-navigator-rendered");
}

// The method panel may replace the document's settings while a render runs: the render goes
// on with the settings it started with.
TEST_F(amImageNavigatorTest, ARenderKeepsTheSettingsItStartedWith) {
    ResampleJobMain& document = AddShownDocument(128, 64, 1024, 512);
    document.SetMethodIndex(FindResizeMethodByKey("nn"));
    SendHint(selection, kHintMethodChanged);
    // The render starts with nn and the document switches to lanczos while it runs. The method is
    // set back to nn before the comparison, so the engine job also resizes with nn. Zero
    // differences then means the render kept its starting settings.
    navigator->StartRender();
    document.SetMethodIndex(FindResizeMethodByKey("lanczos"));
    WaitForRender();
    document.SetMethodIndex(FindResizeMethodByKey("nn"));
    EXPECT_EQ(CountDifferencesFromTheEngine(document), 0);
}

TEST_F(amImageNavigatorTest, CommandsReachTheDocumentAndUndo) {
    ResampleJobMain& document = AddShownDocument(128, 64, 128, 64);
    wxCommandProcessor& commands = *document.GetCommandProcessor();
    const SourceTransform& transform = document.GetSourceImage().GetTransform();

    // Each command goes through the document's command processor, which is why Undo reverts it.
    navigator->FlipHorizontal();
    EXPECT_TRUE(transform.GetFlip());
    commands.Undo();
    EXPECT_FALSE(transform.GetFlip());
    navigator->FlipVertical();
    EXPECT_EQ(transform.GetQuarterTurns(), 2) << "a vertical mirror is a mirror and a half turn";
    commands.Undo();

    // A quarter turn swaps the sides the navigator reports, 128 by 64 becoming 64 by 128, and undo
    // swaps them back.
    navigator->RotateRight();
    EXPECT_EQ(transform.GetQuarterTurns(), 1);
    EXPECT_EQ(navigator->GetSourceWidth(), 64u);
    EXPECT_EQ(navigator->GetSourceHeight(), 128u);
    commands.Undo();
    EXPECT_EQ(navigator->GetSourceWidth(), 128u);
    // A left turn is stored as three right quarter turns.
    navigator->RotateLeft();
    EXPECT_EQ(transform.GetQuarterTurns(), 3);
    commands.Undo();

    // UpdateCropButton makes the crop button follow the selection. Cropping 64 by 32 at (32, 16)
    // leaves a 64 by 32 source and no selection, and undo restores the 128-wide source.
    navigator->SetSelection(ImageRectF::FromPixels(IxaRectF(32, 16, 64, 32)));
    navigator->UpdateCropButton();
    EXPECT_TRUE(document.GetSelection().valid);
    EXPECT_TRUE(navigator->GetToolWindow()->GetCropButton()->IsEnabled());
    navigator->Crop();
    int width = 0;
    int height = 0;
    document.GetSourceImage().GetOutputSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(navigator->GetSourceWidth(), 64u);
    EXPECT_FALSE(navigator->HasSelection());
    commands.Undo();
    document.GetSourceImage().GetOutputSize(width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(navigator->GetSourceWidth(), 128u);

    // Reset returns the transform to no turns and no flip, and empties the undo history.
    navigator->RotateRight();
    navigator->FlipHorizontal();
    navigator->ResetImage();
    EXPECT_EQ(transform.GetQuarterTurns(), 0);
    EXPECT_FALSE(transform.GetFlip());
    EXPECT_FALSE(commands.CanUndo()) << "a reset cannot be undone";
}

TEST_F(amImageNavigatorTest, CommandsWithoutOneDocumentDoNothing) {
    ResampleJobMain& first = AddShownDocument(128, 64, 128, 64);
    ResampleJobMain& second = AddPatternDocument(32, 32);
    // With two documents selected there is no single document, so none of these commands reaches
    // either document's transform or history.
    SelectAll({&first, &second});
    navigator->RotateRight();
    navigator->FlipHorizontal();
    navigator->Crop();
    EXPECT_EQ(first.GetSourceImage().GetTransform().GetQuarterTurns(), 0);
    EXPECT_FALSE(first.GetCommandProcessor()->CanUndo());
    EXPECT_FALSE(second.GetCommandProcessor()->CanUndo());
}

// A job whose progress ticks the test delivers itself.
class TickedResizer : public PreviewResizer {
public:
    using PreviewResizer::OnProgress;
    using PreviewResizer::PreviewResizer;
};

TEST_F(amImageNavigatorTest, QueuedProgressOfADestroyedJobTouchesNothing) {
    ResampleJobMain& document = AddShownDocument(128, 64, 256, 128);
    // The job is built directly against the navigator and the gauge, and Activate shows the gauge
    // once.
    PreviewJobPtr job(new TickedResizer(*navigator, gauge, &document));
    job->Activate();
    EXPECT_EQ(gauge.shows, 1);
    // A progress call returns false and queues its report. Delivering the queue records 0.5 on the
    // gauge.
    EXPECT_FALSE(static_cast<TickedResizer&>(*job).OnProgress(0.5f, 0.5f));
    DeliverQueued();
    ASSERT_EQ(gauge.progress.size(), 1u);
    EXPECT_DOUBLE_EQ(gauge.progress[0], 0.5);

    // A tick whose call is still queued when the job goes.
    EXPECT_FALSE(static_cast<TickedResizer&>(*job).OnProgress(0.9f, 0.9f));
    // Destroying the job hides the gauge, and the tick still waiting in the queue adds nothing
    // when it is delivered.
    job.reset();
    EXPECT_EQ(gauge.hides, 1);
    DeliverQueued();
    EXPECT_EQ(gauge.progress.size(), 1u);
}

TEST_F(amImageNavigatorTest, StoppingOrClosingMidRenderLeavesNothingBehind) {
    ResampleJobMain& document = AddShownDocument(256, 128, 2048, 1024);
    document.SetMethodIndex(FindResizeMethodByKey("veltranexl"));
    SendHint(selection, kHintMethodChanged);
    // Five start and stop rounds. Even rounds yield first, so ticks and rows are queued when the
    // stop comes. Every round shows and hides the gauge once and ends idle.
    for (int round = 0; round < 5; ++round) {
        navigator->StartRender();
        if (round % 2 == 0)
            wxYield(); // let ticks and rows queue up
        navigator->StopRender();
        EXPECT_EQ(navigator->GetRenderState(), IxaImageNavigator::kRenderIdle);
        EXPECT_EQ(gauge.shows, round + 1);
        EXPECT_EQ(gauge.hides, round + 1);
    }
    const size_t ticksShown = gauge.progress.size();
    DeliverQueued();
    EXPECT_EQ(gauge.progress.size(), ticksShown) << "no tick of a stopped job arrives";

    // A sixth render is left running with its calls queued while the navigator is destroyed. The
    // destruction still hides the gauge, which makes six hides, and delivering the queue
    // afterwards must find nothing of the render.
    navigator->StartRender();
    wxYield();
    navigator.reset(); // with the render running and its calls queued
    DeliverQueued();
    EXPECT_EQ(gauge.hides, 6);
}

// An image command stops the render before the document changes.
TEST_F(amImageNavigatorTest, AnImageCommandStopsTheRenderFirst) {
    ResampleJobMain& document = AddShownDocument(256, 128, 2048, 1024);
    document.SetMethodIndex(FindResizeMethodByKey("lanczos"));
    navigator->StartRender();
    // The rotation is issued while a render is running.
    navigator->RotateRight();
    EXPECT_EQ(document.GetSourceImage().GetTransform().GetQuarterTurns(), 1);
    // The command's refresh starts the next render at once.
    EXPECT_EQ(navigator->GetImageWidth(), 1024u);
    // Stopping the render that the refresh started leaves the shows and hides equal.
    navigator->StopRender();
    EXPECT_EQ(gauge.shows, gauge.hides);
}

} // namespace

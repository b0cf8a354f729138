/*
 * Drives the started application's main frame through its fixture and checks what the user sees
 * and what lasts across runs. It covers the title built from the product, the batch and the
 * selected image, and the units and options written on close and read back on the next start. It
 * also covers the splitter that shows the batch panel only in batch mode, the batch list's
 * columns, the status-bar gauge, the toolbar size and the delayed preview render. Tests that need
 * a picture call ProvideExampleImage before StartApp. Settings tests close the app, recreate it
 * with CreateApp, read or write the stored strings, and only then call Start so the frame reads
 * them while it is built.
 */
#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "app/BatchListCtrl.h"
#include "app/MainMenuIds.h"
#include "app/MainSplitterWindow.h"
#include "app/StatusBar.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amImageNavigator.h"
#include "document/FilterDoc.h"
#include "framework/UnitChoice.h"
#include "framework/qlToolBar.h"
#include "framework/twEditDimension.h"
#include "support/Screenshot.h"

#include <vector>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

// Adds one helper to the app-window fixture for reading stored string settings back.
class MainFrameTest : public AppWindowTest {
protected:
    wxString ReadSetting(AppSetting setting) {
        wxString text;
        // A failed read records a failure labelled with the setting's key from kAppSettingKeys,
        // indexed by the enum's value, and the test goes on with whatever text holds.
        EXPECT_TRUE(ReadAppSettingString(setting, text, wxString()))
            << kAppSettingKeys[static_cast<int>(setting)];
        return text;
    }
};

// The title follows the batch. A single image gives the product, then the file name in brackets. A
// batch puts its name first, Untitled when new, with an asterisk once modified, and the selected
// image follows in brackets. With neither batch nor image only the product is left.
TEST_F(MainFrameTest, TheTitleNamesTheProductTheBatchAndTheSelectedImage) {
    ProvideExampleImage();
    StartApp();
    const wxString product = "Tarnwick Ampliform Pro 2.3.4";
    EXPECT_EQ(Frame().GetTitle(), product + " - [example.jpg]");

    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    EXPECT_EQ(Frame().GetTitle(), "Untitled - " + product);
    app->GetCurrentBatch()->Modify(true);
    // The title is rebuilt explicitly after Modify so that the asterisk reflects the modified
    // batch.
    app->UpdateTitle();
    EXPECT_EQ(Frame().GetTitle(), "Untitled* - " + product);
    ASSERT_TRUE(app->OpenImage(CopySample("hopper.png", "photo.png"), false));
    EXPECT_EQ(Frame().GetTitle(), "Untitled* - " + product + " - [photo.png]");

    // Dropping the batch also drops the bracketed image name, so the title falls back to the
    // product alone.
    app->SetBatch(nullptr, true);
    EXPECT_EQ(Frame().GetTitle(), product);
}

// Every value is set before CloseApp and read as a stored string after CreateApp but before Start,
// so the values can only come from what closing wrote. After Start, both the app's getters and the
// size panel's choices must show them again.
TEST_F(MainFrameTest, ClosingWritesTheUnitsAutoPreviewAndTheLastFormat) {
    StartApp();
    app->SetOriginalPrintUnit(kUnitCentimetres);
    app->SetOriginalDensityUnit(kUnitDotsPerCentimetre);
    app->SetPixelUnit(kUnitPixelPercent);
    app->SetPrintUnit(kUnitMillimetres);
    app->SetDensityUnit(kUnitDotsPerInch);
    Frame().SetAutoPreview(false);
    Frame().SetLastSaveAsFormat("png");
    CloseApp();

    CreateApp();
    EXPECT_EQ(ReadSetting(AppSetting::OriginalPrintUnit), "cm");
    EXPECT_EQ(ReadSetting(AppSetting::OriginalDensityUnit), "dpcm");
    EXPECT_EQ(ReadSetting(AppSetting::PixelUnit), "%");
    EXPECT_EQ(ReadSetting(AppSetting::PrintUnit), "mm");
    EXPECT_EQ(ReadSetting(AppSetting::DensityUnit), "dpi");
    EXPECT_EQ(ReadSetting(AppSetting::OutputFormat), "png");
    EXPECT_FALSE(ReadAppSettingBool(AppSetting::AutoPreview, true));
    // No batch was open at close, so false is stored; the true passed as the default would show if
    // nothing had been written.
    EXPECT_FALSE(ReadAppSettingBool(AppSetting::BatchWasOpen, true));

    Start();
    EXPECT_EQ(app->GetOriginalPrintUnit(), kUnitCentimetres);
    EXPECT_EQ(app->GetOriginalDensityUnit(), kUnitDotsPerCentimetre);
    EXPECT_EQ(app->GetPixelUnit(), kUnitPixelPercent);
    EXPECT_EQ(app->GetPrintUnit(), kUnitMillimetres);
    EXPECT_EQ(app->GetDensityUnit(), kUnitDotsPerInch);
    const amDestSizePanel* panel = Frame().GetDestSizeView()->GetPanel();
    // The pixel and print width choices on the destination size panel must take up the restored
    // units, not only the app.
    EXPECT_EQ(
        GetPixelChoiceUnit(static_cast<wxChoice*>(panel->GetValueControl(kValuePixelWidth, true))),
        kUnitPixelPercent);
    EXPECT_EQ(
        GetPrintChoiceUnit(static_cast<wxChoice*>(panel->GetValueControl(kValuePrintWidth, true))),
        kUnitMillimetres);
    EXPECT_FALSE(Frame().IsAutoPreview());
    EXPECT_EQ(Frame().GetLastSaveAsFormat(), "png");
}

// A pixel unit setting that holds a print unit's name ("mm") is not taken, and the pixel unit
// keeps its default. The print unit, stored under its own group's name, is still read. Both are
// written before Start so the frame reads them while it is built.
TEST_F(MainFrameTest, AStoredPixelUnitOfAnotherGroupKeepsTheDefault) {
    CreateApp();
    ASSERT_TRUE(WriteAppSettingString(AppSetting::PixelUnit, "mm"));
    ASSERT_TRUE(WriteAppSettingString(AppSetting::PrintUnit, "cm"));
    Start();
    EXPECT_EQ(app->GetPixelUnit(), DefaultPixelUnit());
    EXPECT_EQ(app->GetPrintUnit(), kUnitCentimetres);
    const amDestSizePanel* panel = Frame().GetDestSizeView()->GetPanel();
    EXPECT_EQ(
        GetPixelChoiceUnit(static_cast<wxChoice*>(panel->GetValueControl(kValuePixelWidth, true))),
        DefaultPixelUnit());
}

TEST_F(MainFrameTest, BatchModeShowsTheBatchPanelBelowAndImageModeHidesIt) {
    StartApp();
    wxWindow* batchPanel = Frame().GetBatchView()->GetPanel();
    EXPECT_FALSE(Frame().GetSplitter()->IsSplit());
    EXPECT_FALSE(batchPanel->IsShown());

    app->SetBatch(std::make_unique<BatchDoc>(*app, true), true);
    EXPECT_TRUE(app->IsBatchMode());
    EXPECT_TRUE(Frame().GetSplitter()->IsSplit());
    EXPECT_EQ(Frame().GetSplitter()->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(Frame().GetSplitter()->GetWindow2(), batchPanel);
    EXPECT_TRUE(batchPanel->IsShown());
    // A double-click on the sash does not take the batch away.
    Frame().GetSplitter()->OnDoubleClickSash(10, 10);
    EXPECT_TRUE(Frame().GetSplitter()->IsSplit());

    // Leaving batch mode unsplits the window and hides the panel again.
    app->SetBatch(nullptr, true);
    EXPECT_FALSE(Frame().GetSplitter()->IsSplit());
    EXPECT_FALSE(batchPanel->IsShown());
}

// With the frame at 1000 by 800, the new batch's list splits its client width evenly. Each of the
// five columns gets width / 5 in integer division, so a width of 523 would give 104 per column.
TEST_F(MainFrameTest, ANewBatchSharesTheListsShownWidthAmongItsFiveColumns) {
    StartApp();
    Frame().SetSize(1000, 800);
    Command(kToolNewBatch);
    BatchListCtrl* list = Frame().GetBatchView()->GetList();
    const int width = list->GetClientSize().GetWidth();
    // A list that shows nothing of its rows would have no width to share.
    ASSERT_GT(width, 100);
    ASSERT_EQ(list->GetColumnCount(), 5);
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list->GetColumnWidth(column), width / 5) << "column " << column;
}

TEST_F(MainFrameTest, TheGaugeShowsWhileTheProgressMovesAndHidesAtZero) {
    StartApp();
    wxGauge* gauge = Frame().GetStatusBarWindow()->GetGauge();
    EXPECT_FALSE(gauge->IsShown());
    // With a range of 1000, SetProgress(0.4567) must show 456: the fraction times the range, cut
    // off rather than rounded, since 456.7 does not become 457. HideGauge also puts the value back
    // to 0.
    EXPECT_EQ(gauge->GetRange(), 1000);
    Frame().ShowGauge();
    EXPECT_TRUE(gauge->IsShown());
    EXPECT_EQ(gauge->GetValue(), 0);
    Frame().SetProgress(0.4567);
    EXPECT_EQ(gauge->GetValue(), 456);
    Frame().HideGauge();
    EXPECT_FALSE(gauge->IsShown());
    EXPECT_EQ(gauge->GetValue(), 0);
}

// Under load the timer's ticks come before a typed value, which reaches the document only once
// the event loop is idle. Each keystroke counts the preview's delay again, so that "1024" typed
// quickly is rendered once, at 1024 pixels, and not at 1, 10 and 102 on the way.
TEST_F(MainFrameTest, ANumberTypedQuicklyIsRenderedOnce) {
    // Kept short so the test runs quickly; busy sleeps twice this, so any delay already running
    // has passed by the next tick.
    constexpr int kDelayMs = 30;
    ProvideExampleImage();
    StartApp();
    amImageNavigator& navigator = *Frame().GetNavigator();
    ASSERT_TRUE(navigator.autoRender);
    navigator.renderDelay = kDelayMs;
    FilterDoc* document = app->GetSingleDocument();
    ASSERT_NE(document, nullptr);
    amDestSizePanel& panel = *Frame().GetDestSizeView()->GetPanel();
    ASSERT_EQ(
        static_cast<wxChoice*>(panel.GetValueControl(kValuePixelWidth, true))->GetStringSelection(),
        FilterDoc::UnitName(kUnitPixels, false));
    wxTextCtrl* field =
        static_cast<twEditDimension*>(panel.GetValueControl(kValuePixelWidth, false))
            ->GetTextField();

    // The destination widths of the renders started by the frame's ticks.
    std::vector<int> rendered;
    // Stands in for one timer tick. A tick that starts no render records nothing. Otherwise the
    // document's destination width at that moment is recorded, queued events are delivered until
    // the render stops running, and OnTimer is called once more after it has finished.
    const auto tick = [&] {
        navigator.OnTimer();
        if (navigator.GetRenderState() == IxaImageNavigator::kRenderIdle)
            return;
        int width = 0;
        int height = 0;
        document->GetDestinationPixelSize(width, height);
        rendered.push_back(width);
        while (navigator.GetRenderState() == IxaImageNavigator::kRenderRunning) {
            DeliverQueued();
            wxMilliSleep(1);
        }
        navigator.OnTimer();
    };
    // The program is busy elsewhere for longer than the delay.
    const auto busy = [] { wxMilliSleep(2 * kDelayMs); };

    // The opened image's own render.
    tick();
    // Ticks go on until no render is pending, so the opened image's render is done and cleared
    // before any typing starts.
    while (navigator.IsRenderPending()) {
        busy();
        tick();
    }
    rendered.clear();

    field->SetFocus();
    // Selecting all lets the first keystroke replace the current width rather than add to it.
    field->SelectAll();
    // Each WriteText starts the delay again, so the tick just after it and the tick after
    // DeliverQueued both come too early to render. Only the last tick, after the last busy wait,
    // finds the delay spent and renders once at the full 1024.
    for (const char* key : {"1", "0", "2", "4"}) {
        field->WriteText(key);
        // The tick that comes with the keystroke, before the typed value.
        tick();
        DeliverQueued();
        tick();
        busy();
    }
    tick();
    EXPECT_EQ(field->GetValue(), "1024");
    EXPECT_EQ(rendered, std::vector<int>{1024});
}

// Saves a screenshot of the frame at 1200 by 900 under the name main-window; its one check is that
// an image is selected.
TEST_F(MainFrameTest, TheMainWindowOnTheExampleImage) {
    ProvideExampleImage();
    StartApp();
    Frame().SetSize(1200, 900);
    SaveWindowScreenshot(&Frame(), "main-window");
    EXPECT_FALSE(SelectedImagePath().empty());
}

TEST_F(MainFrameTest, TheToolbarSizeReplacesOrRemovesTheToolbar) {
    StartApp();
    ASSERT_NE(Frame().GetToolBarWindow(), nullptr);
    // Sizes 16 and 32 rebuild the toolbar with bitmaps of that width and its tools, such as Open,
    // still present. Size 0 removes it so GetToolBar returns null, and a later nonzero size brings
    // it back.
    app->SetToolbarSize(16);
    ASSERT_NE(Frame().GetToolBarWindow(), nullptr);
    EXPECT_EQ(Frame().GetToolBarWindow()->GetToolBitmapSize().GetWidth(), 16);
    EXPECT_NE(Frame().GetToolBarWindow()->FindById(kMenuOpen), nullptr);
    app->SetToolbarSize(0);
    EXPECT_EQ(Frame().GetToolBar(), nullptr);
    app->SetToolbarSize(32);
    ASSERT_NE(Frame().GetToolBarWindow(), nullptr);
    EXPECT_EQ(Frame().GetToolBarWindow()->GetToolBitmapSize().GetWidth(), 32);
}

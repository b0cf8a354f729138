#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "app/MainMenuIds.h"
#include "app/StatusBar.h"
#include "app/amImageNavigator.h"
#include "document/FilterDoc.h"
#include "document/amUpdateViewHint.h"
#include "framework/ImageRectF.h"
#include "framework/MessageBoxes.h"
#include "imagelib/IxaRect.h"
#include "resize/ResizeMethodRegistry.h"

#include <wx/cmdproc.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

const int kEditImageCommands[] = {kMenuSelect,     kMenuFlipHorizontal, kMenuFlipVertical,
                                  kMenuRotateLeft, kMenuRotateRight,    kMenuResetImage};

} // namespace

class MainFrameMenuTest : public AppWindowTest {
protected:
    wxMenu* OpenEditMenu() { return OpenMenu(Frame().GetEditMenu()); }
    wxCommandProcessor& History() { return *app->GetSingleDocument()->GetCommandProcessor(); }
};

TEST_F(MainFrameMenuTest, WithoutAnImageTheEditMenuIsDisabled) {
    StartApp({"-normal"});
    // No example beside the program is needed here: the image goes before the menu opens.
    app->SetBatch(nullptr, true);
    ASSERT_EQ(app->GetSingleDocument(), nullptr);
    wxMenu* edit = OpenEditMenu();
    for (int id : {int(kMenuUndo), int(kMenuRedo), int(kMenuSelect), int(kMenuCrop),
                   int(kMenuDeselect), int(kMenuFlipHorizontal), int(kMenuFlipVertical),
                   int(kMenuRotateLeft), int(kMenuRotateRight), int(kMenuResetImage)})
        EXPECT_FALSE(edit->IsEnabled(id)) << id;
    // The commands check again when an accelerator reaches them: nothing happens.
    Command(kMenuRotateRight);
    Command(kMenuSelect);
    EXPECT_NE(Frame().GetNavigator()->GetTool(), wxImageNavigator::kSelectionTool);
}

TEST_F(MainFrameMenuTest, WithAnImageButNoSelectionTheTransformsAreOnAndCropIsOff) {
    StartApp({CopySample("hopper.png", "photo.png")});
    ASSERT_NE(app->GetSingleDocument(), nullptr);
    wxMenu* edit = OpenEditMenu();
    for (int id : kEditImageCommands)
        EXPECT_TRUE(edit->IsEnabled(id)) << id;
    EXPECT_FALSE(edit->IsEnabled(kMenuCrop));
    EXPECT_FALSE(edit->IsEnabled(kMenuDeselect));
    EXPECT_FALSE(edit->IsEnabled(kMenuUndo));
    EXPECT_FALSE(edit->IsEnabled(kMenuRedo));

    Frame().GetNavigator()->SetSelection(
        ImageRectF::FromPixels(IxaRectF{10.0f, 10.0f, 40.0f, 30.0f}));
    edit = OpenEditMenu();
    EXPECT_TRUE(edit->IsEnabled(kMenuCrop));
    EXPECT_TRUE(edit->IsEnabled(kMenuDeselect));
    Command(kMenuDeselect);
    EXPECT_FALSE(Frame().GetNavigator()->HasSelection());
}

TEST_F(MainFrameMenuTest, ImageCommandsAreUndoneAndRedone) {
    StartApp({CopySample("hopper.png", "photo.png")});
    ASSERT_NE(app->GetSingleDocument(), nullptr);
    Command(kMenuRotateRight);
    EXPECT_TRUE(History().CanUndo());
    // Without opening the menu, as when an accelerator comes next.
    Frame().RefreshCommandStates();
    EXPECT_TRUE(Frame().GetEditMenu()->IsEnabled(kMenuUndo));
    Command(kMenuUndo);
    EXPECT_FALSE(History().CanUndo());
    EXPECT_TRUE(History().CanRedo());
    Command(kMenuRedo);
    EXPECT_TRUE(History().CanUndo());
    EXPECT_FALSE(History().CanRedo());
}

TEST_F(MainFrameMenuTest, SelectSwitchesThePreviewToTheSelectionTool) {
    StartApp({CopySample("hopper.png", "photo.png")});
    Command(kMenuSelect);
    EXPECT_EQ(Frame().GetNavigator()->GetTool(), wxImageNavigator::kSelectionTool);
}

TEST_F(MainFrameMenuTest, AutoPreviewChecksTheItemAndTurnsPreviewOff) {
    StartApp({CopySample("hopper.png", "photo.png")});
    wxMenu* view = Frame().GetViewMenu();
    EXPECT_TRUE(view->IsChecked(kMenuAutoPreview));
    EXPECT_TRUE(Frame().GetNavigator()->autoRender);
    EXPECT_FALSE(view->IsEnabled(kMenuPreview));

    view->Check(kMenuAutoPreview, false);
    Command(kMenuAutoPreview, false);
    EXPECT_FALSE(Frame().IsAutoPreview());
    EXPECT_FALSE(Frame().GetNavigator()->autoRender);
    EXPECT_TRUE(view->IsEnabled(kMenuPreview));
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(kMenuSaveAs));
}

TEST_F(MainFrameMenuTest, AnOpenedImageEnablesSaveAsAndNoImageDisablesIt) {
    StartApp({CopySample("hopper.png", "photo.png")});
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(kMenuSaveAs));
    app->SetBatch(nullptr, true);
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(kMenuSaveAs));
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(kMenuPreview));
}

TEST_F(MainFrameMenuTest, OpenExampleImageOpensItWithoutJoiningRecentImages) {
    const wxString example = ProvideExampleImage();
    StartApp({CopySample("hopper.png", "photo.png")});
    Command(kMenuOpenExample);
    EXPECT_EQ(SelectedImagePath(), example);
    EXPECT_EQ(RecentImages().size(), 1u);
}

TEST_F(MainFrameMenuTest, ADueUpdateReminderAnsweredYesPostsCheckForUpdates) {
    // Never asked and never checked.
    CreateApp({}, true);
    int posted = 0;
    SeenMessageBox seen;
    // The question comes once the main loop runs and the main window is on the screen.
    ASSERT_TRUE(app->OnInit());
    Frame().Bind(
        wxEVT_MENU, [&posted](wxCommandEvent&) { ++posted; }, kMenuCheckForUpdates);
    wxTEST_DIALOG(AwaitStartup(), ExpectMessageBox(wxID_YES, seen));
    EXPECT_EQ(seen.caption, ApplicationName());
    EXPECT_EQ(posted, 1);
}

namespace {

// Counts the times the status bar's gauge appears: once for every preview render that starts.
class RenderWatch {
public:
    explicit RenderWatch(wxWindow* gauge) : gauge_(gauge) {
        gauge_->Bind(wxEVT_SHOW, &RenderWatch::OnShow, this);
    }
    ~RenderWatch() { gauge_->Unbind(wxEVT_SHOW, &RenderWatch::OnShow, this); }

    // Runs the event loop, the frame's timer included, until a further render started, or
    // long enough that none will.
    bool AwaitRender() {
        const int before = renders_;
        for (int turn = 0; turn < 2000 && renders_ == before; ++turn) {
            wxYield();
            wxMilliSleep(5);
        }
        return renders_ > before;
    }

private:
    void OnShow(wxShowEvent& event) {
        if (event.IsShown())
            ++renders_;
        event.Skip();
    }

    wxWindow* gauge_;
    int renders_ = 0;
};

} // namespace

TEST_F(MainFrameMenuTest, TheTimerRendersThePreviewAfterAChangeWithEveryMethod) {
    StartApp({CopySample("hopper.png", "photo.png")});
    Frame().SetSize(900, 700);
    Frame().GetNavigator()->renderDelay = 0;
    RenderWatch watch(Frame().GetStatusBarWindow()->GetGauge());
    FilterDoc& document = *app->GetSingleDocument();
    for (int method = 0; method < GetResizeMethodCount(); ++method) {
        SCOPED_TRACE(method);
        document.SetMethodIndex(method);
        amUpdateViewHint hint(kHintMethodChanged, nullptr);
        app->GetCurrentBatch()->UpdateAllViews(nullptr, &hint);
        EXPECT_TRUE(watch.AwaitRender());
    }
}

TEST_F(MainFrameMenuTest, WithAutoPreviewOffPreviewRendersOnRequest) {
    StartApp({CopySample("hopper.png", "photo.png")});
    Frame().SetSize(900, 700);
    amImageNavigator& navigator = *Frame().GetNavigator();
    Frame().GetViewMenu()->Check(kMenuAutoPreview, false);
    Command(kMenuAutoPreview, false);
    navigator.StopRender();
    // A change draws the quick version only.
    app->GetSingleDocument()->SetMethodIndex(0);
    amUpdateViewHint hint(kHintMethodChanged, nullptr);
    app->GetCurrentBatch()->UpdateAllViews(nullptr, &hint);
    EXPECT_EQ(navigator.GetRenderState(), IxaImageNavigator::kRenderIdle);
    Command(kMenuPreview);
    EXPECT_NE(navigator.GetRenderState(), IxaImageNavigator::kRenderIdle);
    navigator.StopRender();
}

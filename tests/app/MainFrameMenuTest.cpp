/*
 * Tests of the main window's menus and the commands behind them. Most send menu commands through
 * the AppWindowTest fixture or open menus; they do not type keys. They check which Edit and View
 * items are enabled with or without an image and a selection, undo and redo, the tool and preview
 * switches, and the example image. They also cover the update reminder, where Save As starts,
 * repainting under the file chooser, preview renders for every resize method, and the language
 * note. Modal dialogs are answered by wxTEST_DIALOG expectations, while an event filter counts
 * paints and a show handler counts renders.
 */
#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "app/MainMenuIds.h"
#include "app/StatusBar.h"
#include "app/amImageNavigator.h"
#include "document/FilterDoc.h"
#include "document/amUpdateViewHint.h"
#include "framework/Config.h"
#include "framework/ImageFileDialogs.h"
#include "framework/ImageRectF.h"
#include "framework/MessageBoxes.h"
#include "framework/Translations.h"
#include "imagelib/IxaRect.h"
#include "resize/ResizeMethodRegistry.h"
#include "support/LayoutCheck.h"

#include <filesystem>
#include <ostream>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

// These commands need an open image but no selection. Crop, Deselect, Undo and Redo are checked
// separately.
const int kEditImageCommands[] = {kMenuSelect,     kMenuFlipHorizontal, kMenuFlipVertical,
                                  kMenuRotateLeft, kMenuRotateRight,    kMenuResetImage};

} // namespace

class MainFrameMenuTest : public AppWindowTest {
protected:
    // Item states are always read from an opened menu, and a changed state is read from a fresh
    // opening.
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
    // Select would visibly switch the tool, so the unchanged tool shows that the command was
    // ignored.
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

    // Any selection enables Crop and Deselect, and the menu is opened again to read the new
    // states.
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
    // Undo leaves nothing to undo and one step to redo; Redo then restores the first state.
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
    // Auto preview starts on, and Preview stays disabled because rendering already follows each
    // change.
    EXPECT_TRUE(view->IsChecked(kMenuAutoPreview));
    EXPECT_TRUE(Frame().GetNavigator()->autoRender);
    EXPECT_FALSE(view->IsEnabled(kMenuPreview));

    // The item is unchecked before its command is sent, as a click on a check item does.
    view->Check(kMenuAutoPreview, false);
    Command(kMenuAutoPreview, false);
    EXPECT_FALSE(Frame().IsAutoPreview());
    EXPECT_FALSE(Frame().GetNavigator()->autoRender);
    EXPECT_TRUE(view->IsEnabled(kMenuPreview));
    // Turning auto preview off leaves Save As enabled.
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(kMenuSaveAs));
}

TEST_F(MainFrameMenuTest, AnOpenedImageEnablesSaveAsAndNoImageDisablesIt) {
    StartApp({CopySample("hopper.png", "photo.png")});
    EXPECT_TRUE(Frame().GetMenuBar()->IsEnabled(kMenuSaveAs));
    // Clearing the batch removes the image, which disables both Save As and Preview.
    app->SetBatch(nullptr, true);
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(kMenuSaveAs));
    EXPECT_FALSE(Frame().GetMenuBar()->IsEnabled(kMenuPreview));
}

TEST_F(MainFrameMenuTest, OpenExampleImageOpensItWithoutJoiningRecentImages) {
    const wxString example = ProvideExampleImage();
    StartApp({CopySample("hopper.png", "photo.png")});
    Command(kMenuOpenExample);
    EXPECT_EQ(SelectedImagePath(), example);
    // The example opens, but the recent list holds only the image from the command line.
    EXPECT_EQ(RecentImages().size(), 1u);
}

TEST_F(MainFrameMenuTest, ADueUpdateReminderAnsweredYesPostsCheckForUpdates) {
    // Never asked and never checked.
    CreateApp({}, true);
    int posted = 0;
    SeenMessageBox seen;
    // The question comes once the main loop runs and the main window is on the screen.
    ASSERT_TRUE(app->OnInit());
    // The handler is bound before start-up finishes. A Yes answer to the reminder must post the
    // check command exactly once.
    Frame().Bind(
        wxEVT_MENU, [&posted](wxCommandEvent&) { ++posted; }, kMenuCheckForUpdates);
    wxTEST_DIALOG(AwaitStartup(), ExpectMessageBox(wxID_YES, seen));
    EXPECT_EQ(seen.caption, ApplicationName());
    EXPECT_EQ(posted, 1);
}

namespace {

// Notes the folder a file dialog starts in and cancels it.
class NoteStartFolder : public wxExpectModalBase<wxFileDialog, NoteStartFolder> {
public:
    // The folder string must outlive the dialog, because it is written through a pointer. The
    // dialog is cancelled, so nothing is saved.
    explicit NoteStartFolder(wxString& folder) : folder_(&folder) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        *folder_ = dialog->GetDirectory();
        return wxID_CANCEL;
    }

private:
    wxString* folder_;
};

} // namespace

namespace {

// Counts the paint events of the windows inside one top-level window.
class PaintCounter : public wxEventFilter {
public:
    // As a global filter, it sees paint events of the whole application and counts only those of
    // windows under this top-level window.
    explicit PaintCounter(wxWindow* topLevel) : topLevel_(topLevel) {
        wxEvtHandler::AddFilter(this);
    }
    ~PaintCounter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            if (window != nullptr && wxGetTopLevelParent(window) == topLevel_)
                ++paints;
        }
        return Event_Skip;
    }

    int paints = 0;

private:
    wxWindow* topLevel_;
};

// Answers the Open Image dialog with a file as the user does: a window stands over the main
// window until the choice is made, and is gone when the dialog returns.
class ChooseFileOverWindow : public wxExpectModalBase<wxFileDialog, ChooseFileOverWindow> {
public:
    ChooseFileOverWindow(const wxString& path, wxWindow& covered, PaintCounter& counter)
        : path_(path), covered_(&covered), counter_(&counter) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        dialog->SetPath(path_);
        // SetPath may take effect only after events are handled, so the loop yields up to 1000
        // times until the dialog reports the path.
        for (int turn = 0; turn < 1000 && dialog->GetPath() != path_; ++turn)
            wxTheApp->Yield(true);
        const wxRect area = covered_->GetScreenRect();
        // A plain frame, 20 pixels inside the main window on each side, covers it while the choice
        // is made.
        auto* chooser =
            new wxFrame(nullptr, wxID_ANY, "Open Image", area.GetPosition() + wxPoint(20, 20),
                        wxSize(area.GetWidth() - 40, area.GetHeight() - 40));
        chooser->Show();
        AwaitPlacement(chooser);
        // After placement, 20 turns of 10 ms let the covering frame be drawn over the main window.
        for (int turn = 0; turn < 20; ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        delete chooser;
        // The count is reset after the covering frame is deleted, so only paints after the main
        // window is uncovered count.
        counter_->paints = 0;
        return wxID_OK;
    }

private:
    wxString path_;
    wxWindow* covered_;
    PaintCounter* counter_;
};

// Notes how often the main window was painted when the box came up.
class NotePaintsAtBox : public wxExpectModalBase<wxMessageDialog, NotePaintsAtBox> {
public:
    NotePaintsAtBox(const PaintCounter& counter, int& paints)
        : counter_(&counter), paints_(&paints) {}

protected:
    int OnInvoked(wxMessageDialog*) const override {
        *paints_ = counter_->paints;
        return wxID_OK;
    }

private:
    const PaintCounter* counter_;
    int* paints_;
};

} // namespace

TEST_F(MainFrameMenuTest, OpenImageRepaintsWhatTheFileChooserCoveredBeforeTheImageLoads) {
    StartApp({CopySample("hopper.png", "photo.png")});
    Frame().SetSize(900, 700);
    ASSERT_TRUE(AwaitPlacement(&Frame()));
    // An image that fails to open shows its error box right after the load: the main window
    // has been painted by then, or not at all.
    const std::string notAnImage = files / "notes.jpg";
    WriteWholeFile(notAnImage, std::string("these are words, not pixels"));
    PaintCounter counter(&Frame());
    // Starting at -1 makes the check fail if the error box never appears.
    int paintsBeforeLoad = -1;
    wxTEST_DIALOG(Command(kMenuOpen), ChooseFileOverWindow(notAnImage, Frame(), counter),
                  NotePaintsAtBox(counter, paintsBeforeLoad));
    EXPECT_GT(paintsBeforeLoad, 0);
}

TEST_F(MainFrameMenuTest, SaveAsStartsBesideAnImageFromTheCommandLineUntilAFolderWasChosen) {
    std::filesystem::create_directory(files / "photos");
    // The image lies in its own subfolder, which differs from the working folder.
    const std::string photo = CopySample("hopper.png", "photos/photo.png");
    // The program's working folder is another one.
    ASSERT_NE(wxGetCwd(), wxString(files / "photos"));
    StartApp({photo});
    wxString startFolder;
    wxTEST_DIALOG(Command(kMenuSaveAs), NoteStartFolder(startFolder));
    EXPECT_EQ(startFolder, wxString(files / "photos"));

    // A folder chosen in any of the file dialogs comes first.
    SetLastImageFolder(files / "chosen.png");
    wxTEST_DIALOG(Command(kMenuSaveAs), NoteStartFolder(startFolder));
    EXPECT_EQ(startFolder, wxString(files.Path()));
}

namespace {

// Counts the times the status bar's gauge appears: once for every preview render that starts.
class RenderWatch {
public:
    explicit RenderWatch(wxWindow* gauge) : gauge_(gauge) {
        // The watch binds to the gauge, so it must not outlive the gauge, and its destructor
        // unbinds it.
        gauge_->Bind(wxEVT_SHOW, &RenderWatch::OnShow, this);
    }
    ~RenderWatch() { gauge_->Unbind(wxEVT_SHOW, &RenderWatch::OnShow, this); }

    // Runs the event loop, the frame's timer included, until a further render started, or
    // long enough that none will.
    bool AwaitRender() {
        const int before = renders_;
        // The wait lasts up to 2000 turns of 5 ms, ending as soon as the count rises.
        for (int turn = 0; turn < 2000 && renders_ == before; ++turn) {
            wxYield();
            wxMilliSleep(5);
        }
        return renders_ > before;
    }

private:
    void OnShow(wxShowEvent& event) {
        // Only the gauge appearing counts; hiding it does not.
        if (event.IsShown())
            ++renders_;
        // Skip lets the gauge's own show handlers run.
        event.Skip();
    }

    wxWindow* gauge_;
    int renders_ = 0;
};

} // namespace

TEST_F(MainFrameMenuTest, TheTimerRendersThePreviewAfterAChangeWithEveryMethod) {
    StartApp({CopySample("hopper.png", "photo.png")});
    Frame().SetSize(900, 700);
    // With a delay of 0, the timer does not hold back the render.
    Frame().GetNavigator()->renderDelay = 0;
    RenderWatch watch(Frame().GetStatusBarWindow()->GetGauge());
    FilterDoc& document = *app->GetSingleDocument();
    for (int method = 0; method < GetResizeMethodCount(); ++method) {
        SCOPED_TRACE(method);
        document.SetMethodIndex(method);
        amUpdateViewHint hint(kHintMethodChanged, nullptr);
        // The hint tells the views that the method changed, as choosing a method would, and each
        // method must start one render.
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
    // A render left over from start-up is stopped, so the idle state below reflects only the
    // change.
    navigator.StopRender();
    // A change draws the quick version only.
    app->GetSingleDocument()->SetMethodIndex(0);
    amUpdateViewHint hint(kHintMethodChanged, nullptr);
    app->GetCurrentBatch()->UpdateAllViews(nullptr, &hint);
    // With auto preview off, the change leaves the render idle until Preview is chosen.
    EXPECT_EQ(navigator.GetRenderState(), IxaImageNavigator::kRenderIdle);
    Command(kMenuPreview);
    EXPECT_NE(navigator.GetRenderState(), IxaImageNavigator::kRenderIdle);
    // The render is stopped so that it does not outlive the test.
    navigator.StopRender();
}

namespace {

// A language chosen in Options > Languages while the program speaks another.
struct LanguageChoice {
    // The language setting the program starts in.
    const char* reading;
    // The position of the item in the Languages submenu.
    int chosen;
    // The expected note, written in the language being read.
    const char* note;
};

// Named by the languages, for the test's name.
void PrintTo(const LanguageChoice& choice, std::ostream* out) {
    *out << choice.reading << " to item " << choice.chosen;
}

class LanguageChoiceTest : public AppWindowTest,
                           public ::testing::WithParamInterface<LanguageChoice> {};

// Positions in the Languages submenu, which GetLanguageCode turns into the stored setting.
constexpr int kGermanItem = 2;
constexpr int kFrenchItem = 4;

} // namespace

TEST_P(LanguageChoiceTest, TheNoteSpeaksTheLanguageBeingRead) {
    const LanguageChoice& choice = GetParam();
    CreateApp();
    // The setting is written before Start, so the program speaks that language from its first
    // window.
    ASSERT_TRUE(WriteLanguageSetting(choice.reading));
    Start();
    wxMenu* languages = Frame().GetOptionsMenu()->FindItemByPosition(0)->GetSubMenu();
    ASSERT_NE(languages, nullptr);
    wxMenuItem* item = languages->FindItemByPosition(static_cast<size_t>(choice.chosen));
    // A click checks the radio item, then sends its command.
    item->Check(true);
    SeenMessageBox seen;
    wxTEST_DIALOG(Command(item->GetId()), ExpectMessageBox(wxID_OK, seen));
    // The note speaks the language being read, not the one chosen, while the stored setting
    // becomes the chosen language's code.
    EXPECT_EQ(seen.message, wxString::FromUTF8(choice.note));
    EXPECT_EQ(ReadLanguageSetting("EN_US"), GetLanguageCode(choice.chosen));
}

// There are two cases, English to German and German to French. The German note is not ASCII, so it
// is compared through FromUTF8.
INSTANTIATE_TEST_SUITE_P(
    FromEnglishAndFromGerman, LanguageChoiceTest,
    ::testing::Values(
        LanguageChoice{"en_GB", kGermanItem,
                       "This setting will be effective the next time the program is run."},
        LanguageChoice{"de_DE", kFrenchItem,
                       "Diese Einstellung wird beim nächsten Programmstart wirksam."}));

#include "AppWindowTest.h"
#include "KeyboardTestSupport.h"

#include "app/BatchAdditionResultsDialog.h"
#include "app/MainMenuIds.h"
#include "framework/Config.h"
#include "framework/Translations.h"
#include "framework/WindowOnScreen.h"
#include "support/LayoutCheck.h"
#include "support/PrivateDisplay.h"
#include "support/Screenshot.h"

#include <gtk/gtk.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The dialogs of a run under a window manager, the first time they open as every later time:
// until the manager has framed a dialog once, the toolkit does not know how thick its frame is.
// Each test runs in a process of its own, on a display of its own, so the dialog it opens first
// is the first of the run.

namespace {

// A dialog as it stood on the screen.
struct ShownDialog {
    wxRect frame;  // on the screen, the window manager's frame included
    wxSize client; // the area inside the frame
    wxSize needed; // the client size the dialog's content needs
    std::vector<std::string> faults;
};

// The rectangle on the screen that the window manager shows the top-level window in.
wxRect FrameOnScreen(const wxWindow* window) {
    GdkRectangle extents{};
    gdk_window_get_frame_extents(
        gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle())), &extents);
    return wxRect(extents.x, extents.y, extents.width, extents.height);
}

// Whether the window manager has framed the top-level window, and the toolkit took that frame
// in: its size then counts the frame.
bool IsFramedOnScreen(const wxWindow* window) {
    const wxRect frame = FrameOnScreen(window);
    return IsOnScreen(window) && frame.GetSize() != window->GetClientSize() &&
           frame.GetSize() == window->GetSize();
}

std::string Lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults)
        text += fault + "\n";
    return text;
}

// Every control shown below `parent` that does not lie wholly inside the dialog's client area.
void FindControlsOutside(const wxWindow* parent, const wxRect& client,
                         std::vector<std::string>& faults) {
    for (const wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen())
            continue;
        const wxRect rect = OuterScreenRect(child);
        if (!client.Contains(rect))
            faults.push_back(wxString::Format("%s \"%s\" [%d,%d %dx%d] lies outside the client "
                                              "area [%d,%d %dx%d]",
                                              child->GetClassInfo()->GetClassName(),
                                              child->GetLabel(), rect.x, rect.y, rect.width,
                                              rect.height, client.x, client.y, client.width,
                                              client.height)
                                 .utf8_string());
        FindControlsOutside(child, client, faults);
    }
}

// The faults a user sees in the dialog as it is shown now: controls cut off, overlapping or
// outside the dialog.
std::vector<std::string> FaultsShown(wxDialog& dialog, const std::string& state) {
    std::vector<std::string> faults;
    if (!AwaitPlacement(&dialog)) {
        faults.push_back(state + ": never placed");
        return faults;
    }
    for (const std::string& fault : FindLayoutFaults(&dialog))
        faults.push_back(state + ": " + fault);
    std::vector<std::string> outside;
    FindControlsOutside(
        &dialog, wxRect(dialog.ClientToScreen(wxPoint(0, 0)), dialog.GetClientSize()), outside);
    for (const std::string& fault : outside)
        faults.push_back(state + ": " + fault);
    return faults;
}

// Every page of every book in the dialog shown in turn, the books inside a page too.
void ShowEveryPage(wxWindow* window, const std::function<void(const std::string&)>& look,
                   const std::string& state) {
    for (wxWindow* child : window->GetChildren()) {
        auto* book = dynamic_cast<wxBookCtrlBase*>(child);
        if (book == nullptr) {
            ShowEveryPage(child, look, state);
            continue;
        }
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            const std::string name = state + " > " + book->GetPageText(page).utf8_string();
            look(name);
            ShowEveryPage(book->GetPage(page), look, name);
        }
    }
}

// Lets every modal dialog come up for real and, once the window manager has framed it, notes
// how it stands and what its pages show, and cancels it.
class InspectShownDialogs : public wxModalDialogHook {
public:
    explicit InspectShownDialogs(std::vector<ShownDialog>& seen) : seen_(seen) {
        timer_.Bind(wxEVT_TIMER, &InspectShownDialogs::OnTick, this);
        Register();
    }

protected:
    int Enter(wxDialog* dialog) override {
        dialog_ = dialog;
        ticks_ = 0;
        timer_.Start(kTickMs);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        timer_.Stop();
        dialog_ = nullptr;
    }

private:
    static constexpr int kTickMs = 10;
    // A window manager frames a new window within moments; after this long it never will.
    static constexpr int kMostTicks = 2000;

    void OnTick(wxTimerEvent&) {
        if (dialog_ == nullptr)
            return;
        const bool framed = IsFramedOnScreen(dialog_);
        if (!framed && ++ticks_ < kMostTicks)
            return;
        timer_.Stop();
        wxDialog& dialog = *dialog_;
        ShownDialog shown;
        if (framed) {
            SaveWindowScreenshot(&dialog, "first-opening-" + std::to_string(seen_.size()));
            shown.frame = FrameOnScreen(&dialog);
            shown.client = dialog.GetClientSize();
            shown.needed = dialog.GetSizer()->CalcMin();
            const std::string title = dialog.GetTitle().utf8_string();
            shown.faults = FaultsShown(dialog, title);
            ShowEveryPage(
                &dialog,
                [&](const std::string& state) {
                    for (const std::string& fault : FaultsShown(dialog, state))
                        shown.faults.push_back(fault);
                },
                title);
        } else {
            shown.faults.push_back("the window manager never framed the dialog");
        }
        seen_.push_back(shown);
        dialog.EndModal(wxID_CANCEL);
    }

    std::vector<ShownDialog>& seen_;
    wxDialog* dialog_ = nullptr;
    int ticks_ = 0;
    wxTimer timer_;
};

} // namespace

// The program as a new user starts it, in the given language, maximised on a display of its
// own with a window manager.
class DialogFirstOpeningTest : public AppWindowTest,
                               public ::testing::WithParamInterface<const char*> {
protected:
    void StartMaximised() {
        ASSERT_TRUE(ownDisplay.HasWindowManager())
            << "no Xvfb or openbox: bash scripts/install-deps.sh installs them";
        ProvideExampleImage();
        CreateApp();
        ASSERT_TRUE(WriteLanguageSetting(GetParam()));
        Start();
        ASSERT_EQ(GetLanguageCode(kCurrentLanguage), GetParam());
        ASSERT_TRUE(AwaitOnDisplay([this] { return IsFramedOnScreen(&Frame()); }));
        ASSERT_TRUE(Frame().IsMaximized());
    }
    void TearDown() override {
        AppWindowTest::TearDown();
        SetLanguage(0);
    }
    // How far the dialog's centre lies from the main window's, as the window manager shows both.
    wxPoint OffCentre(const ShownDialog& dialog) const {
        const wxRect main = FrameOnScreen(&Frame());
        return dialog.frame.GetPosition() + dialog.frame.GetSize() / 2 -
               (main.GetPosition() + main.GetSize() / 2);
    }
    void ExpectCentredAndWhole(const ShownDialog& dialog, const std::string& opening) {
        const wxPoint offCentre = OffCentre(dialog);
        // Rounding halves of a pixel, and nothing more.
        EXPECT_LE(std::abs(offCentre.x), 1)
            << opening << " at " << dialog.frame.x << "," << dialog.frame.y;
        EXPECT_LE(std::abs(offCentre.y), 1)
            << opening << " at " << dialog.frame.x << "," << dialog.frame.y;
        EXPECT_GE(dialog.client.x, dialog.needed.x) << opening;
        EXPECT_GE(dialog.client.y, dialog.needed.y) << opening;
        EXPECT_TRUE(dialog.faults.empty()) << opening << ":\n" << Lines(dialog.faults);
    }

    PrivateDisplay ownDisplay{true};
};

TEST_P(DialogFirstOpeningTest, PreferencesOpenCentredAndWholeTheFirstTimeAsTheSecond) {
    StartMaximised();
    std::vector<ShownDialog> seen;
    {
        const InspectShownDialogs inspect(seen);
        Command(kMenuPreferences);
        Command(kMenuPreferences);
    }
    ASSERT_EQ(seen.size(), 2u);
    ExpectCentredAndWhole(seen[0], "first opening");
    ExpectCentredAndWhole(seen[1], "second opening");
    EXPECT_EQ(seen[0].frame.GetSize(), seen[1].frame.GetSize());
    EXPECT_EQ(seen[0].client, seen[1].client);
}

TEST_P(DialogFirstOpeningTest, BatchAdditionResultsOpenCentredTheFirstTime) {
    StartMaximised();
    const ImageAdditionList results = {
        {"/srv/photos/one.jpg", true, ""},
        {"/srv/photos/notes.txt", false, "Unrecognized file format"}};
    std::vector<ShownDialog> seen;
    {
        const InspectShownDialogs inspect(seen);
        for (int opening = 0; opening < 2; ++opening) {
            BatchAdditionResultsDialog dialog(&Frame(), results);
            dialog.ShowModal();
        }
    }
    ASSERT_EQ(seen.size(), 2u);
    ExpectCentredAndWhole(seen[0], "first opening");
    ExpectCentredAndWhole(seen[1], "second opening");
}

// German words run longest.
INSTANTIATE_TEST_SUITE_P(Languages, DialogFirstOpeningTest, ::testing::Values("en_GB", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "en_GB" ? std::string("English")
                                                                       : std::string("German");
                         });

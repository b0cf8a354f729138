// The program while another process keeps the settings' lock, as a copy of the program stopped
// while it held it does (Ctrl+Z in a terminal, a debugger, a network folder that froze): the
// start-up, Save Preset and the exit each wait a few seconds, then go on, and the user is told
// once. The lock is held by a process of the test's own, which lets go by itself long after the
// program's bound: a program that waits without limit ends only then, and the test fails.

#include "AppWindowTest.h"
#include "PanelWindowTest.h"
#include "SaveTestSupport.h"
#include "app/CommonValue.h"
#include "app/amChoicebook.h"
#include "app/amMethodView.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"
#include "support/CapturedStandardError.h"
#include "support/ChildProgram.h"
#include "support/InterfaceLanguage.h"
#include "support/OtherProcessLock.h"
#include "support/PrivateDisplay.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr int kBilinear = 1;
// The unsharp masking's intensity, the second value of every method.
constexpr int kIntensity = 1;
// Far beyond the program's bound of some seconds, and beyond a start of the program built with
// the sanitizers on a machine busy with other tests.
constexpr int kLongestHoldMs = 240000;
constexpr int kStartMs = 120000;
constexpr int kEndMs = 60000;

const char* const kSettingsHeld =
    "The settings could not be saved: another copy of the program is holding them.";
const char* const kWarningCaption = "Ampliform Pro 2 - Warning";

// A message box answered with OK, noting what it said and whether the main window stood shown
// behind it.
struct SeenBox {
    wxString caption;
    wxString message;
    bool overShownMainWindow = false;
};

class ExpectBoxOverMainWindow : public wxExpectModalBase<wxMessageDialog, ExpectBoxOverMainWindow> {
public:
    explicit ExpectBoxOverMainWindow(SeenBox& seen) : seen_(&seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        seen_->caption = dialog->GetCaption();
        seen_->message = dialog->GetMessage();
        const auto* frame = dynamic_cast<const MainFrame*>(dialog->GetParent());
        seen_->overShownMainWindow = frame != nullptr && frame->IsShown();
        return wxID_OK;
    }

private:
    SeenBox* seen_;
};

// How often the text stands in the other.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SettingsHeldByAnotherCopyTest : public AppWindowTest {
protected:
    std::string LockFile() const { return folders.UserFolder() + "/registry.conf.lock"; }

    // The method page with its details shown and the intensity typed, ready for Save Preset.
    amResizeMethodPanel& PreparePreset(int method, const wxString& intensity) {
        amMethodView& methods = *Frame().GetMethodView();
        methods.GetChoicebook()->SetSelection(method);
        DeliverQueued();
        amResizeMethodPanel& page = *methods.GetPage(method);
        if (!page.GetSavePresetButton()->IsShown()) {
            savetest::Click(page.GetDetailsButton());
            DeliverQueued();
        }
        auto* value = dynamic_cast<CommonValue*>(page.GetControl(kIntensity));
        EXPECT_NE(value, nullptr);
        if (value != nullptr)
            value->GetEdit()->GetTextField()->SetValue(intensity);
        DeliverQueued();
        return page;
    }
};

// The program itself beside the test, on a display of the test's own with a window manager.
class TheProgramWhileAnotherProcessKeepsTheLock : public SettingsHeldByAnotherCopyTest {
protected:
    PrivateDisplay ownDisplay{true};
};

} // namespace

// Found by a user's run: with the lock kept, start-up showed no window for as long as it was
// kept, and said nothing.
TEST_F(SettingsHeldByAnotherCopyTest, StartUpShowsTheWindowAndSaysOnceThatTheSettingsAreHeld) {
    CreateApp();
    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    SeenBox seen;
    wxTEST_DIALOG(Start(), ExpectBoxOverMainWindow(seen));
    EXPECT_TRUE(other.StillHeld()) << "start-up waited until the other process let go";
    EXPECT_EQ(seen.message, kSettingsHeld);
    EXPECT_EQ(seen.caption, kWarningCaption);
    EXPECT_TRUE(seen.overShownMainWindow);
    EXPECT_TRUE(Frame().IsShown());
    EXPECT_FALSE(wxIsBusy());
}

// Found by a user's run: Save Preset left the window dead, its box on the screen, for as long as
// the lock was kept.
TEST_F(SettingsHeldByAnotherCopyTest, SavePresetSaysWhyAndListsNoPresetTheSettingsDidNotTake) {
    ProvideExampleImage();
    StartApp();
    amResizeMethodPanel* page = &PreparePreset(kBilinear, "3");
    wxTEST_DIALOG(savetest::Click(page->GetSavePresetButton()), ExpectTextEntry("Kept"));
    DeliverQueued();
    const Filter& method = *GetResizeMethod(kBilinear);
    ASSERT_NE(method.FindPreset("Kept", false), nullptr);
    const size_t presetCount = method.GetAllPresets().size();

    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    page = &PreparePreset(kBilinear, "7");
    SeenMessageBox refusedNew;
    wxTEST_DIALOG(savetest::Click(page->GetSavePresetButton()), ExpectTextEntry("Held1"),
                  ExpectMessageBox(wxID_OK, refusedNew));
    DeliverQueued();
    EXPECT_EQ(refusedNew.message, "The preset 'Held1' was not saved: another copy of the program "
                                  "is holding the settings.");
    EXPECT_EQ(refusedNew.caption, kWarningCaption);
    EXPECT_EQ(method.FindPreset("Held1", false), nullptr);
    EXPECT_EQ(page->GetPresetChoice()->FindString("Held1"), wxNOT_FOUND);
    EXPECT_EQ(method.GetAllPresets().size(), presetCount);

    // Replacing a stored preset, typed in other letters: the one in the list keeps the values
    // and the spelling the settings hold.
    SeenMessageBox question;
    SeenMessageBox refusedOverwrite;
    wxTEST_DIALOG(savetest::Click(page->GetSavePresetButton()), ExpectTextEntry("KEPT"),
                  ExpectMessageBox(wxID_YES, question),
                  ExpectMessageBox(wxID_OK, refusedOverwrite));
    DeliverQueued();
    EXPECT_EQ(refusedOverwrite.message, "The preset 'KEPT' was not saved: another copy of the "
                                        "program is holding the settings.");
    const amMethodPreset* kept = method.FindPreset("Kept", false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetName(), "Kept");
    EXPECT_EQ(kept->GetValue(kIntensity), 3.0f);
    EXPECT_TRUE(other.StillHeld()) << "Save Preset waited until the other process let go";
    EXPECT_FALSE(wxIsBusy());
}

// A command without an action of its own is one as the event loop hands it over: here Remove
// Preset, whose box comes from the log once the command is done.
TEST_F(SettingsHeldByAnotherCopyTest, RemovePresetKeepsThePresetTheSettingsHoldAndSaysSoOnce) {
    ProvideExampleImage();
    StartApp();
    amResizeMethodPanel& page = PreparePreset(kBilinear, "3");
    wxTEST_DIALOG(savetest::Click(page.GetSavePresetButton()), ExpectTextEntry("Kept"));
    DeliverQueued();
    ASSERT_EQ(page.GetPresetChoice()->GetStringSelection(), "Kept");
    ASSERT_TRUE(page.GetRemovePresetButton()->IsEnabled());

    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    SeenMessageBox said;
    wxTEST_DIALOG(
        {
            savetest::Click(page.GetRemovePresetButton());
            DeliverQueued();
        },
        ExpectMessageBox(wxID_OK, said));
    EXPECT_EQ(said.message, kSettingsHeld);
    EXPECT_EQ(said.caption, kWarningCaption);
    EXPECT_NE(GetResizeMethod(kBilinear)->FindPreset("Kept", false), nullptr);
    EXPECT_NE(page.GetPresetChoice()->FindString("Kept"), wxNOT_FOUND);
    EXPECT_TRUE(other.StillHeld()) << "Remove Preset waited until the other process let go";
}

TEST_F(SettingsHeldByAnotherCopyTest, SavePresetSaysWhyInTheInterfacesLanguage) {
    ProvideExampleImage();
    StartApp();
    const InterfaceLanguage german("DE");
    amResizeMethodPanel& page = PreparePreset(kBilinear, "5");
    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    SeenMessageBox refused;
    wxTEST_DIALOG(savetest::Click(page.GetSavePresetButton()), ExpectTextEntry("Gehalten"),
                  ExpectMessageBox(wxID_OK, refused));
    EXPECT_EQ(refused.message,
              wxString::FromUTF8("Die Voreinstellung 'Gehalten' wurde nicht gespeichert: Eine "
                                 "andere Instanz des Programms hält die Einstellungen gesperrt."));
    EXPECT_EQ(refused.caption, "Ampliform Pro 2 - Warnung");
}

// Found by a user's run: the exit hung for as long as the lock was kept. The window is gone by
// then, so the standard error is told.
TEST_F(SettingsHeldByAnotherCopyTest, TheExitEndsAndSaysOnceOnTheStandardError) {
    StartApp();
    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    CapturedStandardError standardError;
    CloseApp();
    const std::string said = standardError.Restore();
    EXPECT_TRUE(other.StillHeld()) << "the exit waited until the other process let go";
    EXPECT_EQ(CountOf(said, std::string("Ampliform Pro 2: ") + kSettingsHeld + "\n"), 1u) << said;
}

// The program itself, started while another process keeps the lock, as the user starts it and
// closes it.
TEST_F(TheProgramWhileAnotherProcessKeepsTheLock, StartsAndEndsAndSaysSo) {
    ASSERT_TRUE(ownDisplay.HasWindowManager())
        << "no Xvfb or openbox: bash scripts/install-deps.sh installs them";
    // The update reminder is answered in the settings the program reads.
    CreateApp();
    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    const std::string errorFile = files / "program-stderr.txt";
    ChildProgram program(AMP_PROGRAM, {}, errorFile);
    ASSERT_TRUE(program.AwaitWindowTitled(kWarningCaption, kStartMs))
        << "the program said nothing while the other process held the lock";
    EXPECT_EQ(program.WindowTitles().size(), 2u) << "the main window and the one box";
    EXPECT_TRUE(other.StillHeld()) << "start-up waited until the other process let go";

    ASSERT_TRUE(program.CloseWindowsTitled(kWarningCaption));
    ASSERT_TRUE(program.AwaitWindowTitled(kWarningCaption, kEndMs, false));
    ASSERT_TRUE(program.CloseWindows());
    EXPECT_EQ(program.AwaitExit(kEndMs), 0);
    EXPECT_TRUE(other.StillHeld()) << "the exit waited until the other process let go";
    EXPECT_EQ(CountOf(ReadWholeFile(errorFile), std::string("Ampliform Pro 2: ") + kSettingsHeld),
              1u);
}

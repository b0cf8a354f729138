// Two copies of the program that one user runs at once over one settings folder: the test's own
// application and the program itself in a process of its own, on a display of the test's own
// with a window manager, each closed as the user closes it.

#include "AppWindowTest.h"
#include "PanelWindowTest.h"
#include "SaveTestSupport.h"
#include "app/CommonValue.h"
#include "app/amChoicebook.h"
#include "app/amMethodView.h"
#include "app/amPresetCombo.h"
#include "app/amResizeMethodPanel.h"
#include "framework/Config.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"
#include "support/ChildProgram.h"
#include "support/PrivateDisplay.h"

#include <gtk/gtk.h>
#include <string>
#include <unistd.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filehistory.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBilinear = 1;
constexpr int kVeltraneXl = 10;
// The unsharp masking's intensity, the second value of every method.
constexpr int kIntensity = 1;
constexpr int kXlSharpness = 4;
// A start of the program built with the sanitizers, on a machine busy with other tests, and its
// end take some seconds.
constexpr int kStartMs = 120000;
constexpr int kEndMs = 60000;
// What one click or a few keys start in the other copy ends long before this.
constexpr int kStepMs = 60000;
// What a click on a button shown starts in the other copy shows within this.
constexpr int kClickMs = 5000;

class TwoCopiesOfTheProgramTest : public AppWindowTest {
protected:
    // Saves the method panel's values of the method as a preset of that name, as the user does:
    // the method picked, the details shown, the intensity typed and Save Preset pressed.
    void SavePreset(int method, const wxString& name, const wxString& intensity) {
        amMethodView& methods = *Frame().GetMethodView();
        methods.GetChoicebook()->SetSelection(method);
        DeliverQueued();
        amResizeMethodPanel& page = *methods.GetPage(method);
        savetest::Click(page.GetDetailsButton());
        DeliverQueued();
        auto* value = dynamic_cast<CommonValue*>(page.GetControl(kIntensity));
        ASSERT_NE(value, nullptr);
        value->GetEdit()->GetTextField()->SetValue(intensity);
        DeliverQueued();
        wxTEST_DIALOG(savetest::Click(page.GetSavePresetButton()), ExpectTextEntry(name));
        DeliverQueued();
        ASSERT_EQ(page.GetPresetChoice()->GetStringSelection(), name);
    }

    // This copy's event loop, as the main loop runs it, until the condition holds or long enough
    // that it never will.
    template <class Condition> static bool RunUntil(Condition done) {
        constexpr int kMostTurns = 6000;
        constexpr unsigned long kTurnMs = 10;
        wxGUIEventLoop loop;
        const wxEventLoopActivator active(&loop);
        for (int turn = 0; turn < kMostTurns && !done(); ++turn)
            loop.DispatchTimeout(kTurnMs);
        return done();
    }

    // The settings file as the copies leave it, until it holds what the condition asks for.
    template <class Condition>
    bool AwaitSettingsFile(Condition holds, int timeoutMs = kStepMs) const {
        constexpr int kPollMs = 10;
        const std::string file = folders.UserFolder() + "/registry.conf";
        for (int waited = 0; waited < timeoutMs; waited += kPollMs) {
            if (holds(ReadWholeFile(file)))
                return true;
            ::usleep(kPollMs * 1000);
        }
        return holds(ReadWholeFile(file));
    }

    // Clicks the point of the other copy's screen until the click did what `done` awaits: a copy
    // still drawing the window it just showed misses a click, which the user then repeats.
    template <class Condition>
    static bool ClickUntil(ChildProgram& other, int x, int y, Condition done) {
        constexpr int kMostClicks = 10;
        for (int click = 0; click < kMostClicks; ++click) {
            other.Click(x, y);
            if (done())
                return true;
        }
        return false;
    }

    // The point of the other copy's window where this copy has the middle of its window: the
    // copies lay their windows out alike.
    void PointInOther(ChildProgram& other, wxWindow* window, int& x, int& y) {
        int ownX = 0;
        int ownY = 0;
        gdk_window_get_origin(gtk_widget_get_window(Frame().GetHandle()), &ownX, &ownY);
        int otherX = 0;
        int otherY = 0;
        ASSERT_TRUE(other.WindowOrigin(otherX, otherY));
        const wxRect rect = window->GetScreenRect();
        x = rect.x + rect.width / 2 - ownX + otherX;
        y = rect.y + rect.height / 2 - ownY + otherY;
    }

    PrivateDisplay ownDisplay{true};
};

bool HasKey(const std::string& settings, const std::string& keyBelowPresets) {
    return settings.find("\\Custom presets\\veltranexl\\" + keyBelowPresets + "]") !=
           std::string::npos;
}

} // namespace

// Found by a reliability run: the copy that closed last wrote the settings as it had read them
// at its start, and so dropped the preset the other copy had saved meanwhile.
TEST_F(TwoCopiesOfTheProgramTest, APresetSavedInOneIsKeptWhenTheOtherClosesAfterIt) {
    ASSERT_TRUE(ownDisplay.HasWindowManager())
        << "no Xvfb or openbox: bash scripts/install-deps.sh installs them";
    ProvideExampleImage();
    // The update reminder is answered in the settings both copies read.
    CreateApp();
    ChildProgram other(AMP_PROGRAM, {});
    ASSERT_TRUE(other.AwaitWindow(kStartMs)) << "the other copy showed no window";
    Start();
    SavePreset(kBilinear, "Lost1", "3");
    CloseApp();

    ASSERT_TRUE(other.CloseWindows());
    EXPECT_EQ(other.AwaitExit(kEndMs), 0);

    // The next start, with what the settings file holds.
    ReadSettingsAgain();
    StartApp();
    const amMethodPreset* kept = GetResizeMethod(kBilinear)->FindPreset("Lost1", false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetValue(kIntensity), 3.0f);
    EXPECT_NE(Frame().GetMethodView()->GetPage(kBilinear)->GetPresetChoice()->FindString("Lost1"),
              wxNOT_FOUND);
}

// Found by a user's run: of two copies, the one started first did not take in what the other
// stored. It offered a preset the other had removed, replaced unasked the preset the other had
// saved under the name it then saved its own, and stored its recent images over the other's.
TEST_F(TwoCopiesOfTheProgramTest, EachCopyTakesInThePresetsAndRecentImagesTheOtherStored) {
    ASSERT_TRUE(ownDisplay.HasWindowManager())
        << "no Xvfb or openbox: bash scripts/install-deps.sh installs them";
    const std::string first = CopySample("hopper.png", "a.png");
    const std::string second = CopySample("hopper.png", "b.png");
    const std::string third = CopySample("hopper.png", "c.png");
    CreateApp({first});
    {
        // Both copies show the details, and their images take the user preset "Gone", whose
        // sharpness no other preset has.
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        config->Write("ViewDetails", true);
        config->Write("/Custom presets/veltranexl/Gone/Settings",
                      "-nousm -in 1 -ra 2.5 -sh 93 -de 20 -eb 40 -db 30");
        config->Write("/Resize Methods/veltranexl/DefaultPreset", "Gone");
    }
    Start();
    amResizeMethodPanel& page = *Frame().GetMethodView()->GetPage(kVeltraneXl);
    ASSERT_EQ(page.GetMethod().GetKey(), "veltranexl");
    ASSERT_EQ(page.GetPresetChoice()->GetStringSelection(), "Gone");

    ChildProgram other(AMP_PROGRAM, {second});
    ASSERT_TRUE(other.AwaitKeyboardInNewest(1, kStartMs)) << "the other copy showed no window";
    // Its image is open once it is listed among the recent images.
    ASSERT_TRUE(AwaitSettingsFile([&](const std::string& text) {
        return text.find("=s:" + second + "\n") != std::string::npos;
    }));
    ASSERT_TRUE(RunUntil([&] { return Frame().IsMaximized(); }));
    int x = 0;
    int y = 0;
    // The other copy, whose image took "Gone" as well, removes it.
    PointInOther(other, page.GetRemovePresetButton(), x, y);
    ASSERT_TRUE(ClickUntil(other, x, y, [&] {
        return AwaitSettingsFile([](const std::string& text) { return !HasKey(text, "Gone"); },
                                 kClickMs);
    }));

    // Back in front, this copy no longer offers it; its image keeps the values.
    Frame().Raise();
    EXPECT_TRUE(RunUntil([&] { return page.GetPresetChoice()->FindString("Gone") == wxNOT_FOUND; }))
        << "the removed preset is still offered";
    EXPECT_EQ(page.GetPresetChoice()->GetStringSelection(), "Custom-made");
    EXPECT_EQ(app->GetSingleDocument()->GetMethodSettings()->GetValue(kXlSharpness), 93.0f);

    // The other copy saves what "Gone" held as "PresetZ", then opens an image of its own.
    ASSERT_TRUE(other.AwaitKeyboardInNewest(1, kStepMs));
    PointInOther(other, page.GetSavePresetButton(), x, y);
    ASSERT_TRUE(ClickUntil(other, x, y, [&] { return other.AwaitKeyboardInNewest(2, kClickMs); }))
        << "no preset name box";
    other.PressKey("a", true);
    other.Type("PresetZ");
    other.PressKey("Return");
    ASSERT_TRUE(AwaitSettingsFile([](const std::string& text) { return HasKey(text, "PresetZ"); }));
    ASSERT_EQ(page.GetPresetChoice()->FindString("PresetZ"), wxNOT_FOUND)
        << "this copy has not looked at the settings since";

    // This copy opens an image and saves its own values as "PresetZ": it is asked first, and No
    // keeps the other copy's values.
    ASSERT_TRUE(app->OpenImage(third, false));
    DeliverQueued();
    auto* sharpness = dynamic_cast<CommonValue*>(page.GetControl(kXlSharpness));
    ASSERT_NE(sharpness, nullptr);
    sharpness->GetEdit()->GetTextField()->SetValue("12");
    DeliverQueued();
    SeenMessageBox question;
    wxTEST_DIALOG(savetest::Click(page.GetSavePresetButton()), ExpectTextEntry("PresetZ"),
                  ExpectMessageBox(wxID_NO, question), ExpectTextEntry("", false));
    EXPECT_EQ(question.message, "Preset 'PresetZ' already exists.\nDo you want to overwrite it?");
    const amMethodPreset* theirs = page.GetMethod().FindPreset("PresetZ", false);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->GetValue(kXlSharpness), 93.0f);
    EXPECT_EQ(RecentImages(), (std::vector<wxString>{third, second, first}));

    ASSERT_TRUE(other.CloseWindows());
    EXPECT_EQ(other.AwaitExit(kEndMs), 0);
    CloseApp();
    ReadSettingsAgain();
    const std::unique_ptr<wxConfigBase> stored = CreateConfig("Ampliform Pro 2", false);
    wxString kept;
    ASSERT_TRUE(stored->Read("/Custom presets/veltranexl/PresetZ/Settings", &kept));
    EXPECT_TRUE(kept.Contains("-sh 93 ")) << kept;
    EXPECT_FALSE(stored->HasGroup("/Custom presets/veltranexl/Gone"));
    stored->SetPath("/Recent Images");
    EXPECT_EQ(stored->Read("file1", ""), wxString(third));
    EXPECT_EQ(stored->Read("file2", ""), wxString(second));
    EXPECT_EQ(stored->Read("file3", ""), wxString(first));
}

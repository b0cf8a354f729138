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
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/amMethodPreset.h"
#include "support/ChildProgram.h"
#include "support/PrivateDisplay.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace {

constexpr int kBilinear = 1;
// The unsharp masking's intensity, the second value of every method.
constexpr int kIntensity = 1;
// A start of the program built with the sanitizers, on a machine busy with other tests, and its
// end take some seconds.
constexpr int kStartMs = 120000;
constexpr int kEndMs = 60000;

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

    PrivateDisplay ownDisplay{true};
};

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

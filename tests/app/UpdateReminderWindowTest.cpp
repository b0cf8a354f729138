#include "AppWindowTest.h"

#include "framework/MessageBoxes.h"
#include "support/CapturedStandardError.h"
#include "support/LayoutCheck.h"
#include "support/PrivateDisplay.h"
#include "support/Screenshot.h"
#include "support/TempFolder.h"

#include <gtk/gtk.h>
#include <wx/gdicmn.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A message box as it stood on the screen when it was answered.
struct ShownBox {
    wxString caption;
    wxString message;
    wxRect frame;                // on the screen
    bool overMainWindow = false; // kept in front of the main window
    int boxesShown = 0;          // message boxes on the screen at that moment
};

// The message boxes GTK shows at the moment, the newest last.
std::vector<GtkWidget*> ShownMessageBoxes() {
    std::vector<GtkWidget*> boxes;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* entry = toplevels; entry != nullptr; entry = entry->next) {
        auto* window = static_cast<GtkWidget*>(entry->data);
        if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(window))
            boxes.push_back(window);
    }
    g_list_free(toplevels);
    return boxes;
}

wxString TextProperty(GtkWidget* box, const char* name) {
    gchar* text = nullptr;
    g_object_get(box, name, &text, nullptr);
    const wxString result = text != nullptr ? wxString::FromUTF8(text) : wxString();
    g_free(text);
    return result;
}

// Whether the window manager has put its frame around the top-level window.
bool IsFramed(GtkWidget* window) {
    GdkWindow* own = gtk_widget_get_window(window);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(own, &frame);
    return frame.width > gdk_window_get_width(own) || frame.height > gdk_window_get_height(own);
}

// Lets every message box come up for real, and answers it with No (OK for a box without No)
// once it has stood on the screen for a while, noting how it stood there. Under a window
// manager that is slow to take new windows, the while starts once the manager framed the box.
class AnswerShownBoxes : public wxModalDialogHook {
public:
    AnswerShownBoxes(Amp2App& app, std::vector<ShownBox>& seen, bool awaitFrame = false)
        : app_(app), seen_(seen), awaitFrame_(awaitFrame) {
        timer_.Bind(wxEVT_TIMER, &AnswerShownBoxes::OnTick, this);
        Register();
    }

protected:
    int Enter(wxDialog*) override {
        ticksShown_ = 0;
        timer_.Start(kTickMs);
        return wxID_NONE;
    }

private:
    // Long enough for a second box to come up over the first, when one is on its way.
    static constexpr int kTicksBeforeAnswer = 25;
    static constexpr int kTickMs = 10;

    void OnTick(wxTimerEvent&) {
        const std::vector<GtkWidget*> boxes = ShownMessageBoxes();
        if (boxes.empty() || (awaitFrame_ && !IsFramed(boxes.back())) ||
            ++ticksShown_ < kTicksBeforeAnswer)
            return;
        timer_.Stop();
        wxWindow* mainWindow = app_.GetMainFrame();
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
            ShownBox shown;
            shown.caption = wxString::FromUTF8(gtk_window_get_title(GTK_WINDOW(*box)));
            shown.message = TextProperty(*box, "text");
            GdkRectangle extents{};
            gdk_window_get_frame_extents(gtk_widget_get_window(*box), &extents);
            shown.frame = wxRect(extents.x, extents.y, extents.width, extents.height);
            shown.overMainWindow =
                mainWindow != nullptr && gtk_window_get_transient_for(GTK_WINDOW(*box)) ==
                                             GTK_WINDOW(mainWindow->GetHandle());
            shown.boxesShown = static_cast<int>(boxes.size());
            seen_.push_back(shown);
            if (mainWindow != nullptr && shown.message.StartsWith("Do you want"))
                SaveWindowScreenshotWithBox(mainWindow, *box, "update-question-over-main-window");
            gtk_dialog_response(GTK_DIALOG(*box), shown.message.StartsWith("Do you want")
                                                      ? GTK_RESPONSE_NO
                                                      : GTK_RESPONSE_OK);
        }
    }

    Amp2App& app_;
    std::vector<ShownBox>& seen_;
    const bool awaitFrame_;
    wxTimer timer_;
    int ticksShown_ = 0;
};

// The lines of the text that GTK or GLib wrote as warnings or criticals.
std::vector<std::string> AlarmingLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.find("-CRITICAL") != std::string::npos ||
            line.find("Gtk-WARNING") != std::string::npos ||
            line.find("Gdk-WARNING") != std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace

class UpdateReminderWindowTest : public AppWindowTest {};

// The first start on a display of its own, with a window manager (true) or without.
class FirstStartOnItsOwnDisplayTest : public AppWindowTest,
                                      public ::testing::WithParamInterface<bool> {
protected:
    PrivateDisplay ownDisplay{GetParam()};
};

TEST_P(FirstStartOnItsOwnDisplayTest, NothingAlarmingIsPrintedWhileTheQuestionIsAsked) {
    ASSERT_FALSE(ownDisplay.Name().empty()) << "Xvfb did not start";
    if (GetParam()) {
        ASSERT_TRUE(ownDisplay.HasWindowManager())
            << "openbox is missing: bash scripts/install-deps.sh installs it";
    }
    ProvideExampleImage();
    CapturedStandardError captured;
    CreateApp({}, true);
    std::vector<ShownBox> seen;
    {
        const AnswerShownBoxes answer(*app, seen);
        ASSERT_TRUE(app->OnInit());
        AwaitStartup();
    }
    CloseApp();
    const std::string printed = captured.Restore();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "Do you want to check if there's a newer version available?");
    EXPECT_TRUE(AlarmingLines(printed).empty()) << printed;
}

INSTANTIATE_TEST_SUITE_P(UnderAWindowManagerAndWithout, FirstStartOnItsOwnDisplayTest,
                         ::testing::Bool());

// The first start under a window manager that takes the new main window only a while after the
// program showed it, as on a loaded machine: the manager maximises the window then.
class FirstStartUnderASlowWindowManagerTest : public AppWindowTest {
protected:
    static constexpr int kManagerDelayMs = 1000;
    PrivateDisplay ownDisplay{true};
};

TEST_F(FirstStartUnderASlowWindowManagerTest, TheQuestionComesCentredOnTheMaximisedWindow) {
    ASSERT_TRUE(ownDisplay.HasWindowManager())
        << "no Xvfb or openbox: bash scripts/install-deps.sh installs them";
    ProvideExampleImage();
    CreateApp({}, true);
    std::vector<ShownBox> seen;
    wxTimer resume;
    resume.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ownDisplay.ResumeWindowManager(); });
    {
        const AnswerShownBoxes answer(*app, seen, true);
        ownDisplay.PauseWindowManager();
        ASSERT_TRUE(app->OnInit());
        resume.StartOnce(kManagerDelayMs);
        AwaitStartup();
    }
    ownDisplay.ResumeWindowManager();
    ASSERT_EQ(seen.size(), 1u);
    const ShownBox& question = seen[0];
    EXPECT_EQ(question.message, "Do you want to check if there's a newer version available?");
    EXPECT_TRUE(question.overMainWindow);
    // Where the window manager shows the window: maximised, the whole work area.
    EXPECT_TRUE(Frame().IsMaximized());
    GdkRectangle extents{};
    gdk_window_get_frame_extents(
        gtk_widget_get_window(static_cast<GtkWidget*>(Frame().GetHandle())), &extents);
    const wxRect main(extents.x, extents.y, extents.width, extents.height);
    EXPECT_GE(main.width, wxGetClientDisplayRect().width);
    const wxPoint offCentre = question.frame.GetPosition() + question.frame.GetSize() / 2 -
                              (main.GetPosition() + main.GetSize() / 2);
    // The toolkit centres the box's inside on the window's inside: the title bars of both shift
    // it by a few pixels.
    EXPECT_LE(std::abs(offCentre.x), 40) << question.frame.x << "," << question.frame.y;
    EXPECT_LE(std::abs(offCentre.y), 40) << question.frame.x << "," << question.frame.y;
}

TEST_F(UpdateReminderWindowTest, TheQuestionComesCentredOverTheMainWindowAfterTheOpeningsError) {
    const std::string notAnImage = files / "notes.jpg";
    WriteWholeFile(notAnImage, std::string("these are words, not pixels"));
    CreateApp({notAnImage}, true);
    std::vector<ShownBox> seen;
    {
        // Answers the boxes of start-up and of the main loop's first turns.
        const AnswerShownBoxes answer(*app, seen);
        ASSERT_TRUE(app->OnInit());
        AwaitStartup();
    }

    ASSERT_EQ(seen.size(), 2u);
    // The opening's error first, alone on the screen.
    EXPECT_FALSE(seen[0].message.StartsWith("Do you want")) << seen[0].message;
    EXPECT_EQ(seen[0].boxesShown, 1);
    // Then the question, alone, in front of the main window and centred on it.
    const ShownBox& question = seen[1];
    EXPECT_EQ(question.message, "Do you want to check if there's a newer version available?");
    EXPECT_EQ(question.caption, ApplicationName());
    EXPECT_EQ(question.boxesShown, 1);
    EXPECT_TRUE(question.overMainWindow);
    const wxRect main = OuterScreenRect(&Frame());
    const wxPoint offCentre = question.frame.GetPosition() + question.frame.GetSize() / 2 -
                              (main.GetPosition() + main.GetSize() / 2);
    // A title bar or a frame drawn around either shifts it by a few pixels at most.
    EXPECT_LE(std::abs(offCentre.x), 40) << question.frame.x << "," << question.frame.y;
    EXPECT_LE(std::abs(offCentre.y), 40) << question.frame.x << "," << question.frame.y;
}

#include "framework/WindowOnScreen.h"

#include "WidgetFixture.h"

#include <gtk/gtk.h>

namespace {

// The size GTK has laid the window out at.
wxSize LaidOutSize(wxWindow* window) {
    auto* widget = static_cast<GtkWidget*>(window->GetHandle());
    return wxSize(gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
}

} // namespace

class WindowOnScreenTest : public WidgetFixture {
protected:
    void TearDown() override {
        delete window;
        WidgetFixture::TearDown();
    }

    // A window just shown, as start-up shows the main window.
    void ShowNewWindow() {
        window = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(60, 60), wxSize(640, 480));
        window->SetMinSize(wxSize(400, 300));
        window->Show();
    }

    wxFrame* window = nullptr;
};

// Without a window manager the display puts a window on the screen as it is shown; the wait for
// a manager's placement is seen only with one running.
TEST_F(WindowOnScreenTest, TheCallComesWhenTheShownWindowIsLaidOutWhereItStands) {
    ShowNewWindow();
    wxSize seen;
    bool called = false;
    const OnScreenCall call(window, [&] {
        called = true;
        seen = LaidOutSize(window);
    });
    EXPECT_TRUE(AwaitCondition([&] { return called; }));
    EXPECT_TRUE(IsOnScreen(window));
    // A box centred on the window then finds it at its full size.
    EXPECT_EQ(seen, window->GetSize());
}

TEST_F(WindowOnScreenTest, AWindowOnTheScreenIsCalledForAtOnce) {
    ShowNewWindow();
    ASSERT_TRUE(AwaitCondition([&] { return IsOnScreen(window); }));
    int calls = 0;
    const OnScreenCall call(window, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    Settle();
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowOnScreenTest, AHiddenWindowIsNotWaitedForWithoutEnd) {
    window = new wxFrame(nullptr, wxID_ANY, "hidden", wxPoint(60, 60), wxSize(640, 480));
    EXPECT_FALSE(IsOnScreen(window));
    EXPECT_FALSE(IsOnScreen(nullptr));
    bool called = false;
    const OnScreenCall call(window, [&] { called = true; });
    for (int turn = 0; turn < 1000 && !called; ++turn) {
        wxYield();
        wxMilliSleep(10);
    }
    EXPECT_TRUE(called);
}

#pragma once

// A shown frame on the test display for the widget tests, with helpers that
// deliver events the way the toolkit does.

#include "support/DisplaySession.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#define wxTEST_DIALOG_HOOK_CLASS TestDialogHook
#include <wx/testing.h>
#include <wx/utils.h>

// Modal dialogs met in a test go to the expectations of wxTEST_DIALOG. A
// dialog nobody expected fails the test at once instead of waiting for a user.
class TestDialogHook : public wxTestingModalHook {
public:
    TestDialogHook(const char* file, int line, const char* function)
        : wxTestingModalHook(file, line, function) {}

protected:
    void ReportFailure(const wxString& message) override {
        throw std::runtime_error(message.ToStdString());
    }
};

// Runs code that must show no modal dialog.
template <class Code> void WithoutDialogs(Code code) {
    TestDialogHook hook(__FILE__, __LINE__, "WithoutDialogs");
    code();
}

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Started()) << "no display: run the tests under xvfb-run";
        // A failed toolkit check fails the test instead of asking a user.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& function,
                              const wxString& condition, const wxString& message) {
            ADD_FAILURE() << file << ":" << line << " " << function << ": " << condition << " "
                          << message;
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(40, 40), wxSize(500, 300));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    void TearDown() override {
        // Without a display there is no application object, and nothing was made.
        if (!session_.Started())
            return;
        delete frame_;
        wxTheApp->ProcessPendingEvents();
    }

    // Delivers what was queued, as the event loop would.
    static void DeliverQueued() { wxTheApp->ProcessPendingEvents(); }

    // Runs the event loop until the display has delivered what it has.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            wxYield();
        }
    }

    // Tests that drive the real pointer place their frame where the frames of
    // other tests, which may run at the same time, never cover it.
    void MoveAsideForInput() {
        frame_->Move(720, 560);
        WaitUntilDrawn(frame_);
    }

    // Runs the event loop until `done` holds or long enough that it never will.
    template <class Condition> static bool AwaitCondition(Condition done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            wxYield();
            wxMilliSleep(5);
        }
        return done();
    }

    // Waits until the display has drawn a window, for tests that look at pixels.
    static void WaitUntilDrawn(wxWindow* window) {
        struct Watch {
            bool painted = false;
            void OnPaint(wxPaintEvent& event) {
                painted = true;
                event.Skip();
            }
        } watch;
        window->Bind(wxEVT_PAINT, &Watch::OnPaint, &watch);
        window->Refresh();
        for (int i = 0; i < 200 && !watch.painted; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
        window->Unbind(wxEVT_PAINT, &Watch::OnPaint, &watch);
        // The display shows what was painted a moment later.
        for (int i = 0; i < 10; ++i) {
            wxYield();
            wxMilliSleep(10);
        }
    }

    // Moves the real pointer and waits until the display reports it there.
    static bool MovePointerTo(const wxPoint& point) {
        wxUIActionSimulator simulator;
        simulator.MouseMove(point);
        for (int i = 0; i < 200 && wxGetMousePosition() != point; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
        Settle();
        return wxGetMousePosition() == point;
    }

    static void SendChar(wxWindow* window, int keyCode, bool shift = false, bool control = false,
                         bool alt = false) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = keyCode;
        event.SetShiftDown(shift);
        event.SetControlDown(control);
        event.SetAltDown(alt);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    static void SendMouse(wxWindow* window, wxEventType type, const wxPoint& point = wxPoint()) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    // Keeps a picture of a window with the test output, for a reader to look at.
    static void SaveScreenshot(wxWindow* window, const wxString& name) {
        SaveWindowScreenshot(window, name);
    }

    DisplaySession session_{"test_framework"};
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

#pragma once

// A shown frame on the test display for the widget tests, with helpers that
// deliver events the way the toolkit does.

#include "support/DisplaySession.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Started()) << "no display: run the tests under xvfb-run";
        frame_ = new wxFrame(nullptr, wxID_ANY, "widgets", wxPoint(40, 40), wxSize(500, 300));
        panel_ = new wxPanel(frame_);
        frame_->Show();
    }
    void TearDown() override {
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
        Settle();
        const wxRect rect = window->GetScreenRect();
        wxBitmap bitmap(rect.GetSize());
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
        memory.SelectObject(wxNullBitmap);
        const wxString folder = wxString(AMP_BINARY_DIR) + "/screenshots";
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
            wxImage::AddHandler(new wxPNGHandler);
        }
        bitmap.ConvertToImage().SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    DisplaySession session_{"test_framework"};
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

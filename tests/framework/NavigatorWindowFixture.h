/*
 * Sets up a real navigator window with a preview whose rendering runs step by step and can be
 * watched. TestNavigator logs each image command by name, counts preview jobs as they are made and
 * removed, and fills the destination one row at a time, reporting its progress after every row.
 * NavigatorWindowTest places the navigator and its sizer on the fixture panel and then gives it a
 * 400 × 300 gradient. Its helpers deliver queued reports until a render ends, and send scroll and
 * mouse-drag events straight to a window's handler.
 */
#pragma once

// A shown navigator on the test display, with a stand-in preview job, for the window tests
// of the navigator and its selection.

#include "WidgetFixture.h"
#include "framework/ImageNavigatorBase.h"
#include "framework/NavigationWindow.h"
#include "framework/NavigatorDrawing.h"
#include "framework/PreviewWindow.h"
#include "framework/twNavSourceImage.h"
#include "framework/wxImageNavigator.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <wx/scrolbar.h>
#include <wx/sizer.h>

// Tests compare rendered pixels against this colour after masking with kRgbMask, which drops
// alpha.
constexpr uint32_t kJobArgb = 0xFF2040C0u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// A navigator with a stand-in preview job: it paints its rows in one colour, reports each,
// and polls the stop flag between rows.
class TestNavigator : public wxImageNavigator {
public:
    using wxImageNavigator::wxImageNavigator;

    // jobsAlive goes up in CreatePreviewJob and down in DeletePreviewJob, so it returns to 0 once
    // every job made has been removed; jobsCreated only counts up.
    std::atomic<int> jobsAlive{0};
    int jobsCreated = 0;
    // Names in the order the navigator called the commands.
    std::vector<std::string> commands;

    void Crop() override { commands.push_back("crop"); }
    void FlipHorizontal() override { commands.push_back("flip horizontal"); }
    void FlipVertical() override { commands.push_back("flip vertical"); }
    void RotateLeft() override { commands.push_back("rotate left"); }
    void RotateRight() override { commands.push_back("rotate right"); }

    void CreatePreviewJob() override {
        ++jobsAlive;
        ++jobsCreated;
    }
    void DeletePreviewJob() override { --jobsAlive; }
    // Ignores the source and the offset: checking stop before each row means a stop takes effect
    // within one row, and ReportRenderedRows gets the number of finished rows, 1 after row 0. stop
    // must not be null. Each row waits at least 200 microseconds, so a render of h rows lasts at
    // least h × 200 microseconds.
    void RunPreviewJob(const twNavSourceImage&, IxaImage& destination, const IxaPoint&,
                       const std::atomic<int>* stop) override {
        for (int y = 0; y < destination.GetHeight(); ++y) {
            if (stop->load() != 0)
                return;
            destination.FillRect(0, y, destination.GetWidth(), 1, kJobArgb, kDrawFilled);
            ReportRenderedRows(y + 1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
};

// Pixel (x, y) of the source is (x, y, 128) in red, green and blue.
inline IxaImage GradientImage(int width, int height) {
    // Channels wrap at 256 through the & 255: in the 400-wide image, x = 300 gives red 44.
    IxaImage image(width, height, PF_RGB_24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixelArgb(x, y,
                               0xFF000080u | static_cast<uint32_t>(x & 255) << 16 |
                                   static_cast<uint32_t>(y & 255) << 8);
    return image;
}

class NavigatorWindowTest : public WidgetFixture {
protected:
    IxaImage image = GradientImage(400, 300);
    TestNavigator* nav = nullptr;

    // The frame is sized and the layout settled before SetSource, so the navigation and preview
    // windows already have their final sizes when the source arrives.
    void SetUp() override {
        WidgetFixture::SetUp();
        frame_->SetSize(wxSize(400, 260));
        nav = new TestNavigator(panel_, wxSize(120, 120));
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(nav->GetNavigationWindow(), 0, wxALL, 4);
        sizer->Add(nav->GetTopSizer(), 1, wxEXPAND);
        panel_->SetSizer(sizer);
        panel_->Layout();
        Settle();
        const twNavSourceImage source(&image);
        nav->SetSource(&source, -1, -1, true, true);
        Settle();
    }
    void TearDown() override {
        delete nav;
        WidgetFixture::TearDown();
    }

    wxSize PreviewSize() const { return nav->GetPreviewWindow()->GetClientSize(); }

    // Runs the event loop until the render ended and its queued reports arrived.
    void WaitForRender() {
        // Reports from the job arrive through the event queue, so they are delivered while the
        // render runs. One more delivery after the loop picks up reports posted just before the
        // state left kRenderRunning.
        while (nav->GetRenderState() == IxaImageNavigator::kRenderRunning) {
            DeliverQueued();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DeliverQueued();
    }

    void Scroll(wxScrollBar* bar, int position) {
        // The orientation comes from the bar itself, so one helper serves both scroll bars;
        // processing the event directly bypasses the real bar.
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), position,
                            bar->IsVertical() ? wxVERTICAL : wxHORIZONTAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
    }

    static void SendDrag(wxWindow* window, wxEventType type, const wxPoint& point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        // The left button counts as held for down and motion events, and as released only for
        // wxEVT_LEFT_UP.
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
};

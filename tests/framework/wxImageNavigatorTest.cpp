#include "framework/wxImageNavigator.h"
#include "WidgetFixture.h"
#include "framework/ComboBoxPreviewZoom.h"
#include "framework/NavigationWindow.h"
#include "framework/NavigatorDrawing.h"
#include "framework/PreviewWindow.h"
#include "framework/PreviewZoomNote.h"
#include "framework/ScrollBar.h"
#include "framework/twNavSourceImage.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <wx/sizer.h>

namespace {

constexpr uint32_t kJobArgb = 0xFF2040C0u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// A navigator with a stand-in preview job: it paints its rows in one colour, reports each,
// and polls the stop flag between rows.
class TestNavigator : public wxImageNavigator {
public:
    using wxImageNavigator::wxImageNavigator;

    std::atomic<int> jobsAlive{0};
    int jobsCreated = 0;

    void CreatePreviewJob() override {
        ++jobsAlive;
        ++jobsCreated;
    }
    void DeletePreviewJob() override { --jobsAlive; }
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
IxaImage GradientImage(int width, int height) {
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
        while (nav->GetRenderState() == IxaImageNavigator::kRenderRunning) {
            DeliverQueued();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DeliverQueued();
    }

    void Scroll(wxScrollBar* bar, int position) {
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), position,
                            bar->IsVertical() ? wxVERTICAL : wxHORIZONTAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
    }

    static void SendDrag(wxWindow* window, wxEventType type, const wxPoint& point) {
        wxMouseEvent event(type);
        event.SetPosition(point);
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(NavigatorWindowTest, ShowsTheImageAndItsThumbnail) {
    const wxSize size = PreviewSize();
    ASSERT_GT(size.x, 0);
    EXPECT_EQ(nav->GetViewWidth(), static_cast<unsigned>(size.x));
    EXPECT_EQ(nav->GetViewHeight(), static_cast<unsigned>(size.y));
    ASSERT_TRUE(nav->HasSizes());

    // At 100 % the view's middle shows the source's middle.
    const IxaImage& view = nav->GetViewImage();
    const int mx = size.x / 2;
    const int my = size.y / 2;
    const IxaPointF shown = nav->ConvertPoint(IxaPointF(mx, my), 4, 1);
    EXPECT_EQ(view.GetPixelArgb(mx, my) & kRgbMask,
              image.GetPixelArgb(static_cast<int>(shown.x), static_cast<int>(shown.y)) & kRgbMask);
    // The thumbnail fills the navigation window's width.
    EXPECT_EQ(nav->GetThumbRect().width, static_cast<int>(nav->GetNavWidth()));
    SaveScreenshot(frame_, "navigator");
}

TEST_F(NavigatorWindowTest, ResizingByOnePixelBothWaysKeepsTheLayout) {
    PreviewWindow* preview = nav->GetPreviewWindow();
    const wxSize before = preview->GetSize();
    const unsigned viewWidth = nav->GetViewWidth();
    preview->SetSize(before + wxSize(1, 1));
    EXPECT_EQ(nav->GetViewWidth(), viewWidth);
    preview->SetSize(before + wxSize(1, 2)); // from there one pixel one way only
    EXPECT_EQ(nav->GetViewHeight(), static_cast<unsigned>(preview->GetClientSize().y));
    preview->SetSize(before + wxSize(11, 2));
    EXPECT_EQ(nav->GetViewWidth(), static_cast<unsigned>(preview->GetClientSize().x));
}

TEST_F(NavigatorWindowTest, TheZoomChoiceZoomsAndOffersItsNote) {
    wxChoice* choice = nav->GetZoomChoice();
    ASSERT_EQ(choice->GetCount(), 5u);
    EXPECT_EQ(choice->GetString(0), "50%");
    EXPECT_EQ(choice->GetString(4), "400%");
    EXPECT_EQ(choice->GetStringSelection(), "100%");

    choice->SetSelection(2);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(2);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(nav->GetZoom(), 2.0);
    EXPECT_TRUE(WasPreviewZoomNoteOffered());
    SaveScreenshot(frame_, "navigator-200");
}

TEST_F(NavigatorWindowTest, TheScrollBarsFollowTheViewAndMoveIt) {
    nav->SetZoom(2);
    wxScrollBar* bar = nav->GetHorizontalScrollBar();
    EXPECT_EQ(bar->GetRange(), 800);
    EXPECT_EQ(bar->GetThumbSize(), static_cast<int>(nav->GetViewWidth()));

    // The thumb at the far right puts the image's right edge at the window's right edge.
    Scroll(bar, bar->GetRange() - bar->GetThumbSize());
    const IxaRectF visible = nav->GetVisibleRect(4);
    EXPECT_NEAR(visible.x + visible.width, nav->GetViewWidth(), 0.01);
    EXPECT_NEAR(nav->ConvertPoint(IxaPointF(nav->GetViewWidth(), 0), 4, 2).x, 400, 0.01);

    wxScrollBar* vertical = nav->GetVerticalScrollBar();
    Scroll(vertical, 0);
    EXPECT_NEAR(nav->GetVisibleRect(2).y, 0, 0.01);
}

TEST_F(NavigatorWindowTest, DraggingThePreviewPansTheImage) {
    nav->SetZoom(2);
    PreviewWindow* preview = nav->GetPreviewWindow();
    const double centreX = nav->GetCentreX();
    const double centreY = nav->GetCentreY();
    SendDrag(preview, wxEVT_LEFT_DOWN, wxPoint(60, 60));
    SendDrag(preview, wxEVT_MOTION, wxPoint(40, 50));
    SendDrag(preview, wxEVT_LEFT_UP, wxPoint(40, 50));
    EXPECT_NEAR(nav->GetCentreX(), centreX + 20.0 / 800, 1e-9);
    EXPECT_NEAR(nav->GetCentreY(), centreY + 10.0 / 600, 1e-9);
    EXPECT_FALSE(nav->IsDragging());
}

TEST_F(NavigatorWindowTest, DraggingTheFrameInTheNavigationWindowPans) {
    nav->SetZoom(4);
    wxWindow* window = nav->GetNavigationWindow();
    const IxaRect frame = RoundRect(nav->GetVisibleRect(3));
    const wxPoint inside(frame.x + frame.width / 2, frame.y + frame.height / 2);
    const double centreX = nav->GetCentreX();
    SendDrag(window, wxEVT_LEFT_DOWN, inside);
    SendDrag(window, wxEVT_MOTION, inside + wxPoint(6, 0));
    SendDrag(window, wxEVT_LEFT_UP, inside + wxPoint(6, 0));
    EXPECT_NEAR(nav->GetCentreX(), centreX + 6.0 / nav->GetThumbRect().width, 1e-9);
}

TEST_F(NavigatorWindowTest, ARenderedPreviewIsShownWhole) {
    nav->StartRender();
    WaitForRender();
    nav->OnTimer();
    const IxaImage& view = nav->GetViewImage();
    const IxaRect shown = RoundRect(nav->GetVisibleRect(4));
    EXPECT_EQ(view.GetPixelArgb(shown.x, shown.y) & kRgbMask, kJobArgb & kRgbMask);
    EXPECT_EQ(view.GetPixelArgb(shown.x + shown.width - 1, shown.y + shown.height - 1) & kRgbMask,
              kJobArgb & kRgbMask);
    EXPECT_EQ(nav->GetRenderState(), IxaImageNavigator::kRenderIdle);
    EXPECT_EQ(nav->jobsAlive.load(), 0);
    SaveScreenshot(frame_, "navigator-rendered");
}

TEST_F(NavigatorWindowTest, StartingAndStoppingRendersInALoopNeverHangs) {
    nav->SetZoom(2);
    for (int round = 0; round < 30; ++round) {
        nav->StartRender();
        if (round % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (round % 2 == 0)
            DeliverQueued();
        nav->SetCentre(round % 2 == 0 ? 0.3 : 0.7, -1);
        EXPECT_EQ(nav->GetRenderState(), IxaImageNavigator::kRenderIdle);
    }
    DeliverQueued();
    EXPECT_EQ(nav->jobsCreated, 30);
    EXPECT_EQ(nav->jobsAlive.load(), 0) << "every job is deleted after its thread";
}

TEST_F(NavigatorWindowTest, ReportsStillQueuedWhenTheViewGoesAreDropped) {
    nav->StartRender();
    while (nav->GetRenderState() == IxaImageNavigator::kRenderRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete nav; // with its reports still in the queue
    nav = nullptr;
    DeliverQueued();
    SUCCEED();
}

} // namespace

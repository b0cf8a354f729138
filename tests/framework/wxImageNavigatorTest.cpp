/*
 * Tests the image navigator window: the preview at each zoom and its thumbnail in the navigation
 * window, and the zoom choice with the warning note it shows once per run. It also covers the
 * scroll bars, panning by dragging either window, and background render jobs, whether started and
 * stopped in a loop or still queued when the navigator is deleted. SamePixels compares bitmaps by
 * their colour data. ReadNote checks the note's check box and warning icon and answers OK. The
 * tests work on the NavigatorWindowTest fixture's image and navigator and use its helpers for
 * drags, scrolling and render waits.
 */
#include "framework/wxImageNavigator.h"
#include "NavigatorWindowFixture.h"

#include "framework/ComboBoxPreviewZoom.h"
#include "framework/HideableMessage.h"
#include "framework/NavigationWindow.h"
#include "framework/PreviewZoomNote.h"
#include "framework/ScrollBar.h"
#include "framework/wxPMessageDialog.h"
#include <algorithm>
#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/statbmp.h>

namespace {

// Reads the zoom note and closes it with OK, its box left unticked.
// Whether the two bitmaps hold the same pixels.
bool SamePixels(const wxBitmap& first, const wxBitmap& second) {
    // Invalid bitmaps or bitmaps of different sizes never count as the same, not even two invalid
    // ones.
    if (!first.IsOk() || !second.IsOk() || first.GetSize() != second.GetSize())
        return false;
    const wxImage a = first.ConvertToImage();
    const wxImage b = second.ConvertToImage();
    // wxImage data holds three bytes per pixel, red, green and blue, so alpha is not compared.
    const size_t bytes = static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3;
    return std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
}

// Used with wxTEST_DIALOG, so its checks run while the note is open as a modal dialog.
class ReadNote : public wxExpectModalBase<wxPMessageDialog, ReadNote> {
protected:
    int OnInvoked(wxPMessageDialog* dialog) const override {
        const wxCheckBox* box = dialog->GetCheckBox();
        EXPECT_EQ(box != nullptr ? box->GetLabel() : wxString(),
                  "Don't display this message again");
        // The note warns: it carries the warning sign, not the information sign.
        const wxStaticBitmap* icon = nullptr;
        // The first static bitmap among the dialog's direct children is taken to be the icon.
        for (const wxWindow* child : dialog->GetChildren()) {
            if (icon == nullptr)
                icon = dynamic_cast<const wxStaticBitmap*>(child);
        }
        EXPECT_NE(icon, nullptr);
        if (icon != nullptr) {
            // The icon's pixels are compared with the stock warning art at message-box size.
            EXPECT_TRUE(SamePixels(icon->GetBitmap(),
                                   wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)));
        }
        // Returning OK ends the note as if its OK button had been pressed.
        return kMessageOk;
    }
};

TEST_F(NavigatorWindowTest, ShowsTheImageAndItsThumbnail) {
    const wxSize size = PreviewSize();
    ASSERT_GT(size.x, 0);
    // The view is exactly the preview window's client size.
    EXPECT_EQ(nav->GetViewWidth(), static_cast<unsigned>(size.x));
    EXPECT_EQ(nav->GetViewHeight(), static_cast<unsigned>(size.y));
    ASSERT_TRUE(nav->HasSizes());

    // At 100 % the view's middle shows the source's middle.
    const IxaImage& view = nav->GetViewImage();
    const int mx = size.x / 2;
    const int my = size.y / 2;
    // The view's middle pixel is mapped into the source image, and both pixels must have the same
    // colour under kRgbMask.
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
    // Growing one pixel in both directions leaves the view width unchanged; after that, growing
    // one way only, or by 11 pixels, makes the view follow the client size.
    preview->SetSize(before + wxSize(1, 1));
    EXPECT_EQ(nav->GetViewWidth(), viewWidth);
    preview->SetSize(before + wxSize(1, 2)); // from there one pixel one way only
    EXPECT_EQ(nav->GetViewHeight(), static_cast<unsigned>(preview->GetClientSize().y));
    preview->SetSize(before + wxSize(11, 2));
    EXPECT_EQ(nav->GetViewWidth(), static_cast<unsigned>(preview->GetClientSize().x));
}

TEST_F(NavigatorWindowTest, TheZoomChoiceZoomsAndShowsItsNoteOncePerRun) {
    wxChoice* choice = nav->GetZoomChoice();
    ASSERT_EQ(choice->GetCount(), 5u);
    EXPECT_EQ(choice->GetString(0), "50%");
    EXPECT_EQ(choice->GetString(4), "400%");
    EXPECT_EQ(choice->GetStringSelection(), "100%");
    // Selecting an entry and dispatching the choice event copies what a user's pick does.
    const auto choose = [choice](int entry) {
        choice->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(entry);
        event.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(event);
    };

    // Entry 1 is 100 %, which shows no note, so no dialog may appear.
    WithoutDialogs([&] { choose(1); }); // 100 %: no note
    EXPECT_EQ(nav->GetZoom(), 1.0);
    EXPECT_FALSE(WasPreviewZoomNoteOffered());
    // Entry 2, 200 %, brings up the note, which ReadNote checks and closes.
    wxTEST_DIALOG(choose(2), ReadNote());
    EXPECT_EQ(nav->GetZoom(), 2.0);
    WithoutDialogs([&] {
        choose(2); // once per run
        choose(4);
    });
    EXPECT_EQ(nav->GetZoom(), 4.0);
    SaveScreenshot(frame_, "navigator-400");
}

TEST_F(NavigatorWindowTest, TheScrollBarsFollowTheViewAndMoveIt) {
    nav->SetZoom(2);
    wxScrollBar* bar = nav->GetHorizontalScrollBar();
    // At zoom 2 the 400 pixel wide image spans 800, and the thumb covers exactly the view's width.
    EXPECT_EQ(bar->GetRange(), 800);
    EXPECT_EQ(bar->GetThumbSize(), static_cast<int>(nav->GetViewWidth()));

    // The thumb at the far right puts the image's right edge at the window's right edge.
    Scroll(bar, bar->GetRange() - bar->GetThumbSize());
    const IxaRectF visible = nav->GetVisibleRect(4);
    // At the far right the visible rectangle ends at the view width, and the view's right edge
    // maps to source x 400, the image's width.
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
    // Dragging 20 left and 10 up moves the centre right by 20 / 800 and down by 10 / 600, the
    // sizes of the image at zoom 2.
    EXPECT_NEAR(nav->GetCentreX(), centreX + 20.0 / 800, 1e-9);
    EXPECT_NEAR(nav->GetCentreY(), centreY + 10.0 / 600, 1e-9);
    EXPECT_FALSE(nav->IsDragging());
}

TEST_F(NavigatorWindowTest, DraggingTheFrameInTheNavigationWindowPans) {
    nav->SetZoom(4);
    wxWindow* window = nav->GetNavigationWindow();
    // The frame in the navigation window is the visible rectangle rounded to pixels; the drag
    // starts at its middle.
    const IxaRect frame = RoundRect(nav->GetVisibleRect(3));
    const wxPoint inside(frame.x + frame.width / 2, frame.y + frame.height / 2);
    const double centreX = nav->GetCentreX();
    SendDrag(window, wxEVT_LEFT_DOWN, inside);
    SendDrag(window, wxEVT_MOTION, inside + wxPoint(6, 0));
    SendDrag(window, wxEVT_LEFT_UP, inside + wxPoint(6, 0));
    // A 6 pixel move in the thumbnail moves the centre by 6 over the thumbnail's width.
    EXPECT_NEAR(nav->GetCentreX(), centreX + 6.0 / nav->GetThumbRect().width, 1e-9);
}

TEST_F(NavigatorWindowTest, ARenderedPreviewIsShownWhole) {
    nav->StartRender();
    WaitForRender();
    // After the job has finished, the timer step copies its result into the view.
    nav->OnTimer();
    const IxaImage& view = nav->GetViewImage();
    const IxaRect shown = RoundRect(nav->GetVisibleRect(4));
    // Both corners of the shown area carry the job's colour, so the render covers the whole
    // visible part.
    EXPECT_EQ(view.GetPixelArgb(shown.x, shown.y) & kRgbMask, kJobArgb & kRgbMask);
    EXPECT_EQ(view.GetPixelArgb(shown.x + shown.width - 1, shown.y + shown.height - 1) & kRgbMask,
              kJobArgb & kRgbMask);
    EXPECT_EQ(nav->GetRenderState(), IxaImageNavigator::kRenderIdle);
    EXPECT_EQ(nav->jobsAlive.load(), 0);
    SaveScreenshot(frame_, "navigator-rendered");
}

TEST_F(NavigatorWindowTest, StartingAndStoppingRendersInALoopNeverHangs) {
    nav->SetZoom(2);
    // Short sleeps in some rounds and queue deliveries in others vary how far a job has got before
    // SetCentre stops it.
    for (int round = 0; round < 30; ++round) {
        nav->StartRender();
        if (round % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (round % 2 == 0)
            DeliverQueued();
        nav->SetCentre(round % 2 == 0 ? 0.3 : 0.7, -1);
        // Whatever the timing, changing the centre leaves the render idle at once.
        EXPECT_EQ(nav->GetRenderState(), IxaImageNavigator::kRenderIdle);
    }
    DeliverQueued();
    // Each of the 30 StartRender calls created exactly one job.
    EXPECT_EQ(nav->jobsCreated, 30);
    EXPECT_EQ(nav->jobsAlive.load(), 0) << "every job is deleted after its thread";
}

TEST_F(NavigatorWindowTest, ReportsStillQueuedWhenTheViewGoesAreDropped) {
    nav->StartRender();
    // Waits until the job has stopped running, so its reports are already in the queue.
    while (nav->GetRenderState() == IxaImageNavigator::kRenderRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    delete nav; // with its reports still in the queue
    // Set to null so the fixture's teardown does not touch the deleted navigator.
    nav = nullptr;
    // The queued reports are delivered after the navigator is gone; the test passes as long as
    // this does not crash or hang.
    DeliverQueued();
    SUCCEED();
}

} // namespace

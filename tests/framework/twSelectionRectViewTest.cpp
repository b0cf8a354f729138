/*
 * Tests of the selection rectangle over the navigator's preview. They cover making one by
 * dragging; removing it by a click, a tiny drag or Escape; resizing by a handle and flipping past
 * a corner; moving it with a stop at the image edge; painting; and zooming. They also check that
 * the navigation tool, or a held space key, pans instead. Drags reach the preview as mouse events.
 * Expected source pixels come from the navigator's own point conversion, so they do not depend on
 * where the image sits in the view.
 */
#include "framework/twSelectionRectView.h"
#include "NavigatorWindowFixture.h"

#include <cmath>
#include <wx/dcmemory.h>
#include <wx/stattext.h>

namespace {

class SelectionTest : public NavigatorWindowTest {
protected:
    PreviewWindow* preview = nullptr;
    int cropButtonUpdates = 0;

    void SetUp() override {
        NavigatorWindowTest::SetUp();
        nav->SetTool(wxImageNavigator::kSelectionTool);
        preview = nav->GetPreviewWindow();
    }

    // The source pixel under a view point.
    IxaPoint SourcePixel(const wxPoint& point) const {
        const IxaPointF p = nav->ConvertPoint(IxaPointF(point.x, point.y), 4, 1);
        // floor rather than a cast alone, so a point left of or above the image maps to a negative
        // pixel and not to 0.
        return IxaPoint(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }
    void DragInPreview(const wxPoint& from, const wxPoint& to) {
        SendDrag(preview, wxEVT_LEFT_DOWN, from);
        SendDrag(preview, wxEVT_MOTION, to);
        SendDrag(preview, wxEVT_LEFT_UP, to);
    }
    IxaRect Selection() const { return RoundRect(nav->GetSelection().rect); }
    wxString Status() const { return nav->GetStatusText()->GetLabel(); }
};

TEST_F(SelectionTest, ADragOfFourPixelsKeepsBothEnds) {
    // Ends at 20 and 24 inclusive, so five pixels wide and one high.
    DragInPreview(wxPoint(20, 30), wxPoint(24, 30));
    ASSERT_TRUE(nav->HasSelection());
    const IxaPoint start = SourcePixel(wxPoint(20, 30));
    EXPECT_EQ(Selection(), IxaRect(start.x, start.y, 5, 1));
    EXPECT_EQ(Status(), wxString::Format("X:%d, Y:%d  (5x1)", start.x, start.y));
}

TEST_F(SelectionTest, AClickOrATinyDragRemovesTheSelection) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(10, 10, 50, 40)));
    ASSERT_TRUE(nav->HasSelection());
    const IxaRect view = preview->GetSelectionView().GetViewRect();
    const wxPoint outside(view.x + view.width + 30, view.y + view.height + 30);
    DragInPreview(outside, outside);
    EXPECT_FALSE(nav->HasSelection());
    // A 3 x 3 drag still counts as a click; 3 x 4 reaches four pixels one way and makes a
    // selection.
    DragInPreview(outside, outside + wxPoint(3, 3));
    EXPECT_FALSE(nav->HasSelection());
    DragInPreview(outside, outside + wxPoint(3, 4)); // four one way is a drag
    EXPECT_TRUE(nav->HasSelection());
}

TEST_F(SelectionTest, TheTopHandleChangesOnlyTheTopEdge) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(100, 100, 60, 40)));
    const IxaRect view = preview->GetSelectionView().GetViewRect();
    const wxPoint top(view.x + view.width / 2, view.y);
    // The sideways 25 is ignored. Only the top edge moves up by 10, making y 90 and the height 50.
    DragInPreview(top, top + wxPoint(25, -10));
    EXPECT_EQ(Selection(), IxaRect(100, 90, 60, 50));
}

TEST_F(SelectionTest, ACornerDraggedPastTheOppositeOneFlipsAroundIt) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(100, 100, 60, 40)));
    const IxaRect view = preview->GetSelectionView().GetViewRect();
    const wxPoint bottomRight(view.x + view.width - 1, view.y + view.height - 1);
    // At 100 % one view pixel is one source pixel: the pointer ends 20 left, 10 above the
    // top-left corner, which stays as the anchor.
    DragInPreview(bottomRight, wxPoint(view.x - 20, view.y - 10));
    // The pointer ends at x 80, y 90 and the anchor's far pixel is 100, 100, so the rectangle
    // covers 80..100 by 90..100, that is 21 x 11.
    EXPECT_EQ(Selection(), IxaRect(80, 90, 21, 11));
}

TEST_F(SelectionTest, AMovedRectangleStopsAtTheEdgeWithoutShrinking) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(100, 100, 60, 40)));
    const IxaRect view = preview->GetSelectionView().GetViewRect();
    const wxPoint inside(view.x + 30, view.y + 20);
    SendDrag(preview, wxEVT_LEFT_DOWN, inside);
    EXPECT_EQ(preview->GetSelectionView().GetDragMode(), twSelectionRectView::kMoving);
    SendDrag(preview, wxEVT_MOTION, inside + wxPoint(-10, 0));
    // Ten pixels left moves x from 100 to 90.
    EXPECT_EQ(Selection(), IxaRect(90, 100, 60, 40));
    SendDrag(preview, wxEVT_MOTION, inside + wxPoint(-300, -300));
    SendDrag(preview, wxEVT_LEFT_UP, inside + wxPoint(-300, -300));
    // A move of 300 up and left stops at the origin with the size kept at 60 x 40. Releasing there
    // starts an animation.
    EXPECT_EQ(Selection(), IxaRect(0, 0, 60, 40));
    EXPECT_TRUE(preview->GetSelectionView().IsAnimating());
}

TEST_F(SelectionTest, AtFourHundredPercentTheStatusShowsSourcePixels) {
    nav->SetZoom(4);
    const wxPoint start(20, 20);
    // At 400 % the 40 view pixels cover 10 or 11 source pixels, depending on where the start falls
    // within a source pixel.
    DragInPreview(start, start + wxPoint(39, 19));
    const IxaPoint first = SourcePixel(start);
    const IxaPoint last = SourcePixel(start + wxPoint(39, 19));
    const int width = last.x - first.x + 1;
    const int height = last.y - first.y + 1;
    EXPECT_GE(width, 10);
    EXPECT_LE(width, 11);
    EXPECT_EQ(Selection(), IxaRect(first.x, first.y, width, height));
    EXPECT_EQ(Status(), wxString::Format("X:%d, Y:%d  (%dx%d)", first.x, first.y, width, height));
}

TEST_F(SelectionTest, EscapeRemovesTheSelection) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(10, 10, 50, 40)));
    SendChar(preview, WXK_ESCAPE);
    EXPECT_FALSE(nav->HasSelection());
}

TEST_F(SelectionTest, TheSelectionIsCutToTheSourceAndKeptWhenZooming) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(380.4f, 290, 50, 40)));
    // The start is rounded to 380. The width of 50 and height of 40 are cut to 20 and 10, where
    // the source ends at x 400 and y 300.
    EXPECT_EQ(Selection(), IxaRect(380, 290, 20, 10));
    nav->SetZoom(2);
    EXPECT_EQ(Selection(), IxaRect(380, 290, 20, 10));
}

TEST_F(SelectionTest, IsPaintedWithItsHandlesIntoACopyOfTheView) {
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(100, 100, 60, 40)));
    const IxaRect view = preview->GetSelectionView().GetViewRect();
    const wxSize size = preview->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        preview->PaintView(dc, wxRect(size));
    }
    const wxImage painted = bitmap.ConvertToImage();
    // The top-left corner of the outline is a black dash, drawn over the image.
    EXPECT_EQ(painted.GetRed(view.x, view.y), 0);
    EXPECT_EQ(painted.GetGreen(view.x, view.y), 0);
    // The view image itself keeps the picture.
    const uint32_t underneath = nav->GetViewImage().GetPixelArgb(view.x, view.y);
    EXPECT_NE(underneath & kRgbMask, 0u);
    // Handle 1 sits above the middle of the top edge: its outline inverts with grey.
    const IxaRect handle(view.x + (view.width - 1) / 2 - 3, view.y - 3, 7, 7);
    const uint32_t below = nav->GetViewImage().GetPixelArgb(handle.x, handle.y);
    // The painted red channel is the view image's red with its top bit flipped.
    EXPECT_EQ(painted.GetRed(handle.x, handle.y), ((below >> 16) & 0xFF) ^ 0x80);
    SaveScreenshot(frame_, "selection");
}

TEST_F(SelectionTest, TheNavigationToolPansInsteadOfSelecting) {
    nav->SetTool(wxImageNavigator::kNavigationTool);
    nav->SetZoom(2);
    const double centreX = nav->GetCentreX();
    // With the navigation tool, a drag of 20 pixels left pans the view and makes no selection.
    DragInPreview(wxPoint(60, 60), wxPoint(40, 60));
    EXPECT_FALSE(nav->HasSelection());
    EXPECT_NE(nav->GetCentreX(), centreX);
}

TEST_F(SelectionTest, HoldingSpacePansWithoutTouchingTheSelection) {
    nav->SetZoom(2);
    nav->SetSelection(ImageRectF::FromPixels(IxaRectF(100, 100, 60, 40)));
    const IxaRect before = Selection();
    const double centreX = nav->GetCentreX();
    wxUIActionSimulator simulator;
    simulator.KeyDown(WXK_SPACE);
    Settle();
    // Some displays do not report a simulated key as held; the test is skipped there after
    // releasing it.
    if (!wxGetKeyState(WXK_SPACE)) {
        simulator.KeyUp(WXK_SPACE);
        GTEST_SKIP() << "the display does not report the held key";
    }
    DragInPreview(wxPoint(60, 60), wxPoint(40, 60));
    EXPECT_EQ(preview->GetPanState(), PreviewWindow::kPanSpaceHeld);
    simulator.KeyUp(WXK_SPACE);
    Settle();
    wxIdleEvent idle;
    // The idle event lets the preview notice the released key and leave its pan state.
    preview->GetEventHandler()->ProcessEvent(idle);
    EXPECT_EQ(preview->GetPanState(), PreviewWindow::kPanNone);
    EXPECT_EQ(Selection(), before);
    // The 400-pixel source at zoom 2 is 800 view pixels wide, so the 20-pixel drag moves the
    // centre by 20/800.
    EXPECT_NEAR(nav->GetCentreX(), centreX + 20.0 / 800, 1e-9);
}

} // namespace

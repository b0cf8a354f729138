/*
 * Computes the crop selection's handle rectangles, hit tests a view point against them, builds and
 * clamps selection rectangles, and draws the dashed outline and handles into an image. Handle
 * geometry comes from the column and row tables through HandleSize and SelectionHandleRect.
 * HitTestSelection uses the larger hit sizes and DrawSelectionHandles the smaller drawn sizes,
 * both through SelectionHandleRect.
 */
#include "framework/SelectionGeometry.h"

#include "imagelib/IxaImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHitHandleSize = 14;
constexpr int kDrawnHandleSize = 7;
constexpr int kDashPeriod = 8;
constexpr int kDashOn = 4;
constexpr uint32_t kWhiteArgb = 0xFFFFFFFFu;
constexpr uint32_t kBlackArgb = 0xFF000000u;
constexpr uint32_t kInvertArgb = 0xFFFFFFFFu;
constexpr uint32_t kHandleArgb = 0xFF808080u;

// An empty or negative-sized rectangle contains no point; the right and bottom edges are
// exclusive.
bool Contains(const IxaRect& r, int x, int y) {
    return r.width > 0 && r.height > 0 && x >= r.x && x < r.x + r.width && y >= r.y &&
           y < r.y + r.height;
}

// The size of a handle along its side of the rectangle, and across it.
IxaRect HandleSize(const IxaRect& selection, int handle, bool forHitTest) {
    // Corners are squares; an edge handle for hit testing stretches along its side less one hit
    // size, so a selection 100 wide gets an 86 x 14 top handle.
    const int column = HandleColumn(handle);
    const int row = HandleRow(handle);
    if (column != 0 && row != 0) {
        const int base = forHitTest ? kHitHandleSize : kDrawnHandleSize;
        return IxaRect(0, 0, base, base);
    }
    if (!forHitTest) {
        const int along = row == 0 ? selection.height : selection.width;
        // A drawn edge handle vanishes on a short side: height 20 gives 20 - 7 = 13, less than 14,
        // so the left and right handles are not drawn.
        if (along - kDrawnHandleSize < kHitHandleSize)
            return IxaRect(0, 0, 0, 0);
        return IxaRect(0, 0, kDrawnHandleSize, kDrawnHandleSize);
    }
    if (row != 0) // top or bottom
        return IxaRect(0, 0, selection.width - kHitHandleSize, kHitHandleSize);
    // Left and right hit handles shrink across a selection narrower than 14 but keep at least 1
    // pixel: width 10 gives 4, width 13 gives 1, width 14 or more gives 14.
    const int across = selection.width < kHitHandleSize
                           ? std::max(kHitHandleSize - selection.width, 1)
                           : kHitHandleSize;
    return IxaRect(0, 0, across, selection.height - kHitHandleSize);
}

// A line from (x0, y0) toward (x1, y1), end excluded, horizontal or vertical.
template <class PlotPixel> void ForLinePixels(int x0, int y0, int x1, int y1, PlotPixel plot) {
    // Steps one pixel per iteration; equal ends give length 0, and nothing is plotted.
    const int length = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    const int dx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int dy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    for (int i = 0; i < length; ++i)
        plot(i, x0 + i * dx, y0 + i * dy);
}

void DrawDashedLine(IxaImage& canvas, int x0, int y0, int x1, int y1, int phase, bool dragging) {
    // Brings a negative phase into 0..7: phase -3 gives -3 % 8 = -3, then (-3 + 8) % 8 = 5.
    const int offset = ((phase % kDashPeriod) + kDashPeriod) % kDashPeriod;
    ForLinePixels(x0, y0, x1, y1, [&](int i, int x, int y) {
        const bool on = (i + offset) % kDashPeriod < kDashOn;
        // While dragging, only the dash pixels are XOR-blended and the gaps are left alone; when
        // idle, dashes are black and gaps white.
        if (dragging) {
            if (on)
                canvas.BlendPixel(x, y, kInvertArgb, kBlendXor);
            return;
        }
        canvas.BlendPixel(x, y, on ? kBlackArgb : kWhiteArgb, kBlendCopy);
    });
}

} // namespace

int HandleColumn(int handle) {
    // The handle must be 0..7; the table index is not checked.
    static constexpr int kColumns[kHandleCount] = {-1, 0, 1, -1, 1, -1, 0, 1};
    return kColumns[handle];
}

int HandleRow(int handle) {
    static constexpr int kRows[kHandleCount] = {-1, -1, -1, 0, 0, 1, 1, 1};
    return kRows[handle];
}

IxaRect SelectionHandleRect(const IxaRect& selection, int handle, bool forHitTest) {
    const IxaRect size = HandleSize(selection, handle, forHitTest);
    if (size.width <= 0 || size.height <= 0)
        return IxaRect(0, 0, 0, 0);
    // Integer division truncating toward zero: column -1 lies on the left edge itself.
    const int centreX = selection.x + ((HandleColumn(handle) + 1) * selection.width - 1) / 2;
    // Row 1 with height 10 gives (2 * 10 - 1) / 2 = 9, the bottom pixel row; row 0 gives (10 - 1)
    // / 2 = 4.
    const int centreY = selection.y + ((HandleRow(handle) + 1) * selection.height - 1) / 2;
    // Centred on that point; a handle 7 wide spans centre - 3 to centre + 3, and one 14 wide spans
    // centre - 7 to centre + 6.
    return IxaRect(centreX - size.width / 2, centreY - size.height / 2, size.width, size.height);
}

int HitTestSelection(const IxaRect& selection, int x, int y) {
    // Points more than 7 pixels outside the selection miss, and points more than 7 inside it count
    // as inside, which leaves a band 14 pixels wide around the edge for the handle tests.
    const int margin = kDrawnHandleSize;
    const IxaRect outer(selection.x - margin, selection.y - margin, selection.width + 2 * margin,
                        selection.height + 2 * margin);
    if (!Contains(outer, x, y))
        return kHitNone;
    const IxaRect inner(selection.x + margin, selection.y + margin, selection.width - 2 * margin,
                        selection.height - 2 * margin);
    // A selection 14 pixels or less across has an empty inner rectangle, so every point near it
    // goes to the handle tests.
    if (Contains(inner, x, y))
        return kHitInside;
    // Handles are tried in index order, so where hit rectangles overlap, the lower number wins.
    for (int handle = 0; handle < kHandleCount; ++handle)
        if (Contains(SelectionHandleRect(selection, handle, true), x, y))
            return handle;
    return kHitNone;
}

IxaRectF SpanRect(const IxaPoint& anchor, const IxaPoint& point) {
    // Both corners are included, so equal points give 1 x 1; (5,2) and (3,6) give x 3, y 2, width
    // 3 and height 5.
    const int left = std::min(anchor.x, point.x);
    const int top = std::min(anchor.y, point.y);
    return IxaRectF(static_cast<float>(left), static_cast<float>(top),
                    static_cast<float>(std::max(anchor.x, point.x) - left + 1),
                    static_cast<float>(std::max(anchor.y, point.y) - top + 1));
}

IxaRectF MoveInside(const IxaRectF& rect, float width, float height) {
    IxaRectF moved = rect;
    // Clamped to the far edge first and then to 0, so a rectangle larger than the area starts at
    // 0: width 120 in an area of 100 gives min(x, -20), then 0.
    moved.x = std::max(0.0f, std::min(moved.x, width - moved.width));
    moved.y = std::max(0.0f, std::min(moved.y, height - moved.height));
    return moved;
}

void DrawSelectionOutline(IxaImage& canvas, const IxaRect& s, int phase, bool dragging) {
    const int right = s.x + s.width - 1;
    const int bottom = s.y + s.height - 1;
    // The sides leave no corner pixel drawn twice, which matters for XOR: top and bottom run the
    // full width, and the right and left sides run only between them. The right side's phase
    // continues the top's dash pattern.
    DrawDashedLine(canvas, s.x, s.y, s.x + s.width, s.y, phase, dragging);
    DrawDashedLine(canvas, right, s.y + 1, right, bottom, phase + s.width, dragging);
    DrawDashedLine(canvas, s.x, bottom, s.x + s.width, bottom, phase + 1, dragging);
    DrawDashedLine(canvas, s.x, s.y + 1, s.x, bottom, phase + 2, dragging);
}

void DrawSelectionHandles(IxaImage& canvas, const IxaRect& selection) {
    for (int handle = 0; handle < kHandleCount; ++handle) {
        const IxaRect r = SelectionHandleRect(selection, handle, false);
        // Handles without room come back with width 0 and are skipped.
        if (r.width > 0)
            canvas.FillRect(r.x, r.y, r.width, r.height, kHandleArgb, kBlendXor);
    }
}

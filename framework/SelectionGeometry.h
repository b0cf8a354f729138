#pragma once

// The window-free rules of the crop selection as it is shown in the preview: its eight
// handles, hit testing, the rectangle spanned while drawing, and its dashed outline.

#include "imagelib/IxaPoint.h"
#include "imagelib/IxaRect.h"

class IxaImage;

// Handles are numbered row by row around the rectangle: 0 top-left, 1 top, 2 top-right,
// 3 left, 4 right, 5 bottom-left, 6 bottom, 7 bottom-right.
constexpr int kHandleCount = 8;
constexpr int kHitNone = -1;
constexpr int kHitInside = 8;

// Column and row (-1, 0 or 1) of a handle.
int HandleColumn(int handle);
int HandleRow(int handle);
// The rectangle of a handle of a selection given in view pixels, for hit testing or for
// drawing; empty (width 0) when the handle has no room.
IxaRect SelectionHandleRect(const IxaRect& selection, int handle, bool forHitTest);
// Which part of the selection lies under a view point: kHitNone, a handle or kHitInside.
int HitTestSelection(const IxaRect& selection, int x, int y);

// The rectangle from one corner to the other, both included.
IxaRectF SpanRect(const IxaPoint& anchor, const IxaPoint& point);
// Moves a rectangle, keeping its size, until it lies inside width x height where it fits.
IxaRectF MoveInside(const IxaRectF& rect, float width, float height);

// The outline of a selection given in view pixels, dashed 4 on, 4 off, starting at the
// phase. Idle: solid white under black dashes; while dragging: dashes that invert.
void DrawSelectionOutline(IxaImage& canvas, const IxaRect& selection, int phase, bool dragging);
// The eight handles as grey outlines that invert what lies under them.
void DrawSelectionHandles(IxaImage& canvas, const IxaRect& selection);

#pragma once

// How the track bar maps its 128 positions onto a field's range, and where it
// fits on the screen. Wide ranges follow a curve that gives the small values
// more room.

constexpr int kTrackPositions = 128;

// The value at a position from 0 to kTrackPositions.
double TrackValueFromPosition(double position, double min, double max);
// The position whose value is `value`, found by halving; the ends exactly at the
// range's ends.
double TrackPositionFromValue(double value, double min, double max);
// The left edge of a popup of `width` pixels moved onto a display `displayWidth` wide.
int FitPopupLeft(int left, int width, int displayWidth);

#pragma once

// The rules of the numeric edit fields that need no window: reading what the
// user typed, clamping, the size of a key step, and the range and number format
// a destination-size field takes for its unit.

#include "framework/Units.h"

#include <cstdint>
#include <wx/string.h>

// The three numbers handed to FormatNumber.
struct NumberFormat {
    int minIntegerDigits;
    int minDecimals;
    int decimals;
};

struct ValueRange {
    double min;
    double max;
};

// A finite decimal number; a decimal comma is accepted when the text reads as
// no number otherwise. `value` stays when the text is no number.
bool ParseEditText(const wxString& text, double& value);

double ClampToRange(double value, double min, double max);

// One arrow-key step with its modifiers: Shift doubles, Ctrl multiplies by 10
// and Alt by 100; a page step is 10 times that.
double KeyStepAmount(double step, bool shift, bool control, bool alt, bool page);

// Pixels show no decimals, percent one or two, print and resolution units up to three.
NumberFormat DimensionNumberFormat(SizeUnit unit);

// The range a field of `unit` accepts, from its largest value in pixels, the
// reference size in pixels of the percent units and the reference resolution in
// dots per inch. False when the references give no finite range (a reference
// size of 0), and the field is to keep the range it has.
bool DimensionRange(SizeUnit unit, uint32_t pixelReference, double referenceSize,
                    double referenceResolution, ValueRange& range);

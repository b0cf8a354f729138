#pragma once

// The numeric field for one destination-size value. Its unit sets its number
// format and, with the size and resolution it refers to, its range.

#include "framework/Units.h"
#include "framework/twEditRange.h"

#include <cstdint>

class twEditDimension : public twEditRange {
public:
    // `pixelReference` is the largest value in pixels, the reference of the range.
    twEditDimension(wxWindow* parent, wxWindowID id, UnitGroup group, uint32_t pixelReference);

    SizeUnit GetUnit() const { return unit_; }
    // Switches to a unit of the field's group; the range follows from the
    // reference size in pixels and the reference resolution in dots per inch.
    void SetUnit(SizeUnit unit, double referenceSize, double referenceResolution);

private:
    SizeUnit unit_;
    uint32_t pixelReference_;
};

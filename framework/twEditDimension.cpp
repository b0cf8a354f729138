/*
 * Provides a numeric field whose number format and range follow a size unit. It starts with its
 * group's default unit and a range from 1 to the pixel reference.
 */
#include "framework/twEditDimension.h"

#include "framework/NumberKeysValidator.h"

#include <wx/textctrl.h>

namespace {
constexpr double kInitialMax = 100.0;
constexpr double kStep = 1.0;
constexpr NumberFormat kInitialFormat{0, 2, 4};
} // namespace

twEditDimension::twEditDimension(wxWindow* parent, wxWindowID id, UnitGroup group,
                                 uint32_t pixelReference)
    : twEditRange(parent, id, 0.0, 0.0, kInitialMax, kStep, kInitialFormat.minIntegerDigits,
                  kInitialFormat.minDecimals, kInitialFormat.decimals, true),
      unit_(DefaultUnitOfGroup(group)), pixelReference_(pixelReference) {
    // The base was built with a placeholder range and format; both are replaced here for the
    // default unit.
    const NumberFormat format = DimensionNumberFormat(unit_);
    SetFormat(format.minIntegerDigits, format.minDecimals, format.decimals);
    SetRange(1.0, static_cast<double>(pixelReference));
    GetTextField()->SetValidator(NumberKeysValidator());
}

void twEditDimension::SetUnit(SizeUnit unit, double referenceSize, double referenceResolution) {
    unit_ = unit;
    const NumberFormat format = DimensionNumberFormat(unit);
    SetFormat(format.minIntegerDigits, format.minDecimals, format.decimals);
    ValueRange range{0.0, 0.0};
    // If DimensionRange reports failure, the previous range stays; the new format shows only at
    // the next UpdateText.
    if (DimensionRange(unit, pixelReference_, referenceSize, referenceResolution, range)) {
        SetRange(range.min, range.max);
    }
}

/*
 * Declares the B-spline method: id 'bspl', key bspline, an untranslated display name, and four
 * taps for a kernel nonzero from -2 to 2.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Cubic B-spline, which smooths.
class FilterBSpline : public ClassicKernelFilter<FilterBSpline> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('b', 's', 'p', 'l'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "bspline"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 4; }
};

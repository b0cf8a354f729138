/*
 * Declares the Bell method: id 'bell', key bell, an untranslated display name, and four taps for a
 * kernel nonzero from -1.5 to 1.5.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Bell: the quadratic B-spline, which smooths.
class FilterBell : public ClassicKernelFilter<FilterBell> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('b', 'e', 'l', 'l'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "bell"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 4; }
};

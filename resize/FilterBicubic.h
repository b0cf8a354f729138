/*
 * Declares the Bicubic method: id 'bicu', key bicubic, a translated display name, and four taps
 * for a kernel nonzero from -2 to 2.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Bicubic: the four-point cubic Lagrange interpolator.
class FilterBicubic : public ClassicKernelFilter<FilterBicubic> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('b', 'i', 'c', 'u'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "bicubic"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 4; }
};

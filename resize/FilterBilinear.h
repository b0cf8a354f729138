/*
 * Declares the Bilinear method: id 'bili', key bilinear, a translated display name, and two taps,
 * since its kernel is nonzero only between -1 and 1.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Bilinear interpolation between the two nearest source pixels.
class FilterBilinear : public ClassicKernelFilter<FilterBilinear> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('b', 'i', 'l', 'i'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "bilinear"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 2; }
};

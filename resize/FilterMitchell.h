/*
 * Mitchell kernel class: its method id, display name, settings key and tap count.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Mitchell-Netravali cubic with B = C = 1/3.
class FilterMitchell : public ClassicKernelFilter<FilterMitchell> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('m', 't', 'c', 'h'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "mitchell"; }
    double Kernel(double x) const override;
    // Four taps span the kernel's reach of two source pixels on each side.
    int GetTaps() const override { return 4; }
};

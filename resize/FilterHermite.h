#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Hermite: the smooth cubic step between the two nearest source pixels.
class FilterHermite : public ClassicKernelFilter<FilterHermite> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('h', 'r', 'm', 't'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "hermite"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 2; }
};

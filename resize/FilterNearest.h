#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Nearest neighbour: each destination pixel takes the source pixel its centre falls on; a centre
// exactly halfway takes the left (upper) pixel.
class FilterNearest : public ClassicKernelFilter<FilterNearest> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('n', 'n', ' ', ' '); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "nn"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 2; }
};

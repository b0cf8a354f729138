/*
 * Declares the Catmull-Rom method: id 'ctmr', key catmullrom, an untranslated display name, and
 * four taps covering the kernel's nonzero range from -2 to 2.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Catmull-Rom spline: interpolates, with negative lobes that sharpen.
class FilterCatmullRom : public ClassicKernelFilter<FilterCatmullRom> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('c', 't', 'm', 'r'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "catmullrom"; }
    double Kernel(double x) const override;
    int GetTaps() const override { return 4; }
};

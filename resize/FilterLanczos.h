/*
 * Lanczos kernel class: its method id, display name, settings key and tap count.
 */
#pragma once

#include "resize/FilterGeneralInterpolation.h"

// Lanczos with three lobes: the windowed sinc.
class FilterLanczos : public ClassicKernelFilter<FilterLanczos> {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('l', 'a', 'n', 'c'); }
    wxString GetDisplayName() const override;
    wxString GetKey() const override { return "lanczos"; }
    double Kernel(double x) const override;
    // Six taps span the kernel's reach of three source pixels on each side.
    int GetTaps() const override { return 6; }
};

#pragma once

// The classic kernels, and their registration in the order of start-up, for tests.

#include "framework/Config.h"
#include "resize/FilterBSpline.h"
#include "resize/FilterBell.h"
#include "resize/FilterBicubic.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterCatmullRom.h"
#include "resize/FilterHermite.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterMitchell.h"
#include "resize/FilterNearest.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <memory>
#include <wx/confbase.h>

// Registers with the program's own configuration object, as start-up does.
inline void RegisterClassicKernels() {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterClassicKernels(*config);
}

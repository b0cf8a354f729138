/*
 * Registers the built-in resize methods with the registry, which takes ownership of each new
 * prototype. The classic kernels come first through RegisterClassicKernels, then the two Veltrane
 * methods. Registration order fixes each method's index.
 */
#include "resize/ResizeMethods.h"

#include "resize/FilterBSpline.h"
#include "resize/FilterBell.h"
#include "resize/FilterBicubic.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterCatmullRom.h"
#include "resize/FilterHermite.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterMitchell.h"
#include "resize/FilterNearest.h"
#include "resize/FilterVeltrane.h"
#include "resize/FilterVeltraneXl.h"
#include "resize/ResizeMethodRegistry.h"

void RegisterResizeMethods(wxConfigBase& config) {
    // Registering the classic kernels first gives them the same indices 0 to 8 whether or not the
    // Veltrane methods follow.
    RegisterClassicKernels(config);
    RegisterResizeMethod(new FilterVeltrane, config);
    // Registered last, so these two get indices 9 and 10.
    RegisterResizeMethod(new FilterVeltraneXl, config);
}

void RegisterClassicKernels(wxConfigBase& config) {
    RegisterResizeMethod(new FilterNearest, config);
    RegisterResizeMethod(new FilterBilinear, config);
    RegisterResizeMethod(new FilterHermite, config);
    RegisterResizeMethod(new FilterBell, config);
    RegisterResizeMethod(new FilterMitchell, config);
    RegisterResizeMethod(new FilterCatmullRom, config);
    RegisterResizeMethod(new FilterBSpline, config);
    RegisterResizeMethod(new FilterBicubic, config);
    RegisterResizeMethod(new FilterLanczos, config);
}

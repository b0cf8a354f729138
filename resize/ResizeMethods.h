#pragma once

class wxConfigBase;

// Registers the eleven resize methods in their fixed order (the nine classic kernels from Nearest
// to Lanczos, then Veltrane and Veltrane XL), each with its stored presets; start-up calls it once.
void RegisterResizeMethods(wxConfigBase& config);
// Registers only the nine classic kernels, in the same order.
void RegisterClassicKernels(wxConfigBase& config);

// The settings strings of every resize method ("-s" on the item command line, batch files,
// stored presets): read into the method's settings and written back.

#include "FuzzSupport.h"

#include <cstdlib>

#include "framework/Config.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"
#include "resize/amMethodSettings.h"

void PrepareFuzzTarget() {
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterResizeMethods(*config);
    std::atexit(UnregisterResizeMethods);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    for (int index = 0; index < GetResizeMethodCount(); ++index) {
        std::unique_ptr<Filter> settings = CreateResizeMethodSettings(index);
        if (settings == nullptr)
            continue;
        settings->FromOptionString(text);
        // Settings written and read again write the same text: stored presets do not drift.
        const wxString written = settings->ToOptionString();
        std::unique_ptr<Filter> again = CreateResizeMethodSettings(index);
        again->FromOptionString(written);
        if (again->ToOptionString() != written)
            __builtin_trap();
    }
    return 0;
}

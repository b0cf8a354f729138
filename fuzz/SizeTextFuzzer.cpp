// The size and resolution texts of the size fields, batch files and command lines, read in
// every unit group with and without zero allowed.

#include "FuzzSupport.h"

#include <cstdlib>

#include "document/Dimension.h"
#include "document/SizeStrings.h"

namespace {

constexpr UnitGroup kGroups[] = {kGroupPixelSize, kGroupPrintSize, kGroupResolution, kGroupNone};

} // namespace

void PrepareFuzzTarget() {
    registerDimensionPresets();
    std::atexit(ClearDimensionList);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    for (UnitGroup group : kGroups) {
        for (bool allowZero : {false, true}) {
            double value = 1.0;
            SizeUnit unit = kUnitPixels;
            if (ParseSizeValue(text, value, unit, group, allowZero) == 0)
                FormatMixedFraction(value);
        }
        double value = 1.0;
        SizeUnit unit = kUnitDotsPerInch;
        ParseResolutionValue(text, value, unit, group);
        ParseUnitWord(text, unit, group);
    }
    KeepAlphanumerics(text);
    return 0;
}

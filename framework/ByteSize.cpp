/*
 * Picks the largest unit whose divisor the count reaches, and formats the quotient with the shared
 * number formatter.
 */
#include "framework/ByteSize.h"

#include "framework/Translations.h"
#include "framework/Units.h"

namespace {

struct ByteUnit {
    const char* name;
    uint64_t divisor;
};

constexpr ByteUnit kByteUnits[] = {
    {"bytes", 1},
    {"KB", uint64_t{1} << 10},
    {"MB", uint64_t{1} << 20},
    {"GB", uint64_t{1} << 30},
    {"TB", uint64_t{1} << 40},
};

constexpr int kByteSizeDecimals = 2;

} // namespace

wxString FormatByteSize(uint64_t bytes) {
    const ByteUnit* unit = &kByteUnits[0];
    // The units ascend, so the last one reached wins. For example, 1536 reaches bytes and KB,
    // giving 1.5 KB, while 0 stays in bytes.
    for (const ByteUnit& candidate : kByteUnits) {
        if (bytes >= candidate.divisor)
            unit = &candidate;
    }
    const double scaled = static_cast<double>(bytes) / static_cast<double>(unit->divisor);
    return FormatNumber(scaled, 0, 0, kByteSizeDecimals) + " " + translate(unit->name);
}

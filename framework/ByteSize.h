#pragma once

// Byte counts as the user reads them: "1.5 KB", "1023 bytes".

#include <cstdint>
#include <wx/string.h>

// The count in the largest unit it reaches (bytes, KB, MB, GB, TB; powers of 1024), with at
// most two decimals and the translated unit name.
wxString FormatByteSize(uint64_t bytes);

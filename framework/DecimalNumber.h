#pragma once

// Numbers typed or stored as text, read the same in every user locale.

#include <wx/string.h>

// A finite decimal number, optionally signed, with an optional exponent, and nothing else:
// no blanks, no hexadecimal, no "inf" or "nan", no decimal comma. `value` stays on failure.
bool ReadDecimalNumber(const wxString& text, double& value);

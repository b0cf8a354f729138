#pragma once

#include "imagelib/IxaString.h"

#include <ostream>

// Lets GoogleTest show the text of an IxaString in failure messages.
inline void PrintTo(const IxaString& s, std::ostream* out) {
    *out << '"' << s.GetText() << '"';
}

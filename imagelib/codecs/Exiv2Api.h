#pragma once

// Exiv2 0.27 still hands out std::auto_ptr, deprecated in C++17; only the files
// that talk to Exiv2 include this, and only that warning is silenced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

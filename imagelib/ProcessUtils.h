#pragma once

#include "imagelib/IxaString.h"

#include <cstdint>

// Full path of the program file.
IxaString GetModuleFilePath();
// A seed for IxaRandom from the millisecond clock.
uint32_t TimeSeed();
// Opens an http, https or mailto address or an existing local file or folder with the desktop's
// default application. Anything else is refused, so that outside text cannot make it run a
// program. True when the opener was started.
bool ShellOpen(const char* pathOrAddress);
// Opens as ShellOpen does and waits for the opener at most limitMs milliseconds: true unless the
// opener could not be started, or ended within that time saying it could not open the target.
// An opener that runs on (some run the application they start until it closes) counts as opened.
bool ShellOpenAndWatch(const char* pathOrAddress, int limitMs);

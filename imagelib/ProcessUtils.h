#pragma once

#include "imagelib/IxaString.h"

#include <cstdint>
#include <functional>

// Full path of the program file.
IxaString GetModuleFilePath();
// A seed for IxaRandom from the millisecond clock.
uint32_t TimeSeed();
// Opens an http, https or mailto address or an existing local file or folder with the desktop's
// default application. Anything else is refused, so that outside text cannot make it run a
// program. True when the opener was started.
bool ShellOpen(const char* pathOrAddress);
// Opens as ShellOpen does without waiting for the opener; when it ends saying it could not open
// the target, `failed` is called, from the thread that waited for it. False, and nothing called,
// when the target is refused or the opener cannot be started.
bool ShellOpenReportingFailure(const char* pathOrAddress, std::function<void()> failed);

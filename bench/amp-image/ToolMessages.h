#pragma once

// What amp-image prints, untranslated, when it fails for a reason of its own rather than with
// a codec's or the save job's message.

constexpr const char* kUnrecognised = "Unrecognized file format";
constexpr const char* kNoWriter = "No image format writes files with this extension";
constexpr const char* kCannotOpen = "Cannot open the file";

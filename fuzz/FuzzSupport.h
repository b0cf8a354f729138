#pragma once

// What every fuzz target shares: the program's codecs and toolkit set up once, messages kept
// quiet, and the limits inside which an input is read in full.

#include "imagelib/IxaFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What a target sets up once before the first input (resize methods, presets); defined by
// every target. Set-up inside an input would count as that input's leak.
void PrepareFuzzTarget();

// A memory file holding a copy of the bytes, positioned at 0.
IxaFilePtr FuzzMemFile(const uint8_t* data, size_t size);

// A fresh file under a memory-backed folder holding the bytes; removed by the caller.
std::string WriteFuzzFile(const uint8_t* data, size_t size, const char* name);

// Images up to this many pixels are read row by row; larger declared sizes stop after the
// header, as they only cost time and memory that valid large files need as well.
constexpr uint64_t kMaxFuzzPixels = uint64_t{1} << 22;

// The memory the readers count an image's share of: a quarter of it stays well inside the
// 1 GB a single allocation may take during a run.
constexpr uint64_t kFuzzImageMemoryBytes = uint64_t{1} << 30;

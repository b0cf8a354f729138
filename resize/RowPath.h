#pragma once

#include <vector>

// The ways the integer row loops of the resize engine run; every one gives the same bits, the
// wider vectors only sooner.
enum class RowPath { Baseline, Avx2 };

// The paths this machine can run, the fastest last.
std::vector<RowPath> AvailableRowPaths();
bool IsRowPathAvailable(RowPath path);

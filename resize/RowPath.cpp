/*
 * Lists the row paths the running processor supports, the baseline always first and AVX2 appended
 * when the CPU reports it.
 */
#include "resize/RowPath.h"

#include <algorithm>

std::vector<RowPath> AvailableRowPaths() {
    std::vector<RowPath> paths{RowPath::Baseline};
    if (__builtin_cpu_supports("avx2"))
        paths.push_back(RowPath::Avx2);
    return paths;
}

bool IsRowPathAvailable(RowPath path) {
    const std::vector<RowPath> available = AvailableRowPaths();
    return std::find(available.begin(), available.end(), path) != available.end();
}

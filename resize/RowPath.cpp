#include "resize/RowPath.h"

std::vector<RowPath> AvailableRowPaths() {
    std::vector<RowPath> paths{RowPath::Baseline};
    if (__builtin_cpu_supports("avx2"))
        paths.push_back(RowPath::Avx2);
    return paths;
}

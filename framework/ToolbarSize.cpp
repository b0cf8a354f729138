/*
 * Converts between toolbar size indexes, pixel sizes and the value kept under the view-toolbar
 * key, and reads and writes that key through the application's settings.
 */
#include "framework/ToolbarSize.h"

#include "framework/Config.h"

#include <memory>
#include <wx/confbase.h>

namespace {

constexpr const char* kViewToolbarKey = "ViewToolbar";
constexpr int kToolbarPixels[kToolbarSizeCount] = {0, 16, 32, 64};
// What older versions stored for a shown toolbar, and what a missing entry means.
constexpr long kStoredToolbarOn = 1;

bool IsSizeIndex(long index) {
    return index >= 0 && index < kToolbarSizeCount;
}

} // namespace

int ToolbarPixelSize(int index) {
    return kToolbarPixels[IsSizeIndex(index) ? index : kToolbarSizeMedium];
}

int ToolbarSizeIndexOf(long storedValue) {
    long index = storedValue;
    // Worked: -3 gives 3 (Large), -4 gives 4 and then Medium, -7 gives Medium, 1 gives Medium, and
    // 0 stays Off.
    if (storedValue < 0)
        index = storedValue >= -kToolbarSizeCount ? -storedValue : kToolbarSizeMedium;
    else if (storedValue == kStoredToolbarOn)
        index = kToolbarSizeMedium;
    return IsSizeIndex(index) ? static_cast<int>(index) : kToolbarSizeMedium;
}

// Small is stored as -1, so it never reads as the old value 1.
long StoredToolbarValueOf(int index) {
    return -static_cast<long>(index);
}

int ReadToolbarSizeIndex() {
    long stored = kStoredToolbarOn;
    CreateAppConfig(true)->Read(kViewToolbarKey, &stored);
    return ToolbarSizeIndexOf(stored);
}

bool WriteToolbarSizeIndex(int index) {
    return CreateAppConfig(true)->Write(kViewToolbarKey, StoredToolbarValueOf(index));
}

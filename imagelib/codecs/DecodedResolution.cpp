#include "imagelib/codecs/DecodedResolution.h"

#include <cmath>

namespace {
// Compared without converting to an integer, so that no file's value can overflow;
// a value that is not a number has no whole part either.
bool WholePartIsZero(double value) {
    return !(std::fabs(value) >= 1.0);
}
} // namespace

void ResolveResolution(double& horizontal, double& vertical) {
    const bool horizontalZero = WholePartIsZero(horizontal);
    const bool verticalZero = WholePartIsZero(vertical);
    if (horizontalZero && verticalZero) {
        horizontal = vertical = kDefaultResolutionDpi;
    } else if (horizontalZero) {
        horizontal = vertical;
    } else if (verticalZero) {
        vertical = horizontal;
    }
}

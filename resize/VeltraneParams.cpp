#include "resize/VeltraneParams.h"

VeltraneParams::~VeltraneParams() = default;

// Never aborts unless a subclass overrides this test.
bool VeltraneParams::IsAborted() {
    return false;
}

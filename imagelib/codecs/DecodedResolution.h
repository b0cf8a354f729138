#pragma once

// The resolution rules the decoders share.

constexpr double kDefaultResolutionDpi = 72.0;

// A side whose whole part is 0 takes the other side; both 0 give 72 by 72.
void ResolveResolution(double& horizontal, double& vertical);

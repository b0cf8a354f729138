#pragma once

// Set while the image navigator waits for its render thread to end. Image commands are
// refused meanwhile, since they would change the image the render still reads.

#include <atomic>

extern std::atomic<bool> NavigatorStopping;

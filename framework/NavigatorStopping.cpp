/*
 * Defines the flag, which starts cleared so image commands are accepted.
 */
#include "framework/NavigatorStopping.h"

std::atomic<bool> NavigatorStopping{false};

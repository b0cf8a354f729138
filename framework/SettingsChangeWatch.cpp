#include "framework/SettingsChangeWatch.h"

#include "platform/Registry.h"

namespace {

// Either hive counts: an entry missing for the current user is read from the machine's.
unsigned long ReadCountOfBothHives() {
    return RegistryReadCount(RegistryHive::CurrentUser) +
           RegistryReadCount(RegistryHive::LocalMachine);
}

} // namespace

SettingsChangeWatch::SettingsChangeWatch() : seen_(ReadCountOfBothHives()) {}

bool SettingsChangeWatch::Changed() {
    const unsigned long now = ReadCountOfBothHives();
    const bool changed = now != seen_;
    seen_ = now;
    return changed;
}

// The shared libraries under the toolkit make tables in their constructors, while the program
// loads, that live as long as the process; GLib even drops its first table of quarks without
// freeing it once a long session outgrows it, on purpose. The leak checker looks away from before
// the first of those constructors until the last has run, and watches everything made after, the
// toolkit's and the tests' own objects alike. A suppression could not name these
// allocations: the checker's fast unwinder stops in GLib, whose frames keep no frame pointer.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

void LookAwayWhileLoading() {
    __lsan_disable();
}

// An executable's own constructors run after those of every library it loads; this one first.
__attribute__((constructor(101))) void WatchOnceLoaded() {
    __lsan_enable();
}

// Runs before any library's constructor.
__attribute__((section(".preinit_array"),
               used)) void (*const kLookAwayWhileLoading)() = LookAwayWhileLoading;

} // namespace
#endif

#pragma once

// The toolkit's GTK, GDK and GLib functions, looked up in the running process: the program links
// them through the toolkit but is built without the GTK headers.

#include <dlfcn.h>

// Null when the running toolkit has no such function.
template <class Function> Function LookupToolkitFunction(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

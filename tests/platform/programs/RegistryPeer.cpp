// Another copy of the program's settings store, for the tests of a settings folder shared between
// processes: it works on the folders its environment names, as a second copy of the program does.
//
//     registry-peer KEY PREFIX COUNT
//
// reads the store, says "read" on its standard output, waits for a line on its standard input,
// then sets the values PREFIX0 to PREFIX<COUNT-1> of the key to their numbers, one change each.
// The exit status is 0 when the store took every change.

#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const std::string key = argv[1];
    const std::string prefix = argv[2];
    const long count = std::strtol(argv[3], nullptr, 10);
    RegistryKeyExists(RegistryHive::CurrentUser, key);
    std::puts("read");
    std::fflush(stdout);
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return 2;
    for (long i = 0; i < count; ++i) {
        if (!RegistrySetValue(RegistryHive::CurrentUser, key, prefix + std::to_string(i),
                              RegistryValue::FromNumber(i)))
            return 1;
    }
    return 0;
}

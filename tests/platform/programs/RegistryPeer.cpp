// Another copy of the program's settings store, for the tests of a settings folder shared between
// processes: it works on the folders its environment names, as a second copy of the program does.
//
//     registry-peer KEY PREFIX COUNT [NAMES]
//
// reads the store, says "read" on its standard output, waits for a line on its standard input,
// then sets the values PREFIX0 to PREFIX<COUNT-1> of the key to their numbers, one change each.
// Given NAMES, the changes go round the values PREFIX0 to PREFIX<NAMES-1> instead, each set to
// the number of the change, so that many changes keep the file small. The exit status is 0 when
// the store took every change.

#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5)
        return 2;
    const std::string key = argv[1];
    const std::string prefix = argv[2];
    const long count = std::strtol(argv[3], nullptr, 10);
    // 0: a value of its own for each change.
    const long names = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0;
    if (argc == 5 && names < 1)
        return 2;
    RegistryKeyExists(RegistryHive::CurrentUser, key);
    std::puts("read");
    std::fflush(stdout);
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr)
        return 2;
    for (long i = 0; i < count; ++i) {
        const long name = names > 0 ? i % names : i;
        if (!RegistrySetValue(RegistryHive::CurrentUser, key, prefix + std::to_string(name),
                              RegistryValue::FromNumber(i)))
            return 1;
    }
    return 0;
}

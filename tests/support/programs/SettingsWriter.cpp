// Another copy of the program changing the settings, for the tests of what a copy takes in from
// the settings that another one changed: it makes one change to the current user's settings in
// the folders its environment names, through the settings store, as another copy does, and ends.
//
//     settings-writer set KEY NAME TEXT    sets a text value (the key is made when missing)
//     settings-writer delete KEY           deletes the key with its subkeys
//
// The exit status is 0 when the store took the change, 1 when it refused it, 2 for a wrong call.

#include "platform/Registry.h"

#include <string>

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "set" && argc == 5)
        return RegistrySetValue(RegistryHive::CurrentUser, argv[2], argv[3],
                                RegistryValue::FromString(argv[4]))
                   ? 0
                   : 1;
    if (command == "delete" && argc == 3)
        return RegistryDeleteKey(RegistryHive::CurrentUser, argv[2]) ? 0 : 1;
    return 2;
}

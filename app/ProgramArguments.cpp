/*
 * Copies argv as UTF-8-safe strings and keeps a null-ended array of pointers into them for the
 * toolkit.
 */
#include "app/ProgramArguments.h"

#include "framework/OutsideText.h"
#include "platform/PosixFileSystem.h"
#include "platform/SafeUtf8.h"

ProgramArguments::ProgramArguments(int argc, char** argv) {
    for (int index = 0; index < argc; ++index)
        texts_.push_back(SafeUtf8(argv[index]));
    // Pointers are taken only once texts_ is complete, so growing the vector cannot move the
    // strings under them.
    for (std::string& text : texts_)
        values_.push_back(text.data());
    // The toolkit's entry expects the list ended as the system ends it.
    values_.push_back(nullptr);
    count_ = argc;

    PathStatus status;
    // Only a single argument that is not UTF-8 and names a regular file is read again.
    if (argc == 2 && !IsSafeUtf8(argv[1]) && QueryPath(argv[1], status) &&
        status.kind == PathKind::RegularFile)
        unreachableStartFile_ = ReadOutsideText(argv[1]);
}

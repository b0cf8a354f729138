/*
 * Runs the built amp-image binary through the shell and turns what it prints into values the tests
 * compare: info lines become a map, a convert becomes success or failure, and stderr becomes a
 * string. The fixture skips a test when the binary is absent.
 */
#include "AmpImageRun.h"

#include "CodecRoundTrip.h"

#include "support/ToolRun.h"

#include <sys/stat.h>

namespace {
const std::string kTool = std::string(AMP_BINARY_DIR) + "/bench/amp-image";
} // namespace

std::map<std::string, std::string> AmpImageInfo(const std::string& path) {
    return InfoFields(RunCommand(Quoted(kTool) + " info " + Quoted(path)));
}

bool AmpImageConvert(const std::string& from, const std::string& to) {
    // The echo runs only if convert exits with status 0, so any other output means failure.
    return RunCommand(Quoted(kTool) + " convert " + Quoted(from) + " " + Quoted(to) +
                      " && echo converted") == "converted\n";
}

std::string AmpImageMessages(const std::string& arguments) {
    // In the subshell, 2>&1 first sends stderr to the captured output and >/dev/null then drops
    // stdout, so only the messages come back. Swapping the two would capture nothing.
    return RunCommand("(" + Quoted(kTool) + " " + arguments + " 2>&1 >/dev/null)");
}

BoundedRunResult AmpImageWithin(const std::vector<std::string>& arguments,
                                const std::string& folder, std::chrono::milliseconds bound) {
    return RunToolWithin(kTool, arguments, folder, bound);
}

bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

void AmpImageTest::SetUp() {
    if (!FileExists(kTool)) {
        GTEST_SKIP() << "amp-image is not built";
    }
}

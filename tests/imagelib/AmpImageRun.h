#pragma once

// Runs the amp-image tool, for the tests that check whole conversions end to end.

#include "support/TempFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// The "key value" lines of amp-image info.
std::map<std::string, std::string> AmpImageInfo(const std::string& path);
// Whether amp-image convert finished with success.
bool AmpImageConvert(const std::string& from, const std::string& to);
bool FileExists(const std::string& path);
// What amp-image with these (already quoted) arguments printed on stderr.
std::string AmpImageMessages(const std::string& arguments);
// amp-image with these arguments (passed as they are), killed at the bound; its output passes
// through files in the folder.
BoundedRunResult AmpImageWithin(const std::vector<std::string>& arguments,
                                const std::string& folder, std::chrono::milliseconds bound);

// Skips the test when amp-image is not built; gives it a fresh folder for its files.
class AmpImageTest : public ::testing::Test {
protected:
    void SetUp() override;
    TempFolder folder_;
};

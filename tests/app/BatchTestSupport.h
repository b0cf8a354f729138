#pragma once

// A fixture for batch tests: the codecs of the sample images, the eleven methods with empty
// settings, the common sizes, a test host and a folder for the test's files.

#include "TestBatchHost.h"

#include "document/Dimension.h"
#include "framework/Config.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/PngCodec.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerDimensionPresets();
        RegisterFormatCodec(NewFormatCodec<PngCodec>);
        RegisterFormatCodec(NewFormatCodec<BmpCodec>);
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
    }
    void TearDown() override {
        UnregisterResizeMethods();
        UnregisterFormatCodecs();
        ClearDimensionList();
    }

    // A copy of a sample image under a name of the test's folder.
    wxString CopySample(const char* sample, const std::string& name) {
        const std::string target = folder / name;
        std::filesystem::copy_file(std::string(AMP_SAMPLES_DIR) + "/" + sample, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return wxString::FromUTF8(target);
    }
    wxString PathOf(const std::string& name) const { return wxString::FromUTF8(folder / name); }

    TemporaryConfigFolders configFolders;
    TempFolder folder;
    TestBatchHost host;
};

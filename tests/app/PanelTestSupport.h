#pragma once

// What the headless panel tests share: the TIFF codec and the eleven resize methods registered
// over temporary configuration folders, and image files of a chosen size and resolution.

#include "document/ResampleJobMain.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A TIFF file of that size, resolution (dots per inch) and pixel format in the test's
    // folder.
    std::string WriteImage(const std::string& name, unsigned width, unsigned height,
                           double dpi = 72.0, PixelFormat format = PF_RGB_24);
    // The main image's kind of document, opened on a file; the test owns it.
    std::unique_ptr<ResampleJobMain> OpenDocument(const std::string& path);
    // A document on a new image of that size, with the default method's settings.
    ResampleJobMain& AddDocument(unsigned width, unsigned height, double dpi = 72.0,
                                 PixelFormat format = PF_RGB_24);
    std::vector<FilterDoc*> Documents() const;

    TemporaryConfigFolders folders;
    TempFolder files;

private:
    std::vector<std::unique_ptr<ResampleJobMain>> documents_;
    int imageCount_ = 0;
};

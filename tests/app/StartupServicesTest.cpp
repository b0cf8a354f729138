/*
 * Tests the start and stop of the application services. Starting registers the resize methods, the
 * image codecs in a fixed order, the common sizes and a preview cache. Saving and then stopping
 * empties them all, and a second start brings back the same. It also checks the option table the
 * parser is built on, how codec notes and left-out parts reach the log, that every left-out text
 * is translated, and that the exit writes each method's default preset into the settings.
 */
#include "app/StartupServices.h"

#include "document/Dimension.h"
#include "document/ItemCommandLine.h"
#include "framework/Config.h"
#include "framework/Translations.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/GifCodec.h"
#include "imagelib/codecs/IxaImageCodec.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TifCodec.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include "support/ErrorRecorder.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>
#include <wx/cmdline.h>
#include <wx/config.h>

namespace {

class StartupServicesTest : public ::testing::Test {
protected:
    // Stops the services only while a test left them running. A test ending with Stop is then not
    // stopped twice, and a failed assertion after Start still leaves nothing registered for the
    // next test.
    void TearDown() override {
        if (started)
            StopApplicationServices();
    }
    void Start() {
        StartApplicationServices(parser);
        started = true;
    }
    void Stop() {
        // Saving comes before stopping, as at the program's exit, because the methods whose
        // defaults are saved are gone once the services stop.
        SaveServicesAtExit();
        StopApplicationServices();
        started = false;
    }

    void ExpectEverythingRegistered() {
        const std::vector<wxString> keys = {"nn",       "bilinear",   "hermite",   "bell",
                                            "mitchell", "catmullrom", "bspline",   "bicubic",
                                            "lanczos",  "veltrane",   "veltranexl"};
        // Eleven keys in registry order. The count is asserted first so that the index loop cannot
        // read past the list.
        ASSERT_EQ(GetResizeMethodCount(), static_cast<int>(keys.size()));
        for (int index = 0; index < GetResizeMethodCount(); ++index)
            EXPECT_EQ(GetResizeMethod(index)->GetKey(), keys[index]) << index;
        EXPECT_NE(GetPreviewCache(), nullptr);

        const std::vector<const std::type_info*> codecs = {
            &typeid(TifCodec), &typeid(PngCodec), &typeid(JpgCodec),     &typeid(BmpCodec),
            &typeid(TgaCodec), &typeid(GifCodec), &typeid(IxaImageCodec)};
        ASSERT_EQ(FormatCodecRegistry.GetCount(), static_cast<int>(codecs.size()));
        for (int index = 0; index < FormatCodecRegistry.GetCount(); ++index)
            EXPECT_EQ(typeid(*FormatCodecRegistry[index]), *codecs[index]) << index;

        // Only that some common size exists is checked here. The exact count is compared across a
        // restart in a later test.
        EXPECT_GT(GetDimensionCount(), 0);
    }
    void ExpectNothingRegistered() {
        EXPECT_EQ(GetResizeMethodCount(), 0);
        EXPECT_EQ(GetPreviewCache(), nullptr);
        EXPECT_EQ(FormatCodecRegistry.GetCount(), 0);
        EXPECT_EQ(GetDimensionCount(), 0);
    }

    TemporaryConfigFolders configFolders;
    // Built on the program's option table. Start hands it to the services, and a test can then
    // parse a command line of its own with it.
    wxCmdLineParser parser{CommandLineOptionTable};
    bool started = false;
};

} // namespace

TEST_F(StartupServicesTest, StartRegistersMethodsCodecsAndCommonSizesInOrder) {
    Start();
    ExpectEverythingRegistered();
}

TEST_F(StartupServicesTest, ExitUnregistersEverythingAndALaterStartWorks) {
    Start();
    const int commonSizes = GetDimensionCount();
    Stop();
    ExpectNothingRegistered();

    Start();
    ExpectEverythingRegistered();
    // The count from the first start must come back unchanged, so a restart neither loses nor
    // doubles the common sizes.
    EXPECT_EQ(GetDimensionCount(), commonSizes);
}

TEST_F(StartupServicesTest, TheParserReadsFormatMethodAndSettings) {
    Start();
    parser.SetCmdLine(wxString("-i photo.jpg -f png -m lanczos -s \"a=1\""));
    // Parse(false) parses without showing usage, and 0 means every option was accepted.
    ASSERT_EQ(parser.Parse(false), 0);
    wxString format, method, settings;
    EXPECT_TRUE(parser.Found("format", &format));
    EXPECT_TRUE(parser.Found("method", &method));
    EXPECT_TRUE(parser.Found("settings", &settings));
    EXPECT_EQ(format, "png");
    EXPECT_EQ(method, "lanczos");
    EXPECT_EQ(settings, "a=1");
}

// The user reads a codec's error as it is, and a part of the file left out of the output as a
// warning in the interface's language; the libraries' other notes are no business of the user.
TEST_F(StartupServicesTest, CodecErrorsAndPartsLeftOutAreLoggedAndOtherWarningsDropped) {
    Start();
    ErrorRecorder recorder;
    // A mere codec warning is dropped and never reaches the recorder.
    ReportCodecWarning("Unknown header");
    // The error text arrives as it is: the percent signs are not taken as a format.
    ReportCodecError("100% of %s failed");
    ReportLeftOut("The XMP packet is too large for a JPEG segment and is left out.");
    // Switching to German between the two left-out reports shows that each is translated when
    // reported: the first stays English and the second arrives in German.
    SetLanguage(FindLanguage("de_DE", false));
    ReportLeftOut("The Exif data cannot be read and is left out.");
    // Setting language 0 again keeps German out of later tests.
    SetLanguage(0);
    EXPECT_EQ(recorder.errors, std::vector<wxString>{"100% of %s failed"});
    EXPECT_EQ(recorder.warnings,
              (std::vector<wxString>{
                  "The XMP packet is too large for a JPEG segment and is left out.",
                  wxString::FromUTF8(
                      "Die Exif-Daten können nicht gelesen werden und werden ausgelassen.")}));
}

// Every text of a part left out reaches the window in the user's language.
TEST_F(StartupServicesTest, EveryTextOfAPartLeftOutIsTranslated) {
    // Index 0 is skipped, and every other language must change every left-out text.
    for (int language = 1; language < GetLanguageCount(); ++language) {
        for (const char* text : kLeftOutTexts) {
            SCOPED_TRACE(std::string(GetLanguageCode(language).utf8_str()) + ": " + text);
            // A translation equal to the English source counts as missing and fails here.
            EXPECT_NE(translateInto(text, language), wxString(text));
        }
    }
}

TEST_F(StartupServicesTest, ExitStoresEachMethodsDefaultPresetBeforeTheMethodsGo) {
    Start();
    const int lanczos = FindResizeMethodByKey("lanczos");
    ASSERT_GE(lanczos, 0);
    // Only lanczos gets a default preset, so bicubic, left alone, must have no entry written.
    GetResizeMethod(lanczos)->SetDefaultPresetName("Sharp");
    Stop();

    // A config created after the services stopped shows what reached storage, not what stayed in
    // memory.
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    wxString stored;
    EXPECT_TRUE(config->Read("/Resize Methods/lanczos/DefaultPreset", &stored));
    EXPECT_EQ(stored, "Sharp");
    EXPECT_FALSE(config->HasEntry("/Resize Methods/bicubic/DefaultPreset"));
}

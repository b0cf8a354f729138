/*
 * Tests how output format keys, entry indices and descriptions map to each other, and tests the
 * choice control built from them. The fixture registers the program's image formats and then the
 * internal IxaImage codec. TearDown unregisters every codec, so each test starts from the same
 * registrations. The window tests add a display session and a frame that parents the control.
 */
#include "app/OutputFormatChoice.h"

#include "framework/qlImageApp.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/IxaImageCodec.h"

#include "support/DisplaySession.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>

namespace {

// The descriptions the choice must show, in order; neither GIF nor the internal codec is among
// them.
const char* const kListedDescriptions[] = {
    "TIFF - Tagged Image File Format", "PNG - Portable Network Graphics", "JPEG - JFIF Compliant",
    "BMP - Windows Bitmap", "TGA - Truevision Targa"};

} // namespace

// The program's order: the file formats, then the in-memory one.
class OutputFormats : public ::testing::Test {
protected:
    void SetUp() override {
        // File formats first, internal codec last; the separate test below registers them the
        // other way round.
        qlImageApp::RegisterImageFormats();
        RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
    }
    void TearDown() override { UnregisterFormatCodecs(); }
};

TEST_F(OutputFormats, KeysSelectTheirEntriesAndUnknownOnesTheFirst) {
    const struct {
        const char* key;
        int entry;
    } cases[] = {
        {"tif", 0}, {"TIF", 0}, {"tiff", 0}, {"png", 1},      {"PNG", 1}, {"ping", 0}, {"jpg", 2},
        {"jpe", 2}, {"jif", 2}, {"jpeg", 0}, {"bmp", 3},      {"dib", 0}, {"tga", 4},  {"tpic", 4},
        {"icb", 4}, {"vda", 0}, {"gif", 0},  {"ixaimage", 0}, {"", 0},    {"xyz", 0},
    };
    // Streaming the key names the failing case in the report.
    for (const auto& c : cases)
        EXPECT_EQ(FindOutputFormatEntry(c.key), c.entry) << c.key;
}

// Only a whole description matches, regardless of case. GIF's description gives its key although
// GIF has no entry, while a bare "TIFF" or the internal codec's name gives an empty key.
TEST_F(OutputFormats, DescriptionsNameTheirKeys) {
    const struct {
        const char* description;
        const char* key;
    } cases[] = {
        {"TIFF - Tagged Image File Format", "tif"},
        {"png - portable network graphics", "png"},
        {"JPEG - JFIF Compliant", "jpg"},
        {"TGA - Truevision Targa", "tga"},
        {"GIF - Graphics Interchange Format", "gif"},
        {"IxaImage", ""},
        {"TIFF", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindOutputFormatKey(c.description), c.key) << c.description;
}

// An internal codec before the file formats neither shifts their entries nor gets one.
TEST(OutputFormatsAfterAnInternalCodec, CountOnlyTheListedCodecs) {
    // No fixture runs here, so the test registers in reverse order itself and unregisters at its
    // end.
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
    qlImageApp::RegisterImageFormats();
    // Five listed codecs, the same count the fixture's order gives.
    EXPECT_EQ(GetOutputFormatCodecs().size(), 5u);
    EXPECT_EQ(FindOutputFormatEntry("tif"), 0);
    EXPECT_EQ(FindOutputFormatEntry("png"), 1);
    EXPECT_EQ(FindOutputFormatEntry("tga"), 4);
    EXPECT_EQ(FindOutputFormatEntry("ixaimage"), 0);
    UnregisterFormatCodecs();
}

class OutputFormatChoiceWindow : public OutputFormats {
protected:
    DisplaySession display{"output-format-choice-test"};
    wxFrame* frame = nullptr;

    void SetUp() override {
        // When no display started, the assert leaves SetUp early and frame stays null, which
        // TearDown checks.
        ASSERT_TRUE(display.Started());
        OutputFormats::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "Output format");
    }
    void TearDown() override {
        // The frame is destroyed through the toolkit rather than deleted directly.
        if (frame != nullptr)
            frame->Destroy();
        OutputFormats::TearDown();
    }
};

TEST_F(OutputFormatChoiceWindow, ListsTheWritableFileFormatsWithTheFirstSelected) {
    wxChoice* choice = CreateOutputFormatChoice(frame);
    frame->Show();
    EXPECT_EQ(choice->GetName(), "choice");
    EXPECT_EQ(choice->GetParent(), frame);
    // The count is asserted first so the loop below cannot index past kListedDescriptions.
    ASSERT_EQ(choice->GetCount(), std::size(kListedDescriptions));
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        EXPECT_EQ(choice->GetString(i), kListedDescriptions[i]) << i;
    EXPECT_EQ(choice->GetSelection(), 0);
    EXPECT_EQ(GetSelectedOutputFormat(*choice), "tif");
}

TEST_F(OutputFormatChoiceWindow, EveryEntryGivesAKeyThatSelectsItAgain) {
    wxChoice* choice = CreateOutputFormatChoice(frame);
    frame->Show();
    const char* const keys[] = {"tif", "png", "jpg", "bmp", "tga"};
    for (int entry = 0; entry < static_cast<int>(std::size(keys)); ++entry) {
        choice->SetSelection(entry);
        const wxString key = GetSelectedOutputFormat(*choice);
        EXPECT_EQ(key, keys[entry]);
        // The selection moves to another entry first, so only SelectOutputFormat can bring it
        // back.
        choice->SetSelection(entry == 0 ? 1 : 0);
        SelectOutputFormat(*choice, key);
        EXPECT_EQ(choice->GetSelection(), entry) << key;
    }
    choice->SetSelection(3);
    // The selection starts on entry 3. An unlisted key and the internal codec's key both move it
    // to 0, and "TGA" finds entry 4 regardless of case.
    SelectOutputFormat(*choice, "gif");
    EXPECT_EQ(choice->GetSelection(), 0);
    SelectOutputFormat(*choice, "TGA");
    EXPECT_EQ(choice->GetSelection(), 4);
    SelectOutputFormat(*choice, "ixaimage");
    EXPECT_EQ(choice->GetSelection(), 0);
}

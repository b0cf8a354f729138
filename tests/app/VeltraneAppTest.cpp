#include "AppWindowTest.h"

#include "app/BatchDoc.h"
#include "app/ProgramArguments.h"
#include "app/StartMode.h"
#include "app/amDocManager.h"
#include "document/FilterDoc.h"
#include "framework/OutsideText.h"
#include "support/ErrorRecorder.h"

#include <algorithm>
#include <filesystem>
#include <wx/dnd.h>

namespace {

// Errors logged, and those that were on hand when the log was shown to the user.
class ShownErrors : public ErrorRecorder {
public:
    void Flush() override {
        shown.insert(shown.end(), errors.begin(), errors.end());
        ErrorRecorder::Flush();
    }

    std::vector<wxString> shown;
};

bool Contains(const std::vector<wxString>& list, const wxString& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

class VeltraneAppTest : public AppWindowTest {};

TEST_F(VeltraneAppTest, WithoutArgumentsTheExampleImageOpensAndStaysOutOfRecentImages) {
    const wxString example = ProvideExampleImage();
    ASSERT_FALSE(example.empty());
    StartApp();
    EXPECT_EQ(SelectedImagePath(), example);
    EXPECT_TRUE(RecentImages().empty());
    EXPECT_TRUE(Frame().IsShown());
    EXPECT_FALSE(app->IsBatchMode());
}

TEST_F(VeltraneAppTest, AnImageArgumentOpensInsteadOfTheExampleAndJoinsRecentImages) {
    ProvideExampleImage();
    const std::string photo = CopySample("hopper.png", "photo.png");
    StartApp({photo});
    EXPECT_EQ(SelectedImagePath(), photo);
    EXPECT_EQ(RecentImages(), std::vector<wxString>{photo});
}

TEST_F(VeltraneAppTest, SwitchesAndStrayArgumentsAreSilent) {
    const wxString example = ProvideExampleImage();
    const std::vector<std::vector<std::string>> lines = {
        {"-wizard"}, {"--unknown", "value"}, {"-nor", "-batch"}, {"/no/such/file.jpg"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.front());
        CreateApp(line);
        {
            // The toolkit deletes the active log target at its clean-up: this one goes first.
            ShownErrors log;
            Start();
            EXPECT_TRUE(log.errors.empty());
        }
        // Whatever the switches, start-up ends in image mode on the example.
        EXPECT_EQ(GetStartMode(), kStartModeNormal);
        EXPECT_FALSE(app->IsBatchMode());
        EXPECT_EQ(SelectedImagePath(), example);
        CloseApp();
    }
}

// A Linux file may be named by bytes that are no UTF-8. The toolkit dropped such an argument
// with an English box of its own, and read F4 90 80 80 beyond U+10FFFF, which asserted at its
// next conversion. Start-up says that the file cannot be opened, naming it with U+FFFD.
TEST_F(VeltraneAppTest, AStartFileNamedByBytesThatAreNoUtf8IsReportedAsNotOpening) {
    ProvideExampleImage();
    const std::string photo = CopySample("hopper.png", "photo\xF4\x90\x80\x80.png");
    std::string program = "test_app";
    std::vector<char*> argv = {program.data(), const_cast<char*>(photo.c_str()), nullptr};
    ProgramArguments arguments(2, argv.data());
    const wxString named = ReadOutsideText(photo);
    ASSERT_EQ(arguments.GetUnreachableStartFile(), named);
    CreateApp({arguments.GetValues()[1]});
    app->SetUnreachableStartFile(arguments.GetUnreachableStartFile());
    SeenMessageBox warning;
    {
        ShownErrors log;
        wxTEST_DIALOG(Start(), ExpectMessageBox(wxID_OK, warning));
        EXPECT_TRUE(log.shown.empty());
    }
    EXPECT_EQ(warning.message, "Could not open file '" + named + "'.");
    EXPECT_TRUE(warning.style & wxICON_WARNING);
    EXPECT_TRUE(RecentImages().empty());
    EXPECT_TRUE(SelectedImagePath().empty());
}

// A name the toolkit read beyond Unicode, from a drop or a file dialog, is refused with a
// message that names it with U+FFFD, rather than opening a file of another name.
TEST_F(VeltraneAppTest, AFileNameReadBeyondUnicodeIsRefusedWithAMessage) {
    ProvideExampleImage();
    StartApp();
    const wxString before = SelectedImagePath();
    const std::string photo = CopySample("hopper.png", "photo\xF4\x90\x80\x80.png");
    const wxString toolkitRead = wxString::FromUTF8(photo);
    ASSERT_FALSE(IsConvertibleText(toolkitRead));
    auto* target = dynamic_cast<wxFileDropTarget*>(Frame().GetDropTarget());
    ASSERT_NE(target, nullptr);
    ShownErrors log;
    EXPECT_TRUE(target->OnDropFiles(10, 10, wxArrayString(1, &toolkitRead)));
    ASSERT_EQ(log.shown.size(), 1u);
    EXPECT_EQ(log.shown[0], "Could not open file '" + ConvertibleText(toolkitRead) + "'.");
    EXPECT_EQ(SelectedImagePath(), before);
    EXPECT_TRUE(RecentImages().empty());
}

TEST_F(VeltraneAppTest, TheBatchSwitchIsNotedAsTheStartMode) {
    ProvideExampleImage();
    CreateApp({"--batch"});
    Start();
    EXPECT_EQ(GetStartModeName(kCurrentStartMode), "batch");
    StoreStartMode(kStartModeNormal);
}

TEST_F(VeltraneAppTest, ADroppedFileOpensAndOnlyTheFirstOfSeveral) {
    ProvideExampleImage();
    StartApp();
    const std::string first = CopySample("hopper.png", "first.png");
    const std::string second = CopySample("hopper.jpg", "second.jpg");
    const std::string third = CopySample("hopper.bmp", "third.bmp");
    auto* target = dynamic_cast<wxFileDropTarget*>(Frame().GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->OnDropFiles(0, 0, wxArrayString()));
    wxArrayString dropped;
    dropped.push_back(first);
    dropped.push_back(second);
    dropped.push_back(third);
    EXPECT_TRUE(target->OnDropFiles(10, 10, dropped));
    EXPECT_EQ(SelectedImagePath(), first);
    EXPECT_EQ(RecentImages(), std::vector<wxString>{first});
}

TEST_F(VeltraneAppTest, AnImageThatFailsShowsItsErrorsAndKeepsThePreviousImage) {
    ProvideExampleImage();
    StartApp();
    const std::string good = CopySample("hopper.png", "good.png");
    ASSERT_TRUE(app->OpenImage(good, false));
    const FilterDoc* before = app->GetSingleDocument();

    const std::string notAnImage = files / "notes.jpg";
    WriteWholeFile(notAnImage, std::string("these are words, not pixels"));
    const std::string truncated = WriteTruncatedPng("truncated.png");
    for (const std::string& bad : {notAnImage, truncated}) {
        SCOPED_TRACE(bad);
        ShownErrors log;
        EXPECT_FALSE(app->OpenImage(bad, false));
        // One message: that the file could not be opened and, below, what its reader said.
        ASSERT_EQ(log.shown.size(), 1u);
        const wxString opening = "Could not open file '" + wxString::FromUTF8(bad) + "'.\n";
        EXPECT_TRUE(log.shown[0].StartsWith(opening)) << log.shown[0];
        EXPECT_GT(log.shown[0].length(), opening.length()) << log.shown[0];
        EXPECT_EQ(app->GetSingleDocument(), before);
        EXPECT_EQ(SelectedImagePath(), good);
        EXPECT_FALSE(Contains(RecentImages(), bad));
    }
}

// The program's own box, with the caption of its other errors, gives the reason.
TEST_F(VeltraneAppTest, ANonImageNamedJpgIsReportedWithItsReason) {
    ProvideExampleImage();
    StartApp();
    const std::string notes = files / "notes.jpg";
    WriteWholeFile(notes, std::string("these are words, not pixels"));
    SeenMessageBox seen;
    wxTEST_DIALOG(EXPECT_FALSE(app->OpenImage(notes, false)), ExpectMessageBox(wxID_OK, seen));
    EXPECT_EQ(seen.caption, "Ampliform Pro 2 - Error");
    EXPECT_EQ(seen.message,
              "Could not open file '" + wxString::FromUTF8(notes) + "'.\nUnrecognized file format");
}

// The first 20 kB of a photo end inside its metadata: the box said only that the file could not
// be opened.
TEST_F(VeltraneAppTest, ATruncatedJpegIsReportedWithItsReason) {
    ProvideExampleImage();
    StartApp();
    const std::string truncated = files / "truncated.jpg";
    std::filesystem::copy_file(
        std::string(AMP_TEST_DATA_DIR) + "/findings/jpeg-photo-first-20000-bytes.jpg", truncated);
    SeenMessageBox seen;
    wxTEST_DIALOG(EXPECT_FALSE(app->OpenImage(truncated, false)), ExpectMessageBox(wxID_OK, seen));
    EXPECT_EQ(seen.caption, "Ampliform Pro 2 - Error");
    EXPECT_EQ(seen.message,
              "Could not open file '" + wxString::FromUTF8(truncated) + "'.\nFile truncated");
}

TEST_F(VeltraneAppTest, AnOpenedImageIsSizedAtItsOwnWidthInThePixelUnitWithAspectKept) {
    ProvideExampleImage();
    CreateApp();
    app->SetPixelUnit(kUnitPixelPercent);
    Start();
    // The frame restores the stored unit (none stored: pixels) at start-up.
    app->SetPixelUnit(kUnitPixelPercent);
    ASSERT_TRUE(app->OpenImage(CopySample("hopper.png", "wide.png"), false));
    FilterDoc* document = app->GetSingleDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_DOUBLE_EQ(document->GetSizeValue(kValuePixelWidth), 100.0);
    EXPECT_EQ(document->GetSizeUnit(kValuePixelWidth), kUnitPixelPercent);
    int width = 0;
    int height = 0;
    document->GetSourceImage().GetOutputSize(width, height);
    int destinationWidth = 0;
    int destinationHeight = 0;
    document->GetDestinationPixelSize(destinationWidth, destinationHeight);
    EXPECT_EQ(destinationWidth, width);
    EXPECT_EQ(destinationHeight, height);
    EXPECT_NE(document->GetMethodSettings(), nullptr);
}

TEST_F(VeltraneAppTest, NoDocumentStaysWithTheToolkitsManager) {
    ProvideExampleImage();
    StartApp();
    ASSERT_NE(app->GetDocManager(), nullptr);
    EXPECT_TRUE(app->GetDocManager()->GetDocuments().empty());
    FilterDoc* document = app->GetSingleDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetDocumentTemplate(), nullptr);
    EXPECT_EQ(document->GetOwner(), app->GetCurrentBatch());
    // Closing deletes the manager first and the batch with its image later, once each.
    CloseApp();
}

TEST_F(VeltraneAppTest, ReadingAndWritingSettingsGoThroughTheApplicationsTable) {
    CreateApp();
    EXPECT_TRUE(ReadAppSettingBool(AppSetting::AutoPreview, true));
    EXPECT_FALSE(ReadAppSettingBool(AppSetting::AutoPreview, false));
    ASSERT_TRUE(WriteAppSettingBool(AppSetting::AutoPreview, false));
    EXPECT_FALSE(ReadAppSettingBool(AppSetting::AutoPreview, true));
    wxString text;
    EXPECT_FALSE(ReadAppSettingString(AppSetting::OutputFormat, text, "tif"));
    EXPECT_EQ(text, "tif");
    ASSERT_TRUE(WriteAppSettingString(AppSetting::OutputFormat, "png"));
    EXPECT_TRUE(ReadAppSettingString(AppSetting::OutputFormat, text, "tif"));
    EXPECT_EQ(text, "png");
}

/*
 * Tests the application base through TestImageApp: version and title texts, platform texts,
 * start-up from command-line arguments, settings migration, and the chain of event pre-processors.
 * Tests that only read texts use the app object directly. Tests that start the app skip without a
 * DISPLAY variable, pass a heap-made app to a DisplaySession, and call OnInit themselves. The
 * show-version switch is static, so fixtures that change it set it back to true in their
 * destructor, which keeps later tests free of order effects. Pre-processors are asked in the order
 * they were added, and the first one that handles an event decides what happens to it.
 */
#include "framework/twApp.h"

#include "TestImageApp.h"
#include "framework/Config.h"
#include "platform/Registry.h"
#include "support/DisplaySession.h"
#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The title and version texts need no display: they read only the object.
class twAppTextTest : public ::testing::Test {
protected:
    // Restores the static default, so a row that turned the version off does not carry over into
    // other tests.
    ~twAppTextTest() override { twApp::SetShowVersion(true); }
};

// Only a final ".0" is dropped: "2.3.0" becomes "2.3", "2.10" keeps its zero, and a single number
// stays as it is. Without an argument, the app's own version "2.3.4" is used.
TEST_F(twAppTextTest, VersionTextDropsAFinalPointZero) {
    const TestImageApp app("2.3.4");
    EXPECT_EQ(app.GetVersionText(), "2.3.4");
    EXPECT_EQ(app.GetVersionText("2.0"), "2");
    EXPECT_EQ(app.GetVersionText("2.3.0"), "2.3");
    EXPECT_EQ(app.GetVersionText("2.10"), "2.10");
    EXPECT_EQ(app.GetVersionText("3"), "3");
}

// With the version shown, the text after the point-zero rule follows the name. With it hidden,
// "2.3.4" still adds its first digit while "1.5" adds nothing.
TEST_F(twAppTextTest, TitleShowsTheVersionOrOnlyItsFirstDigit) {
    struct Row {
        const char* version;
        bool showVersion;
        const char* title;
    } rows[] = {
        {"2.3.4", true, "Tarnwick Ampliform Pro 2 2.3.4"},
        {"2.0", true, "Tarnwick Ampliform Pro 2 2"},
        {"2.3.4", false, "Tarnwick Ampliform Pro 2 2"},
        {"1.5", false, "Tarnwick Ampliform Pro 2"},
        // No version adds nothing, not even a blank.
        {"", false, "Tarnwick Ampliform Pro 2"},
        {"", true, "Tarnwick Ampliform Pro 2"},
    };
    for (const Row& row : rows) {
        const TestImageApp app(row.version);
        // The switch is set after the app is made because it is static, not part of the app
        // object.
        twApp::SetShowVersion(row.showVersion);
        EXPECT_EQ(app.GetTitleText(), row.title) << row.version << " " << row.showVersion;
    }
}

// The query value is the platform text behind a fixed prefix.
TEST(twAppPlatformTest, PlatformTextsForTheMakersPages) {
    EXPECT_EQ(twApp::GetPlatformText(), "XYZ0.0");
    EXPECT_EQ(twApp::GetPlatformQueryValue(), "winXYZ0.0");
}

// The tab separates the menu text from the accelerator key, as wx menu labels expect.
TEST(twAppPlatformTest, HelpLabelCarriesTheF1Accelerator) {
    EXPECT_EQ(GetHelpMenuLabel(), "Help\tF1");
}

// The version is read from the running application; with none running it is an empty string rather
// than a failure.
TEST(twAppPlatformTest, WithoutARunningApplicationThereIsNoVersion) {
    EXPECT_EQ(twApp::GetVersion(), "");
}

// The name becomes the instance's test suffix, the arguments go to the session, and showsVersion
// is the expected switch after OnInit.
struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    bool showsVersion;
};

class twAppStartTest : public ::testing::TestWithParam<StartCase> {
protected:
    ~twAppStartTest() override { twApp::SetShowVersion(true); }

    // Each test run gets its own configuration folders.
    TemporaryConfigFolders config;
};

TEST_P(twAppStartTest, OnlyAnExactFirstNoVersionHidesTheVersion) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    auto* app = new TestImageApp;
    // The session runs the app with the row's arguments; OnInit is then called directly once it
    // has started.
    DisplaySession session("test_framework", app, GetParam().arguments);
    ASSERT_TRUE(session.Started());
    EXPECT_TRUE(app->OnInit());
    // startups counts the runs of the start-up hook, which must be exactly one.
    EXPECT_EQ(app->startups, 1);
    EXPECT_EQ(twApp::ShowsVersion(), GetParam().showsVersion);
    EXPECT_EQ(twApp::GetVersion(), "2.3.4");
}

// Only an exact "--noversion" as the first argument hides the version. In second place, in another
// case or as a longer word, it leaves the version shown. The lambda names each instance after its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Arguments, twAppStartTest,
    ::testing::Values(StartCase{"None", {}, true}, StartCase{"NoVersion", {"--noversion"}, false},
                      StartCase{"NoVersionFirst", {"--noversion", "photo.jpg"}, false},
                      StartCase{"NoVersionSecond", {"photo.jpg", "--noversion"}, true},
                      StartCase{"OtherCase", {"--NoVersion"}, true},
                      StartCase{"Longer", {"--noversion2"}, true}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(twAppStartFailureTest, AFailedStartUpFailsTheInitialisation) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    TemporaryConfigFolders config;
    auto* app = new TestImageApp;
    // Makes the start-up hook fail, which OnInit must pass on as false.
    app->startupResult = false;
    DisplaySession session("test_framework", app);
    ASSERT_TRUE(session.Started());
    EXPECT_FALSE(app->OnInit());
}

TEST(twAppStartMigrationTest, SettingsAreCopiedBeforeStartUpAndAFailedCopyDoesNotStopIt) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    TemporaryConfigFolders config;
    // Seeds a Language value under the source key that migration copies from.
    ASSERT_TRUE(RegistrySetValue(RegistryHive::CurrentUser, "Software\\Quenlore\\Common",
                                 "Language", RegistryValue::FromString("de_DE")));
    auto* app = new TestImageApp;
    DisplaySession session("test_framework", app);
    ASSERT_TRUE(session.Started());

    // With registry writes refused, the copy fails, yet start-up still runs once and the target
    // key is not created.
    RegistryRefuseWrites(RegistryHive::CurrentUser, true);
    EXPECT_TRUE(app->OnInit());
    // Writes are allowed again before the second OnInit, so that call can finish the copy, and
    // later tests can write too.
    RegistryRefuseWrites(RegistryHive::CurrentUser, false);
    EXPECT_EQ(app->startups, 1);
    EXPECT_FALSE(RegistryKeyExists(RegistryHive::CurrentUser, "Software\\Tarnwick\\Common"));

    EXPECT_TRUE(app->OnInit());
    // The second start copies the seeded language, so reading it returns "de_DE" rather than the
    // given value.
    EXPECT_EQ(ReadLanguageSetting("EN_US"), "de_DE");
}

// Notes the events it is asked about and handles those of one id.
class RecordingPreProcessor : public CustomMsgPreProcessor {
public:
    // asked is held by reference, so the vector must outlive the pre-processor; each test declares
    // it before adding any.
    RecordingPreProcessor(std::vector<std::string>& asked, std::string name, int handledId,
                          bool consumes)
        : asked_(asked), name_(std::move(name)), handledId_(handledId), consumes_(consumes) {}

    // Every call is recorded before the id check, so the asked list shows how far along the chain
    // an event got. For the handled id it returns true and sets consumed; other ids leave consumed
    // untouched.
    bool PreProcess(wxEvent& event, bool& consumed) override {
        asked_.push_back(name_);
        if (event.GetId() != handledId_)
            return false;
        consumed = consumes_;
        return true;
    }

private:
    std::vector<std::string>& asked_;
    std::string name_;
    int handledId_;
    bool consumes_;
};

// "first" handles id 1 and consumes it, "second" handles id 2 and passes it on, and "third"
// handles id 2 and would consume it.
TEST(twAppPreProcessingTest, TheFirstPreProcessorThatHandlesAnEventDecides) {
    TestImageApp app;
    std::vector<std::string> asked;
    app.AddPreProcessor(std::make_unique<RecordingPreProcessor>(asked, "first", 1, true));
    app.AddPreProcessor(std::make_unique<RecordingPreProcessor>(asked, "second", 2, false));
    app.AddPreProcessor(std::make_unique<RecordingPreProcessor>(asked, "third", 2, true));
    const struct {
        int id;
        twApp::PreProcessing result;
        std::vector<std::string> asked;
        int filtered;
    } rows[] = {
        {1, twApp::PreProcessing::Consumed, {"first"}, wxApp::Event_Processed},
        // Handled but not consumed: the third, which would consume it, is not asked.
        {2, twApp::PreProcessing::HandledPassOn, {"first", "second"}, wxApp::Event_Skip},
        {3, twApp::PreProcessing::NotHandled, {"first", "second", "third"}, wxApp::Event_Skip},
    };
    for (const auto& row : rows) {
        wxCommandEvent event(wxEVT_MENU, row.id);
        asked.clear();
        // FilterEvent maps Consumed to Event_Processed, and both other results to Event_Skip.
        EXPECT_EQ(app.PreProcessEvent(event), row.result) << row.id;
        EXPECT_EQ(asked, row.asked) << row.id;
        EXPECT_EQ(app.FilterEvent(event), row.filtered) << row.id;
    }
}

TEST(twAppPreProcessingTest, WithoutPreProcessorsEveryEventGoesOn) {
    TestImageApp app;
    wxCommandEvent event(wxEVT_MENU, 1);
    // An empty chain reports NotHandled, so every event goes on to its handlers.
    EXPECT_EQ(app.PreProcessEvent(event), twApp::PreProcessing::NotHandled);
}

// The keeper consumes id 7001, so the bound handler must see only 7002. The callback runs inside
// the loop, checks that the active loop is the customised one tied to this app, and then ends it.
// After MainLoop returns 0, the app's main loop pointer is back to what it was before.
TEST(twAppMainLoopTest, TheCustomizedLoopRunsAndItsPreProcessorsSeeEveryEvent) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    auto* app = new TestImageApp;
    DisplaySession session("test_framework", app);
    ASSERT_TRUE(session.Started());
    std::vector<std::string> asked;
    constexpr int kKeptId = 7001;
    constexpr int kPassedId = 7002;
    app->AddPreProcessor(std::make_unique<RecordingPreProcessor>(asked, "keeper", kKeptId, true));
    std::vector<int> handled;
    app->Bind(wxEVT_MENU, [&handled](wxCommandEvent& event) { handled.push_back(event.GetId()); });

    wxEventLoopBase* const before = app->GetMainLoop();
    bool ranInCustomizedLoop = false;
    // Both events are queued ahead of the callback, so they are processed before it asks the loop
    // to exit.
    app->QueueEvent(new wxCommandEvent(wxEVT_MENU, kKeptId));
    app->QueueEvent(new wxCommandEvent(wxEVT_MENU, kPassedId));
    app->CallAfter([&] {
        auto* loop = dynamic_cast<twApp::CustomizedMainLoop*>(wxEventLoopBase::GetActive());
        ranInCustomizedLoop =
            loop != nullptr && loop->GetApp() == app && app->GetMainLoop() == loop;
        app->ExitMainLoop();
    });
    EXPECT_EQ(app->MainLoop(), 0);
    EXPECT_TRUE(ranInCustomizedLoop);
    EXPECT_EQ(app->GetMainLoop(), before);
    EXPECT_EQ(handled, std::vector<int>{kPassedId});
}

} // namespace

#include "framework/twApp.h"

#include "TestImageApp.h"
#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The title and version texts need no display: they read only the object.
class twAppTextTest : public ::testing::Test {
protected:
    ~twAppTextTest() override { twApp::SetShowVersion(true); }
};

TEST_F(twAppTextTest, VersionTextDropsAFinalPointZero) {
    const TestImageApp app("2.3.4");
    EXPECT_EQ(app.GetVersionText(), "2.3.4");
    EXPECT_EQ(app.GetVersionText("2.0"), "2");
    EXPECT_EQ(app.GetVersionText("2.3.0"), "2.3");
    EXPECT_EQ(app.GetVersionText("2.10"), "2.10");
    EXPECT_EQ(app.GetVersionText("3"), "3");
}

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
        twApp::SetShowVersion(row.showVersion);
        EXPECT_EQ(app.GetTitleText(), row.title) << row.version << " " << row.showVersion;
    }
}

TEST(twAppPlatformTest, PlatformTextsForTheMakersPages) {
    EXPECT_EQ(twApp::GetPlatformText(), "XYZ0.0");
    EXPECT_EQ(twApp::GetPlatformQueryValue(), "winXYZ0.0");
}

TEST(twAppPlatformTest, HelpLabelCarriesTheF1Accelerator) {
    EXPECT_EQ(GetHelpMenuLabel(), "Help\tF1");
}

TEST(twAppPlatformTest, WithoutARunningApplicationThereIsNoVersion) {
    EXPECT_EQ(twApp::GetVersion(), "");
}

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    bool showsVersion;
};

class twAppStartTest : public ::testing::TestWithParam<StartCase> {
protected:
    ~twAppStartTest() override { twApp::SetShowVersion(true); }
};

TEST_P(twAppStartTest, OnlyAnExactFirstNoVersionHidesTheVersion) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    auto* app = new TestImageApp;
    DisplaySession session("test_framework", app, GetParam().arguments);
    ASSERT_TRUE(session.Started());
    EXPECT_TRUE(app->OnInit());
    EXPECT_EQ(app->startups, 1);
    EXPECT_EQ(twApp::ShowsVersion(), GetParam().showsVersion);
    EXPECT_EQ(twApp::GetVersion(), "2.3.4");
}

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
    auto* app = new TestImageApp;
    app->startupResult = false;
    DisplaySession session("test_framework", app);
    ASSERT_TRUE(session.Started());
    EXPECT_FALSE(app->OnInit());
}

} // namespace

/*
 * Tests how web addresses for products are built and what gets launched from them. The fixture
 * puts in a launcher that records each command line instead of running it, and its destructor puts
 * the earlier launcher back and resets the language to 0. TestImageApp supplies the version that
 * only this program's query carries. The cases cover queries per product-table row, page
 * addresses, the check on the stored update server setting, opening the support page, and starting
 * an installed product or visiting its page instead.
 */
#include "framework/WebLinks.h"

#include "TestImageApp.h"
#include "framework/Config.h"
#include "framework/ProductInstallation.h"
#include "framework/ProductTable.h"
#include "framework/Translations.h"
#include "platform/ProgramLauncher.h"
#include "platform/Registry.h"
#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Command = std::vector<std::string>;
// Rows of the product table; row 3 is this program, the only row whose query gets a version.
constexpr int kThisProgramRow = 3;
constexpr int kColorvaneRow = 4;
const wxString kDefaultServer = "https://www.tarnwick.com/update/";

class WebLinksTest : public ::testing::Test {
protected:
    WebLinksTest()
        : previousLauncher(SetProgramLauncher([this](const Command& argv) {
              launched.push_back(argv);
              return true;
          })) {
        // Called in both the constructor and the destructor, so no test starts with what another
        // one left.
        ForgetProgramInstallDir();
    }
    ~WebLinksTest() override {
        SetProgramLauncher(previousLauncher);
        SetLanguage(0);
        ForgetProgramInstallDir();
    }

    TestImageApp app;
    TemporaryConfigFolders config;
    std::vector<Command> launched;
    ProgramLauncher previousLauncher;
};

TEST_F(WebLinksTest, ThisProgramsQueryCarriesVersionAndCurrentLanguage) {
    // The lang parameter follows the language set here; in the other tests it stays en_GB.
    SetLanguage(FindLanguage("de_DE", false));
    EXPECT_EQ(GetLinkQuery(kThisProgramRow),
              "&product=Ampliform_Pro_2&platform=winXYZ0.0&version=2.3.4&lang=de_DE");
    EXPECT_EQ(GetProductsPageUrl(kThisProgramRow),
              kDefaultServer + "visit.php?page=products&product=Ampliform_Pro_2&platform=winXYZ0.0"
                               "&version=2.3.4&lang=de_DE");
}

TEST_F(WebLinksTest, OtherProductsAndUnknownRowsHaveNoVersion) {
    EXPECT_EQ(GetLinkQuery(kColorvaneRow), "&product=Colorvane&platform=winXYZ0.0&lang=en_GB");
    // A row equal to GetProductCount() is one past the end; that row and a negative one both give
    // product=Unknown and no version.
    EXPECT_EQ(GetLinkQuery(GetProductCount()), "&product=Unknown&platform=winXYZ0.0&lang=en_GB");
    EXPECT_EQ(GetLinkQuery(-1), "&product=Unknown&platform=winXYZ0.0&lang=en_GB");
    // With an empty version string, the version parameter is left out rather than sent empty.
    app.version = "";
    EXPECT_EQ(GetLinkQuery(kThisProgramRow),
              "&product=Ampliform_Pro_2&platform=winXYZ0.0&lang=en_GB");
}

TEST_F(WebLinksTest, SupportAndHomePagesOfACode) {
    const wxString query = "&product=Ampliform_Pro_2&platform=winXYZ0.0&version=2.3.4&lang=en_GB";
    EXPECT_EQ(GetSupportPageUrl(kProductThisProgram),
              kDefaultServer + "visit.php?page=support" + query);
    // A plain 3 here gives the same query as kProductThisProgram above, while the print
    // application's code gets no version.
    EXPECT_EQ(GetHomePageUrl(3), kDefaultServer + "visit.php?page=home" + query);
    EXPECT_EQ(
        GetHomePageUrl(kPrintApplicationCode),
        kDefaultServer +
            "visit.php?page=home&product=Tarnwick_Print_Studio&platform=winXYZ0.0&lang=en_GB");
}

TEST_F(WebLinksTest, TheUpdateServerIsASettingThatMustBeAWebAddress) {
    const struct {
        const char* stored;
        wxString used;
    } rows[] = {
        {"http://127.0.0.1:8080/updates", "http://127.0.0.1:8080/updates/"},
        {"https://mirror.example.org/", "https://mirror.example.org/"},
        {" HTTPS://mirror.example.org/a/ ", "HTTPS://mirror.example.org/a/"},
        {"file:///etc/", kDefaultServer},
        {"javascript:alert(1)//", kDefaultServer},
        {"http://a b/", kDefaultServer},
        {"", kDefaultServer},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(CommonWriteString("/UpdateServer", row.stored));
        // Streaming row.stored names the failing row, since the loop goes on after a mismatch.
        EXPECT_EQ(GetUpdateServerAddress(), row.used) << row.stored;
    }
}

TEST_F(WebLinksTest, TheSupportPageOpensInTheBrowser) {
    ASSERT_TRUE(CommonWriteString("/UpdateServer", "http://127.0.0.1:8080/"));
    EXPECT_TRUE(OpenSupportPage(kProductThisProgram));
    ASSERT_EQ(launched.size(), 1u);
    // The page is opened by handing the address to xdg-open as a second argument, built on the
    // stored server and not on the default one.
    EXPECT_EQ(launched[0], (Command{"xdg-open", "http://127.0.0.1:8080/visit.php?page=support"
                                                "&product=Ampliform_Pro_2&platform=winXYZ0.0"
                                                "&version=2.3.4&lang=en_GB"}));
}

TEST_F(WebLinksTest, AProductThatCannotStartIsVisitedInstead) {
    // With no installation folder registered, this row's products page is opened in the browser
    // instead.
    StartProductOrVisit(kColorvaneRow);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(
        launched[0],
        (Command{"xdg-open", std::string(kDefaultServer.utf8_str()) +
                                 "visit.php?page=products&product=Colorvane&platform=winXYZ0.0"
                                 "&lang=en_GB"}));
}

TEST_F(WebLinksTest, AnInstalledProductIsStarted) {
    TempFolder folder;
    // A file named after the product in the registered InstallationDir is launched directly, with
    // no arguments.
    WriteWholeFile(folder / "colorvane", "#!/bin/sh\n");
    ASSERT_TRUE(RegistrySetValue(RegistryHive::CurrentUser, "Software\\Tarnwick\\Colorvane",
                                 "InstallationDir", RegistryValue::FromString(folder.Path())));
    StartProductOrVisit(kColorvaneRow);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (Command{folder / "colorvane"}));
}

TEST_F(WebLinksTest, ARowBeyondTheTableStartsAndVisitsNothing) {
    StartProductOrVisit(GetProductCount());
    StartProductOrVisit(-1);
    // Rows outside the table neither start a program nor open a page.
    EXPECT_TRUE(launched.empty());
}

} // namespace

/*
 * Tests start-up parts of the image application class: the default units, the order in which
 * codecs are registered, which toolkit image handlers remain, and PostOpenImage. PostOpenImage
 * queues an open request on a handler, and the open runs only when that handler's pending events
 * are processed. The PostOpenImage fixture needs a display and gives its TestImageApp to a
 * DisplaySession; the app's opened list records each path with a flag.
 */
#include "framework/qlImageApp.h"

#include "TestImageApp.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/image.h>

namespace {

TEST(qlImageAppTest, UnitsStartAtTheirDefaults) {
    const TestImageApp app;
    EXPECT_EQ(app.GetOriginalPrintUnit(), DefaultPrintUnit());
    EXPECT_EQ(app.GetOriginalDensityUnit(), DefaultResolutionUnit());
    EXPECT_EQ(app.GetPixelUnit(), DefaultPixelUnit());
    EXPECT_EQ(app.GetPrintUnit(), DefaultPrintUnit());
    EXPECT_EQ(app.GetDensityUnit(), DefaultResolutionUnit());
}

TEST(qlImageAppTest, CodecsRegisterInTheProgramsOrderBesideTheToolkitsPngReaderOnly) {
    qlImageApp::RegisterImageFormats();
    const char* expected[] = {"tif", "png", "jpg", "bmp", "tga", "gif"};
    // Exactly six codecs, each matched by position to its extension, so the order is checked and
    // not just the set.
    ASSERT_EQ(FormatCodecRegistry.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(FormatCodecRegistry[i]->HasExtension(expected[i])) << expected[i];
    }
    UnregisterFormatCodecs();
    // After the program's codecs are removed, the toolkit's PNG handler is still registered, while
    // its TIFF and JPEG handlers never are.
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    // The toolkit's TIFF reader would take over libtiff's process-wide handlers.
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_TIFF), nullptr);
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_JPEG), nullptr);
}

class PostOpenImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without DISPLAY the test is skipped, not failed.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display; the test suite runs under a virtual one";
        ASSERT_TRUE(session.Started());
    }

    // app is declared before session, so the pointer is set when session is built with it.
    TestImageApp* app = new TestImageApp;
    DisplaySession session{"test_framework", app};
};

TEST_F(PostOpenImageTest, TheImageOpensWhenTheQueueIsProcessed) {
    app->PostOpenImage(app, "/pictures/a.jpg", 0);
    app->PostOpenImage(app, "/pictures/example.jpg", 1);
    // Nothing is opened when PostOpenImage is called; both opens wait for the queue.
    EXPECT_TRUE(app->opened.empty());
    app->ProcessPendingEvents();
    ASSERT_EQ(app->opened.size(), 2u);
    EXPECT_EQ(app->opened[0], std::make_pair(wxString("/pictures/a.jpg"), false));
    // The third argument 0 or 1 comes back as false or true in the recorded pair.
    EXPECT_EQ(app->opened[1], std::make_pair(wxString("/pictures/example.jpg"), true));
}

TEST_F(PostOpenImageTest, EachPostedOpenRunsOnce) {
    wxEvtHandler handler;
    app->PostOpenImage(&handler, "/pictures/a.jpg", 0);
    handler.ProcessPendingEvents();
    ASSERT_EQ(app->opened.size(), 1u);
    // Another menu command reaching the handler later opens nothing.
    wxCommandEvent again(wxEVT_MENU, wxID_ANY);
    // Menu commands with ids from -1 to -99 reaching the same handler afterwards add no open, so a
    // posted open runs once and then stops listening.
    for (int id = -1; id > -100; --id) {
        again.SetId(id);
        handler.ProcessEvent(again);
    }
    EXPECT_EQ(app->opened.size(), 1u);
}

TEST_F(PostOpenImageTest, NothingIsPostedWithoutAHandler) {
    // A null handler posts nothing, and processing the app's own queue opens nothing.
    app->PostOpenImage(nullptr, "/pictures/a.jpg", 0);
    app->ProcessPendingEvents();
    EXPECT_TRUE(app->opened.empty());
}

} // namespace

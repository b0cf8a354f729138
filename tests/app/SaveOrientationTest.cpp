// A photo that says "turn right to show", turned or mirrored in the main window and saved with
// File > Save As: the file holds the pixels as the window showed them, so it must not ask a
// viewer to turn them once more. Saved untouched, it says what the photo said.

#include "AppWindowTest.h"
#include "SaveTestSupport.h"

#include "app/MainMenuIds.h"
#include "framework/twSavePrefsDialog.h"
#include "support/OrientedJpeg.h"

#include <string>

using namespace orientedjpeg;
using savetest::AnswerDialog;
using savetest::CloseWhenEnded;
using savetest::ScriptedDialogs;

namespace {

class SaveOrientationTest : public AppWindowTest {
protected:
    // File > Save As: the file dialog, the format's options, then the progress dialog, which
    // the user closes once it says Done.
    void SaveAs(const std::string& path) {
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(path)));
        dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
        dialogs.OnSaveDialog([](SaveDialog& dialog) { CloseWhenEnded(dialog, [] {}); });
        Command(kMenuSaveAs);
        EXPECT_EQ(dialogs.SaveDialogsShown(), 1);
    }

    static void ExpectStated(const std::string& path, unsigned width, unsigned height, int exif,
                             int xmp) {
        SCOPED_TRACE(path);
        const StatedOrientation saved = ReadStatedOrientation(path);
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(saved.width, width);
        EXPECT_EQ(saved.height, height);
        EXPECT_EQ(saved.exif, exif);
        EXPECT_EQ(saved.xmp, xmp);
    }
};

} // namespace

// One window through all the steps: each save after an undo must still find the photo's own
// orientation, which the saves before it must not have changed. TIFF states its Orientation 1
// in every file and carries no XMP.
TEST_F(SaveOrientationTest, TurnedAndMirroredPhotosAreSavedSayingTopLeft) {
    const std::string photo = files / "camera.jpg";
    WriteOrientedJpeg(photo);
    ASSERT_FALSE(HasFatalFailure());
    StartApp({photo});
    ASSERT_EQ(SelectedImagePath(), wxString::FromUTF8(photo));

    Command(kMenuRotateRight);
    SaveAs(files / "turned.jpg");
    ExpectStated(files / "turned.jpg", kHeight, kWidth, 1, 1);

    Command(kMenuUndo);
    SaveAs(files / "untouched.jpg");
    ExpectStated(files / "untouched.jpg", kWidth, kHeight, kTurnRightToShow, kTurnRightToShow);

    Command(kMenuFlipHorizontal);
    SaveAs(files / "flipped.jpg");
    ExpectStated(files / "flipped.jpg", kWidth, kHeight, 1, 1);

    Command(kMenuUndo);
    Command(kMenuRotateRight);
    SaveAs(files / "turned.tif");
    ExpectStated(files / "turned.tif", kHeight, kWidth, 1, 0);
}

// A metadata block that a photo's file holds but the program leaves out of what it saves is said
// where the user sees it: a warning over the main window, after the photo opened or after the
// save, as the window shows the other warnings of opening and saving. The libraries' other notes
// on a file stay out of the window.

#include "AppWindowTest.h"
#include "SaveTestSupport.h"

#include "app/MainMenuIds.h"
#include "framework/twSavePrefsDialog.h"
#include "support/JpegSegments.h"
#include "support/OrientedJpeg.h"

#include <string>

using namespace orientedjpeg;
using savetest::AnswerDialog;
using savetest::CloseWhenEnded;
using savetest::ScriptedDialogs;

namespace {

namespace js = jpegsegments;

const std::string kTiffDescription =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" ";

class MetadataLeftOutWindowTest : public AppWindowTest {
protected:
    // File > Save As into a JPEG file, the dialogs answered as a user does; the box the window
    // shows meanwhile is answered with OK and noted.
    SeenMessageBox SaveAsSayingSomething(const std::string& path) {
        SeenMessageBox seen;
        ScriptedDialogs dialogs;
        dialogs.Expect(ExpectFileDialog(wxString::FromUTF8(path)));
        dialogs.Expect(AnswerDialog<twSavePrefsDialog>(wxID_OK));
        dialogs.Expect(ExpectMessageBox(wxID_OK, seen));
        dialogs.OnSaveDialog([](SaveDialog& dialog) { CloseWhenEnded(dialog, [] {}); });
        Command(kMenuSaveAs);
        return seen;
    }
};

} // namespace

// A packet that cannot be read but may state an orientation is left out of a turned save, lest
// a viewer turn the saved picture once more: the user is told once the save is done.
TEST_F(MetadataLeftOutWindowTest, ABlockLeftOutOfASaveIsSaidOverTheWindow) {
    const std::string cutShort = kTiffDescription + "tiff:Orientation=\"6\"";
    const std::string photo = files / "camera.jpg";
    WritePictureWith(photo, ExifSegment(kTurnRightToShow) +
                                js::Segment(js::kApp1, js::kXmpSignature + cutShort));
    StartApp({photo});
    ASSERT_EQ(SelectedImagePath(), wxString::FromUTF8(photo));

    Command(kMenuRotateRight);
    const SeenMessageBox seen = SaveAsSayingSomething(files / "turned.jpg");
    EXPECT_EQ(seen.message,
              "The XMP packet cannot be read to set its orientation upright and is left out.");
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    const StatedOrientation saved = ReadStatedOrientation(files / "turned.jpg");
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.exif, 1);
    EXPECT_EQ(saved.xmp, 0);
}

// An extended packet whose pieces do not make it whole cannot be carried: opening the photo
// says nothing, as the window shows it as it is, and the save that leaves the extension out
// says so once it is done.
TEST_F(MetadataLeftOutWindowTest, ABlockThatCannotBeReadIsSaidWhenItIsLeftOut) {
    const std::string guid = "0123456789ABCDEF0123456789ABCDEF";
    const std::string packet =
        kTiffDescription + "xmpNote:HasExtendedXMP=\"" + guid + "\"/></rdf:RDF></x:xmpmeta>";
    const std::string extension(100000, ' ');
    const std::string pieces = js::XmpExtensionSegments(extension, guid, 60000);
    const std::string photo = files / "camera.jpg";
    WritePictureWith(photo, js::Segment(js::kApp1, js::kXmpSignature + packet) +
                                pieces.substr(0, pieces.find(js::kXmpExtensionSignature, 1) - 4));
    StartApp({photo});
    ASSERT_EQ(SelectedImagePath(), wxString::FromUTF8(photo));

    const SeenMessageBox seen = SaveAsSayingSomething(files / "saved.jpg");
    EXPECT_EQ(seen.message, "The extended XMP cannot be read and is left out.");
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    const std::string saved = FindXmpPacket(ReadWholeFile(files / "saved.jpg"));
    EXPECT_NE(saved, "");
    EXPECT_EQ(saved.find("HasExtendedXMP"), std::string::npos);
}

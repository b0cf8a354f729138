/*
 * Tests path shortening. FitPathToWidthBy measures each candidate with the function it is given,
 * fits the path into the format's %s, and replaces leading folders with "/..." one at a time until
 * the result fits. The file name and its last folders are never cut. FitPathToWidth does the same
 * using the text extent of a window's font; its test needs a display.
 */
#include "framework/PathFitting.h"

#include "support/DisplaySession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>

namespace {

// One unit per character keeps the expected widths countable by hand.
int CharacterCount(const wxString& text) {
    return static_cast<int>(text.length());
}

TEST(PathFittingTest, FoldersAfterTheEllipsisGoOneByOne) {
    const wxString path = "/a/b/c/d/file.jpg"; // 17 characters
    struct Row {
        int width;
        const char* expected;
    } rows[] = {
        {100, "/a/b/c/d/file.jpg"},
        {17, "/a/b/c/d/file.jpg"},
        // "/.../b/c/d/file.jpg" (19) and "/.../c/d/file.jpg" (17) are still too wide.
        {16, "/.../d/file.jpg"},
        {15, "/.../d/file.jpg"},
        {14, "/.../file.jpg"},
        {13, "/.../file.jpg"},
        // Nothing is left to remove.
        {3, "/.../file.jpg"},
    };
    // At widths 13 and 3, "/.../file.jpg" is returned even though it is 13 wide and 3 is too
    // small: once only the file name is left, nothing more is removed.
    for (const Row& row : rows)
        EXPECT_EQ(FitPathToWidthBy(path, CharacterCount, "", row.width), row.expected) << row.width;
}

TEST(PathFittingTest, TheFormatTakesItsShareOfTheWidth) {
    // "In: %s" measures 6, so 23 leaves exactly the 17 of the path.
    EXPECT_EQ(FitPathToWidthBy("/a/b/c/d/file.jpg", CharacterCount, "In: %s", 23),
              "In: /a/b/c/d/file.jpg");
    // 22 minus the 6 of the format leaves 16, the same result as the row for width 16 alone.
    EXPECT_EQ(FitPathToWidthBy("/a/b/c/d/file.jpg", CharacterCount, "In: %s", 22),
              "In: /.../d/file.jpg");
}

TEST(PathFittingTest, ANameWithoutFoldersStaysWhole) {
    // With no folder to drop, the name is returned whole even at width 2.
    EXPECT_EQ(FitPathToWidthBy("file.jpg", CharacterCount, "", 2), "file.jpg");
}

TEST(PathFittingTest, AFittingPathIsReturnedAsGiven) {
    // A path that fits comes back unchanged: the doubled slash and "." are kept as given.
    EXPECT_EQ(FitPathToWidthBy("/a//b/./file.jpg", CharacterCount, "", 100), "/a//b/./file.jpg");
}

TEST(PathFittingTest, MeasuresInTheWindowsFont) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display; the test suite runs under a virtual one";
    DisplaySession session("test_framework");
    ASSERT_TRUE(session.Started());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Paths");
    auto* label = new wxStaticText(frame, wxID_ANY, "x");
    const wxString path = "/home/someone/pictures/holidays/2026/summer/beach.jpg";
    const int fullWidth = label->GetTextExtent(path).GetWidth();
    // Two thirds of the full width makes shortening necessary; the result must still fit when
    // measured in the label's own font.
    const int width = fullWidth * 2 / 3;
    const wxString fitted = FitPathToWidth(path, label, "", width);
    EXPECT_TRUE(fitted.StartsWith("/.../")) << fitted;
    EXPECT_TRUE(fitted.EndsWith("/beach.jpg")) << fitted;
    EXPECT_LE(label->GetTextExtent(fitted).GetWidth(), width) << fitted;

    label->SetSize(fullWidth + 10, -1);
    // The label is made 10 wider than the path, and at width 0 the whole path comes back, which
    // shows that 0 measures against the label's width.
    EXPECT_EQ(FitPathToWidth(path, label, "", 0), path);
    frame->Destroy();
}

} // namespace

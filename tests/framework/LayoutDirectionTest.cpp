/*
 * Tests the helpers that keep left-to-right text whole inside right-to-left interface languages.
 * IsolateLeftToRight wraps a whole string with SetApart, while IsolateQuotedPaths wraps only the
 * quoted paths inside a message. Each language is selected by an InterfaceLanguage object that
 * lives for one loop pass, and the change is expected only where that language reads right to
 * left.
 */
#include "framework/LayoutDirection.h"

#include "support/InterfaceLanguage.h"

#include <gtest/gtest.h>

TEST(LayoutDirectionTest, ARunIsSetApartOnlyWhereTheLanguageReadsRightToLeft) {
    const struct {
        const char* code;
        bool apart;
    } rows[] = {{"fa_IR", true}, {"ar", true}, {"en_GB", false}, {"de_DE", false}};
    for (const auto& row : rows) {
        const InterfaceLanguage language(row.code);
        EXPECT_EQ(IsolateLeftToRight("/tmp/a.png"),
                  row.apart ? SetApart("/tmp/a.png") : "/tmp/a.png")
            << row.code;
        // An empty string stays empty even in a right-to-left language.
        EXPECT_EQ(IsolateLeftToRight(""), "") << row.code;
    }
}

// A message of the save job quotes the paths it names as they are; shown in a language that
// reads right to left, its paths read whole, their leading slash in front.
TEST(LayoutDirectionTest, QuotedPathsOfAMessageAreSetApartInALanguageThatReadsRightToLeft) {
    // Only quoted text starting with a slash and closing on the same line counts as a path. Quoted
    // names, unclosed or line-broken quotations, a lone quote and an empty message return
    // unchanged, and a path already set apart is not wrapped twice. The apostrophe row needs the
    // path to run to the quote before the final dot.
    const wxString pathWithApostrophe = "/home/o'brien/a.png";
    const wxString guillemets = wxString::FromUTF8("«/tmp/out/a1.png» ممکن نشد.");
    const struct {
        const char* what;
        wxString message;
        wxString shown;
    } rows[] = {
        {"a path in ASCII quotes", "Unable to create the file '/tmp/out/a.png'.",
         "Unable to create the file '" + SetApart("/tmp/out/a.png") + "'."},
        {"a path in guillemets", guillemets,
         wxString::FromUTF8("«") + SetApart("/tmp/out/a1.png") + wxString::FromUTF8("» ممکن نشد.")},
        {"a path in double and in curly quotes",
         wxString::FromUTF8("from \"/a/b.png\" to “/c d/e.png”: done"),
         "from \"" + SetApart("/a/b.png") + "\" to " + wxString::FromUTF8("“") +
             SetApart("/c d/e.png") + wxString::FromUTF8("”") + ": done"},
        {"two paths", "Unable to rename '/t/a.part' to '/t/a'.",
         "Unable to rename '" + SetApart("/t/a.part") + "' to '" + SetApart("/t/a") + "'."},
        {"an apostrophe inside the path", "Could not open file '" + pathWithApostrophe + "'.",
         "Could not open file '" + SetApart(pathWithApostrophe) + "'."},
        {"a path already set apart", "Could not open file '" + SetApart("/x/y.png") + "'.",
         "Could not open file '" + SetApart("/x/y.png") + "'."},
        {"a quoted name that is no path", "Preset 'Photo' already exists.",
         "Preset 'Photo' already exists."},
        {"a quotation that never closes", "Could not open file '/x/y.png",
         "Could not open file '/x/y.png"},
        {"a quotation that a line break cuts", "Could not open file '/x\ny.png'.",
         "Could not open file '/x\ny.png'."},
        {"a quotation mark at the very end", "'", "'"},
        {"an empty message", "", ""},
    };
    for (const char* code : {"fa_IR", "ar", "en_GB", "de_DE"}) {
        const InterfaceLanguage language(code);
        // The expectation follows IsRightToLeftLanguage for the current language, so the rows need
        // no per-language list.
        const bool rightToLeft = IsRightToLeftLanguage(kCurrentLanguage);
        for (const auto& row : rows)
            EXPECT_EQ(IsolateQuotedPaths(row.message), rightToLeft ? row.shown : row.message)
                << code << ": " << row.what;
    }
}

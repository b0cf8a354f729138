#include "framework/FromOutsideUtf8.h"

#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The toolkit reads the UTF-8 form of U+110000 and of surrogates as characters it cannot
// convert back, and other byte sequences that are not UTF-8 as an empty string.
TEST(FromOutsideUtf8Test, GivesAStringThatConvertsBackWithoutAnAssertion) {
    ToolkitAssertsFail assertsFail;
    const wxString replacement(wxUniChar(0xFFFD));
    const struct {
        const char* what;
        std::string bytes;
        wxString expected;
    } cases[] = {
        {"UTF-8", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC",
         wxString::FromUTF8("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC")},
        {"beyond the last code point", "Zed\xF4\x90\x80\x80", "Zed" + replacement},
        {"a surrogate", "a\xED\xA0\x80", "a" + replacement},
        {"an overlong form", "a\xC0\xAF", "a" + replacement},
        {"a lone continuation byte", "\x80z", replacement + "z"},
    };
    for (const auto& c : cases) {
        const wxString text = FromOutsideUtf8(c.bytes);
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(wxString::FromUTF8(text.utf8_str()), c.expected) << c.what;
    }
}

} // namespace

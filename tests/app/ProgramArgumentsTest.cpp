#include "app/ProgramArguments.h"

#include "framework/OutsideText.h"
#include "platform/SafeUtf8.h"

#include "support/TempFolder.h"
#include "support/ToolkitAssertsFail.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Byte sequences that are no character's UTF-8 form: beyond U+10FFFF, surrogates, overlong
// forms, stray and lone bytes.
const char* const kHostileBytes[] = {
    "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xED\xA0\x80", "\xED\xBF\xBF", "\xC0\xAF",
    "\xE0\x80\xAF",     "\xF0\x80\x80\xAF", "\x80",         "\xFF",         "\xE2\x80"};

std::vector<std::string> ValuesOf(ProgramArguments& arguments) {
    std::vector<std::string> values;
    for (int index = 0; index < arguments.GetCount(); ++index)
        values.emplace_back(arguments.GetValues()[index]);
    return values;
}

// The arguments as the system hands them to the program.
std::unique_ptr<ProgramArguments> Read(std::vector<std::string>& texts) {
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    return std::make_unique<ProgramArguments>(static_cast<int>(texts.size()), argv.data());
}

} // namespace

// Every argument reaches the toolkit as UTF-8 that it reads and converts back without an
// assertion; the toolkit dropped one that is no UTF-8 with a box of its own, and read
// F4 90 80 80 beyond U+10FFFF, which asserted at its next conversion.
TEST(ProgramArgumentsTest, EveryArgumentReachesTheToolkitAsUtf8) {
    ToolkitAssertsFail assertsFail;
    for (const char* bytes : kHostileBytes) {
        std::vector<std::string> texts = {"amp2", std::string("-") + bytes, "plain",
                                          std::string("x") + bytes + "y.jpg"};
        const std::unique_ptr<ProgramArguments> arguments = Read(texts);
        const std::vector<std::string> values = ValuesOf(*arguments);
        ASSERT_EQ(values.size(), texts.size());
        EXPECT_EQ(arguments->GetValues()[values.size()], nullptr);
        for (size_t index = 0; index < values.size(); ++index) {
            SCOPED_TRACE(texts[index]);
            EXPECT_TRUE(IsSafeUtf8(values[index]));
            EXPECT_EQ(values[index], ConvertibleUtf8(ReadOutsideText(texts[index])));
            const wxString read(values[index].c_str(), wxConvUTF8);
            EXPECT_FALSE(read.empty());
            EXPECT_EQ(std::string(read.utf8_str()), values[index]);
        }
        EXPECT_EQ(values[2], "plain");
        EXPECT_TRUE(arguments->GetUnreachableStartFile().empty()) << "more than one argument";
    }
}

// The one argument names an existing file by bytes that are no UTF-8: the file that start-up
// reports as not opening, named with U+FFFD.
TEST(ProgramArgumentsTest, AnExistingFileNamedByOtherBytesIsTheUnreachableStartFile) {
    TempFolder folder;
    for (const char* bytes : kHostileBytes) {
        const std::string path = folder / (std::string("photo") + bytes + ".jpg");
        std::ofstream(path) << "pixels";
        std::vector<std::string> texts = {"amp2", path};
        const std::unique_ptr<ProgramArguments> arguments = Read(texts);
        EXPECT_EQ(arguments->GetUnreachableStartFile(), ReadOutsideText(path)) << path;
        std::vector<std::string> missing = {"amp2", path + ".gone"};
        EXPECT_TRUE(Read(missing)->GetUnreachableStartFile().empty()) << "no such file";
    }
    const std::string plain = folder / "caf\xC3\xA9.jpg";
    std::ofstream(plain) << "pixels";
    std::vector<std::string> texts = {"amp2", plain};
    const std::unique_ptr<ProgramArguments> arguments = Read(texts);
    EXPECT_TRUE(arguments->GetUnreachableStartFile().empty());
    EXPECT_EQ(ValuesOf(*arguments)[1], plain);
}

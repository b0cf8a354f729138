#include "CodecTestSupport.h"

#include "imagelib/codecs/CodecMessages.h"

#include <gtest/gtest.h>

using namespace codectest;

namespace {

TEST(CodecMessagesTest, EachKindGoesToItsHook) {
    struct Case {
        int kind;
        const char* text;
        bool result;
        int errors;
        int warnings;
        const char* kept;
    };
    const Case cases[] = {
        {CODEC_MESSAGE_ERROR, "bad", false, 1, 0, "bad"},
        {CODEC_MESSAGE_WARNING, "odd", true, 0, 1, "odd"},
        {0, "other", true, 0, 0, "other"},
        {CODEC_MESSAGE_ERROR, nullptr, false, 0, 0, "earlier"},
        {CODEC_MESSAGE_WARNING, nullptr, true, 0, 0, "earlier"},
    };
    for (const Case& c : cases) {
        ReportCounter::Install();
        LastCodecMessage.Assign("earlier");
        EXPECT_EQ(ReportCodecMessage(c.kind, c.text), c.result) << c.kept;
        EXPECT_EQ(ReportCounter::errors, c.errors) << c.kept;
        EXPECT_EQ(ReportCounter::warnings, c.warnings) << c.kept;
        EXPECT_STREQ(LastCodecMessage.GetText(), c.kept);
    }
    ReportCounter::Remove();
    EXPECT_FALSE(ReportCodecError("without hooks"));
    EXPECT_STREQ(LastCodecMessage.GetText(), "without hooks");
    LastCodecMessage.Assign("");
    EXPECT_TRUE(ReportCodecWarning("without hooks either"));
    EXPECT_STREQ(LastCodecMessage.GetText(), "without hooks either");
}

// A part left out of the output is a warning, kept and counted as one, that the hook of what
// the user reads is told of besides.
TEST(CodecMessagesTest, APartLeftOutIsAWarningTheUserIsToldOf) {
    ReportCounter::Install();
    LastCodecMessage.Assign("");
    EXPECT_TRUE(ReportLeftOut("The Exif data cannot be read and is left out."));
    EXPECT_EQ(ReportCounter::warningTexts,
              std::vector<std::string>{"The Exif data cannot be read and is left out."});
    EXPECT_EQ(ReportCounter::leftOutTexts,
              std::vector<std::string>{"The Exif data cannot be read and is left out."});
    EXPECT_STREQ(LastCodecMessage.GetText(), "The Exif data cannot be read and is left out.");
    EXPECT_TRUE(ReportCodecWarning("a library's note"));
    EXPECT_EQ(ReportCounter::leftOutTexts.size(), 1u) << "a plain warning is no part left out";
    ReportCounter::Remove();
    EXPECT_TRUE(ReportLeftOut("without hooks"));
    LastCodecMessage.Assign("");
}

// The kept text is what a failure gives as its reason: a note raised after the error (a
// library's remark as the failed file is closed) must not stand in its place.
TEST(CodecMessagesTest, AWarningNeverReplacesTheErrorKept) {
    struct Step {
        int kind; // 0 empties the kept text
        const char* text;
        const char* kept;
    };
    const Step steps[] = {
        {0, "", ""},
        {CODEC_MESSAGE_WARNING, "first note", "first note"},
        {CODEC_MESSAGE_WARNING, "second note", "second note"},
        {CODEC_MESSAGE_ERROR, "File truncated", "File truncated"},
        {CODEC_MESSAGE_WARNING, "note while closing", "File truncated"},
        {CODEC_MESSAGE_ERROR, "Unknown error", "Unknown error"},
        {CODEC_MESSAGE_WARNING, "another note", "Unknown error"},
        {0, "", ""},
        {CODEC_MESSAGE_WARNING, "after emptying", "after emptying"},
    };
    for (const Step& step : steps) {
        if (step.kind == 0) {
            LastCodecMessage.Assign("");
        } else {
            ReportCodecMessage(step.kind, step.text);
        }
        EXPECT_STREQ(LastCodecMessage.GetText(), step.kept) << step.text;
    }
}

} // namespace

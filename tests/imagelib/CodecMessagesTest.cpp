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
    EXPECT_TRUE(ReportCodecWarning("without hooks either"));
    EXPECT_STREQ(LastCodecMessage.GetText(), "without hooks either");
}

} // namespace

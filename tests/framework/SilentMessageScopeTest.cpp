#include "framework/SilentMessageScope.h"

#include <gtest/gtest.h>
#include <wx/cmdline.h>

namespace {

class RecordingOutput : public wxMessageOutput {
public:
    wxString text;

protected:
    void Output(const wxString& message) override { text += message; }
};

class RecordingLog : public wxLog {
public:
    int records = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++records; }
};

TEST(SilentMessageScopeTest, ParserErrorsAndLogRecordsAreDroppedOnlyInsideTheScope) {
    RecordingOutput output;
    wxMessageOutput* const before = wxMessageOutput::Set(&output);
    RecordingLog* log = new RecordingLog;
    wxLog* const previousLog = wxLog::SetActiveTarget(log);
    // EnableLogging returns the previous state, which is put back at the end.
    const bool wasEnabled = wxLog::EnableLogging(true);

    static const wxCmdLineEntryDesc kTable[] = {
        {wxCMD_LINE_OPTION, "i", "input", "Input file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_OPTION_MANDATORY},
        wxCMD_LINE_DESC_END,
    };
    {
        SilentMessageScope silent;
        // "-zz" is an unknown option and the mandatory "-i" is missing, so Parse fails and would
        // report an error.
        wxCmdLineParser parser(kTable, "-zz");
        EXPECT_NE(parser.Parse(false), 0);
        wxLogError("dropped");
        // Flushing sends any held-back record to the target before the count is checked.
        wxLog::FlushActive();
    }
    EXPECT_TRUE(output.text.empty()) << output.text;
    EXPECT_EQ(log->records, 0);
    EXPECT_EQ(wxMessageOutput::Get(), &output);

    wxCmdLineParser parser(kTable, "-zz");
    EXPECT_NE(parser.Parse(false), 0);
    EXPECT_FALSE(output.text.empty()) << "outside the scope the parser reports";

    wxLog::EnableLogging(wasEnabled);
    // SetActiveTarget hands back the target it replaces, which is the RecordingLog created above,
    // so deleting the return value frees it.
    delete wxLog::SetActiveTarget(previousLog);
    wxMessageOutput::Set(before);
}

} // namespace

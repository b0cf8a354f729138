#include "ResizeCommand.h"

#include "document/FilterDoc.h"
#include "document/ItemCommandLine.h"
#include "document/ResizeSaveBase.h"
#include "framework/CommandLineArguments.h"
#include "framework/Config.h"
#include "imagelib/codecs/CodecMessages.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <cstdio>
#include <memory>
#include <vector>
#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgout.h>

namespace {

// Errors go to stderr, everything else (the information of test mode) to stdout, each as
// its bare text.
class ConsoleLog : public wxLog {
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        std::FILE* stream = level <= wxLOG_Warning ? stderr : stdout;
        std::fprintf(stream, "%s\n", static_cast<const char*>(message.utf8_str()));
    }
};

// The application's error hook: codec errors are logged errors.
void LogCodecError(const char* text) {
    wxLogError("%s", wxString::FromUTF8(text));
}

// The save job with no one watching: no progress display, nothing to stop.
class ToolSaveJob : public ResizeSaveBase {
public:
    ToolSaveJob() { Activate(); }

protected:
    void OnActivate() override {}
    bool OnProgress(float, float) override { return false; }
    void OnStop() override {}
};

// Keeps what the command-line parser writes about the line it refused.
class CapturedOutput : public wxMessageOutput {
public:
    CapturedOutput() : previous_(wxMessageOutput::Set(this)) {}
    ~CapturedOutput() override { wxMessageOutput::Set(previous_); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    const wxString& GetText() const { return text_; }

protected:
    void Output(const wxString& text) override { text_ += text; }

private:
    wxMessageOutput* previous_;
    wxString text_;
};

// The item command line reader parses silently; parsing again brings out the parser's own
// words (an unknown option, a missing value or input file).
wxString DescribeUnparsableLine(wxCmdLineParser& parser) {
    CapturedOutput output;
    parser.Parse(false);
    wxString text = output.GetText();
    text.Trim();
    return text.empty() ? wxString("the options cannot be read") : text;
}

wxString DescribeRefusedLine(int refusal, wxCmdLineParser& parser) {
    switch (refusal) {
    case kItemLineUnparsable:
        return DescribeUnparsableLine(parser);
    case kItemLineBadWidth:
        return "the value of -w is not a width";
    case kItemLineBadHeight:
        return "the value of -h is not a height";
    case kItemLineBadPrintWidth:
        return "the value of -printw is not a print width";
    case kItemLineBadPrintHeight:
        return "the value of -printh is not a print height";
    case kItemLineBadResolution:
        return "the value of -res is not a resolution";
    case kItemLineUnknownMethod: {
        wxString key;
        parser.Found("m", &key);
        return "there is no resize method '" + key + "'";
    }
    case kItemLineAllFourSizes:
        return "-w, -h, -printw and -printh cannot all be given";
    case kItemLineWidthOverdetermined:
        return "-w, -printw and -res together fix the width twice";
    case kItemLineHeightOverdetermined:
        return "-h, -printh and -res together fix the height twice";
    default:
        return wxString::Format("the item command line was not accepted (%d)", refusal);
    }
}

int RefuseLine(const wxString& problem, const wxCmdLineParser& parser) {
    std::fprintf(stderr, "amp-image resize: %s\n%s", static_cast<const char*>(problem.utf8_str()),
                 static_cast<const char*>(parser.GetUsageString().utf8_str()));
    return kResizeLineRefused;
}

// The first argument after the command's name that the toolkit's parser would misread as a
// long option without a name; empty when there is none. Bytes are taken one to one: only the
// character after "--" counts, and no locale makes another character of it a letter.
wxString NamelessLongOptionArgument(int argc, char** argv) {
    wxArrayString arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(wxString(argv[index], wxConvISO8859_1));
    const int found = FindNamelessLongOption(arguments);
    return found < 0 ? wxString() : arguments[found];
}

int ResizeDocument(FilterDoc& document) {
    if (document.IsTestMode()) {
        document.GetInfoText(kUnitInches, kUnitDotsPerInch);
        return 0;
    }
    std::unique_ptr<ToolSaveJob> job = std::make_unique<ToolSaveJob>();
    job->Start(&document, 0, false);
    if (job->WasSkipped()) {
        std::printf("skipped %s\n", static_cast<const char*>(job->GetTargetFileName().utf8_str()));
        return 0;
    }
    const bool saved = job->GetResult();
    job->Stop();
    return saved ? 0 : kResizeFailed;
}

} // namespace

int ResizeCommand(int argc, char** argv) {
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return kResizeFailed;
    ConsoleLog* log = new ConsoleLog;
    delete wxLog::SetActiveTarget(log);
    CodecErrorHandler = LogCodecError;
    // No one can answer the disk-full question here: a full disk fails the save.
    DiskFullHandler = nullptr;

    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterResizeMethods(*config);
    int status = kResizeFailed;
    {
        FilterDoc document;
        wxCmdLineParser parser;
        parser.SetDesc(CommandLineOptionTable);
        AddStartupCommandLineOptions(parser);
        std::vector<char*> arguments(argv, argv + argc);
        // The parser names the command in its usage after the first argument.
        char commandName[] = "amp-image resize";
        arguments[0] = commandName;
        parser.SetCmdLine(static_cast<int>(arguments.size()), arguments.data());
        // The first argument is the command's name.
        const wxString nameless = NamelessLongOptionArgument(argc, argv);
        if (argc < 2) {
            status = RefuseLine("no item command line was given", parser);
        } else if (!nameless.empty()) {
            status = RefuseLine("Unknown option '" + nameless + "'", parser);
        } else {
            const int applied = ApplyItemCommandLine(parser, document, wxPATH_NATIVE);
            if (applied == kItemLineApplied) {
                status = ResizeDocument(document);
            } else if (applied == kItemLineHelpAsked) {
                std::printf("%s", static_cast<const char*>(parser.GetUsageString().utf8_str()));
                status = 0;
            } else {
                status = RefuseLine(DescribeRefusedLine(applied, parser), parser);
            }
        }
    }
    UnregisterResizeMethods();
    CodecErrorHandler = nullptr;
    delete wxLog::SetActiveTarget(nullptr);
    return status;
}

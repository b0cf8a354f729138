#include "ResizeCommand.h"
#include "ConsoleLog.h"
#include "ToolMessages.h"

#include "document/FilterDoc.h"
#include "document/ItemCommandLine.h"
#include "document/ResizeSaveBase.h"
#include "framework/CommandLineArguments.h"
#include "framework/Config.h"
#include "framework/OutsideText.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "platform/SafeUtf8.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <wx/cmdline.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

// Before the item line: the batch run's file-exists action "Create unique name", which no item
// line asks for.
constexpr const char* kUniqueNameOption = "--unique-name";

// The application's error hook: codec errors are logged errors.
void LogCodecError(const char* text) {
    wxLogError("%s", ReadOutsideText(text));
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

int RefuseLine(const wxString& problem, const wxCmdLineParser& parser) {
    std::fprintf(stderr, "amp-image resize: %s\n%s", ConvertibleUtf8(problem).c_str(),
                 ConvertibleUtf8(parser.GetUsageString()).c_str());
    return kResizeLineRefused;
}

// The arguments after the command's name, read as UTF-8, the encoding of the file names the
// program opens; bytes that are no UTF-8 read as U+FFFD. The parser is given these very texts,
// so that it reads what was checked.
wxArrayString ArgumentsOf(int argc, char** argv) {
    wxArrayString arguments;
    for (int index = 1; index < argc; ++index)
        arguments.push_back(ReadOutsideText(argv[index]));
    return arguments;
}

// The first argument after the command's name whose bytes are no UTF-8, or 0. The text read of
// it names no file on the disk, or one of another name.
int FindNonUtf8Argument(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (!IsSafeUtf8(argv[index]))
            return index;
    }
    return 0;
}

// An empty input name names no file: the document would hold no source and take the output
// folder itself for the target that the file-exists action answers for.
bool NamesNoInput(const wxCmdLineParser& parser) {
    wxString input;
    return parser.Found("i", &input) && input.empty();
}

int ResizeDocument(FilterDoc& document) {
    // A source that cannot be read has said why when the line was applied. Nothing is to be
    // described or saved, and the file-exists action must not answer for it with "skipped".
    if (!document.GetSourceImage().IsOpen())
        return kResizeFailed;
    if (document.IsTestMode()) {
        document.GetInfoText(kUnitInches, kUnitDotsPerInch);
        return 0;
    }
    // The save job fails without a word for a format no codec writes ("-f gif", an unknown
    // key, or none at all); the tool says why, as convert does.
    if (!CreateFormatEncoder(document.GetOutputFormat().utf8_str())) {
        std::fprintf(stderr, "%s\n", kNoWriter);
        return kResizeFailed;
    }
    std::unique_ptr<ToolSaveJob> job = std::make_unique<ToolSaveJob>();
    job->Start(&document, 0, false);
    if (job->WasSkipped()) {
        std::printf("skipped %s\n", ConvertibleUtf8(job->GetTargetFileName()).c_str());
        return 0;
    }
    const bool saved = job->GetResult();
    job->Stop();
    return saved ? 0 : kResizeFailed;
}

} // namespace

int ResizeCommand(int argc, char** argv) {
    const bool uniqueName = argc >= 2 && std::strcmp(argv[1], kUniqueNameOption) == 0;
    if (uniqueName) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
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
        // The first argument is the command's name.
        const wxArrayString given = ArgumentsOf(argc, argv);
        // The parser names the command in its usage after the first argument.
        SetParserArguments(parser, given, "amp-image resize");
        const int nonUtf8 = FindNonUtf8Argument(argc, argv);
        if (argc < 2) {
            status = RefuseLine("no item command line was given", parser);
        } else if (nonUtf8 > 0) {
            status = RefuseLine(wxString::Format("the argument '%s' is no UTF-8 text; no file "
                                                 "can be named by it.",
                                                 given[static_cast<size_t>(nonUtf8 - 1)]),
                                parser);
        } else if (FindUnreadableArgument(given) >= 0) {
            // The toolkit's parser cannot read it safely or in time.
            status =
                RefuseLine(DescribeItemLineRefusal(kItemLineUnparsable, parser, given), parser);
        } else {
            const int applied = ApplyItemCommandLine(parser, document, wxPATH_NATIVE);
            if (applied == kItemLineHelpAsked) {
                std::printf("%s", static_cast<const char*>(parser.GetUsageString().utf8_str()));
                status = 0;
            } else if (applied != kItemLineUnparsable && NamesNoInput(parser)) {
                status = RefuseLine("the input file name (-i) is empty.", parser);
            } else if (applied == kItemLineApplied) {
                if (uniqueName)
                    document.SetFileExistsAction(kFileExistsUniqueName);
                status = ResizeDocument(document);
            } else {
                status = RefuseLine(DescribeItemLineRefusal(applied, parser, given), parser);
            }
        }
    }
    UnregisterResizeMethods();
    CodecErrorHandler = nullptr;
    delete wxLog::SetActiveTarget(nullptr);
    return status;
}

// The item command line applied to a fresh document, as a batch file's line or the program's
// own arguments are: split by the Windows rules, parsed, every value read and checked.

#include "FuzzSupport.h"

#include <cstdlib>

#include "document/Dimension.h"
#include "document/FilterDoc.h"
#include "document/ItemCommandLine.h"
#include "document/LoadedImageCache.h"
#include "framework/Config.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <wx/cmdline.h>

void PrepareFuzzTarget() {
    registerDimensionPresets();
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterResizeMethods(*config);
    std::atexit([] {
        UnregisterResizeMethods();
        ClearDimensionList();
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wxString line = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    {
        FilterDoc document;
        wxCmdLineParser parser;
        parser.SetDesc(CommandLineOptionTable);
        AddStartupCommandLineOptions(parser);
        const int code = ParseItemCommandLine(parser, line, document, wxPATH_UNIX);
        if (code == kItemLineApplied)
            WriteExportCommandLine(document);
        // The file a refused line is reported with is read without the parser; where the parser
        // took the line, both must read the same file.
        const wxString input = FindItemLineInputFile(SplitItemCommandLine(line), wxPATH_UNIX);
        if (code != kItemLineUnparsable && code != kItemLineHelpAsked &&
            input != document.GetFilename())
            std::abort();
    }
    TheLoadedImageCache().Clear();
    return 0;
}

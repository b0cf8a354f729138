/*
 * Sets up and takes down the services the program needs around its main loop, and holds the codec
 * hooks. Warnings are dropped, parts left out are logged as translated warnings and errors are
 * logged as read. A disk-full question is answered by a box on the GUI thread or through the
 * worker thread's relay.
 */
#include "app/StartupServices.h"

#include "app/DiskFullRelay.h"
#include "app/Preferences.h"
#include "document/Dimension.h"
#include "document/ItemCommandLine.h"
#include "framework/Config.h"
#include "framework/LayoutDirection.h"
#include "framework/OutsideText.h"
#include "framework/Translations.h"
#include "framework/qlImageApp.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/IxaImageCodec.h"
#include "imagelib/codecs/twMetadata.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <memory>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/sysopt.h>
#include <wx/thread.h>

void StartApplicationServices(wxCmdLineParser& parser) {
    // Keeps the toolkit on Windows from remapping the colours of toolbar bitmaps.
    wxSystemOptions::SetOption("msw.remap", 0);
    StartLanguage(wxString());
    ApplyLanguageLayoutDirection();
    registerDimensionPresets();
    // Before any codec runs: the metadata library is not safe to set up from a worker.
    InitializeMetadataLibrary();
    // The hooks are in place before any codec is registered below.
    CodecWarningHandler = IgnoreCodecWarning;
    CodecLeftOutHandler = LogLeftOutOfOutput;
    CodecErrorHandler = LogCodecError;
    DiskFullHandler = AskRetryAfterDiskFull;
    qlImageApp::RegisterImageFormats();
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
    {
        // The block destroys this configuration once the methods are registered, before the
        // preferences are loaded.
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
    }
    LoadPreferences();
    AddStartupCommandLineOptions(parser);
}

void SaveServicesAtExit() {
    SaveDefaultPresetNames();
    // Set(nullptr) detaches the global configuration and returns it; deleting it writes it out.
    delete wxConfigBase::Set(nullptr);
}

void StopApplicationServices() {
    ClearDimensionList();
    UnregisterFormatCodecs();
    UnregisterResizeMethods();
}

void IgnoreCodecWarning(const char*) {}

void LogLeftOutOfOutput(const char* text) {
    wxLogWarning("%s", translate(text));
}

void LogCodecError(const char* text) {
    wxLogError("%s", ReadOutsideText(text));
}

bool AskRetryAfterDiskFull(const char* text) {
    const wxString message = wxString::Format(translate("%s\nRetry?"), ReadOutsideText(text));
    // The GUI thread shows the box at once. A worker goes through its thread's relay, and a worker
    // without one gets false.
    if (wxThread::IsMain())
        return ShowDiskFullBox(message);
    std::shared_ptr<DiskFullRelay> relay = DiskFullRelay::ForCurrentThread();
    return relay && relay->Ask(message);
}

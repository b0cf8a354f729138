#pragma once

// The process-wide services the program sets up before its main frame exists and takes down
// after its main loop ended, each in a fixed order: languages, common sizes, the metadata
// library, the codec hooks, the codecs, the resize methods, the preferences and the
// options of item command lines. Runs on the GUI thread.

class wxCmdLineParser;

// Sets every service up and completes the parser's description of item command lines.
void StartApplicationServices(wxCmdLineParser& parser);
// After the main loop: stores each method's default preset, then writes and drops the
// toolkit's default configuration.
void SaveServicesAtExit();
// Frees the common sizes, the codecs (last registered first) and the resize methods with
// the preview cache; a later start sets them up anew.
void StopApplicationServices();

// The codec hooks the program sets. A warning, the libraries' notes among them, is dropped; a
// part of the file left out of the output is logged as a warning in the interface's language;
// an error is logged unchanged.
void IgnoreCodecWarning(const char* text);
void LogLeftOutOfOutput(const char* text);
void LogCodecError(const char* text);
// Asks whether to retry after a failed write, in an error box with Yes and No; true for
// Yes. A worker asks through its thread's disk-full channel, which the GUI thread answers;
// a worker without one, or whose channel was refused, gets No without a question.
bool AskRetryAfterDiskFull(const char* text);

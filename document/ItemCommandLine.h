#pragma once

// The item command line: the text form of one image document (input file, crop,
// flip and rotation, destination values with units, method and settings). Batch
// files store one line per item; the same option table describes the program's
// own arguments. Lines are split by the Windows argument rules, so file names
// with quotes and backslashes travel safely; numbers are in the C locale.

#include "framework/Units.h"

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/string.h>

class FilterDoc;

// What ApplyItemCommandLine returns. The reader stops at the first failing step.
constexpr int kItemLineApplied = 0;
constexpr int kItemLineHelpAsked = -0xfff1;
constexpr int kItemLineUnparsable = -0xfff2; // unknown option, missing value, no "-i"
constexpr int kItemLineBadWidth = -0xfffe;
constexpr int kItemLineBadHeight = -0xfffd;
constexpr int kItemLineBadPrintWidth = -0xfff9;
constexpr int kItemLineBadPrintHeight = -0xfff8;
constexpr int kItemLineBadResolution = -0xfff7;
constexpr int kItemLineUnknownMethod = -0xfff3;
constexpr int kItemLineAllFourSizes = -0xfff0;         // pixel and print width and height
constexpr int kItemLineWidthOverdetermined = -0xffef;  // pixel width, print width, resolution
constexpr int kItemLineHeightOverdetermined = -0xffee; // the same for the height

// The fixed rows of the option table, ended by wxCMD_LINE_DESC_END.
extern const wxCmdLineEntryDesc CommandLineOptionTable[];
// The "format", "method" and "settings" options that start-up appends, their help
// listing the codecs and methods registered at that moment.
void AddStartupCommandLineOptions(wxCmdLineParser& parser);

// "-w", "-h", "-printw", "-printh", and "-res" for both resolutions.
wxString SizeOptionSwitch(SizeValue index);
wxString WriteExportCommandLine(FilterDoc& document);

// Gives the parser the line, split by the Windows argument rules, and applies it.
int ParseItemCommandLine(wxCmdLineParser& parser, const wxString& text, FilterDoc& document,
                         wxPathFormat pathFormat);
// Parses what the parser holds and applies it to the document; the file names in
// the line are in pathFormat.
int ApplyItemCommandLine(wxCmdLineParser& parser, FilterDoc& document, wxPathFormat pathFormat);

// What is wrong with the line the parser was given (the arguments) that ApplyItemCommandLine
// refused with that code: the parser's own words for a line that does not parse, else the
// option and the value it could not take.
wxString DescribeItemLineRefusal(int refusal, wxCmdLineParser& parser,
                                 const wxArrayString& arguments);

// The input file the line's arguments name with -i (or --input), also when the parser refused
// the line, read as the parser reads options and their values; as a path in pathFormat made
// full, as the reader makes it; empty when the line names none. The arguments are not given to
// the parser again, which could trip over what made it refuse the line.
wxString FindItemLineInputFile(const wxArrayString& arguments, wxPathFormat pathFormat);

// The index of the registered method whose key equals the text ignoring case; -1 when none.
int FindResizeMethodByKey(const wxString& key);

// One argument in double quotes, escaped by the Windows rules.
wxString QuoteItemArgument(const wxString& argument);
wxArrayString SplitItemCommandLine(const wxString& text);

#pragma once

// Checks on argument lists before the toolkit's command-line parser reads them, for the
// arguments it cannot read safely or in time; and the one way our readers hand it their
// arguments.

#include <wx/arrstr.h>
#include <wx/cmdline.h>
#include <wx/string.h>

// Whether the parser reads the argument as a long option ("--" and at least one more character);
// else one that starts with "-" is a short one.
bool IsLongOptionForm(const wxString& argument);
// The option name the parser reads at the start of the text that follows the "-" or "--": the
// letters and digits and the few other characters it takes into a short or a long name.
wxString ReadShortOptionName(const wxString& text);
wxString ReadLongOptionName(const wxString& text);

// Whether the parser would take the argument as a long option with an empty name: one that
// starts with "--" but has no option name after it (like "--]"). The parser looks at the last
// letter of the empty name: an assertion, which the program shows in a box, and a read in front
// of the string. None of our options is named so.
bool IsNamelessLongOption(const wxString& argument);

// Whether the parser would take the argument as a short option (a "-" and letters) whose
// letters run on too long. The parser finds a short option by trying every beginning of them,
// longest first, and copies each: time that grows with the square of their number (49 s for
// 40,000 letters), and faster still when switches run together ("-owow..."). No short option of
// ours, not even with its value or other switches run into it, needs as many.
bool IsOverlongShortOption(const wxString& argument);

// The index of the first argument that the parser could read as one of the two above, or -1;
// such an argument is refused as an unknown option would be, without the parser seeing it. The
// list holds the arguments without the program's name. Every argument counts, wherever it
// stands: whether the parser reads one as an option, as the value of the option before it or,
// after a "--", as a parameter depends on which options take a value, and the switches run
// together in one argument ("-oww" is the switch "-ow" and then "-w", which takes the next
// argument) decide that as well. Arguments of these shapes are never ones that we write.
int FindUnreadableArgument(const wxArrayString& arguments);

// Gives the parser the arguments that follow the program's name as they are, so that it reads
// exactly the texts that were checked; `program` names the command in the parser's usage.
void SetParserArguments(wxCmdLineParser& parser, const wxArrayString& arguments,
                        const wxString& program = wxString());

#pragma once

// The choice of a batch's output file format. A format is named by its key: the first
// extension of its codec. The choice lists the formats the program can write, in the
// order the codecs were registered.

#include <vector>
#include <wx/string.h>

class FormatCodec;
class wxChoice;
class wxWindow;

// A new choice listing the writable formats by description, the first selected.
wxChoice* CreateOutputFormatChoice(wxWindow* parent);
// The key of the selected format; empty when the entry names no codec.
wxString GetSelectedOutputFormat(const wxChoice& choice);
// Selects the entry of the format with that key; the first entry when none has it.
void SelectOutputFormat(wxChoice& choice, const wxString& key);

// The codecs the choice lists, in entry order: every one that can write and is meant for
// files the user names.
std::vector<const FormatCodec*> GetOutputFormatCodecs();
// The entry of the key, which is compared ignoring case with every other extension of a
// codec from its first on; 0 when no listed codec has it.
int FindOutputFormatEntry(const wxString& key);
// The key of the codec whose description the text is, ignoring case; empty when none.
wxString FindOutputFormatKey(const wxString& description);

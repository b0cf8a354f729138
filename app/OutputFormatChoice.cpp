/*
 * Lists the codecs that are not internal and can encode, in registry order, as the entries of a
 * choice. It maps between an entry's description and a format key, which is the codec's first
 * extension. Entry positions and codec positions match because both come from
 * GetOutputFormatCodecs.
 */
#include "app/OutputFormatChoice.h"

#include "imagelib/IxaStringList.h"
#include "imagelib/codecs/FormatCodecRegistry.h"

#include <wx/choice.h>

namespace {

constexpr const char* kChoiceName = "choice";
// Of a codec's extensions, only the first, third, fifth ... name it in a stored format.
constexpr int kComparedExtensionStep = 2;

wxString Description(const FormatCodec& codec) {
    return wxString::FromUTF8(codec.GetDescription().GetText());
}

wxString Key(const FormatCodec& codec) {
    IxaStringList extensions;
    codec.GetExtensionList(extensions);
    // The key is the first extension, or empty when the codec lists none.
    return extensions.GetCount() > 0 ? wxString::FromUTF8(extensions[0].GetText()) : wxString();
}

bool HasComparedExtension(const FormatCodec& codec, const wxString& key) {
    IxaStringList extensions;
    codec.GetExtensionList(extensions);
    // The comparison ignores case and looks at indices 0, 2, 4 and so on, so for the list {a, b,
    // c} it compares a and c.
    for (int i = 0; i < extensions.GetCount(); i += kComparedExtensionStep) {
        if (key.CmpNoCase(wxString::FromUTF8(extensions[i].GetText())) == 0)
            return true;
    }
    return false;
}

} // namespace

std::vector<const FormatCodec*> GetOutputFormatCodecs() {
    std::vector<const FormatCodec*> codecs;
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i) {
        const FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        if (!codec->IsInternal() && codec->CanEncode())
            codecs.push_back(codec);
    }
    return codecs;
}

// Only the listed codecs are counted, so that an internal codec registered before a listed
// one cannot shift the entries, and an internal codec's key selects no entry past the end.
int FindOutputFormatEntry(const wxString& key) {
    const std::vector<const FormatCodec*> codecs = GetOutputFormatCodecs();
    for (size_t entry = 0; entry < codecs.size(); ++entry) {
        if (HasComparedExtension(*codecs[entry], key))
            return static_cast<int>(entry);
    }
    // A key that matches no listed codec selects entry 0.
    return 0;
}

wxString FindOutputFormatKey(const wxString& description) {
    for (int i = 0; i < FormatCodecRegistry.GetCount(); ++i) {
        const FormatCodec* codec = FormatCodecRegistry.GetAt(i);
        // The description is matched, ignoring case, against every non-internal codec in the
        // registry, and the first match wins.
        if (!codec->IsInternal() && description.CmpNoCase(Description(*codec)) == 0)
            return Key(*codec);
    }
    return wxString();
}

wxChoice* CreateOutputFormatChoice(wxWindow* parent) {
    wxArrayString descriptions;
    for (const FormatCodec* codec : GetOutputFormatCodecs())
        descriptions.Add(Description(*codec));
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, descriptions, 0,
                                wxDefaultValidator, kChoiceName);
    // The first entry is selected whenever the list is not empty.
    if (!descriptions.empty())
        choice->SetSelection(0);
    return choice;
}

wxString GetSelectedOutputFormat(const wxChoice& choice) {
    // Empty when nothing is selected or no codec has the selected description.
    return FindOutputFormatKey(choice.GetStringSelection());
}

void SelectOutputFormat(wxChoice& choice, const wxString& key) {
    // An empty choice has no entry 0 to select, so it is left alone.
    if (choice.GetCount() > 0)
        choice.SetSelection(FindOutputFormatEntry(key));
}

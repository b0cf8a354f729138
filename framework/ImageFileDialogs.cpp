/*
 * Builds and runs the open, select and save-as file dialogs. Their filters come from the codec
 * registry, rewritten to match names in any letter case. One process-wide last folder, guarded by
 * a mutex, is where every dialog starts, and every successful choice updates it. The save-as loop
 * takes the format from the typed extension or else from the selected file type. It then adds that
 * extension when the name has none and asks before overwriting, reopening the dialog after a
 * refusal.
 */
#include "framework/ImageFileDialogs.h"

#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/OutsideText.h"
#include "framework/Translations.h"
#include "imagelib/codecs/FormatCodecRegistry.h"

#include <mutex>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace {

constexpr const char* kDialogName = "filedlg";

struct LastFolder {
    std::mutex mutex;
    wxString folder;
};

// A function-local static, built on first use under C++'s thread-safe static initialisation.
LastFolder& TheLastFolder() {
    static LastFolder lastFolder;
    return lastFolder;
}

wxString AnyCasePattern(const wxString& pattern) {
    // "*.*" becomes "*", which also matches names that have no dot.
    if (pattern == "*.*")
        return "*";
    wxString result;
    for (const wxUniChar character : pattern) {
        const wxUniChar lower = wxTolower(character);
        const wxUniChar upper = wxToupper(character);
        // Only characters with two cases are bracketed: "*.JPG" becomes "*.[jJ][pP][gG]", while
        // "*", "." and digits stay as they are.
        if (lower != upper)
            result << '[' << lower << upper << ']';
        else
            result << character;
    }
    return result;
}

wxString OpenFilter() {
    // The list of patterns reads whole, left to right, in a language that reads right to left.
    wxString label = translate("All Formats (%s)");
    label.Replace("%s", IsolateLeftToRight("%s"));
    return AnyCaseFilter(wxString::FromUTF8(BuildOpenFileFilter(label.utf8_str()).GetText()));
}

wxString SaveFilter() {
    return AnyCaseFilter(wxString::FromUTF8(BuildSaveFileFilter().GetText()));
}

wxString EncoderExtension(int index) {
    return wxString::FromUTF8(GetEncoderExtension(index).GetText());
}

// GTK's own question covers only the name as typed, not the one with the extension added.
bool MayWrite(wxWindow* parent, const wxString& path) {
    // An existing path is written only after Yes; a path that does not exist needs no question.
    return !wxFileName::Exists(path) ||
           AskYesNo(wxString::Format(translate("A file named '%s' already exists.\nDo you "
                                               "want to replace it?"),
                                     IsolateLeftToRight(wxFileName(path).GetFullName())),
                    parent);
}

} // namespace

wxString AnyCaseFilter(const wxString& filter) {
    // wxTOKEN_RET_EMPTY_ALL keeps empty parts, so labels and pattern lists stay paired by position
    // even when one of them is empty.
    wxStringTokenizer parts(filter, "|", wxTOKEN_RET_EMPTY_ALL);
    wxString result;
    for (int index = 0; parts.HasMoreTokens(); ++index) {
        const wxString part = parts.GetNextToken();
        if (index > 0)
            result << '|';
        // Even positions are labels and odd ones are pattern lists: "JPEG|*.jpg;*.jpeg" gives the
        // label "JPEG" and two patterns.
        if (index % 2 == 0) {
            result << part; // a label
            continue;
        }
        wxStringTokenizer patterns(part, ";", wxTOKEN_RET_EMPTY_ALL);
        for (int pattern = 0; patterns.HasMoreTokens(); ++pattern)
            result << (pattern > 0 ? ";" : "") << AnyCasePattern(patterns.GetNextToken());
    }
    return result;
}

wxString WithExtension(const wxString& fileName, const wxString& extension) {
    wxFileName name(fileName);
    // A name with any extension is left alone, even an extension of another format: "a.png" with
    // "jpg" stays "a.png".
    if (name.HasExt() || extension.empty())
        return fileName;
    return fileName + "." + extension;
}

// The format whose extension the typed name ends in; empty when no encoder writes it. A typed
// ".jpg" outweighs the file-type list, which stays at its old entry as the user types: the
// file must hold what its name says.
wxString FormatOfTypedName(const wxString& fileName) {
    const wxString extension = wxFileName(fileName).GetExt();
    if (extension.empty())
        return wxString();
    // The extension is lower-cased before the lookup, so "A.JPG" finds the same encoder as
    // "a.jpg"; -1 means that no encoder matched.
    const int index = FindEncoderIndex(extension.Lower().utf8_str());
    return index != -1 ? EncoderExtension(index) : wxString();
}

wxString SuggestedSaveName(const wxString& documentFile, const wxString& format) {
    if (documentFile.empty())
        return wxString();
    wxFileName name(documentFile);
    // SetExt replaces an existing extension: "/x/photo.png" with "jpg" suggests "photo.jpg".
    name.SetExt(format);
    return name.GetFullName();
}

void SetLastImageFolder(const wxString& fileName) {
    LastFolder& lastFolder = TheLastFolder();
    std::lock_guard<std::mutex> lock(lastFolder.mutex);
    // Only the folder is kept, together with its volume where the platform has one.
    lastFolder.folder = wxFileName(fileName).GetPath(wxPATH_GET_VOLUME);
}

wxString GetLastImageFolder() {
    LastFolder& lastFolder = TheLastFolder();
    std::lock_guard<std::mutex> lock(lastFolder.mutex);
    return lastFolder.folder;
}

bool ShowOpenImageDialog(wxWindow* parent, wxString& fileName) {
    wxFileDialog dialog(parent, translate("Open Image"), GetLastImageFolder(), wxString(),
                        OpenFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, kDialogName);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    fileName = dialog.GetPath();
    SetLastImageFolder(fileName);
    return true;
}

bool ShowSelectImagesDialog(wxWindow* parent, wxArrayString& fileNames) {
    wxFileDialog dialog(parent, translate("Select Images"), GetLastImageFolder(), wxString(),
                        OpenFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE,
                        wxDefaultPosition, wxDefaultSize, kDialogName);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxArrayString chosen;
    dialog.GetPaths(chosen);
    // An OK with no paths counts as no choice and leaves fileNames untouched.
    if (chosen.empty())
        return false;
    // The folder of the first path is the one remembered.
    SetLastImageFolder(chosen[0]);
    fileNames = chosen;
    return true;
}

bool ShowSaveAsDialog(wxWindow* parent, wxString& fileName, wxString& format) {
    if (format.empty())
        format = EncoderExtension(0);
    wxString startFolder = GetLastImageFolder();
    // Without a last folder, the dialog starts in the document's own folder.
    if (startFolder.empty())
        startFolder = wxFileName(fileName).GetPath(wxPATH_GET_VOLUME);
    wxFileDialog dialog(parent, translate("Save As"), startFolder,
                        SuggestedSaveName(fileName, format), SaveFilter(), wxFD_SAVE,
                        wxDefaultPosition, wxDefaultSize, kDialogName);
    const int formatIndex = FindEncoderIndex(format.utf8_str());
    // The encoder index is used as the filter index, and GetFilterIndex below is read back as an
    // encoder index. The two stay matched only while the save filter lists one entry per encoder,
    // in that order.
    if (formatIndex != -1)
        dialog.SetFilterIndex(formatIndex);
    while (dialog.ShowModal() == wxID_OK) {
        // A name typed or chosen beyond Unicode is saved with U+FFFD in its place.
        const wxString chosen = ConvertibleText(dialog.GetPath());
        // An empty converted name reopens the dialog.
        if (chosen.empty())
            continue;
        wxString chosenFormat = FormatOfTypedName(chosen);
        // Without a known typed extension, the selected file type decides: "photo" with an entry
        // whose encoder extension is "png" gives "photo.png".
        if (chosenFormat.empty())
            chosenFormat = EncoderExtension(dialog.GetFilterIndex());
        const wxString path = WithExtension(chosen, chosenFormat);
        if (!MayWrite(parent, path)) {
            // After a refused overwrite, the dialog reopens showing the full name with its
            // extension.
            dialog.SetPath(path);
            continue;
        }
        SetLastImageFolder(path);
        format = chosenFormat;
        fileName = path;
        return true;
    }
    // A cancel leaves fileName and format as they came in, except that an empty format was already
    // set to the first encoder's extension.
    return false;
}

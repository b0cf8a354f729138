#include "app/SaveAsCommand.h"

#include "app/BatchDoc.h"
#include "app/BatchHost.h"
#include "app/SaveDialog.h"
#include "document/FilterDoc.h"
#include "framework/ImageFileDialogs.h"
#include "framework/Translations.h"
#include "framework/twSavePrefsDialog.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/ImageInfo.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {
constexpr const char* kPrintFilePrefix = "am";
constexpr const char* kPrintFormat = "tif";
} // namespace

bool RunSaveAs(wxWindow* window, BatchDoc& batch, wxString& lastFormat) {
    FilterDoc* document = batch.GetSingleDocument();
    if (document == nullptr)
        return true;
    wxFileName suggested = document->GetDefaultOutputFile();
    // An image that came from the command line or a drop leaves no folder behind in the file
    // dialogs: the dialog then starts beside the image rather than in the working folder.
    if (suggested.GetDirCount() == 0 && !suggested.HasVolume())
        suggested.SetPath(wxFileName(document->GetFilename()).GetPath(wxPATH_GET_VOLUME));
    wxString fileName = suggested.GetFullPath();
    wxString format = lastFormat;
    if (!ShowSaveAsDialog(window, fileName, format))
        return false;
    // Refused before its options are asked for, which could not be used.
    if (document->IsOutputTooLarge() && !FormatSupportsLargeImages(format.utf8_str())) {
        lastFormat = format;
        wxLogError("%s", translate("The selected output format does not support large images."));
        return false;
    }
    ImageInfo source;
    document->GetSourceInfo(source);
    if (!ShowSaveOptionsDialog(window, format, false, &source))
        return false;
    lastFormat = format;
    return SaveAsFile(window, batch, fileName, format, false);
}

bool SaveAsFile(wxWindow* window, BatchDoc& batch, const wxString& fileName,
                const wxString& formatKey, bool forPrint) {
    BatchHost& host = batch.GetHost();
    host.ResetNavigatorOnce();
    const bool saved = SaveSelectedImage(window, batch, fileName, formatKey, forPrint);
    host.RestoreNavigator();
    return saved;
}

bool SaveSelectedImage(wxWindow* window, BatchDoc& batch, const wxString& fileName,
                       const wxString& formatKey, bool forPrint) {
    FilterDoc* document = batch.GetSingleDocument();
    if (document == nullptr)
        return true;
    const wxFileName keptFile = document->GetOutputFile();
    const wxString keptFormat = document->GetOutputFormat();
    const FileExistsAction keptAction = document->GetFileExistsAction();
    document->SetOutputFile(wxFileName(fileName));
    document->SetOutputFormat(formatKey);
    // The file dialog has asked about replacing the file; the save must not ask again.
    document->SetFileExistsAction(kFileExistsOverwrite);
    const bool saved = RunSaveDialogForSelection(window, batch, forPrint);
    if (forPrint) {
        document->SetOutputFile(keptFile);
        document->SetOutputFormat(keptFormat);
        document->SetFileExistsAction(keptAction);
    }
    return saved;
}

bool SaveCurrentForPrint(wxWindow* window, BatchDoc& batch, wxString& fileName, wxWindow*& parent) {
    if (batch.GetSingleDocument() == nullptr)
        return false;
    const wxString temporary = wxFileName::CreateTempFileName(kPrintFilePrefix);
    if (temporary.empty())
        return false;
    fileName = temporary;
    if (!SaveAsFile(window, batch, fileName, kPrintFormat, true)) {
        // Nobody would print or remove the file the failed save leaves behind.
        wxRemoveFile(fileName);
        fileName.clear();
        return false;
    }
    parent = window;
    return true;
}

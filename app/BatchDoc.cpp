#include "app/BatchDoc.h"

#include "app/BatchFile.h"
#include "app/BatchHost.h"
#include "document/ImageLoading.h"
#include "document/ItemCommandLine.h"
#include "document/LoadProgress.h"
#include "document/amUpdateViewHint.h"
#include "framework/Config.h"
#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/OutsideText.h"
#include "framework/TranslatedMessageDialog.h"
#include "framework/Translations.h"
#include "imagelib/FileSys.h"
#include "resize/Filter.h"

#include <optional>
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

constexpr const char* kOutputFormatSetting = "BatchOutputFormat";
constexpr double kFullPixelWidthPercent = 100.0;

wxWindow* TopWindow() {
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

wxString FullPath(const wxString& path) {
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

bool AskToReplace(const wxString& path) {
    return AskYesNo(
        wxString::Format(translate("The file '%s' already exists.\nDo you want to replace it?"),
                         IsolateLeftToRight(path)),
        TopWindow());
}

// What keeps an item out of a batch that is read: the file its line names (empty when none)
// and what is wrong.
struct LeftOutItem {
    wxString file;
    wxString problem;
};

// Applies an item's line to a new document: what is wrong with the line when it is not
// accepted, else nothing.
std::optional<LeftOutItem> ApplyItemLine(const wxString& command, FilterDoc& document,
                                         wxPathFormat pathFormat) {
    wxCmdLineParser parser;
    parser.SetDesc(CommandLineOptionTable);
    AddStartupCommandLineOptions(parser);
    wxLogNull noLog;
    const int applied = ParseItemCommandLine(parser, command, document, pathFormat);
    if (applied >= 0)
        return std::nullopt;
    const wxArrayString arguments = SplitItemCommandLine(command);
    return LeftOutItem{FindItemLineInputFile(arguments, pathFormat),
                       DescribeItemLineRefusal(applied, parser, arguments)};
}

// Why the file of an accepted line does not open, or nothing when it is there and not known
// to fail.
std::optional<LeftOutItem> CheckItemFile(const FilterDoc& document) {
    const wxString& file = document.GetFilename();
    const wxString problem = SourcePathProblem(file);
    if (!problem.empty())
        return LeftOutItem{file, problem};
    if (!document.IsOpenFailureCurrent())
        return std::nullopt;
    if (!document.GetOpenFailureReason().empty())
        return LeftOutItem{file, document.GetOpenFailureReason()};
    return LeftOutItem{
        file, wxString::Format(translate("Could not open file '%s'."), IsolateLeftToRight(file))};
}

// The destination size of a document: its values with their units, the aspect mode and the
// value that leads it.
class KeptDestination {
public:
    explicit KeptDestination(const FilterDoc& document)
        : mode_(document.GetSizeMode()), leading_(document.GetLeadingValue()) {
        for (SizeValue index = 0; index < kSizeValueCount; ++index) {
            values_[index] = document.GetSizeValue(index);
            units_[index] = document.GetSizeUnit(index);
        }
    }
    void RestoreTo(FilterDoc& document) const {
        for (SizeValue index = 0; index < kSizeValueCount; ++index)
            document.SetSizeValue(index, values_[index]);
        document.SetPixelWidthUnit(units_[kValuePixelWidth]);
        document.SetPixelHeightUnit(units_[kValuePixelHeight]);
        document.SetPrintWidthUnit(units_[kValuePrintWidth]);
        document.SetPrintHeightUnit(units_[kValuePrintHeight]);
        document.SetResolutionX(values_[kValueHorizontalResolution],
                                units_[kValueHorizontalResolution]);
        document.SetResolutionY(values_[kValueVerticalResolution],
                                units_[kValueVerticalResolution]);
        document.SetSizeMode(mode_);
        document.SetLeadingValue(leading_);
        if (amFilterDocSelection* owner = document.GetOwner()) {
            // Named, so that the batch list shows the size of an item that is not selected.
            amUpdateViewHint hint(kHintSizeChanged | kHintImageReloaded, &document);
            owner->UpdateAllViews(nullptr, &hint);
        }
    }

private:
    double values_[kSizeValueCount];
    SizeUnit units_[kSizeValueCount];
    AspectMode mode_;
    SizeValue leading_;
};

} // namespace

BatchDoc::BatchDoc(BatchHost& host, bool hasView) : host_(host), hasView_(hasView) {
    SetTitle(translate("Untitled"));
}

BatchDoc::~BatchDoc() {
    for (int index = 0; index < items_.GetCount(); ++index)
        items_[index]->SetOwner(nullptr);
    items_.DeleteAll();
    if (currentImage_)
        currentImage_->SetOwner(nullptr);
    currentImage_.reset();
    currentImageSelection_.Clear();
}

// Items and the current image -------------------------------------------------------------

void BatchDoc::SetCurrentImage(std::unique_ptr<FilterDoc> document) {
    if (document)
        document->SetOwner(this);
    currentImage_ = std::move(document);
}

std::unique_ptr<FilterDoc> BatchDoc::TakeCurrentImage() {
    if (currentImage_)
        currentImage_->SetOwner(nullptr);
    return std::move(currentImage_);
}

FilterDoc* BatchDoc::AddCurrentImage() {
    if (!currentImage_)
        return nullptr;
    FilterDoc* document = currentImage_.get();
    AppendItem(std::move(currentImage_));
    host_.AddListRow(*document, true);
    return document;
}

bool BatchDoc::AddImageFile(const wxString& path, wxString* reason) {
    // A fuller batch would be saved into a file that does not open again.
    if (items_.GetCount() >= kMostBatchItems)
        return false;
    std::unique_ptr<FilterDoc> document = host_.CreateImageDocument();
    document->SetPixelWidth(kFullPixelWidthPercent, kUnitPixelPercent);
    document->SetSizeMode(kAspectWidthLeads);
    if (std::unique_ptr<Filter> settings = host_.CreateCurrentMethodSettings())
        document->SetMethodSettings(*settings);
    if (!document->Open(path, wxEmptyString)) {
        if (reason != nullptr)
            *reason = document->GetOpenFailureReason();
        return false;
    }
    FilterDoc& item = *document;
    AppendItem(std::move(document));
    host_.AddListRow(item, false);
    return true;
}

void BatchDoc::AppendItem(std::unique_ptr<FilterDoc> document) {
    TakeItem(std::move(document));
    Modify(true);
}

void BatchDoc::TakeItem(std::unique_ptr<FilterDoc> document) {
    document->SetOwner(this);
    items_.Add(document.release());
}

void BatchDoc::RefreshItemsUsingFile(const wxString& fileName) {
    for (int index = 0; index < items_.GetCount(); ++index)
        ReloadIfSameFile(*items_[index], fileName);
    if (currentImage_)
        ReloadIfSameFile(*currentImage_, fileName);
}

void ReloadIfSameFile(FilterDoc& document, const wxString& fileName) {
    if (wxFileName(document.GetFilename()).GetFullPath() != wxFileName(fileName).GetFullPath())
        return;
    // Reloading starts the size afresh; a document read again because a save replaced its file
    // is still to be resized as the user set it, and its batch file keeps that size.
    const KeptDestination destination(document);
    document.ReloadImage();
    destination.RestoreTo(document);
}

// Questions before the batch is given up -----------------------------------------------------

CurrentImageAnswer BatchDoc::OfferToAddCurrentImage() {
    if (!isBatch_ || !currentImage_)
        return CurrentImageAnswer::Settled;
    const int answer = ShowTranslatedMessage(
        translate("The current image is not in the batch.\n\nDo you want to add the image to "
                  "the batch?"),
        ApplicationName(), wxYES_NO | wxCANCEL | wxICON_EXCLAMATION);
    if (answer == wxCANCEL)
        return CurrentImageAnswer::Cancelled;
    if (answer == wxNO)
        return CurrentImageAnswer::Declined;
    AddCurrentImage();
    return CurrentImageAnswer::Settled;
}

wxString BatchDoc::NameForQuestions() const {
    // A batch never saved has no file name yet; the user knows it by its title.
    return GetFilename().empty() ? GetUserReadableName() : GetFilename();
}

bool BatchDoc::AskSaveChanges() {
    if (!isBatch_ || !IsModified())
        return true;
    const wxString message =
        wxString::Format("%s\n\n%s",
                         wxString::Format(translate("The settings in the '%s' batch have changed."),
                                          IsolateLeftToRight(NameForQuestions())),
                         translate("Do you want to save the changes?"));
    const int answer =
        ShowTranslatedMessage(message, ApplicationName(), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return false;
    if (answer == wxNO)
        return true;
    return GetFilename().empty() ? SaveAs() : OnSaveDocument(GetFilename());
}

// Output settings --------------------------------------------------------------------------

const wxString& BatchDoc::GetOutputFormat() {
    if (outputFormat_.empty())
        ConfigReadAppString(kOutputFormatSetting, outputFormat_);
    return outputFormat_;
}

void BatchDoc::SetOutputFormat(const wxString& format) {
    if (format == outputFormat_)
        return;
    outputFormat_ = format;
    Modify(true);
    ConfigWriteAppString(kOutputFormatSetting, format);
}

// Selection --------------------------------------------------------------------------------

int BatchDoc::GetCount() const {
    return currentImage_ ? 1 : amFilterDocSelection::GetCount();
}

DynList<FilterDoc>* BatchDoc::GetDocuments() const {
    if (!currentImage_)
        return amFilterDocSelection::GetDocuments();
    currentImageSelection_.Clear();
    currentImageSelection_.Add(currentImage_.get());
    return &currentImageSelection_;
}

// Toolkit document -------------------------------------------------------------------------

void BatchDoc::Modify(bool modified) {
    // The toolkit's own Modify would retitle the first view's frame; the application
    // builds the title from more than the document.
    if (modified == m_documentModified)
        return;
    m_documentModified = modified;
    host_.UpdateTitle();
}

bool BatchDoc::SaveAs() {
    const wxFileName current(GetFilename());
    wxFileDialog dialog(TopWindow(), translate("Save Batch As"), current.GetPath(),
                        current.GetFullName(), GetBatchFileFilter(), wxFD_SAVE | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The dialog neither adds the extension nor, therefore, could it ask about the file
    // that the completed name names.
    const wxString path = WithBatchFileExtension(ConvertibleText(dialog.GetPath()));
    if (wxFileName::Exists(path) && !AskToReplace(path))
        return false;
    SetFilename(path, false);
    return OnSaveDocument(path);
}

bool BatchDoc::DoSaveDocument(const wxString& path) {
    return WriteBatchFile(path);
}

void BatchDoc::OnChangeFilename(bool notifyViews) {
    // The toolkit prefers a title to the file's name, and a new batch is titled.
    if (!GetFilename().empty())
        SetTitle(wxFileName(GetFilename()).GetFullName());
    amFilterDocSelection::OnChangeFilename(notifyViews);
    // The window's title names the batch's file, which Save As has just changed.
    host_.UpdateTitle();
}

// Batch file -------------------------------------------------------------------------------

bool BatchDoc::WriteBatchFile(const wxString& path) {
    // Without the toolkit's windowing (tests, tools) there is no cursor to change.
    std::optional<wxBusyCursor> busy;
    if (wxTheApp != nullptr)
        busy.emplace();
    if (!StoreBatchFileText(host_.GetFileSys(), path, FormatBatchFile(CollectContents())))
        return false;
    host_.AddRecentBatch(path);
    return true;
}

BatchFileContents BatchDoc::CollectContents() {
    BatchFileContents contents;
    for (int index = 0; index < items_.GetCount(); ++index)
        contents.commands.push_back(WriteExportCommandLine(*items_[index]));
    contents.settings.outputFolder = outputFolder_;
    contents.settings.createSubfolders = createSubfolders_;
    contents.settings.outputFormat = GetOutputFormat();
    contents.settings.fileExistsAction = fileExistsAction_;
    return contents;
}

bool BatchDoc::ReadBatchFile(const wxString& path) {
    const wxString fullPath = FullPath(path);
    std::string text;
    BatchFileContents contents;
    const BatchFileStatus status = LoadBatchFileText(host_.GetFileSys(), path, text)
                                       ? ParseBatchFile(text, contents)
                                       : BatchFileStatus::NoVersion;
    if (status == BatchFileStatus::NoVersion || status == BatchFileStatus::NotText ||
        status == BatchFileStatus::NotABatch) {
        host_.ReportCannotOpenFile(fullPath);
        return false;
    }
    if (status == BatchFileStatus::TooManyItems) {
        ShowWarning(
            wxString::Format(
                translate("The batch '%s' cannot be opened: a batch holds at most %d items."),
                IsolateLeftToRight(fullPath), kMostBatchItems),
            TopWindow());
        return false;
    }
    if (status == BatchFileStatus::NewerVersion) {
        const wxString batchPath = IsolateLeftToRight(fullPath);
        ShowWarning(
            wxString::Format(
                translate("The batch format of '%s' is incompatible with this format."), batchPath),
            TopWindow());
        return false;
    }
    BeginLoadProgress(translate("Opening batch..."), false);
    const bool complete = ReadItems(contents);
    if (complete) {
        ApplySettings(contents);
        SetDocumentSaved(true);
    }
    EndLoadProgress();
    return complete;
}

bool BatchDoc::ReadItems(const BatchFileContents& contents) {
    const size_t count = contents.commands.size();
    unsigned failures = 0;
    for (size_t index = 0; index < count; ++index) {
        if (!UpdateLoadProgress(static_cast<double>(index) / static_cast<double>(count)))
            return false;
        std::unique_ptr<FilterDoc> document = host_.CreateImageDocument();
        std::optional<LeftOutItem> leftOut =
            ApplyItemLine(contents.commands[index], *document, contents.pathFormat);
        if (!leftOut)
            leftOut = CheckItemFile(*document);
        if (leftOut) {
            ReportLeftOutItem(static_cast<unsigned>(index), leftOut->file, leftOut->problem);
            ++failures;
            continue;
        }
        // The run puts the output into its folder and format.
        document->SetOutputFile(wxFileName(document->GetFilename()));
        TakeItem(std::move(document));
    }
    if (failures > 1)
        wxLogError("%s", translate("There were problems opening the batch."));
    return true;
}

// Items are counted from 1 here, as a person counts the rows of a list.
void BatchDoc::ReportLeftOutItem(unsigned index, const wxString& file, const wxString& problem) {
    const unsigned number = index + 1;
    if (file.empty())
        wxLogError(translate("Item %u of the batch has been left out: %s"), number, problem);
    else
        wxLogError(translate("Item %u of the batch, '%s', has been left out: %s"), number,
                   IsolateLeftToRight(file), problem);
    Modify(true);
}

void BatchDoc::ApplySettings(const BatchFileContents& contents) {
    const BatchFileSettings& settings = contents.settings;
    if (settings.outputFolder)
        outputFolder_ = *settings.outputFolder;
    if (settings.createSubfolders)
        createSubfolders_ = *settings.createSubfolders;
    if (settings.outputFormat)
        outputFormat_ = *settings.outputFormat;
    if (settings.fileExistsAction)
        fileExistsAction_ = *settings.fileExistsAction;
}

/*
 * Holds one resize job: the source file and its format, six destination size values with their
 * units, the aspect mode, the resize method settings, the output file and format, and the options
 * for existing files. The size values are stored as entered. MakeSizeRequest packs them with the
 * source's size and resolution, and every destination pixel size, print size or resolution is
 * computed from that request on demand. The source image opens lazily in GetSourceImage. A failed
 * open is remembered together with the file's modification time, so it is retried only after the
 * file changes or after an explicit ReadSourceInfo or Open. Crops, flips, turns, resets and
 * reloads go through the command processor as amFilterCommand objects, and GetInfoText writes a
 * summary of the source, the request and the result to the log.
 */
#include "document/FilterDoc.h"

#include "document/ImageCache.h"
#include "document/ImageLoading.h"
#include "document/amFilterCommand.h"
#include "document/amFilterDocSelection.h"
#include "framework/LayoutDirection.h"
#include "framework/OutsideText.h"
#include "framework/Translations.h"
#include "framework/twCommandProcessor.h"
#include "imagelib/Hash.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <wx/filefn.h>
#include <wx/log.h>

// Registers the class with the toolkit's runtime type system, which is how a document template
// creates documents, and which needs the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(FilterDoc, wxDocument);

namespace {

// The number of decimals GetInfoText uses for print sizes, resolutions and the stored values.
constexpr int kPrintSizeDecimals = 2;
constexpr int kResolutionDecimals = 3;
constexpr int kValueDecimals = 3;

// Indexed by SizeValue in the same order as values_: pixel, print and resolution, each as a width
// then a height. The labels are translated only when they are logged.
const char* const kValueLabels[kSizeValueCount] = {
    "Pixel width:",  "Pixel height:",     "Print width:",
    "Print height:", "Resolution width:", "Resolution height:",
};

// Any action outside the three known ones is logged as "Unknown".
wxString FileExistsActionText(FileExistsAction action) {
    switch (action) {
    case kFileExistsSkip:
        return translate("Skip file");
    case kFileExistsUniqueName:
        return translate("Create unique name");
    case kFileExistsOverwrite:
        return translate("Overwrite existing file");
    default:
        return translate("Unknown");
    }
}

wxString PixelFormatText(PixelFormat format) {
    wxString name = wxString::FromUTF8(GetPixelFormatDisplayName(format));
    // The log always names the channel order as RGB, even where the library's display name says
    // BGR.
    name.Replace("BGR", "RGB");
    return name;
}

void LogLine(const wxString& line) {
    // The line is passed as an argument to a "%s" format, so a '%' in a path or a name is printed
    // as it is and not read as a format directive.
    wxLogMessage("%s", line);
}

// The lines of the log that name a file or give a size. Paths, numbers and the formats' Latin
// names each keep their own order in a language that reads right to left; the units are the
// language's words and stay outside.
wxString NameLine(const wxString& path) {
    return "\t" + translate("Name:") + " '" + IsolateLeftToRight(path) + "'";
}

wxString PixelSizeLine(int width, int height) {
    return "\t" + translate("Pixel size") + ": " +
           IsolateLeftToRight(wxString::Format("%d x %d", width, height));
}

wxString PrintSizeLine(const wxString& width, const wxString& height, const wxString& unitName,
                       const wxString& resolution, const wxString& resolutionUnitName) {
    return "\t" + translate("Print size") + ": " +
           IsolateLeftToRight(wxString::Format("%s x %s", width, height)) + " " + unitName + " @ " +
           IsolateLeftToRight(resolution) + " " + resolutionUnitName;
}

} // namespace

// The selection counts in pixels. The constructor installs its own command processor before Reset,
// and Reset does not touch the processor.
FilterDoc::FilterDoc() : wxDocument(nullptr), selection_(ImageRectF::kPixels) {
    SetCommandProcessor(OnCreateCommandProcessor());
    Reset();
}

FilterDoc::~FilterDoc() {
    methodSettings_.reset();
}

// Restores a fresh job: no file or formats, no method, the initial aspect mode, all six values and
// units unset, pixel width as the leading value, existing files skipped, and test mode off.
void FilterDoc::Reset() {
    owner_ = nullptr;
    openFailed_ = false;
    openFailureReason_.clear();
    failedOpenFileTime_ = -1;
    // The second argument false keeps the views from being notified of the name change.
    SetFilename(wxString(), false);
    sourceFormat_.clear();
    outputFormat_.clear();
    methodSettings_.reset();
    aspectMode_ = kAspectInitial;
    ClearSizeValues();
    leadingValue_ = kValuePixelWidth;
    createSubfolders_ = false;
    fileExistsAction_ = kFileExistsSkip;
    testMode_ = false;
}

// Size values ---------------------------------------------------------------------------------

void FilterDoc::StoreValue(SizeValue index, double value, SizeUnit unit) {
    // A value of kValueNotSet unsets the slot. A unit of kUnitNotSet leaves the slot's old unit in
    // place, so a number can change without its unit changing.
    values_[index] = value;
    if (unit != kUnitNotSet)
        units_[index] = unit;
}

void FilterDoc::SetSizeMode(AspectMode mode) {
    aspectMode_ = mode;
}
// These setters store one slot each; a value is not checked against its unit.
void FilterDoc::SetPixelWidth(double value, SizeUnit unit) {
    StoreValue(kValuePixelWidth, value, unit);
}
void FilterDoc::SetPixelHeight(double value, SizeUnit unit) {
    StoreValue(kValuePixelHeight, value, unit);
}
void FilterDoc::SetPrintWidth(double value, SizeUnit unit) {
    StoreValue(kValuePrintWidth, value, unit);
}
void FilterDoc::SetPrintHeight(double value, SizeUnit unit) {
    StoreValue(kValuePrintHeight, value, unit);
}

SizeUnit FilterDoc::GetPixelWidthUnit() const {
    return units_[kValuePixelWidth];
}
void FilterDoc::SetPixelWidthUnit(SizeUnit unit) {
    units_[kValuePixelWidth] = unit;
}
bool FilterDoc::HasPixelWidthUnit() const {
    return IsUnitSet(units_[kValuePixelWidth]);
}
SizeUnit FilterDoc::GetPrintWidthUnit() const {
    return units_[kValuePrintWidth];
}
void FilterDoc::SetPrintWidthUnit(SizeUnit unit) {
    units_[kValuePrintWidth] = unit;
}
bool FilterDoc::HasPrintWidthUnit() const {
    return IsUnitSet(units_[kValuePrintWidth]);
}
SizeUnit FilterDoc::GetPrintHeightUnit() const {
    return units_[kValuePrintHeight];
}
void FilterDoc::SetPrintHeightUnit(SizeUnit unit) {
    units_[kValuePrintHeight] = unit;
}
bool FilterDoc::HasPrintHeightUnit() const {
    return IsUnitSet(units_[kValuePrintHeight]);
}
void FilterDoc::SetPixelUnits(SizeUnit unit) {
    units_[kValuePixelWidth] = unit;
    units_[kValuePixelHeight] = unit;
}
void FilterDoc::SetPrintUnits(SizeUnit unit) {
    units_[kValuePrintWidth] = unit;
    units_[kValuePrintHeight] = unit;
}
SizeUnit FilterDoc::GetPixelHeightUnit() const {
    return units_[kValuePixelHeight];
}
void FilterDoc::SetPixelHeightUnit(SizeUnit unit) {
    units_[kValuePixelHeight] = unit;
}
bool FilterDoc::HasPixelHeightUnit() const {
    return IsUnitSet(units_[kValuePixelHeight]);
}

// The unit's group picks the slot: a print unit goes to print width, and any other unit (pixels,
// pixel percent or none) goes to pixel width. SetHeight does the same for heights.
void FilterDoc::SetWidth(double value, SizeUnit unit) {
    if (GetUnitGroup(unit) == kGroupPrintSize)
        SetPrintWidth(value, unit);
    else
        SetPixelWidth(value, unit);
}

void FilterDoc::SetHeight(double value, SizeUnit unit) {
    if (GetUnitGroup(unit) == kGroupPrintSize)
        SetPrintHeight(value, unit);
    else
        SetPixelHeight(value, unit);
}

void FilterDoc::SetResolutionX(double value, SizeUnit unit) {
    StoreValue(kValueHorizontalResolution, value, unit);
}

void FilterDoc::SetResolutionY(double value, SizeUnit unit) {
    StoreValue(kValueVerticalResolution, value, unit);
}

bool FilterDoc::IsWidthSet() const {
    return IsSizeValueSet(values_[kValuePixelWidth]) || IsSizeValueSet(values_[kValuePrintWidth]);
}

bool FilterDoc::IsHeightSet() const {
    return IsSizeValueSet(values_[kValuePixelHeight]) || IsSizeValueSet(values_[kValuePrintHeight]);
}

bool FilterDoc::IsResolutionYSet() const {
    return IsSizeValueSet(values_[kValueVerticalResolution]);
}

// Unsets every value and every unit; the aspect mode and the leading value stay as they are.
void FilterDoc::ClearSizeValues() {
    for (int i = 0; i < kSizeValueCount; ++i) {
        values_[i] = kValueNotSet;
        units_[i] = kUnitNotSet;
    }
}

// Turning keep-aspect off only changes the mode and leaves every value in place. Turning it on
// clears both values of the other dimension. For example, with print width leading, pixel height
// and print height are cleared and the mode becomes width-leads.
void FilterDoc::SetKeepAspect(bool keep) {
    if (!keep) {
        aspectMode_ = kAspectOff;
        return;
    }
    // The dimension of the leading value stays; the other one follows the source's ratio.
    const bool widthLeads = IsWidthValue(leadingValue_);
    const SizeValue cleared[] = {widthLeads ? kValuePixelHeight : kValuePixelWidth,
                                 widthLeads ? kValuePrintHeight : kValuePrintWidth};
    for (SizeValue index : cleared) {
        values_[index] = kValueNotSet;
        units_[index] = kUnitNotSet;
    }
    aspectMode_ = widthLeads ? kAspectWidthLeads : kAspectHeightLeads;
}

wxString FilterDoc::FormatValue(SizeValue index, int minDecimals, int decimals) const {
    // Pixel values are shown as whole numbers; every other unit gets the requested decimals.
    if (units_[index] == kUnitPixels)
        return FormatNumberDefault(values_[index], 0, 0);
    return FormatNumberDefault(values_[index], minDecimals, decimals);
}

wxString FilterDoc::GetValueUnitName(SizeValue index) const {
    return ::UnitName(units_[index], true);
}

void FilterDoc::SwapWidthAndHeight() {
    // Walks the indices in steps of two from pixel width, treating each index and the next one as
    // a width and height pair: pixels, then print size, then resolution. When both values are set,
    // values and units trade places, and an unset unit does not overwrite the other slot's unit.
    // When only one is set, it moves to the other slot and its old slot is unset, while the old
    // slot's unit stays. For example, a pixel width of 800 px with no height becomes a pixel
    // height of 800 px with no width.
    for (SizeValue a = kValuePixelWidth; a < kSizeValueCount; a += 2) {
        const SizeValue b = a + 1;
        const bool aSet = IsSizeValueSet(values_[a]);
        const bool bSet = IsSizeValueSet(values_[b]);
        const SizeUnit ua = units_[a];
        const SizeUnit ub = units_[b];
        if (aSet && bSet) {
            std::swap(values_[a], values_[b]);
            if (ub != kUnitNotSet)
                units_[a] = ub;
            if (ua != kUnitNotSet)
                units_[b] = ua;
        } else if (aSet) {
            StoreValue(b, values_[a], ua);
            values_[a] = kValueNotSet;
        } else if (bSet) {
            StoreValue(a, values_[b], ub);
            values_[b] = kValueNotSet;
        }
    }
    // The leading side swaps with the values; off and initial modes stay as they are.
    if (aspectMode_ == kAspectWidthLeads)
        aspectMode_ = kAspectHeightLeads;
    else if (aspectMode_ == kAspectHeightLeads)
        aspectMode_ = kAspectWidthLeads;
}

// These static members only forward to the global unit functions of the same names.
wxString FilterDoc::UnitName(SizeUnit unit, bool shortName) {
    return ::UnitName(unit, shortName);
}

double FilterDoc::ConvertPrintUnit(double value, SizeUnit from, SizeUnit to) {
    return ::ConvertPrintUnit(value, from, to);
}

double FilterDoc::PixelsToPrintSize(double pixels, double dpi, SizeUnit unit) {
    return ::PixelsToPrintSize(pixels, dpi, unit);
}

double FilterDoc::ConvertResolutionUnit(double value, SizeUnit from, SizeUnit to) {
    return ::ConvertResolutionUnit(value, from, to);
}

// The value is first brought to pixels and then to the target unit. For example, 50% of 800 gives
// 400 px, and 400 px against 800 gives 50%. Any target other than pixels or pixel percent gives
// kValueNotSet.
double FilterDoc::ConvertPixelValue(double value, double referencePixels, SizeUnit from,
                                    SizeUnit to) {
    if (from == kUnitPixelPercent)
        value = referencePixels / 100.0 * value;
    if (to == kUnitPixels)
        return value;
    if (to == kUnitPixelPercent)
        return 100.0 * value / referencePixels;
    return kValueNotSet;
}

// Destination size ----------------------------------------------------------------------------

DestinationSizeRequest FilterDoc::MakeSizeRequest() {
    // GetSourceImage opens the source if it is not open yet. The request takes the source's output
    // size and horizontal resolution, plus copies of all six values and units and the aspect mode.
    ImageInfo info;
    GetSourceImage().GetInfo(info);
    DestinationSizeRequest request;
    request.sourceWidth = info.GetWidth();
    request.sourceHeight = info.GetHeight();
    request.sourceResolution = info.GetResolutionX();
    for (int i = 0; i < kSizeValueCount; ++i) {
        request.values[i] = values_[i];
        request.units[i] = units_[i];
    }
    request.aspectMode = aspectMode_;
    return request;
}

void FilterDoc::ComputeDestinationSize(double* pixelWidth, SizeUnit pixelWidthUnit,
                                       double* pixelHeight, SizeUnit pixelHeightUnit,
                                       double* printWidth, SizeUnit printWidthUnit,
                                       double* printHeight, SizeUnit printHeightUnit,
                                       double* resolution, SizeUnit resolutionUnit) {
    // A null pointer skips that output, and an unset unit means the default unit of the output's
    // group.
    DestinationSizeOutputs outputs;
    outputs.pixelWidth = pixelWidth;
    outputs.pixelWidthUnit = pixelWidthUnit;
    outputs.pixelHeight = pixelHeight;
    outputs.pixelHeightUnit = pixelHeightUnit;
    outputs.printWidth = printWidth;
    outputs.printWidthUnit = printWidthUnit;
    outputs.printHeight = printHeight;
    outputs.printHeightUnit = printHeightUnit;
    outputs.resolution = resolution;
    outputs.resolutionUnit = resolutionUnit;
    ::ComputeDestinationSize(MakeSizeRequest(), outputs);
}

void FilterDoc::GetDestinationPixelSize(int& width, int& height) {
    double w = 0.0;
    double h = 0.0;
    // Both sides are asked for in pixels and then rounded half up. For example, 799.5 becomes 800,
    // and NaN becomes 0.
    ComputeDestinationSize(&w, kUnitPixels, &h, kUnitPixels, nullptr, kUnitNotSet, nullptr,
                           kUnitNotSet, nullptr, kUnitNotSet);
    width = DestinationPixelsToInt(w);
    height = DestinationPixelsToInt(h);
}

void FilterDoc::GetDestinationPrintSize(double& width, SizeUnit widthUnit, double& height,
                                        SizeUnit heightUnit) {
    ComputeDestinationSize(nullptr, kUnitNotSet, nullptr, kUnitNotSet, &width, widthUnit, &height,
                           heightUnit, nullptr, kUnitNotSet);
}

void FilterDoc::GetDestinationResolution(double& resolution, SizeUnit unit) {
    ComputeDestinationSize(nullptr, kUnitNotSet, nullptr, kUnitNotSet, nullptr, kUnitNotSet,
                           nullptr, kUnitNotSet, &resolution, unit);
}

SizeValue FilterDoc::FindUnusableSizeValue() {
    return ::FindUnusableSizeValue(MakeSizeRequest());
}

// The rounded destination sides are compared with kMaxPortableSide, the largest side that every
// output format can hold.
bool FilterDoc::IsOutputTooLarge() {
    int width = 0;
    int height = 0;
    GetDestinationPixelSize(width, height);
    return IsPixelSizeTooLarge(width, height);
}

bool FilterDoc::IsSizeSpecValid() const {
    // With no method chosen or no file named, the request is never valid, whatever values are set.
    if (!methodSettings_ || GetFilename().empty())
        return false;
    return IsSizeRequestValid(values_, aspectMode_);
}

// Method --------------------------------------------------------------------------------------

void FilterDoc::SetMethodIndex(int index) {
    // Replaces any earlier settings with fresh settings for the method at this index.
    methodSettings_ = CreateResizeMethodSettings(index);
}

void FilterDoc::SetMethodSettings(const Filter& settings) {
    // The document keeps its own clone, so later changes to the caller's settings do not reach it.
    std::unique_ptr<Filter> copy = settings.Clone();
    methodSettings_ = std::move(copy);
}

// Output --------------------------------------------------------------------------------------

void FilterDoc::SetOutputFormat(const wxString& key) {
    // Only one leading dot is removed: ".png" is stored as "png".
    outputFormat_ = key.StartsWith(".") ? key.Mid(1) : key;
}

wxString FilterDoc::GetOutputPath() const {
    return outputFile_.GetFullPath();
}

bool FilterDoc::OutputFileExists() const {
    const wxString path = GetOutputPath();
    // An empty path counts as not existing, without asking the file system.
    return !path.empty() && wxFileExists(path);
}

void FilterDoc::SetOutputFolder(const wxFileName& folder) {
    // Only the folder and volume change; the output file's name stays.
    outputFile_.SetPath(folder.GetPath(wxPATH_GET_VOLUME));
}

wxFileName FilterDoc::GetDefaultOutputFile() const {
    // A source in the export format gets its prepared output file. Any other source gets the
    // source file's name and extension with no folder, and the folder comes from SetOutputFolder.
    if (sourceFormat_ == kExportFormatName)
        return exportOutputFile_;
    wxFileName name;
    name.SetFullName(wxFileName(GetFilename()).GetFullName());
    return name;
}

// Source --------------------------------------------------------------------------------------

bool FilterDoc::Open(const wxString& path, const wxString& sourceFormat) {
    // The toolkit reads a file name that is no UTF-8 (from a file dialog, a drop, the recent
    // files) into characters that no path can be made of again: the document keeps the name
    // with U+FFFD, and refuses it rather than open a file of that other name.
    const wxString name = ConvertibleText(path);
    // The name is stored before the check, so even a refused document carries the converted name
    // and shows it.
    SetFilename(name, false);
    sourceFormat_ = sourceFormat;
    outputFile_ = wxFileName(name);
    openFailed_ = false;
    if (name != path) {
        wxLogError("%s", FormatCannotOpen(name, wxString()));
        source_ = SourceImage::Empty();
        openFailureReason_.clear();
        // The reason is cleared and the failure is recorded. A file of the converted name usually
        // does not exist, so GetFileTime gives -1 and the failure counts as current until the next
        // Open or ReadSourceInfo.
        NoteOpenFailure();
        return false;
    }
    return ReadSourceInfo();
}

bool FilterDoc::ReadSourceInfo() {
    // A fresh record reads the description anew, metadata marks and file size included; an
    // explicit read also tries a file whose earlier failure is still current.
    openFailed_ = false;
    openFailureReason_.clear();
    // An empty record makes the next GetSourceImage open the file again.
    source_ = SourceImage::Empty();
    return GetSourceImage().IsOpen();
}

SourceImage& FilterDoc::GetSourceImage() {
    // The image opens only when it is not open yet, no failure is current, and a file is named.
    // The open writes its failure reason into openFailureReason_.
    if (!source_.IsOpen() && !IsOpenFailureCurrent() && !GetFilename().empty())
        source_ = OpenSourceImage(GetFilename(), sourceFormat_, &openFailureReason_);
    // Each call that finds no open image records the failure again and refreshes the file time it
    // is compared against.
    if (!source_.IsOpen())
        NoteOpenFailure();
    return source_;
}

void FilterDoc::NoteOpenFailure() {
    openFailed_ = true;
    failedOpenFileTime_ = GetFileTime();
}

int64_t FilterDoc::GetFileTime() const {
    // A source that is read through a format, not a file, has no file time. Its failure then
    // counts as current until an explicit read, and wxLogNull keeps the file checks from logging.
    if (!sourceFormat_.empty())
        return -1;
    wxLogNull noLog;
    const wxFileName file(GetFilename());
    if (!file.FileExists())
        return -1;
    const wxDateTime time = file.GetModificationTime();
    if (!time.IsValid())
        return -1;
    return time.GetValue().GetValue();
}

bool FilterDoc::IsOpenFailureCurrent() const {
    if (!openFailed_)
        return false;
    // A failure stays current while the file time is unknown or unchanged. A new modification time
    // lets the next GetSourceImage try again.
    return failedOpenFileTime_ == -1 || failedOpenFileTime_ == GetFileTime();
}

void FilterDoc::GetSourceInfo(ImageInfo& info) {
    GetSourceImage().GetInfo(info);
}

PixelFormat FilterDoc::GetSourcePixelFormat() {
    ImageInfo info;
    GetSourceInfo(info);
    return info.GetPixelFormat();
}

PixelFormat FilterDoc::GetSourceFilePixelFormat() {
    return GetSourceImage().GetFilePixelFormat();
}

void FilterDoc::OrientSelection(int turns, bool flip) {
    int width = 0;
    int height = 0;
    // Reads source_ directly instead of calling GetSourceImage, so this never starts an open; the
    // selection is mapped with the size that source_ reports at this moment.
    source_.GetOutputSize(width, height);
    ImageRectF oriented;
    selection_.MapOrientation(oriented, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              turns, flip);
    selection_ = oriented;
}

// Image commands ------------------------------------------------------------------------------

bool FilterDoc::SubmitCommand(int type, const ImageRectF& rect, wxView* view) {
    wxCommandProcessor* processor = GetCommandProcessor();
    if (processor == nullptr)
        return false;
    // With storeIt set to true, the processor takes the command, runs it, and keeps it for undo.
    return processor->Submit(new amFilterCommand(type, this, rect, view), true);
}

bool FilterDoc::ClearHistoryAndSubmit(int type) {
    wxCommandProcessor* processor = GetCommandProcessor();
    if (processor == nullptr)
        return false;
    // The history is emptied before a reset or a reload, so undo cannot step back past it.
    // SetMenuStrings then updates the Undo and Redo labels to match the empty history.
    processor->ClearCommands();
    processor->SetMenuStrings();
    // An empty relative rectangle stands for "no rectangle" in commands that do not crop.
    return SubmitCommand(type, ImageRectF::MakeEmptyRelative(), nullptr);
}

bool FilterDoc::Crop(const ImageRectF& rect) {
    return SubmitCommand(kCommandCrop, rect, nullptr);
}

bool FilterDoc::FlipHorizontal(wxView* view) {
    return SubmitCommand(kCommandFlipHorizontal, ImageRectF::MakeEmptyRelative(), view);
}

bool FilterDoc::FlipVertical(wxView* view) {
    return SubmitCommand(kCommandFlipVertical, ImageRectF::MakeEmptyRelative(), view);
}

bool FilterDoc::RotateLeft(wxView* view) {
    return SubmitCommand(kCommandRotateLeft, ImageRectF::MakeEmptyRelative(), view);
}

bool FilterDoc::RotateRight(wxView* view) {
    return SubmitCommand(kCommandRotateRight, ImageRectF::MakeEmptyRelative(), view);
}

bool FilterDoc::ResetImage() {
    return ClearHistoryAndSubmit(kCommandReset);
}

bool FilterDoc::ReloadImage() {
    return ClearHistoryAndSubmit(kCommandReload);
}

// Other ---------------------------------------------------------------------------------------

uint32_t FilterDoc::GetPreviewKey(const IxaRectF& sourceRect, const IxaRect& destRect) const {
    return GetPreviewKey(methodSettings_.get(), sourceRect, destRect);
}

uint32_t FilterDoc::GetPreviewKey(const Filter* settings, const IxaRectF& sourceRect,
                                  const IxaRect& destRect) const {
    // The key folds in, in this order, the method id, the four numbers of the source rectangle,
    // the four numbers of the destination rectangle, the source's transform hash, the file name as
    // UTF-8 and the settings hash. Null settings add 0 for both the id and the hash, and the same
    // inputs in the same order give the same key.
    uint32_t key = settings != nullptr ? settings->GetMethodId() : 0;
    const float sourceNumbers[4] = {sourceRect.x, sourceRect.y, sourceRect.width,
                                    sourceRect.height};
    key = HashAccumulate(key, sourceNumbers, sizeof sourceNumbers);
    const int32_t destNumbers[4] = {destRect.x, destRect.y, destRect.width, destRect.height};
    key = HashAccumulate(key, destNumbers, sizeof destNumbers);
    const uint32_t transformHash = source_.GetTransform().GetHash();
    key = HashAccumulate(key, &transformHash, sizeof transformHash);
    const std::string name = GetFilename().utf8_string();
    key = HashAccumulate(key, name.data(), name.size());
    const uint32_t settingsHash = settings != nullptr ? settings->GetHash() : 0;
    return HashAccumulate(key, &settingsHash, sizeof settingsHash);
}

void FilterDoc::GetInfoText(SizeUnit printUnit, SizeUnit resolutionUnit) {
    // Unset units fall back to inches and to dots per inch.
    if (!IsUnitSet(printUnit))
        printUnit = kUnitInches;
    if (!IsUnitSet(resolutionUnit))
        resolutionUnit = kUnitDotsPerInch;
    const wxString printUnitName = ::UnitName(printUnit, false);
    const wxString resolutionUnitName = ::UnitName(resolutionUnit, false);
    auto print = [](double value) { return FormatNumber(value, 0, 0, kPrintSizeDecimals); };
    auto resolution = [](double value) { return FormatNumber(value, 0, 0, kResolutionDecimals); };

    ImageInfo info;
    GetSourceInfo(info);
    // A source with no resolution is described at the default of 72 dots per inch, so the
    // print-size divisions never see 0.
    const double sourceDpi = SourceDpiOrDefault(info.GetResolutionX());
    const double sourceWidth = static_cast<double>(info.GetWidth());
    const double sourceHeight = static_cast<double>(info.GetHeight());

    LogLine(translate("Input Information"));
    LogLine(NameLine(GetFilename()));
    LogLine(PixelSizeLine(static_cast<int>(info.GetWidth()), static_cast<int>(info.GetHeight())));
    // The source's print size is its pixel count divided by its resolution, in the chosen unit.
    // Its resolution is converted with itself as the reference, so a percent unit shows 100.
    LogLine(PrintSizeLine(
        print(::PixelsToPrintSize(sourceWidth, sourceDpi, printUnit)),
        print(::PixelsToPrintSize(sourceHeight, sourceDpi, printUnit)), printUnitName,
        resolution(ConvertSizeValue(sourceDpi, kUnitDotsPerInch, sourceDpi, resolutionUnit)),
        resolutionUnitName));
    LogLine("\t" + translate("Color-mode") + ": " +
            IsolateLeftToRight(PixelFormatText(info.GetPixelFormat())));

    LogLine(translate("Resize information"));
    LogLine(wxString::Format("\t%s", translate("When file exists:") + " " +
                                         FileExistsActionText(fileExistsAction_)));
    // Each of the six values is logged with three decimals and the long unit name, or as "Not
    // specified".
    for (int i = 0; i < kSizeValueCount; ++i) {
        const wxString label = translate(kValueLabels[i]);
        if (IsSizeValueSet(values_[i]))
            LogLine(wxString::Format(
                "\t%s",
                wxString::Format("%s %s %s", label,
                                 IsolateLeftToRight(FormatNumber(values_[i], 0, 0, kValueDecimals)),
                                 ::UnitName(units_[i], false))));
        else
            LogLine(wxString::Format("\t%s", label + " " + translate("Not specified")));
    }

    // The destination pixel size, print size and resolution come from three separate computations
    // over the same stored request.
    int destWidth = 0;
    int destHeight = 0;
    GetDestinationPixelSize(destWidth, destHeight);
    double printWidth = 0.0;
    double printHeight = 0.0;
    GetDestinationPrintSize(printWidth, printUnit, printHeight, printUnit);
    double destDpi = 0.0;
    GetDestinationResolution(destDpi, resolutionUnit);

    LogLine(translate("Output Information"));
    LogLine(NameLine(GetOutputPath()));
    LogLine(PixelSizeLine(destWidth, destHeight));
    LogLine(PrintSizeLine(print(printWidth), print(printHeight), printUnitName, resolution(destDpi),
                          resolutionUnitName));
    LogLine("\t" + translate("Format:") + " " +
            (outputFormat_.empty() ? translate("Same as input format")
                                   : IsolateLeftToRight(outputFormat_)));
}

// Toolkit behaviour ---------------------------------------------------------------------------

bool FilterDoc::OnCreate(const wxString&, long) {
    // Creation succeeds without reading anything; the source is read through Open.
    return true;
}

wxCommandProcessor* FilterDoc::OnCreateCommandProcessor() {
    // The new processor is owned by whatever it is installed into: SetCommandProcessor in the
    // constructor, or the toolkit's document.
    return new twCommandProcessor;
}

void FilterDoc::SetCommandProcessor(wxCommandProcessor* processor) {
    // The toolkit's document template installs a processor of its own over the one made here.
    if (processor != m_commandProcessor)
        delete m_commandProcessor;
    m_commandProcessor = processor;
}

void FilterDoc::Modify(bool modified) {
    // Only a change to modified reaches the owner; clearing the flag here leaves the owner's flag
    // as it is.
    wxDocument::Modify(modified);
    if (modified && owner_ != nullptr)
        owner_->Modify(true);
}

bool FilterDoc::DeleteAllViews() {
    // The main frame owns the views: detach them only. The toolkit would delete this
    // document with its last view, but documents here are deleted by whoever made them.
    while (!m_documentViews.empty()) {
        // RemoveView takes the view out of m_documentViews, which ends the loop. The view's
        // pointer back to this document is cleared so that it no longer points here.
        wxView* view = static_cast<wxView*>(m_documentViews.front());
        RemoveView(view);
        view->SetDocument(nullptr);
    }
    return true;
}

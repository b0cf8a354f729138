#pragma once

// One image to be resized: the source with its crop, turns and mirror, the crop selection
// shown in the navigator, the six destination values with their units and the aspect mode,
// the resize method with its settings, and where and how the result is written. Documents
// belong to a selection document, their owner, through which every view hears of changes.

#include "document/DestinationSize.h"
#include "document/SourceImage.h"
#include "framework/ImageRectF.h"

#include <cstdint>
#include <memory>
#include <wx/docview.h>
#include <wx/filename.h>

class Filter;
class amFilterDocSelection;
struct IxaRect;
struct IxaRectF;

// What the save does when the output file exists.
using FileExistsAction = int;
constexpr FileExistsAction kFileExistsSkip = 0;
constexpr FileExistsAction kFileExistsUniqueName = 1;
constexpr FileExistsAction kFileExistsOverwrite = 2;

class FilterDoc : public wxDocument {
public:
    FilterDoc();
    ~FilterDoc() override;

    // Back to a new document's state: no owner, no file, no settings, every value cleared.
    void Reset();
    amFilterDocSelection* GetOwner() const { return owner_; }
    void SetOwner(amFilterDocSelection* owner) { owner_ = owner; }

    // Size values. A unit of kUnitNotSet keeps the present unit.
    virtual void SetSizeMode(AspectMode mode);
    virtual void SetPixelWidth(double value, SizeUnit unit);
    virtual void SetPixelHeight(double value, SizeUnit unit);
    virtual void SetPrintWidth(double value, SizeUnit unit);
    virtual void SetPrintHeight(double value, SizeUnit unit);
    virtual SizeUnit GetPixelWidthUnit() const;
    virtual void SetPixelWidthUnit(SizeUnit unit);
    virtual bool HasPixelWidthUnit() const;
    virtual SizeUnit GetPrintWidthUnit() const;
    virtual void SetPrintWidthUnit(SizeUnit unit);
    virtual bool HasPrintWidthUnit() const;
    virtual SizeUnit GetPrintHeightUnit() const;
    virtual void SetPrintHeightUnit(SizeUnit unit);
    virtual bool HasPrintHeightUnit() const;
    virtual void SetPixelUnits(SizeUnit unit);
    virtual void SetPrintUnits(SizeUnit unit);
    virtual SizeUnit GetPixelHeightUnit() const;
    virtual void SetPixelHeightUnit(SizeUnit unit);
    virtual bool HasPixelHeightUnit() const;

    AspectMode GetSizeMode() const { return aspectMode_; }
    // To the print value for a print unit, else to the pixel value.
    void SetWidth(double value, SizeUnit unit);
    void SetHeight(double value, SizeUnit unit);
    void SetResolutionX(double value, SizeUnit unit);
    void SetResolutionY(double value, SizeUnit unit);
    double GetSizeValue(SizeValue index) const { return values_[index]; }
    SizeUnit GetSizeUnit(SizeValue index) const { return units_[index]; }
    // The number alone, unit kept (crops scale the absolute values).
    void SetSizeValue(SizeValue index, double value) { values_[index] = value; }
    bool IsWidthSet() const;
    bool IsHeightSet() const;
    bool IsResolutionYSet() const;
    void ClearSizeValues();
    // The value the user set first; it decides which dimension the aspect ratio keeps.
    SizeValue GetLeadingValue() const { return leadingValue_; }
    void SetLeadingValue(SizeValue index) { leadingValue_ = index; }
    void SetKeepAspect(bool keep);
    // Pixels never show decimals.
    wxString FormatValue(SizeValue index, int minDecimals, int decimals) const;
    wxString GetValueUnitName(SizeValue index) const;
    // Each value of a pair exchanged with the other, after a quarter turn.
    void SwapWidthAndHeight();

    static wxString UnitName(SizeUnit unit, bool shortName);
    static double ConvertPrintUnit(double value, SizeUnit from, SizeUnit to);
    static double PixelsToPrintSize(double pixels, double dpi, SizeUnit unit);
    static double ConvertResolutionUnit(double value, SizeUnit from, SizeUnit to);
    // Between pixels and percent of the reference; -1 for any other target.
    static double ConvertPixelValue(double value, double referencePixels, SizeUnit from,
                                    SizeUnit to);

    // Destination size, from the values and the source's output size and resolution.
    void ComputeDestinationSize(double* pixelWidth, SizeUnit pixelWidthUnit, double* pixelHeight,
                                SizeUnit pixelHeightUnit, double* printWidth,
                                SizeUnit printWidthUnit, double* printHeight,
                                SizeUnit printHeightUnit, double* resolution,
                                SizeUnit resolutionUnit);
    void GetDestinationPixelSize(int& width, int& height);
    void GetDestinationPrintSize(double& width, SizeUnit widthUnit, double& height,
                                 SizeUnit heightUnit);
    void GetDestinationResolution(double& resolution, SizeUnit unit);
    // The set value that the computation cannot work with (FindUnusableSizeValue), or -1.
    SizeValue FindUnusableSizeValue();
    // Wider or higher than 65500 pixels, which not every output format holds.
    bool IsOutputTooLarge();
    bool IsSizeSpecValid() const;
    bool IsReady() const { return IsSizeSpecValid(); }

    // Method.
    Filter* GetMethodSettings() const { return methodSettings_.get(); }
    // New settings of the registered method at that index (-1: the default method).
    void SetMethodIndex(int index);
    void SetMethodSettings(const Filter& settings);

    // Output.
    void SetOutputFormat(const wxString& key); // one leading "." is dropped
    const wxString& GetOutputFormat() const { return outputFormat_; }
    void SetOutputFile(const wxFileName& file) { outputFile_ = file; }
    const wxFileName& GetOutputFile() const { return outputFile_; }
    wxString GetOutputPath() const;
    bool OutputFileExists() const;
    // Moves the output file into the folder of `folder`, keeping its name and extension.
    void SetOutputFolder(const wxFileName& folder);
    wxFileName GetDefaultOutputFile() const;
    bool GetCreateSubfolders() const { return createSubfolders_; }
    void SetCreateSubfolders(bool create) { createSubfolders_ = create; }
    FileExistsAction GetFileExistsAction() const { return fileExistsAction_; }
    void SetFileExistsAction(FileExistsAction action) { fileExistsAction_ = action; }
    bool IsTestMode() const { return testMode_; }
    void SetTestMode(bool test) { testMode_ = test; }
    const wxFileName& GetExportOutputFile() const { return exportOutputFile_; }
    void SetExportOutputFile(const wxFileName& file) { exportOutputFile_ = file; }

    // Source.
    bool Open(const wxString& path, const wxString& sourceFormat);
    // Reads the source's description again; false (and the failure noted) when it cannot.
    bool ReadSourceInfo();
    // The source, opened on first use unless opening failed and the file has not changed.
    SourceImage& GetSourceImage();
    const wxString& GetSourceFormat() const { return sourceFormat_; }
    int64_t GetFileTime() const;
    bool IsOpenFailureCurrent() const;
    // Why the last open of the source failed, as its reader said; empty when it did not say.
    const wxString& GetOpenFailureReason() const { return openFailureReason_; }
    void GetSourceInfo(ImageInfo& info);
    PixelFormat GetSourcePixelFormat();
    PixelFormat GetSourceFilePixelFormat();
    const ImageRectF& GetSelection() const { return selection_; }
    void SetSelection(const ImageRectF& selection) { selection_ = selection; }
    // Maps the selection into the output image turned t quarter turns and then mirrored.
    void OrientSelection(int turns, bool flip);

    // Image commands; all but reset and reload can be undone.
    bool Crop(const ImageRectF& rect); // relative to the shown image
    bool FlipHorizontal(wxView* view);
    bool FlipVertical(wxView* view);
    bool RotateLeft(wxView* view);
    bool RotateRight(wxView* view);
    bool ResetImage();
    bool ReloadImage();

    // Key of a preview-cache entry of this document's method, source and transform.
    uint32_t GetPreviewKey(const IxaRectF& sourceRect, const IxaRect& destRect) const;
    // The same key for a copy of the method settings taken earlier (none: no method).
    uint32_t GetPreviewKey(const Filter* settings, const IxaRectF& sourceRect,
                           const IxaRect& destRect) const;
    // The document's information as message-level log entries, one per line.
    void GetInfoText(SizeUnit printUnit, SizeUnit resolutionUnit);

    // Toolkit behaviour: never ask to save, create no views, own the command processor
    // explicitly, mark the owner modified too, and never delete this document when its views
    // go: whoever made it deletes it.
    bool OnSaveModified() override { return true; }
    bool OnCreate(const wxString& path, long flags) override;
    wxCommandProcessor* OnCreateCommandProcessor() override;
    void SetCommandProcessor(wxCommandProcessor* processor) override;
    void Modify(bool modified) override;
    bool DeleteAllViews() override;
    void OnChangedViewList() override {}

protected:
    void StoreValue(SizeValue index, double value, SizeUnit unit);

private:
    DestinationSizeRequest MakeSizeRequest();
    bool SubmitCommand(int type, const ImageRectF& rect, wxView* view);
    bool ClearHistoryAndSubmit(int type);
    void NoteOpenFailure();

    amFilterDocSelection* owner_ = nullptr;
    SizeValue leadingValue_ = kValuePixelWidth;
    int64_t failedOpenFileTime_ = -1;
    bool openFailed_ = false;
    wxString openFailureReason_;
    std::unique_ptr<Filter> methodSettings_;
    ImageRectF selection_;
    SourceImage source_;
    wxFileName outputFile_;
    wxString outputFormat_;
    bool createSubfolders_ = false;
    AspectMode aspectMode_ = kAspectInitial;
    FileExistsAction fileExistsAction_ = kFileExistsSkip;
    double values_[kSizeValueCount];
    SizeUnit units_[kSizeValueCount];
    bool testMode_ = false;
    wxString sourceFormat_;
    wxFileName exportOutputFile_;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(FilterDoc);
};

#pragma once

#include "resize/ResizeBase.h"

#include <memory>
#include <wx/string.h>

class FileSys;
class FormatEncoder;
class MadeFile;

// The resize job that writes its document into an image file: it applies the file-exists
// action, writes a new temporary file beside the target row by row straight from the method,
// and puts that file in the target's place only when the whole image was written.
class ResizeSaveBase : public ResizeBase {
public:
    ~ResizeSaveBase() override;

    wxString GetTargetFileName() const;
    // The temporary file the job made beside the target (the target path followed by ".part"
    // unless that name was taken or too long); empty before it is made and once it is renamed
    // onto the target or removed.
    wxString GetTempFileName() const;
    // True when the file-exists action skipped the run.
    bool WasSkipped() const { return skipped_; }

    // For the job's row accessor: the encoder, and writing the output row as destination row
    // `row` (kNoRow: a row that could not be made). Rows go in order; one out of order, or one
    // the encoder refuses, fails and cancels the job.
    static constexpr int kNoRow = -1;
    FormatEncoder* GetEncoder() const { return encoder_.get(); }
    void WriteOutputRow(int row);

protected:
    ResizeSaveBase();

    bool CanRun() override;
    bool Prepare() override;
    void Finish() override;
    bool UseResultCache() override { return false; }
    void OnFinished() override {}
    const Filter* GetDocumentMethod() const override;
    // The file system the job writes through.
    virtual std::unique_ptr<FileSys> CreateFileSys();

private:
    // What the run holds for its rows: the method's buffers and tables, the output row and the
    // encoder's rows, for a source sourceWidth and a destination destinationWidth pixels wide.
    uint64_t RowMemoryBytes(int sourceWidth, int destinationWidth) const;
    // Of a run whose rows do not fit, the width of the side whose rows need more of the
    // memory: the row the refusal names.
    int RefusedRowWidth(int sourceWidth, int destinationWidth) const;
    // Whether the encoder completed the file with every row; logs why not.
    bool EndEncoder();

    std::unique_ptr<FileSys> fileSys_;
    int destinationHeight_ = 0;
    int rowsWritten_ = 0;
    bool skipped_ = false;
    // The temporary file this job made and has still to rename or remove, tied to the file it
    // made: the only one it may touch, and only while its name still holds it.
    std::unique_ptr<MadeFile> partFile_;
};

#include "document/ResizeSaveBase.h"

#include "document/FilterDoc.h"
#include "document/ImageAccessorDisk2.h"
#include "document/OutputFiles.h"
#include "document/SourceImage.h"
#include "document/TransformedMetadata.h"
#include "framework/ByteSize.h"
#include "framework/Translations.h"
#include "framework/Units.h"
#include "imagelib/FileSys.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"
#include "platform/MadeFile.h"
#include "platform/ProcessInfo.h"
#include "resize/Filter.h"

#include <wx/log.h>

namespace {
// The creator code files of this program carry where the file system keeps one.
constexpr uint32_t kCreatorCode8BIM = MakeTypeCode("8BIM");
// Rows an encoder keeps of its own besides the row it is given: libpng its row, the previous
// one and two trials of filters; libtiff and the BMP writer fewer. libjpeg's groups of rows take
// up to 32 rows' bytes, but only formats held to 65,500 pixels a side keep so many.
constexpr uint64_t kEncoderRowCopies = 4;
constexpr uint64_t kLimitedEncoderRowCopies = 32;
} // namespace

ResizeSaveBase::ResizeSaveBase() = default;

ResizeSaveBase::~ResizeSaveBase() = default;

wxString ResizeSaveBase::GetTempFileName() const {
    return partFile_ ? wxString::FromUTF8(partFile_->GetPath().c_str()) : wxString();
}

wxString ResizeSaveBase::GetTargetFileName() const {
    return GetDocument() != nullptr ? GetDocument()->GetOutputPath() : wxString();
}

const Filter* ResizeSaveBase::GetDocumentMethod() const {
    return GetDocument() != nullptr ? GetDocument()->GetMethodSettings() : nullptr;
}

std::unique_ptr<FileSys> ResizeSaveBase::CreateFileSys() {
    return CreateDiskFileSys();
}

bool ResizeSaveBase::CanRun() {
    skipped_ = false;
    FilterDoc* document = GetDocument();
    if (document == nullptr)
        return false;
    if (!OutputPathExists(document->GetOutputPath()))
        return true;
    switch (document->GetFileExistsAction()) {
    case kFileExistsSkip:
        skipped_ = true;
        return false;
    case kFileExistsUniqueName:
        document->SetOutputFile(FindUniqueOutputFile(document->GetOutputFile()));
        return true;
    default:
        return true;
    }
}

bool ResizeSaveBase::Prepare() {
    partFile_.reset();
    rowsWritten_ = 0;
    fileSys_ = CreateFileSys();
    if (!fileSys_ || GetDocument() == nullptr)
        return false;
    FilterDoc& document = *GetDocument();
    int width = 0;
    int height = 0;
    document.GetDestinationPixelSize(width, height);
    double resolution = 0.0;
    document.GetDestinationResolution(resolution, kUnitDotsPerInch);
    const wxString formatKey = document.GetOutputFormat();
    encoder_ = CreateFormatEncoder(formatKey.utf8_str());
    if (!encoder_)
        return false;
    ImageInfo info;
    rowPixelFormat_ = ChoosePixelFormat(encoder_->GetFormats(), encoder_->GetFormatCount(),
                                        document.GetSourcePixelFormat());
    SourceImage& source = document.GetSourceImage();
    // A source that could not be opened has said why; an open one without pixels has not.
    if (!source.IsOpen())
        return false;
    // The methods have nothing to do for an empty destination, and no format stores one.
    if (width <= 0 || height <= 0) {
        wxLogError(translate("The image cannot be resized to %d x %d pixels."), width, height);
        return false;
    }
    // Rows go to the encoder as they are made, so a destination of any height is written in the
    // memory of its rows; rows that do not fit an image's share of the memory are refused
    // before the source is read.
    int sourceWidth = 0;
    int sourceHeight = 0;
    source.GetOutputSize(sourceWidth, sourceHeight);
    const uint64_t rowBytes = RowMemoryBytes(sourceWidth, width);
    if (!FitsInImageMemoryShare(rowBytes)) {
        wxLogError(translate("A row of %d pixels needs %s of memory; this computer allows an "
                             "image at most %s."),
                   RefusedRowWidth(sourceWidth, width), FormatByteSize(rowBytes),
                   FormatByteSize(ImageMemoryBytes() / kImageMemoryShareDivisor));
        return false;
    }
    destinationHeight_ = height;
    if (!source.Load(rowPixelFormat_))
        return false;
    info.Set(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rowPixelFormat_,
             resolution, resolution);

    const FormatCodec* codec = FindFormatCodecByExtension(formatKey.utf8_str());
    if (codec == nullptr) {
        wxLogError("Unable to find a suitable codec for format '%s'", formatKey);
        return false;
    }
    if (!source.IsOpen())
        return false;
    ImageInfo sourceInfo;
    source.GetFullInfo(sourceInfo);
    info.CopyExtras(sourceInfo);
    AdaptMetadataToTransform(info, source.GetTransform());
    SetSourceRect(0.0f, 0.0f, static_cast<float>(sourceWidth), static_cast<float>(sourceHeight));
    SetDestRect(0, 0, width, height);
    SetSource(std::make_unique<ImageAccessorDisk2>(*this, source));
    SetDestination(std::make_unique<ImageAccessorDisk2>(*this, source));

    IxaFilePtr file = CreatePartFile(*fileSys_, GetTargetFileName(), kCreatorCode8BIM,
                                     codec->GetTypeCode(), partFile_);
    if (!file)
        return false;
    // The encoder closes the file from here on, whatever happens.
    outputFile_ = file.release();
    if (!encoder_->Begin(outputFile_, info))
        return false;
    outputRow_ = std::make_unique<ImageLine>(width, rowPixelFormat_, nullptr, nullptr);
    return outputRow_->GetData() != nullptr;
}

uint64_t ResizeSaveBase::RowMemoryBytes(int sourceWidth, int destinationWidth) const {
    const Filter* method = GetDocumentMethod();
    const auto outputRowBytes =
        static_cast<uint64_t>(GetRowBytes(destinationWidth, rowPixelFormat_));
    const uint64_t encoderRows =
        encoder_->SupportsLargeImages() ? kEncoderRowCopies : kLimitedEncoderRowCopies;
    const uint64_t methodBytes =
        method != nullptr ? method->GetRowMemoryBytes(sourceWidth, destinationWidth,
                                                      GetPixelFormatInfo(rowPixelFormat_).channels)
                          : 0;
    return methodBytes + (1 + encoderRows) * outputRowBytes;
}

int ResizeSaveBase::RefusedRowWidth(int sourceWidth, int destinationWidth) const {
    // Each side's rows weighed with the other side one pixel wide.
    const uint64_t sourceRowBytes = RowMemoryBytes(sourceWidth, 1);
    const uint64_t destinationRowBytes = RowMemoryBytes(1, destinationWidth);
    return sourceRowBytes > destinationRowBytes ? sourceWidth : destinationWidth;
}

void ResizeSaveBase::WriteOutputRow(int row) {
    if (row != rowsWritten_ || !encoder_ || !outputRow_ || !encoder_->WriteLine(*outputRow_)) {
        FailAndCancel();
        return;
    }
    ++rowsWritten_;
}

void ResizeSaveBase::Finish() {
    const bool complete = encoder_ && EndEncoder();
    encoder_.reset();
    outputRow_.reset();
    outputFile_ = nullptr;
    if (fileSys_ && partFile_) {
        if (!GetResult() || !complete) {
            SetResult(false);
            DiscardPartFile(*fileSys_, *partFile_);
        } else if (!ReplaceTargetWithPartFile(*fileSys_, *partFile_, GetTargetFileName())) {
            SetResult(false);
        }
    }
    partFile_.reset();
    fileSys_.reset();
}

bool ResizeSaveBase::EndEncoder() {
    // The codec's message, if any, must be the one of this end.
    LastCodecMessage.Assign("");
    const bool ended = encoder_->End();
    if (!GetResult())
        return false;
    if (rowsWritten_ != destinationHeight_) {
        wxLogError(translate("Output ended after %d of %d rows."), rowsWritten_,
                   destinationHeight_);
        return false;
    }
    if (!ended) {
        // The codec's own words, untranslated; the application's error hook has shown them
        // already when it is set.
        if (CodecErrorHandler == nullptr || LastCodecMessage.IsEmpty())
            wxLogError("%s", LastCodecMessage.IsEmpty() ? kMsgFileWriteError
                                                        : LastCodecMessage.GetText());
        return false;
    }
    return true;
}

// amp-image: a developer tool over the image library, used by tests and benchmarks.
//   amp-image info FILE        prints the file's image information, one "key value" a line
//   amp-image convert IN OUT   decodes IN and encodes OUT with the codec of OUT's extension
//   amp-image resize [--unique-name] ARGS...
//                              resizes and saves as the item command line ARGS says

#include "ConsoleLog.h"
#include "ResizeCommand.h"
#include "ToolMessages.h"
#include "document/OutputFiles.h"
#include "framework/qlImageApp.h"
#include "imagelib/FileSys.h"
#include "imagelib/IxaFile.h"
#include "imagelib/IxaString.h"
#include "imagelib/PixelFormat.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/IxaImageCodec.h"
#include "imagelib/codecs/twExiv.h"
#include "platform/MadeFile.h"
#include "platform/ProcessInfo.h"
#include "platform/SafeUtf8.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>

namespace {
constexpr uint32_t kCreatorCode = MakeTypeCode("8BIM");
constexpr int kFailed = 1;
constexpr const char* kOutputNotUtf8 = "The output's name is no UTF-8 text";

// The program's codecs in the program's order, its in-memory format last.
void RegisterCodecs() {
    qlImageApp::RegisterImageFormats();
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
}

// The codecs' warnings (a file cut short, damaged metadata) are worth seeing; they go to stderr
// beside the errors, whatever the command. A file is read for its description, for its
// metadata and for its rows, and each read warns of what it finds: each text is printed once.
void PrintCodecWarning(const char* text) {
    static std::mutex lock;
    static std::set<std::string> printed;
    const std::lock_guard<std::mutex> hold(lock);
    if (printed.insert(text).second) {
        std::fprintf(stderr, "%s\n", text);
    }
}

int Fail(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    return kFailed;
}

// The codec's own message when it gave one.
int FailWithCodecMessage(const char* fallback) {
    return Fail(LastCodecMessage.IsEmpty() ? fallback : LastCodecMessage.GetText());
}

IxaString ExtensionOf(const char* path) {
    const IxaString name = IxaString(path).GetNamePart();
    int last = -1;
    for (int at = name.FindChar('.', 0); at >= 0; at = name.FindChar('.', at + 1)) {
        last = at;
    }
    return last >= 0 ? name.DropLeft(last + 1) : IxaString();
}

int Info(FileSys& fileSys, const char* path) {
    IxaFilePtr file = fileSys.OpenRead(path);
    if (!file) {
        return Fail(kCannotOpen);
    }
    // A file no codec accepts is read with the codec of its extension, for that codec's message.
    const bool probed = FindFormatCodecByProbing(file.get()) != nullptr;
    const IxaString extension = probed ? IxaString() : ExtensionOf(path);
    ImageInfo info;
    if (!ReadImageInfo(file.get(), info, HEADER_METADATA, extension.GetText())) {
        return FailWithCodecMessage(kUnrecognised);
    }
    const twExiv* metadata = dynamic_cast<const twExiv*>(info.GetMetadata());
    const ResourceBlock* photoshop = info.GetPhotoshopResources();
    std::printf("size %u %u\n", info.GetWidth(), info.GetHeight());
    std::printf("resolution %g %g\n", info.GetResolutionX(), info.GetResolutionY());
    std::printf("format %s\n", GetPixelFormatDisplayName(info.GetPixelFormat()));
    std::printf("alpha %d\n", info.GetAlphaKind());
    std::printf("icc %d\n", info.HasIccProfile() ? info.GetIccSize() : 0);
    std::printf("exif %d\n", metadata != nullptr ? metadata->GetExifCount() : 0);
    std::printf("iptc %d\n", metadata != nullptr ? metadata->GetIptcCount() : 0);
    std::printf("xmp %llu\n",
                static_cast<unsigned long long>(metadata != nullptr ? metadata->GetXmpSize() : 0));
    std::printf("photoshop %d\n", photoshop != nullptr ? photoshop->GetSize() : 0);
    return 0;
}

// Reads every row in the encoder's format and hands them over in the order the
// encoder stores them.
bool CopyRows(FormatDecoder& decoder, FormatEncoder& encoder) {
    const ImageInfo& info = *decoder.GetImageInfo();
    const int width = static_cast<int>(info.GetWidth());
    const int height = static_cast<int>(info.GetHeight());
    const PixelFormat format = encoder.GetChosenFormat();
    if (!encoder.IsBottomUp()) {
        ImageLine line(width, format, nullptr, nullptr);
        for (int y = 0; y < height; ++y) {
            if (line.GetData() == nullptr || !decoder.ReadLine(line) || !encoder.WriteLine(line)) {
                return false;
            }
        }
        return true;
    }
    std::vector<std::unique_ptr<ImageLine>> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(std::make_unique<ImageLine>(width, format, nullptr, nullptr));
        if (rows.back()->GetData() == nullptr || !decoder.ReadLine(*rows.back())) {
            return false;
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        if (!encoder.WriteLine(*rows[static_cast<size_t>(y)])) {
            return false;
        }
    }
    return true;
}

int Convert(FileSys& fileSys, const char* inputPath, const char* outputPath) {
    IxaFilePtr input = fileSys.OpenRead(inputPath);
    if (!input) {
        return Fail(kCannotOpen);
    }
    std::unique_ptr<FormatDecoder> decoder = CreateDecoderByProbing(input.get());
    if (!decoder) {
        return Fail(kUnrecognised);
    }
    if (!decoder->Begin()) {
        return FailWithCodecMessage(kUnrecognised);
    }
    // Rows are not held here, but a decoder whose data ends early (JPEG) goes on giving filler
    // rows: a few bytes declaring more pixels than the program would load are refused as the
    // program refuses them.
    const ImageInfo& declared = *decoder->GetImageInfo();
    const uint64_t rowBytes =
        static_cast<uint64_t>(GetRowBytes(declared.GetWidth(), declared.GetPixelFormat()));
    uint64_t imageBytes = 0;
    if (__builtin_mul_overflow(rowBytes, uint64_t{declared.GetHeight()}, &imageBytes) ||
        !FitsInImageMemoryShare(imageBytes)) {
        DeleteFormatDecoder(decoder);
        return Fail(kMsgNotEnoughMemory);
    }
    const IxaString extension = ExtensionOf(outputPath);
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder(extension.GetText());
    if (!encoder) {
        DeleteFormatDecoder(decoder);
        return Fail(kNoWriter);
    }
    const FormatCodec* codec = FindFormatCodecByExtension(extension.GetText());
    std::unique_ptr<MadeFile> partFile;
    IxaFilePtr output = CreatePartFile(fileSys, wxString::FromUTF8(outputPath),
                                       codec->GetTypeCode(), kCreatorCode, partFile);
    if (!output) {
        // The error, logged, names the output and says why.
        DeleteFormatDecoder(decoder);
        return kFailed;
    }
    const bool written =
        encoder->Begin(output.release(), *decoder->GetImageInfo()) && CopyRows(*decoder, *encoder);
    const bool finished = encoder->End() && written;
    DeleteFormatDecoder(decoder);
    if (!finished) {
        const int status = FailWithCodecMessage(kCannotOpen);
        DiscardPartFile(fileSys, *partFile);
        return status;
    }
    // The error, logged, says why the temporary file did not become the output.
    return ReplaceTargetWithPartFile(fileSys, *partFile, wxString::FromUTF8(outputPath)) ? 0
                                                                                         : kFailed;
}

// convert with the toolkit's log on stderr, where the making of the temporary file reports.
// The output is named by UTF-8, as every file the program saves.
int ConvertCommand(FileSys& fileSys, const char* inputPath, const char* outputPath) {
    if (!IsSafeUtf8(outputPath)) {
        return Fail(kOutputNotUtf8);
    }
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        return kFailed;
    }
    ConsoleLog log;
    wxLog* const previous = wxLog::SetActiveTarget(&log);
    const int status = Convert(fileSys, inputPath, outputPath);
    wxLog::SetActiveTarget(previous);
    return status;
}

int Usage() {
    std::fprintf(stderr, "usage: amp-image info FILE\n       amp-image convert IN OUT\n"
                         "       amp-image resize [--unique-name] ARGS...\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    InitializeMetadataLibrary();
    CodecWarningHandler = PrintCodecWarning;
    RegisterCodecs();
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    int status;
    if (std::strcmp(argv[1], "info") == 0 && argc == 3) {
        status = Info(*fileSys, argv[2]);
    } else if (std::strcmp(argv[1], "convert") == 0 && argc == 4) {
        status = ConvertCommand(*fileSys, argv[2], argv[3]);
    } else if (std::strcmp(argv[1], "resize") == 0) {
        // The parser takes the first argument for the program's name.
        status = ResizeCommand(argc - 1, argv + 1);
    } else {
        status = Usage();
    }
    UnregisterFormatCodecs();
    return status;
}

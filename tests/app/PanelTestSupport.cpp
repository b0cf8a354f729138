/*
 * Shared fixture code for the panel tests. SetUp registers the TIFF codec and the resize methods.
 * WriteImage writes a flat grey TIFF into the test's folder, and OpenDocument opens it as the main
 * image's document. AddDocument does both, keeps the document until TearDown and hands out a
 * reference. Documents lends raw pointers for code that takes FilterDoc.
 */
#include "PanelTestSupport.h"

#include "framework/Config.h"
#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"
#include "imagelib/codecs/TifCodec.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include <wx/confbase.h>

void PanelTest::SetUp() {
    RegisterFormatCodec(NewFormatCodec<TifCodec>);
    // The configuration object lives only while the methods are registered from it.
    std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    RegisterResizeMethods(*config);
}

void PanelTest::TearDown() {
    // Documents go first, before the methods and codecs they were opened with are unregistered.
    documents_.clear();
    UnregisterResizeMethods();
    UnregisterFormatCodecs();
}

std::string PanelTest::WriteImage(const std::string& name, unsigned width, unsigned height,
                                  double dpi, PixelFormat format) {
    const std::string path = files / name;
    ImageInfo info;
    info.Set(width, height, format, dpi, dpi);
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    // The "tif" lookup relies on SetUp's registration. The stream leaves its unique_ptr and the
    // encoder gets the raw pointer.
    std::unique_ptr<FormatEncoder> encoder = FindFormatCodecByExtension("tif")->CreateEncoder();
    EXPECT_TRUE(encoder->Begin(fileSys->OpenWrite(path.c_str(), 0, 0).release(), info));
    // One row of 0x80 bytes, sized by GetRowBytes for the format, written height times.
    std::vector<uint8_t> row(static_cast<size_t>(GetRowBytes(width, format)), 0x80);
    for (unsigned y = 0; y < height; ++y) {
        ImageLine line(static_cast<int>(width), format, row.data(), nullptr);
        EXPECT_TRUE(encoder->WriteLine(line));
    }
    EXPECT_TRUE(encoder->End());
    return path;
}

std::unique_ptr<ResampleJobMain> PanelTest::OpenDocument(const std::string& path) {
    auto document = std::make_unique<ResampleJobMain>();
    EXPECT_TRUE(document->Open(wxString::FromUTF8(path), ""));
    document->SetMethodIndex(-1);
    return document;
}

ResampleJobMain& PanelTest::AddDocument(unsigned width, unsigned height, double dpi,
                                        PixelFormat format) {
    // The counter gives image1.tif, image2.tif and so on, so names never repeat within a test.
    const std::string name = "image" + std::to_string(++imageCount_) + ".tif";
    documents_.push_back(OpenDocument(WriteImage(name, width, height, dpi, format)));
    return *documents_.back();
}

// The pointers stay valid until TearDown clears documents_.
std::vector<FilterDoc*> PanelTest::Documents() const {
    std::vector<FilterDoc*> documents;
    for (const auto& document : documents_)
        documents.push_back(document.get());
    return documents;
}

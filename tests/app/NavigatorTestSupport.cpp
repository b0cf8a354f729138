/*
 * Support for navigator tests: it writes TIFF files of an image whose pixels all differ, and sets
 * up a product navigator in the test frame over a document selection. SetUp registers the
 * in-memory codec, builds and lays out the navigator, delivers pending events, and only then hands
 * it the selection. Tests open pattern documents, select them, and render. Rendering pumps the
 * event loop until the render has ended and the timer step has shown it. TearDown drops the
 * navigator before the documents it may still show.
 */
#include "NavigatorTestSupport.h"

#include "document/amUpdateViewHint.h"
#include "framework/NavigationWindow.h"
#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"
#include "imagelib/codecs/IxaImageCodec.h"

#include <chrono>
#include <thread>
#include <wx/sizer.h>

// Each byte is cast to uint8_t, so it wraps modulo 256. Pixel (100, 60) gives 100, 60 and 280 -
// 256 = 24.
IxaImage PatternImage(int width, int height) {
    IxaImage image(width, height, PF_RGB_24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.GetRow(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(x);
            row[3 * x + 1] = static_cast<uint8_t>(y);
            row[3 * x + 2] = static_cast<uint8_t>(x + 3 * y);
        }
    }
    return image;
}

// The file is written at 72 dots per inch on both axes, one line per pattern row, top to bottom.
// Failures are only expected, not asserted, so the caller goes on.
void WritePatternFile(const std::string& path, int width, int height) {
    const IxaImage pattern = PatternImage(width, height);
    ImageInfo info;
    info.Set(static_cast<uint32_t>(width), static_cast<uint32_t>(height), PF_RGB_24, 72.0, 72.0);
    std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("tif");
    EXPECT_TRUE(encoder->Begin(fileSys->OpenWrite(path.c_str(), 0, 0).release(), info));
    for (int y = 0; y < height; ++y) {
        ImageLine line(width, PF_RGB_24, pattern.GetRow(y), nullptr);
        EXPECT_TRUE(encoder->WriteLine(line));
    }
    EXPECT_TRUE(encoder->End());
}

void NavigatorTest::SetUp() {
    PanelWindowTest::SetUp();
    // The preview hands its rows to the in-memory format, as the program registers it.
    RegisterFormatCodec(NewFormatCodec<IxaImageCodec>);
    // The gauge passed here is the recording one, so tests can count shows, hides and progress
    // steps.
    navigator = std::make_unique<amImageNavigator>(frame, gauge, "Preview zooming:");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(navigator->GetNavigationWindow(), 0, wxALL, 4);
    sizer->Add(navigator->GetTopSizer(), 1, wxEXPAND);
    frame->SetSizer(sizer);
    navigator->ShowToolWindow(true);
    frame->Layout();
    // Events queued by the layout are delivered before the selection is set.
    DeliverQueued();
    navigator->SetDocument(&selection);
}

void NavigatorTest::TearDown() {
    // The navigator goes first, while the documents and the frame are still alive.
    navigator.reset();
    patternDocuments_.clear();
    PanelWindowTest::TearDown();
}

ResampleJobMain& NavigatorTest::AddPatternDocument(int width, int height) {
    // Named by the count so far: pattern0.tif, pattern1.tif and so on, one file per document.
    const std::string path =
        files / ("pattern" + std::to_string(patternDocuments_.size()) + ".tif");
    WritePatternFile(path, width, height);
    // The documents are held until TearDown, so the returned reference stays valid for the whole
    // test.
    patternDocuments_.push_back(OpenDocument(path));
    return *patternDocuments_.back();
}

void NavigatorTest::SelectAll(const std::vector<FilterDoc*>& documents) {
    auto list = std::make_unique<DynList<FilterDoc>>();
    for (FilterDoc* document : documents)
        list->Add(document);
    selection.SetDocuments(std::move(list));
    // Every view is told that everything changed, and the queued results are delivered before the
    // test goes on.
    amUpdateViewHint everything(kHintEverything, nullptr);
    selection.UpdateAllViews(nullptr, &everything);
    DeliverQueued();
}

void NavigatorTest::RenderNow() {
    navigator->StartRender();
    WaitForRender();
}

void NavigatorTest::WaitForRender() {
    // Polls about every millisecond, delivering events on each pass, until the render state leaves
    // running.
    while (navigator->GetRenderState() == IxaImageNavigator::kRenderRunning) {
        DeliverQueued();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DeliverQueued();
    // The frame's timer shows a finished render and lets its thread and job go.
    navigator->OnTimer();
    DeliverQueued();
}

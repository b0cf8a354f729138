#pragma once

// A shown product navigator over a selection of image documents, with a gauge that records
// what the preview did with it, and image files whose every pixel is told apart.

#include "PanelWindowTest.h"
#include "app/PreviewGauge.h"
#include "app/amImageNavigator.h"
#include "document/amFilterDocSelection.h"
#include "imagelib/IxaImage.h"

#include <memory>
#include <string>
#include <vector>

class RecordingGauge : public PreviewGauge {
public:
    void ShowGauge() override { ++shows; }
    void HideGauge() override { ++hides; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int shows = 0;
    int hides = 0;
    std::vector<double> progress;
};

// A pattern image: the three bytes of pixel (x, y) are x, y and x + 3y, each modulo 256.
IxaImage PatternImage(int width, int height);
// Writes PatternImage(width, height) as a TIFF file.
void WritePatternFile(const std::string& path, int width, int height);

class NavigatorTest : public PanelWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A document on a TIFF file holding PatternImage(width, height).
    ResampleJobMain& AddPatternDocument(int width, int height);
    // Selects the documents and tells the views that everything changed.
    void SelectAll(const std::vector<FilterDoc*>& documents);
    // Starts a render now and runs the event loop until it ended and was shown.
    void RenderNow();
    // Runs the event loop until the running render ended and was shown.
    void WaitForRender();

    amFilterDocSelection selection;
    RecordingGauge gauge;
    std::unique_ptr<amImageNavigator> navigator;

private:
    std::vector<std::unique_ptr<ResampleJobMain>> patternDocuments_;
};

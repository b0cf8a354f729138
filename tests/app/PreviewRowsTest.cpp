// The preview while it renders, stopped at a known row: the rows it showed as finished are the
// finished render's, and every row it has not rendered yet still shows what was there before
// the render (the quick version of the source), pixel for pixel, whatever the method.

#include "NavigatorTestSupport.h"
#include "document/FilterDoc.h"
#include "document/ItemCommandLine.h"
#include "document/amUpdateViewHint.h"
#include "framework/Config.h"
#include "framework/PreviewWindow.h"
#include "imagelib/ImageAccessorBase.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterVeltraneXl.h"
#include "resize/ResizeMethodRegistry.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

// Holds the render thread before it writes one row of the result, until the test lets it go.
class RowGate {
public:
    void Arm(int row) {
        std::lock_guard<std::mutex> lock(mutex_);
        row_ = row;
        reached_ = false;
        released_ = false;
    }
    // Render thread, before row y is written.
    void Pass(int y) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (y != row_)
            return;
        reached_ = true;
        released_ = false;
        changed_.wait(lock, [this] { return released_; });
    }
    bool IsReached() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        row_ = -1;
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int row_ = -1;
    bool reached_ = false;
    bool released_ = true;
};

RowGate& Gate() {
    static RowGate gate;
    return gate;
}

// The method's destination, passing every row on, the gated row once the gate lets it.
class GatedDestination : public ImageAccessorBase {
public:
    explicit GatedDestination(ImageAccessorBase& destination)
        : ImageAccessorBase(destination.GetOwner(), destination.GetFormat(),
                            destination.GetHeight()),
          destination_(destination) {}

    void WriteRow(int x, int count, int y, const std::uint16_t* channels) override {
        Gate().Pass(y);
        destination_.WriteRow(x, count, y, channels);
    }
    int GetWidth() const override { return destination_.GetWidth(); }

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override {
        destination_.ReadRow(x, count, y, channels);
    }

private:
    ImageAccessorBase& destination_;
};

// A method of the program whose result rows pass the gate on their way out.
template <class Method> class Gated : public Method {
public:
    uint32_t GetMethodId() const override { return Method::GetMethodId() ^ 0x20202020u; }
    wxString GetKey() const override { return "gated" + Method::GetKey(); }
    std::unique_ptr<Filter> NewInstance() const override { return std::make_unique<Gated>(); }
    void Apply(ImageAccessorBase& source, const IxaRectF& sourceRect,
               ImageAccessorBase& destination, const IxaRect& destRect, FilterDoc* document,
               ResizeBase& job, bool useCache, uint32_t cacheKey) override {
        GatedDestination gated(destination);
        Method::Apply(source, sourceRect, gated, destRect, document, job, useCache, cacheKey);
    }
};

// Unsharp masking on (as the photo presets have it) or off.
void SetUnsharpMasking(Filter& settings, bool on) {
    for (int i = 0; i < settings.GetCount(); ++i) {
        amMethodSettingValue* value = settings.GetValueAt(i);
        const wxString key = value->GetDescriptor()->shortKey;
        if (key == "nousm")
            value->Set(on, on ? 1.0f : 0.0f);
        else if (key == "in")
            value->Set(on, 1.0f);
        else if (key == "ra")
            value->Set(on, 2.5f);
    }
}

// What the preview window paints, overlays included.
wxImage Painted(PreviewWindow& preview) {
    const wxSize size = preview.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        preview.PaintView(dc, wxRect(size));
    }
    return bitmap.ConvertToImage();
}

bool SameRow(const wxImage& one, const wxImage& other, int y) {
    const size_t bytes = static_cast<size_t>(one.GetWidth()) * 3;
    return std::memcmp(one.GetData() + y * bytes, other.GetData() + y * bytes, bytes) == 0;
}

// The render's progress line: plain grey across the image's columns, the finished render
// beside them.
bool IsProgressLine(const wxImage& painted, const wxImage& finished, int y, int left, int width) {
    constexpr unsigned char kGrey = 0x80;
    for (int x = 0; x < painted.GetWidth(); ++x) {
        const bool onImage = x >= left && x < left + width;
        const bool expected = onImage ? painted.GetRed(x, y) == kGrey &&
                                            painted.GetGreen(x, y) == kGrey &&
                                            painted.GetBlue(x, y) == kGrey
                                      : painted.GetRed(x, y) == finished.GetRed(x, y) &&
                                            painted.GetGreen(x, y) == finished.GetGreen(x, y) &&
                                            painted.GetBlue(x, y) == finished.GetBlue(x, y);
        if (!expected)
            return false;
    }
    return true;
}

class PreviewRowsTest : public NavigatorTest {
protected:
    void SetUp() override {
        NavigatorTest::SetUp();
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethod(new Gated<FilterVeltraneXl>, *config);
        RegisterResizeMethod(new Gated<FilterLanczos>, *config);
    }
    void TearDown() override {
        Gate().Release();
        NavigatorTest::TearDown();
    }
    // Lets the main loop run (the job's progress timer with it) for a while.
    static void RunLoopFor(std::chrono::milliseconds time) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            wxTheApp->Yield(true);
            DeliverQueued();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

} // namespace

TEST_F(PreviewRowsTest, RowsNotRenderedYetShowWhatWasThereBefore) {
    // A result smaller than the view, shown whole at 100 %: a view row is a result row.
    constexpr int kResultWidth = 320;
    constexpr int kResultHeight = 240;
    constexpr int kGateRow = 150;
    ResampleJobMain& document = AddPatternDocument(80, 60);
    document.SetOwner(&selection);
    document.SetSizeMode(kAspectOff);
    document.SetPixelWidth(kResultWidth, kUnitPixels);
    document.SetPixelHeight(kResultHeight, kUnitPixels);
    navigator->autoRender = false;
    SelectAll({&document});
    navigator->SetZoom(1.0);
    PreviewWindow& preview = *navigator->GetPreviewWindow();
    ASSERT_GE(preview.GetClientSize().x, kResultWidth);
    ASSERT_GE(preview.GetClientSize().y, kResultHeight);

    const struct {
        const char* key;
        bool unsharpMasking;
    } cases[] = {
        {"gatedveltranexl", false},
        {"gatedveltranexl", true},
        {"gatedlanczos", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.unsharpMasking ? " with" : " without") +
                     " unsharp masking");
        document.SetMethodIndex(FindResizeMethodByKey(c.key));
        ASSERT_NE(document.GetMethodSettings(), nullptr);
        SetUnsharpMasking(*document.GetMethodSettings(), c.unsharpMasking);
        // A new method shows its quick version first: what the view holds before the render.
        amUpdateViewHint hint(kHintMethodChanged, nullptr);
        selection.UpdateAllViews(nullptr, &hint);
        DeliverQueued();
        const wxImage before = Painted(preview);

        Gate().Arm(kGateRow);
        navigator->StartRender();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Gate().IsReached() && std::chrono::steady_clock::now() < deadline)
            RunLoopFor(std::chrono::milliseconds(10));
        ASSERT_TRUE(Gate().IsReached());
        // Long enough for several of the job's progress ticks to report and draw rows.
        RunLoopFor(std::chrono::milliseconds(1200));
        const int finished = navigator->GetLastRowsRect().height;
        const wxImage during = Painted(preview);
        Gate().Release();
        WaitForRender();
        const wxImage after = Painted(preview);
        ASSERT_GT(finished, 0) << "the render showed no rows while it was held";
        ASSERT_LT(finished, kResultHeight);

        // Where the result stands in the view: centred, as the painted render shows.
        const IxaRectF shown = navigator->GetVisibleRect(IxaImageNavigator::kSpaceView);
        const int left = static_cast<int>(shown.x + 0.5f);
        const int top = static_cast<int>(shown.y + 0.5f);
        ASSERT_EQ(static_cast<int>(shown.height + 0.5f), kResultHeight);
        // At 100 % the progress line lies on the last finished row but one.
        const int progressLine = finished - 2;
        int wrongFinished = 0;
        int wrongUnfinished = 0;
        for (int row = 0; row < kResultHeight; ++row) {
            if (row == progressLine) {
                if (!IsProgressLine(during, after, top + row, left, kResultWidth) &&
                    wrongFinished++ < 5)
                    ADD_FAILURE() << "row " << row << " of " << finished
                                  << " is neither the render's nor a grey progress line";
            } else if (row < finished) {
                if (!SameRow(during, after, top + row) && wrongFinished++ < 5)
                    ADD_FAILURE() << "row " << row << " of " << finished
                                  << " shown as finished is not the render's";
            } else if (!SameRow(during, before, top + row) && wrongUnfinished++ < 5) {
                ADD_FAILURE() << "row " << row << ", not rendered yet (" << finished
                              << " rows are), is not what was there before";
            }
        }
        EXPECT_EQ(wrongFinished, 0);
        EXPECT_EQ(wrongUnfinished, 0);
    }
}

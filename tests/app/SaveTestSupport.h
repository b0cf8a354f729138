#pragma once

// What the tests of the save progress dialog and of Save As share: a display, the writable
// codecs, the eleven methods and a gated one whose worker stops at a row for a step of the
// test, a batch over a test host, images made in the test's folder, and a hook that answers
// the dialogs a test expects while the save progress dialog runs for real.

#include "support/DialogExpectations.h"

#include "TestBatchHost.h"

#include "app/BatchDoc.h"
#include "app/SaveDialog.h"
#include "document/FilterDoc.h"
#include "framework/Config.h"
#include "imagelib/FileSys.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaRect.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/TgaCodec.h"
#include "imagelib/codecs/TifCodec.h"
#include "resize/FilterBilinear.h"
#include "resize/ResizeBase.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include "support/DisplaySession.h"
#include "support/RecordingLauncherTest.h"
#include "support/RgbPixels.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/modalhook.h>

namespace savetest {

// Runs on the worker before each row the gated method writes; empty: nothing.
inline std::function<void(int row)>& RowHook() {
    static std::function<void(int row)> hook;
    return hook;
}

// Writes rows of one gray level, asking the job between rows whether to stop, and calls the
// row hook before each row and, with the row count, once after the last. Its progress is the
// share of the rows written.
class GatedMethod : public FilterBilinear {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('g', 'a', 't', 'e'); }
    wxString GetKey() const override { return "gated"; }
    std::unique_ptr<Filter> NewInstance() const override { return std::make_unique<GatedMethod>(); }
    float GetProgress() const override {
        const int rows = rows_.load();
        return rows > 0 ? static_cast<float>(rowsWritten_.load()) / static_cast<float>(rows) : 0.0f;
    }
    void Apply(ImageAccessorBase&, const IxaRectF&, ImageAccessorBase& destination,
               const IxaRect& destRect, FilterDoc*, ResizeBase& job, bool, uint32_t) override {
        std::vector<uint16_t> row(static_cast<size_t>(destRect.width) *
                                      static_cast<size_t>(destination.GetChannelCount()),
                                  0x8080);
        rows_.store(destRect.height);
        for (int y = 0; y < destRect.height; ++y) {
            if (RowHook())
                RowHook()(y);
            if (job.IsCancelled())
                return;
            destination.WriteRow(0, destRect.width, y, row.data());
            rowsWritten_.store(y + 1);
        }
        if (RowHook())
            RowHook()(destRect.height);
    }

private:
    std::atomic<int> rows_{0};
    std::atomic<int> rowsWritten_{0};
};

// Holds a worker at a row while a step of the test runs on the GUI thread: each job that
// reaches the row takes the next step. A step calls release once the worker may go on (it
// must before anything joins the worker); the worker goes on at the latest when the step
// returns.
class RowCheckpoint {
public:
    using Release = std::function<void()>;
    using Step = std::function<void(const Release& release)>;

    explicit RowCheckpoint(int row) : row_(row) {}
    void AddStep(Step step) {
        std::lock_guard<std::mutex> lock(mutex_);
        steps_.push_back(std::move(step));
    }
    void Reach(int row) {
        Step step;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (row != row_ || steps_.empty())
                return;
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        auto released = std::make_shared<std::promise<void>>();
        std::future<void> goOn = released->get_future();
        wxTheApp->CallAfter([step, released] {
            bool done = false;
            const Release release = [&done, &released] {
                if (!done)
                    released->set_value();
                done = true;
            };
            step(release);
            release();
        });
        goOn.wait();
    }

private:
    int row_;
    std::mutex mutex_;
    std::deque<Step> steps_;
};

// Presses a button as a click does.
inline void Click(wxButton* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Once a job's end has been handled and the run has ended, runs the check and presses the
// button that now reads Done or Close.
inline void CloseWhenEnded(SaveDialog& dialog, std::function<void()> check) {
    dialog.Bind(amEVT_SAVE_JOB_DONE, [&dialog, check](wxCommandEvent& event) {
        event.Skip();
        dialog.CallAfter([&dialog, check] {
            if (!dialog.HasEnded() || !dialog.IsModal())
                return;
            check();
            Click(dialog.GetAbortButton());
        });
    });
}

// Closes a dialog of that class with the answer, without showing it.
template <typename Dialog>
class AnswerDialog : public wxExpectModalBase<Dialog, AnswerDialog<Dialog>> {
public:
    explicit AnswerDialog(int answer) : answer_(answer) {}

protected:
    int OnInvoked(Dialog*) const override { return answer_; }

private:
    int answer_;
};

// Answers the modal dialogs a test expects, in order, with the toolkit's test expectations;
// the save progress dialog is set up by the test's function and then runs for real. A dialog
// nobody expected is cancelled and fails the test.
class ScriptedDialogs : public wxModalDialogHook {
public:
    ScriptedDialogs() { Register(); }
    ~ScriptedDialogs() override {
        Unregister();
        EXPECT_TRUE(expected_.empty()) << expected_.size() << " expected dialogs were not shown";
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    template <typename Expectation> void Expect(Expectation expectation) {
        expected_.push_back(std::make_unique<Expectation>(std::move(expectation)));
    }
    // Runs with every save progress dialog before it shows.
    void OnSaveDialog(std::function<void(SaveDialog&)> setUp) { setUp_ = std::move(setUp); }
    int SaveDialogsShown() const { return saveDialogs_; }

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* save = dynamic_cast<SaveDialog*>(dialog)) {
            ++saveDialogs_;
            if (setUp_)
                setUp_(*save);
            return wxID_NONE;
        }
        if (expected_.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle() << "\"";
            return wxID_CANCEL;
        }
        std::unique_ptr<wxModalExpectation> next = std::move(expected_.front());
        expected_.pop_front();
        return next->Invoke(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::deque<std::unique_ptr<wxModalExpectation>> expected_;
    std::function<void(SaveDialog&)> setUp_;
    int saveDialogs_ = 0;
};

// An image file as read back: its size and the colour of its first pixel.
struct ReadBackImage {
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    std::array<uint8_t, 3> firstPixel{};
};

inline ReadBackImage ReadBack(const std::string& path) {
    const RgbPixels pixels = ReadRgbPixels(path);
    ReadBackImage image;
    image.ok = pixels.ok;
    image.width = pixels.width;
    image.height = pixels.height;
    if (image.ok && pixels.rgb.size() >= image.firstPixel.size())
        std::copy(pixels.rgb.begin(), pixels.rgb.begin() + 3, image.firstPixel.begin());
    return image;
}

// The fixture: a display, the codecs and methods, a batch and a folder for the test's files.
// Programs the file manager would start are recorded instead.
class SaveTest : public RecordingLauncherTest {
protected:
    static constexpr int kGatedMethod = 11;
    static constexpr int kNearestMethod = 0;

    DisplaySession display{"save-test"};
    ToolkitAssertsFail assertsFail;
    TemporaryConfigFolders configFolders;
    TempFolder folder;
    TestBatchHost host;
    std::unique_ptr<BatchDoc> batch;

    void SetUp() override {
        ASSERT_TRUE(display.Started());
        RegisterFormatCodec(NewFormatCodec<TifCodec>);
        RegisterFormatCodec(NewFormatCodec<PngCodec>);
        RegisterFormatCodec(NewFormatCodec<JpgCodec>);
        RegisterFormatCodec(NewFormatCodec<BmpCodec>);
        RegisterFormatCodec(NewFormatCodec<TgaCodec>);
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
        RegisterResizeMethod(new GatedMethod, *config);
        batch = std::make_unique<BatchDoc>(host, false);
    }
    void TearDown() override {
        RowHook() = nullptr;
        batch.reset();
        UnregisterResizeMethods();
        UnregisterFormatCodecs();
    }

    std::string PathOf(const std::string& name) const { return folder / name; }

    // An image file of one colour in the test's folder, TIFF unless another format is named.
    std::string WriteImage(const std::string& name, unsigned width, unsigned height,
                           std::array<uint8_t, 3> colour, const char* format = "tif") {
        const std::string path = PathOf(name);
        ImageInfo info;
        info.Set(width, height, PF_RGB_24, 72.0, 72.0);
        std::unique_ptr<FileSys> disk = CreateDiskFileSys();
        std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder(format);
        EXPECT_TRUE(encoder->Begin(disk->OpenWrite(path.c_str(), 0, 0).release(), info));
        std::vector<uint8_t> row;
        for (unsigned x = 0; x < width; ++x)
            row.insert(row.end(), colour.begin(), colour.end());
        for (unsigned y = 0; y < height; ++y) {
            ImageLine line(static_cast<int>(width), PF_RGB_24, row.data(), nullptr);
            EXPECT_TRUE(encoder->WriteLine(line));
        }
        EXPECT_TRUE(encoder->End());
        return path;
    }

    // An item of the batch over the source, saved at its own size with the method into the
    // output, which overwrites.
    FilterDoc& AddItem(const std::string& source, const std::string& output, int method) {
        EXPECT_TRUE(batch->AddImageFile(wxString::FromUTF8(source)));
        FilterDoc& item = *batch->GetItems()[batch->GetItemCount() - 1];
        Direct(item, output, method);
        return item;
    }
    // The open image, alone in the selection, as Save As and printing find it.
    FilterDoc& SetCurrentImage(const std::string& source, const std::string& output, int method) {
        std::unique_ptr<FilterDoc> document = host.CreateImageDocument();
        EXPECT_TRUE(document->Open(wxString::FromUTF8(source), wxString()));
        document->SetSizeMode(kAspectWidthLeads);
        document->SetPixelWidth(100.0, kUnitPixelPercent);
        FilterDoc& current = *document;
        batch->SetCurrentImage(std::move(document));
        Direct(current, output, method);
        return current;
    }
    static void Direct(FilterDoc& document, const std::string& output, int method) {
        document.SetMethodIndex(method);
        const wxFileName file(wxString::FromUTF8(output));
        document.SetOutputFormat(file.GetExt());
        document.SetOutputFile(file);
        document.SetFileExistsAction(kFileExistsOverwrite);
    }
};

} // namespace savetest

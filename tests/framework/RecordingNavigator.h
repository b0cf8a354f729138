#pragma once

// A navigator core without windows for the headless tests: a clock the test sets, render
// threads of the standard library, a stand-in preview job that paints its rows in one colour
// and polls the stop flag, and a record of what it was asked to show and from which thread.

#include "framework/IxaImageNavigator.h"
#include "framework/NavigatorStopping.h"
#include "framework/twNavSourceImage.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class RecordingNavigator : public IxaImageNavigator {
public:
    ~RecordingNavigator() override { StopRender(); }

    // Clock and threads.
    uint32_t now = 0;
    bool failThreadCreation = false;
    int threadsCreated = 0;

    // The stand-in preview job: paints each row in jobArgb, reporting after every row, and
    // waits at its start until released.
    uint32_t jobArgb = 0xFFFF0000u;
    std::atomic<bool> jobReleased{true};
    std::atomic<int> jobsRun{0};
    std::atomic<bool> stoppingSeenByJob{false};
    // The render image as the job found it, before it painted anything.
    IxaImage destinationAtStart{PF_RGB_24};

    // What was shown.
    int viewShows = 0;
    int navigationShows = 0;
    int scrollBarUpdates = 0;
    int imageUpdatesOpen = 0;
    int imageUpdatesBegun = 0;
    bool shownOffGuiThread = false;
    IxaImage lastNavigationImage{PF_RGB_24};

    uint32_t GetTimeMs() override { return now; }
    void SleepMs(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds > 0 ? 1 : 0));
    }

    struct Thread : NavigatorRenderThread {
        std::thread thread;
        std::atomic<bool> running{true};
    };
    std::unique_ptr<NavigatorRenderThread> CreateRenderThread() override {
        if (failThreadCreation)
            return nullptr;
        ++threadsCreated;
        auto made = std::make_unique<Thread>();
        Thread* raw = made.get();
        raw->thread = std::thread([this, raw] {
            Render(true);
            raw->running = false;
        });
        return made;
    }
    bool IsThreadRunning(const NavigatorRenderThread* thread) override {
        return thread != nullptr && static_cast<const Thread*>(thread)->running;
    }
    void DestroyRenderThread(std::unique_ptr<NavigatorRenderThread> thread) override {
        if (thread != nullptr)
            static_cast<Thread*>(thread.get())->thread.join();
    }

    void RunPreviewJob(const twNavSourceImage&, IxaImage& destination, const IxaPoint&,
                       const std::atomic<int>* stop) override {
        ++jobsRun;
        destinationAtStart.Allocate(destination.GetWidth(), destination.GetHeight(), PF_RGB_24);
        destination.Draw(destinationAtStart, 0, 0, 0);
        while (!jobReleased && stop->load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int y = 0; y < destination.GetHeight(); ++y) {
            if (stop->load() != 0) {
                stoppingSeenByJob = NavigatorStopping.load();
                return;
            }
            destination.FillRect(0, y, destination.GetWidth(), 1, jobArgb, kDrawFilled);
            ReportRenderedRows(y + 1);
        }
    }

    // Reports queued by the render thread, delivered when the test says so.
    void DeliverQueuedReports() {
        std::vector<uint32_t> reports;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            reports.swap(queued_);
        }
        for (const uint32_t generation : reports)
            ShowReportedRows(generation);
    }
    size_t QueuedReportCount() {
        std::lock_guard<std::mutex> lock(queueMutex_);
        return queued_.size();
    }

    void WaitUntilRenderEnds() {
        while (GetRenderState() == kRenderRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void ShowViewImage(const IxaImage&) override {
        ++viewShows;
        if (std::this_thread::get_id() != guiThread_)
            shownOffGuiThread = true;
    }
    void ShowNavigationImage(const IxaImage& image) override {
        ++navigationShows;
        if (std::this_thread::get_id() != guiThread_)
            shownOffGuiThread = true;
        lastNavigationImage.Allocate(image.GetWidth(), image.GetHeight(), PF_RGB_24);
        image.Draw(lastNavigationImage, 0, 0, 0);
    }
    void UpdateScrollBars() override { ++scrollBarUpdates; }
    void BeginImageUpdate() override {
        if (std::this_thread::get_id() == guiThread_) {
            ++imageUpdatesOpen;
            ++imageUpdatesBegun;
        }
    }
    void EndImageUpdate() override {
        if (std::this_thread::get_id() == guiThread_)
            --imageUpdatesOpen;
    }

protected:
    void QueueRenderedRows(uint32_t generation) override {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued_.push_back(generation);
    }

private:
    std::thread::id guiThread_ = std::this_thread::get_id();
    std::mutex queueMutex_;
    std::vector<uint32_t> queued_;
};

// An image of one colour.
inline IxaImage SolidImage(int width, int height, uint32_t argb, PixelFormat format = PF_RGB_24) {
    IxaImage image(width, height, format);
    image.FillRect(0, 0, width, height, argb, kDrawFilled);
    return image;
}

#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>

// The progress of a long image load: a dialog that appears only after the first second on
// the GUI thread, is updated at most once a second and lets the user abort. Never shown from
// a worker thread.

// The shown progress window.
class LoadProgressDisplay {
public:
    virtual ~LoadProgressDisplay() = default;
    // Shows value of the maximum; false once the user asked to abort.
    virtual bool Update(int value) = 0;
};

// What the load progress needs of the toolkit; tests put a fake in its place.
class LoadProgressToolkit {
public:
    virtual ~LoadProgressToolkit() = default;
    virtual bool IsGuiThread() const = 0;
    // A monotonic clock.
    virtual int64_t NowMilliseconds() const = 0;
    virtual std::unique_ptr<LoadProgressDisplay>
    CreateDisplay(const wxString& title, const wxString& message, int maximum, bool canAbort) = 0;
};

// The toolkit's own: its main-thread test, a monotonic clock and its progress dialog.
LoadProgressToolkit& ToolkitLoadProgress();
// Replaces the toolkit's progress dialog (none restores it); returns the one replaced.
LoadProgressToolkit* SetLoadProgressToolkit(LoadProgressToolkit* toolkit);

// Starts timing; a dialog still open is closed.
void BeginLoadProgress(const wxString& message, bool canAbort);
// Shows the fraction 0 .. 1 when it is time to; false when the user aborted.
bool UpdateLoadProgress(double fraction);
// Stops timing and closes the dialog.
void EndLoadProgress();

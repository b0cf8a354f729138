#pragma once

// A program of the build run as a process of its own on the display DISPLAY names, with the
// test's environment, and seen and closed through its windows as the user sees and closes them:
// the window manager on that display names the windows and closes them.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProgram {
public:
    // With an error file, the program's standard error is written there.
    ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                 const std::string& errorFile = std::string());
    // Ends the program when it still runs.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Until the window manager manages a top-level window of the program; false when none came
    // within the time, or the program ended.
    bool AwaitWindow(int timeoutMs);
    // Asks the window manager to close the program's top-level windows, as their close buttons
    // do; false when it has none.
    bool CloseWindows();
    // The same for the program's windows of that title only.
    bool CloseWindowsTitled(const std::string& title);
    // Until the window manager manages a top-level window of the program with that title, or,
    // not shown, until it manages none.
    bool AwaitWindowTitled(const std::string& title, int timeoutMs, bool shown = true);
    // The titles of the program's top-level windows, as the window manager shows them.
    std::vector<std::string> WindowTitles();
    // The exit status once the program ended within the time; -1 when it did not exit by itself
    // within it (it is then killed).
    int AwaitExit(int timeoutMs);

    // The user's hand on the program's windows, through the display's test extension: what it
    // types and clicks reaches the window that has the keyboard or lies under the pointer, as
    // the user's keys and clicks do.
    //
    // Until the program has `count` top-level windows and the newest of them has the keyboard,
    // which it is asked for as a click on it would; false when not within the time.
    bool AwaitKeyboardInNewest(int count, int timeoutMs);
    // The top-left corner of the program's first top-level window on the screen; false without
    // one.
    bool WindowOrigin(int& x, int& y);
    // Clicks the left button at that point of the screen.
    void Click(int x, int y);
    // Types the letters, digits and spaces of the text.
    void Type(const std::string& text);
    // Presses and lets go a key named as the display names them ("Return", "a"), with Control
    // held when asked.
    void PressKey(const std::string& name, bool control = false);

private:
    std::vector<std::string> EnvironmentWithSuppressions();
    // Until reached() holds, polled; false when the time passed first or the program ended.
    bool AwaitWhileRunning(int timeoutMs, const std::function<bool()>& reached);

    pid_t pid_ = 0;
    int status_ = -1;
    std::string suppressions_; // the file of the program's leak suppressions, when made
};

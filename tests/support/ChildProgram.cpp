/*
 * Starts a program as a child process and drives it as a user would, for tests. The constructor
 * spawns it with a copy of this process's environment, in which the leak checker's options are
 * rebuilt, and can send its standard error to a file. The window methods read the window manager's
 * root and window properties to find the top-level windows whose _NET_WM_PID is the child's.
 * Through those they ask the window manager to close or activate windows, and they fake pointer
 * and key events with XTest. pid_ is the shared state: it is 0 once the child has been reaped,
 * killed or never started, and every wait then ends at once.
 */
#include "support/ChildProgram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__)
// What the test program's leak checker looks away from (see DisplaySession.h), when it has any.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions();
#endif

namespace {

// One poll interval for every wait below; timeouts count only the sleeps, so a wait can last
// longer in real time than its timeout.
constexpr int kPollMs = 10;
// What the window manager is told of who asks it to close a window: the user, through a pager or
// taskbar, as a click on the close button is.
constexpr long kSourceUser = 2;

// The items of a window's property of the type: bytes for a property of 8-bit items, longs for
// one of 32-bit items, as Xlib gives them; none when the window has no such property.
template <class Item>
std::vector<Item> PropertyItems(Display* display, Window window, const char* property, Atom type,
                                long longest) {
    // Out-values of XGetWindowProperty; longest is counted in 32-bit units, as that call's length
    // is.
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<Item> items;
    // Xlib hands 32-bit items back as longs, so Window and unsigned long match format 32 and char
    // matches format 8.
    const int itemFormat = sizeof(Item) == 1 ? 8 : 32;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, longest,
                           False, type, &actualType, &format, &count, &after, &data) == Success &&
        data != nullptr && format == itemFormat) {
        const auto* first = reinterpret_cast<const Item*>(data);
        items.assign(first, first + count);
    }
    // Freed whenever Xlib allocated a buffer, also when the format did not match and nothing was
    // copied.
    if (data != nullptr)
        XFree(data);
    return items;
}

// The top-level windows that the window manager manages for the process.
std::vector<Window> WindowsOf(Display* display, pid_t pid) {
    std::vector<Window> found;
    // _NET_CLIENT_LIST lists every managed top-level window; at most 4096 are read.
    for (const Window window : PropertyItems<Window>(display, DefaultRootWindow(display),
                                                     "_NET_CLIENT_LIST", XA_WINDOW, 4096)) {
        const std::vector<unsigned long> owner =
            PropertyItems<unsigned long>(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
        // Windows without a _NET_WM_PID, or with another process's, are skipped.
        if (owner.size() == 1 && owner[0] == static_cast<unsigned long>(pid))
            found.push_back(window);
    }
    return found;
}

// The window's title as the window manager shows it: the toolkit names it in UTF-8.
std::string TitleOf(Display* display, Window window) {
    // Up to 1024 units of 32 bits, so titles of up to 4096 bytes are read whole.
    const std::vector<char> title = PropertyItems<char>(
        display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024);
    return std::string(title.begin(), title.end());
}

// Sends the request to the root window with the substructure masks so that the window manager, not
// the window, receives it; it is not flushed here, so callers must flush.
void AskToClose(Display* display, Window window) {
    const Atom closeWindow = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = closeWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kSourceUser;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

// A connection of its own to the display DISPLAY names, for one look or request.
class DisplayConnection {
public:
    // XOpenDisplay(nullptr) reads DISPLAY and gives null when it cannot connect; every user checks
    // Get() before use.
    DisplayConnection() : display_(XOpenDisplay(nullptr)) {}
    ~DisplayConnection() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    Display* Get() const { return display_; }

private:
    Display* display_;
};

// The window that has the keyboard, as the window manager names it; 0 for none.
Window ActiveWindow(Display* display) {
    const std::vector<Window> active = PropertyItems<Window>(display, DefaultRootWindow(display),
                                                             "_NET_ACTIVE_WINDOW", XA_WINDOW, 1);
    return active.size() == 1 ? active.front() : 0;
}

// Asks the window manager to give the window the keyboard, as the user's click on it does.
void RequestActive(Display* display, Window window) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    request.xclient.format = 32;
    // For _NET_ACTIVE_WINDOW the source comes first and the timestamp second, the reverse of
    // _NET_CLOSE_WINDOW.
    request.xclient.data.l[0] = kSourceUser;
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

// Presses the modifiers, then presses and releases the key, then releases the modifiers in reverse
// order. A symbol with no key on the keymap (code 0) sends nothing. XSync waits until the server
// has processed the events.
void FakeKey(Display* display, KeySym symbol, bool shift, bool control) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        return;
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode controlCode = XKeysymToKeycode(display, XK_Control_L);
    if (control)
        XTestFakeKeyEvent(display, controlCode, True, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display, controlCode, False, CurrentTime);
    XSync(display, False);
}

} // namespace

// posix_spawn does not search PATH, so path must name the file; it also becomes argv[0]. When
// spawning fails pid_ stays 0, and every later wait or window call returns at once.
ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::string& errorFile) {
    std::vector<std::string> all{path};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The strings must outlive posix_spawn, since argv and envp point into their buffers.
    std::vector<std::string> environment = EnvironmentWithSuppressions();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With an empty errorFile the child inherits this process's standard error.
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
}

// AwaitExit(0) kills a child that is still running and reaps it, so no child outlives the object.
ChildProgram::~ChildProgram() {
    if (pid_ > 0)
        AwaitExit(0);
    if (!suppressions_.empty())
        ::unlink(suppressions_.c_str());
}

// A program built with the sanitizers checks for leaks at its exit, and the toolkit's libraries
// keep caches there that the test program's checker is told to pass over: the program's checker
// is told the same, through a file of its own.
std::vector<std::string> ChildProgram::EnvironmentWithSuppressions() {
    constexpr std::string_view kLeakOptions = "LSAN_OPTIONS=";
    std::vector<std::string> environment;
    std::string leakOptions;
    // Every variable is copied except LSAN_OPTIONS, which is rebuilt below so that it appears only
    // once.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (text.substr(0, kLeakOptions.size()) == kLeakOptions)
            leakOptions = text.substr(kLeakOptions.size());
        else
            environment.emplace_back(text);
    }
#if defined(__SANITIZE_ADDRESS__)
    // The weak declaration has a null address when the test program defines no suppressions; the
    // child then gets the options unchanged.
    if (&__lsan_default_suppressions != nullptr) {
        std::string file =
            (std::filesystem::temp_directory_path() / "amp-child-suppressions-XXXXXX").string();
        // mkstemp replaces the XXXXXX in place and creates the file, so file then holds the real
        // name.
        const int fd = ::mkstemp(file.data());
        if (fd >= 0) {
            // Recorded before the write so that the destructor removes the file even if the write
            // falls short.
            suppressions_ = file;
            const std::string_view text = __lsan_default_suppressions();
            // The option is added only when the whole text was written. For example,
            // "detect_leaks=1" becomes "detect_leaks=1:suppressions=" followed by the file name.
            if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
                leakOptions += (leakOptions.empty() ? "" : ":") + ("suppressions=" + file);
            ::close(fd);
        }
    }
#endif
    if (!leakOptions.empty())
        environment.push_back(std::string(kLeakOptions) + leakOptions);
    return environment;
}

// The condition is tested before each look at the process, so a condition met right at the timeout
// still counts. The result is false on timeout, when the child has ended, or when there is no
// child.
bool ChildProgram::AwaitWhileRunning(int timeoutMs, const std::function<bool()>& reached) {
    for (int waited = 0; pid_ > 0; waited += kPollMs) {
        if (reached())
            return true;
        int raw = 0;
        if (waited >= timeoutMs || ::waitpid(pid_, &raw, WNOHANG) == pid_)
            return false;
        ::usleep(kPollMs * 1000);
    }
    return false;
}

bool ChildProgram::AwaitWindow(int timeoutMs) {
    return AwaitWhileRunning(timeoutMs, [this] {
        // A fresh connection for each poll, so each look sees the window manager's current
        // properties.
        const DisplayConnection connection;
        return connection.Get() != nullptr && !WindowsOf(connection.Get(), pid_).empty();
    });
}

// Only asks; it does not wait for the windows to go. The result tells whether there was any window
// to ask.
bool ChildProgram::CloseWindows() {
    const DisplayConnection connection;
    Display* display = connection.Get();
    if (display == nullptr || pid_ <= 0)
        return false;
    const std::vector<Window> windows = WindowsOf(display, pid_);
    for (const Window window : windows)
        AskToClose(display, window);
    XFlush(display);
    return !windows.empty();
}

bool ChildProgram::CloseWindowsTitled(const std::string& title) {
    const DisplayConnection connection;
    Display* display = connection.Get();
    if (display == nullptr || pid_ <= 0)
        return false;
    bool asked = false;
    for (const Window window : WindowsOf(display, pid_)) {
        if (TitleOf(display, window) == title) {
            AskToClose(display, window);
            asked = true;
        }
    }
    XFlush(display);
    return asked;
}

// With shown false it waits for every window of that title to be gone.
bool ChildProgram::AwaitWindowTitled(const std::string& title, int timeoutMs, bool shown) {
    return AwaitWhileRunning(timeoutMs, [this, &title, shown] {
        const std::vector<std::string> titles = WindowTitles();
        return (std::find(titles.begin(), titles.end(), title) != titles.end()) == shown;
    });
}

std::vector<std::string> ChildProgram::WindowTitles() {
    std::vector<std::string> titles;
    const DisplayConnection connection;
    if (connection.Get() == nullptr || pid_ <= 0)
        return titles;
    for (const Window window : WindowsOf(connection.Get(), pid_))
        titles.push_back(TitleOf(connection.Get(), window));
    return titles;
}

// Polls until the child ends. When it exits, its exit code is kept; a child ended by a signal
// gives -1. When the timeout passes, the child is killed and reaped with a blocking wait. A
// waitpid error drops the child and keeps the last status. The return value is the status last
// stored.
int ChildProgram::AwaitExit(int timeoutMs) {
    for (int waited = 0; pid_ > 0; waited += kPollMs) {
        int raw = 0;
        const pid_t ended = ::waitpid(pid_, &raw, WNOHANG);
        if (ended == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            pid_ = 0;
        } else if (ended < 0 && errno != EINTR) {
            pid_ = 0;
        } else if (waited >= timeoutMs) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
            pid_ = 0;
        } else {
            ::usleep(kPollMs * 1000);
        }
    }
    return status_;
}

// Waits until the child has exactly count windows and the last one in the client list is active.
// Activation is requested only once, to avoid flooding the window manager.
bool ChildProgram::AwaitKeyboardInNewest(int count, int timeoutMs) {
    bool asked = false;
    for (int waited = 0; pid_ > 0; waited += kPollMs) {
        {
            // The block closes the connection before the sleep, so no connection is held while
            // waiting.
            const DisplayConnection connection;
            Display* display = connection.Get();
            if (display == nullptr)
                return false;
            const std::vector<Window> windows = WindowsOf(display, pid_);
            if (static_cast<int>(windows.size()) == count) {
                if (ActiveWindow(display) == windows.back())
                    return true;
                // A window manager may keep the keyboard where it was for a window that a
                // process not in front opened.
                if (!asked)
                    RequestActive(display, windows.back());
                asked = true;
            }
        }
        if (waited >= timeoutMs)
            return false;
        ::usleep(kPollMs * 1000);
    }
    return false;
}

// Gives the root coordinates of the first window's top-left corner; it returns false without a
// window or when the translation fails.
bool ChildProgram::WindowOrigin(int& x, int& y) {
    const DisplayConnection connection;
    Display* display = connection.Get();
    if (display == nullptr || pid_ <= 0)
        return false;
    const std::vector<Window> windows = WindowsOf(display, pid_);
    Window child = 0;
    return !windows.empty() &&
           XTranslateCoordinates(display, windows.front(), DefaultRootWindow(display), 0, 0, &x, &y,
                                 &child) != 0;
}

void ChildProgram::Click(int x, int y) {
    const DisplayConnection connection;
    Display* display = connection.Get();
    if (display == nullptr)
        return;
    // Screen -1 means the current screen; the pointer moves there before the press and release.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

void ChildProgram::Type(const std::string& text) {
    const DisplayConnection connection;
    Display* display = connection.Get();
    if (display == nullptr)
        return;
    for (const char c : text) {
        // ASCII characters are their own key symbols; capitals are the small letters' keys with
        // Shift.
        const bool capital = c >= 'A' && c <= 'Z';
        // For example 'Q' is sent as the key of 'q' with Shift; other characters are sent as their
        // own symbols, without Shift.
        FakeKey(display, static_cast<KeySym>(capital ? c - 'A' + 'a' : c), capital, false);
    }
}

void ChildProgram::PressKey(const std::string& name, bool control) {
    const DisplayConnection connection;
    Display* display = connection.Get();
    // Names are key symbol names such as "Return"; an unknown name gives NoSymbol and nothing is
    // sent.
    const KeySym symbol = XStringToKeysym(name.c_str());
    if (display != nullptr && symbol != NoSymbol)
        FakeKey(display, symbol, false, control);
}

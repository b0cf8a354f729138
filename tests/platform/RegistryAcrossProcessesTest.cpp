// Two or three copies of the settings store over one settings folder, as two copies of the
// program that one user runs at once: this process and peers, each a process of its own.

#include "platform/Registry.h"

#include "support/OtherProcessLock.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <sched.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr RegistryHive kUser = RegistryHive::CurrentUser;
const std::string kSharedKey = "Software\\Tarnwick\\Ampliform Pro 2\\Shared";

// Another copy of the store in a process of its own over this process's folders: it reads the
// store at once, and when told to go sets `count` values of the shared key, named by the prefix
// and their number, one change each; or, given a number of names, makes `count` changes that go
// round that many values, each set to the number of its change.
class PeerCopy {
public:
    PeerCopy(const std::string& prefix, int count, int names = 0) {
        int toPeer[2];
        int fromPeer[2];
        if (::pipe2(toPeer, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fromPeer, O_CLOEXEC) != 0) {
            ::close(toPeer[0]);
            ::close(toPeer[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], STDOUT_FILENO);
        std::vector<std::string> arguments{AMP_REGISTRY_PEER, kSharedKey, prefix,
                                           std::to_string(count)};
        if (names > 0)
            arguments.push_back(std::to_string(names));
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toPeer[0]);
        ::close(fromPeer[1]);
        input_ = toPeer[1];
        output_ = fromPeer[0];
    }
    ~PeerCopy() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Finish();
        }
        ::close(input_);
        ::close(output_);
    }
    PeerCopy(const PeerCopy&) = delete;
    PeerCopy& operator=(const PeerCopy&) = delete;

    // Until the peer has read the store; false when it ended before.
    bool AwaitRead() {
        std::string said;
        char c = 0;
        for (;;) {
            const ssize_t got = ::read(output_, &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || c == '\n')
                break;
            said += c;
        }
        return said == "read";
    }
    void Go() const {
        while (::write(input_, "go\n", 3) < 0 && errno == EINTR) {
        }
    }
    // Whether the peer has ended, without waiting for it.
    bool Ended() {
        int raw = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &raw, WNOHANG) != pid_)
            return pid_ <= 0;
        Keep(raw);
        return true;
    }
    // The peer's exit status once it ended; -1 when it did not exit by itself.
    int Finish() {
        int raw = 0;
        if (pid_ > 0) {
            while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
            }
            Keep(raw);
        }
        return status_;
    }

private:
    void Keep(int raw) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        pid_ = 0;
    }

    pid_t pid_ = 0;
    int status_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// The names of the shared key's values, as a new process reads them from the file.
std::set<std::string> SharedNamesInTheFile() {
    ReadSettingsAgain();
    const std::vector<std::string> names = RegistryValueNames(kUser, kSharedKey);
    return {names.begin(), names.end()};
}

// Looks at the settings file again and again while copies write to it: each time it must be a
// whole file, and hold every value it held before. Each copy sets its values one after another,
// so that a file that lost none holds, of each copy's values, the first ones up to some number.
class FileWatch {
public:
    explicit FileWatch(std::string file) : file_(std::move(file)) {}

    // What was wrong with the file as it is now; empty when nothing was.
    std::string Look() {
        const std::string text = ReadWholeFile(file_);
        if (text.empty())
            return "";
        if (text.rfind("# ", 0) != 0 || text.back() != '\n')
            return "not a whole file:\n" + text;
        std::map<std::string, std::set<long>> numbers;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#' || (line.front() == '[' && line.back() == ']'))
                continue;
            const size_t equals = line.find("=n:");
            if (equals == std::string::npos || equals == 0)
                return "a line that is no setting: " + line;
            numbers[line.substr(0, 1)].insert(std::stol(line.substr(equals + 3)));
        }
        for (const auto& [prefix, present] : numbers) {
            const long count = static_cast<long>(present.size());
            if (*present.rbegin() != count - 1)
                return prefix + ": of the first " + std::to_string(*present.rbegin() + 1) +
                       " values, " + std::to_string(count) + " are in the file";
            seen_.emplace(prefix, 0);
        }
        for (auto& [prefix, seen] : seen_) {
            const long count = static_cast<long>(numbers[prefix].size());
            if (count < seen)
                return prefix + ": " + std::to_string(count) + " values after " +
                       std::to_string(seen);
            seen = count;
        }
        return "";
    }

private:
    std::string file_;
    std::map<std::string, long> seen_;
};

// Looks at the settings file again and again while copies make numbered changes that go round
// a few values each, named by the copy's prefix: how far each copy has come is the highest
// number among its values. Notes how far the copy furthest ahead was ahead of the one furthest
// behind.
class ProgressWatch {
public:
    ProgressWatch(std::string file, std::string prefixes)
        : file_(std::move(file)), prefixes_(std::move(prefixes)) {}

    void Look() {
        std::map<char, long> progress;
        for (const char prefix : prefixes_)
            progress[prefix] = -1;
        std::istringstream lines(ReadWholeFile(file_));
        for (std::string line; std::getline(lines, line);) {
            const size_t number = line.find("=n:");
            if (number == std::string::npos || progress.count(line[0]) == 0)
                continue;
            long& reached = progress[line[0]];
            reached = std::max(reached, std::strtol(line.c_str() + number + 3, nullptr, 10));
        }
        const auto [least, most] =
            std::minmax_element(progress.begin(), progress.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
        largestLead_ = std::max(largestLead_, most->second - least->second);
    }
    long LargestLead() const { return largestLead_; }

private:
    std::string file_;
    std::string prefixes_;
    long largestLead_ = 0;
};

using Clock = std::chrono::steady_clock;

// An action's wait in the tests that give one; the program's own actions wait
// kRegistryActionWait.
constexpr std::chrono::milliseconds kActionWait{1000};
// Far beyond every wait of the store: a change that waits without limit ends only once the other
// process let go by itself, long after its bound.
constexpr int kLongestHoldMs = 120000;

// The changes each copy makes back to back, going round a few values.
constexpr int kBackToBackChanges = 600;
constexpr int kRoundNames = 10;
// How far one copy may get ahead of another while they take the lock in turn: far more than a
// few changes made while the other copies start or wait for a core.
constexpr long kLargestLead = 150;

// Far beyond the moment a wait that was not met ends, even on a loaded machine.
constexpr std::chrono::seconds kLateEnd{10};

// How long the call took.
template <class Call> Clock::duration TimeOf(Call call) {
    const Clock::time_point start = Clock::now();
    call();
    return Clock::now() - start;
}

// What the store told of its waits, in order: true when a change began to wait, false when it
// stopped.
std::vector<bool>& ToldWaits() {
    static std::vector<bool> told;
    return told;
}
void NoteWait(bool waiting) {
    ToldWaits().push_back(waiting);
}

RegistryValue Number(long number) {
    return RegistryValue::FromNumber(number);
}

// Every core the test may run on kept busy by a process of its own while the object lives, as
// on a machine that builds or renders beside the program. Each ends by itself too, should the
// test end without letting it go.
class BusyCores {
public:
    BusyCores() {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        const int count = ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
        for (int core = 0; core < count; ++core) {
            const pid_t pid = ::fork();
            if (pid == 0)
                Spin();
            if (pid > 0)
                spinners_.push_back(pid);
        }
    }
    ~BusyCores() {
        for (const pid_t pid : spinners_) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    // The new process: system calls only, as after a fork of a process with threads.
    [[noreturn]] static void Spin() {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::alarm(kLongestSpinSeconds);
        for (volatile unsigned long turns = 0;; turns = turns + 1) {
        }
    }

    static constexpr unsigned kLongestSpinSeconds = 600;
    std::vector<pid_t> spinners_;
};

class RegistryAcrossProcessesTest : public ::testing::Test {
protected:
    std::string LockFile() const { return folders_.UserFolder() + "/registry.conf.lock"; }
    std::string QueueFile() const { return folders_.UserFolder() + "/registry.conf.queue"; }

    TemporaryConfigFolders folders_;
};

} // namespace

// Found by a reliability run: a copy wrote its whole tree as it read it at its start, and so
// dropped what another copy had saved meanwhile.
TEST_F(RegistryAcrossProcessesTest, ACopyThatReadBeforeAnotherWroteKeepsTheOthersChange) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", RegistryValue::FromNumber(1)));
    PeerCopy peer("B", 1);
    ASSERT_TRUE(peer.AwaitRead());
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "A", RegistryValue::FromNumber(1)));
    peer.Go();
    ASSERT_EQ(peer.Finish(), 0);
    EXPECT_EQ(SharedNamesInTheFile(), (std::set<std::string>{"Seed", "A", "B0"}));
}

// What keeps a list read from the settings reads it again only when the count moved: it moves
// when another copy changed the file, and neither for this process's own changes nor for a copy
// that only read.
TEST_F(RegistryAcrossProcessesTest, TheReadCountMovesWhenAnotherCopyChangedTheFile) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", RegistryValue::FromNumber(1)));
    const unsigned long start = RegistryReadCount(kUser);
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Own", RegistryValue::FromNumber(1)));
    ASSERT_TRUE(RegistryDeleteValue(kUser, kSharedKey, "Own"));
    EXPECT_EQ(RegistryReadCount(kUser), start) << "this process's own changes";

    PeerCopy peer("B", 1);
    ASSERT_TRUE(peer.AwaitRead());
    EXPECT_EQ(RegistryReadCount(kUser), start) << "a copy that only read";
    peer.Go();
    ASSERT_EQ(peer.Finish(), 0);
    const unsigned long changed = RegistryReadCount(kUser);
    EXPECT_NE(changed, start) << "a copy that wrote";
    EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey, "B0"), RegistryValue::FromNumber(0));
    EXPECT_EQ(RegistryReadCount(kUser), changed) << "nothing changed since";
}

TEST_F(RegistryAcrossProcessesTest, ThisCopySeesAndKeepsWhatAnotherWroteAfterItRead) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", RegistryValue::FromNumber(1)));
    PeerCopy peer("B", 1);
    ASSERT_TRUE(peer.AwaitRead());
    peer.Go();
    ASSERT_EQ(peer.Finish(), 0);
    EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey, "B0"), RegistryValue::FromNumber(0))
        << "read without reading the file again by hand";
    EXPECT_EQ(RegistryValueNames(kUser, kSharedKey), (std::vector<std::string>{"Seed", "B0"}));
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "A", RegistryValue::FromNumber(1)));
    EXPECT_EQ(SharedNamesInTheFile(), (std::set<std::string>{"Seed", "B0", "A"}));
}

TEST_F(RegistryAcrossProcessesTest, ManyChangesOfThreeCopiesAtOnceAreAllKeptInAWholeFile) {
    constexpr int kChangesEach = 200;
    PeerCopy first("P", kChangesEach);
    PeerCopy second("Q", kChangesEach);
    ASSERT_TRUE(first.AwaitRead());
    ASSERT_TRUE(second.AwaitRead());
    first.Go();
    second.Go();
    FileWatch watch(folders_.UserFolder() + "/registry.conf");
    std::string fault;
    for (int i = 0; i < kChangesEach && fault.empty(); ++i) {
        ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "T" + std::to_string(i),
                                     RegistryValue::FromNumber(i)));
        fault = watch.Look();
    }
    while (fault.empty() && !(first.Ended() && second.Ended()))
        fault = watch.Look();
    EXPECT_EQ(first.Finish(), 0);
    EXPECT_EQ(second.Finish(), 0);
    if (fault.empty())
        fault = watch.Look();
    EXPECT_EQ(fault, "");
    ReadSettingsAgain();
    for (const char* prefix : {"P", "Q", "T"}) {
        int kept = 0;
        for (int i = 0; i < kChangesEach; ++i)
            kept += RegistryQueryValue(kUser, kSharedKey, prefix + std::to_string(i)) ==
                    RegistryValue::FromNumber(i);
        EXPECT_EQ(kept, kChangesEach) << prefix;
    }
}

// Found by a user's run: a copy stopped while it held the lock (Ctrl+Z, a debugger), or any
// process that took it, kept every change of another copy waiting for as long as it held it. A
// copy stopped while it waited for the lock keeps its place in the queue before it as long.
TEST_F(RegistryAcrossProcessesTest, AChangeGivesUpWhenAnotherProcessKeepsTheLockAndSaysWhy) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", Number(1)));
    for (const std::string& kept : {LockFile(), QueueFile()}) {
        SCOPED_TRACE(kept);
        ToldWaits().clear();
        RegistrySetWaitObserver(NoteWait);
        ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Free", Number(1)));
        EXPECT_EQ(ToldWaits(), std::vector<bool>{}) << "a free lock is not waited for";
        OtherProcessLock other(kept, kLongestHoldMs);
        ASSERT_TRUE(other.AwaitHeld());
        EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey, "Seed"), Number(1)) << "reads take no lock";

        const Clock::duration waited =
            TimeOf([] { EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, "Refused", Number(1))); });
        RegistrySetWaitObserver(nullptr);
        EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::HeldElsewhere);
        EXPECT_TRUE(other.StillHeld()) << "the change waited until the other process let go";
        EXPECT_GE(waited, kRegistryActionWait) << "a change outside an action waits the bound";
        EXPECT_LT(waited, kRegistryActionWait + kLateEnd) << "and no longer";
        EXPECT_EQ(ToldWaits(), (std::vector<bool>{true, false}));
        ReadSettingsAgain();
        EXPECT_FALSE(RegistryQueryValue(kUser, kSharedKey, "Refused").has_value());
        EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey, "Free"), Number(1));
    }
}

// Found by a reliability run: a change looked now and then whether the lock was free, rarely
// found it so in the short moments between the changes of copies that changed the settings one
// after another, and gave up after its action's wait, though no copy kept the lock for long: one
// copy was refused, often before its first change. Most of all when every core is busy, as the
// copy woken when the lock is let go must wait for a core while the copy that let it go runs on.
// Copies that wait take the lock in turn, so that none gets far ahead of another while they all
// change the settings. Each copy's changes go round a few values, so that the file stays small.
TEST_F(RegistryAcrossProcessesTest, CopiesChangingTheSettingsBackToBackEachGetTheLockInTurn) {
    const struct {
        const char* label;
        int copies;
        bool busyCores;
    } cases[] = {
        {"two copies", 2, false},
        {"three copies, every core busy", 3, true},
    };
    const std::string prefixes = "PQR";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::unique_ptr<PeerCopy>> copies;
        for (int copy = 0; copy < c.copies; ++copy) {
            copies.push_back(std::make_unique<PeerCopy>(prefixes.substr(copy, 1),
                                                        kBackToBackChanges, kRoundNames));
        }
        for (const std::unique_ptr<PeerCopy>& copy : copies)
            ASSERT_TRUE(copy->AwaitRead());
        std::optional<BusyCores> busy;
        if (c.busyCores)
            busy.emplace();
        for (const std::unique_ptr<PeerCopy>& copy : copies)
            copy->Go();
        ProgressWatch watch(folders_.UserFolder() + "/registry.conf",
                            prefixes.substr(0, static_cast<size_t>(c.copies)));
        const auto ended = [&copies] {
            return std::all_of(copies.begin(), copies.end(),
                               [](const std::unique_ptr<PeerCopy>& copy) { return copy->Ended(); });
        };
        while (!ended())
            watch.Look();
        busy.reset();
        for (int copy = 0; copy < c.copies; ++copy)
            EXPECT_EQ(copies[copy]->Finish(), 0) << prefixes[copy] << " had a change refused";
        EXPECT_LE(watch.LargestLead(), kLargestLead);
        // Each value holds the number of the last change that went round to it.
        ReadSettingsAgain();
        for (int copy = 0; copy < c.copies; ++copy) {
            for (int name = 0; name < kRoundNames; ++name) {
                const int lastChange = kBackToBackChanges - kRoundNames + name;
                EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey,
                                             prefixes.substr(copy, 1) + std::to_string(name)),
                          Number(lastChange))
                    << prefixes[copy] << name;
            }
        }
        ASSERT_TRUE(RegistryDeleteKey(kUser, kSharedKey));
    }
}

// A copy holds the lock for the moment of its own change: another copy waits for it and makes
// its change, rather than give up.
TEST_F(RegistryAcrossProcessesTest, ALockHeldForAMomentIsWaitedFor) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", Number(1)));
    constexpr int kMomentMs = 200;
    OtherProcessLock other(LockFile(), kMomentMs);
    ASSERT_TRUE(other.AwaitHeld());
    EXPECT_TRUE(RegistrySetValue(kUser, kSharedKey, "After", Number(2)));
    EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::None);
    EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey, "After"), Number(2));
}

TEST_F(RegistryAcrossProcessesTest, TheChangesOfOneActionWaitForTheLockOnceInAll) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", Number(1)));
    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    {
        RegistryChangeAction action(kActionWait);
        EXPECT_GE(
            TimeOf([] { EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, "A0", Number(0))); }),
            kActionWait);
        EXPECT_TRUE(action.GaveUpWaiting());
        for (const char* name : {"A1", "A2"}) {
            SCOPED_TRACE(name);
            EXPECT_LT(TimeOf([name] {
                          EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, name, Number(1)));
                      }),
                      kActionWait / 2);
            EXPECT_EQ(RegistryLastRefusal(), RegistryRefusal::HeldElsewhere);
        }
        // An action begun within it is part of it, and waits no more either.
        const RegistryChangeAction part(kActionWait);
        EXPECT_TRUE(part.GaveUpWaiting());
        EXPECT_LT(TimeOf([] { EXPECT_FALSE(RegistryCreateKey(kUser, kSharedKey + "\\A3")); }),
                  kActionWait / 2);
    }
    EXPECT_TRUE(other.StillHeld());
    // The next action waits again.
    const RegistryChangeAction next(kActionWait);
    EXPECT_FALSE(next.GaveUpWaiting());
    EXPECT_GE(TimeOf([] { EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, "B0", Number(0))); }),
              kActionWait);
    EXPECT_TRUE(next.GaveUpWaiting());
}

TEST_F(RegistryAcrossProcessesTest, AnActionThatGaveUpStillMakesTheChangesThatFindTheLockFree) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", Number(1)));
    const RegistryChangeAction action(kActionWait);
    {
        OtherProcessLock other(LockFile(), kLongestHoldMs);
        ASSERT_TRUE(other.AwaitHeld());
        EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, "Refused", Number(1)));
    }
    EXPECT_TRUE(RegistrySetValue(kUser, kSharedKey, "Kept", Number(2)));
    EXPECT_TRUE(action.GaveUpWaiting());
    ReadSettingsAgain();
    EXPECT_EQ(RegistryQueryValue(kUser, kSharedKey, "Kept"), Number(2));
}

// The GUI thread makes what one turn of its event loop sets off one action, renewed at the end
// of the turn. Another thread's changes outside an action are not touched by it.
TEST_F(RegistryAcrossProcessesTest, AThreadsDefaultActionWaitsOnceUntilItIsRenewed) {
    ASSERT_TRUE(RegistrySetValue(kUser, kSharedKey, "Seed", Number(1)));
    OtherProcessLock other(LockFile(), kLongestHoldMs);
    ASSERT_TRUE(other.AwaitHeld());
    std::thread turns([] {
        EXPECT_FALSE(RegistryRenewDefaultAction());
        EXPECT_GE(
            TimeOf([] { EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, "T0", Number(0))); }),
            kRegistryActionWait);
        EXPECT_LT(
            TimeOf([] { EXPECT_FALSE(RegistrySetValue(kUser, kSharedKey, "T1", Number(1))); }),
            kRegistryActionWait / 2);
        EXPECT_TRUE(RegistryRenewDefaultAction()) << "the turn that ends gave up";
        EXPECT_FALSE(RegistryRenewDefaultAction()) << "the turn after it made no change";
    });
    turns.join();
    EXPECT_TRUE(other.StillHeld());
}

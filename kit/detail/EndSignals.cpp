// The end signals' own thread: it waits for them with sigwait, notes them for the window's loop and ends the
// process itself once a stuck run's end has had its bound.
#include "kit/detail/EndSignals.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>

#include "kit/detail/MessageAfterExit.hpp"

namespace kit::detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

struct SignalState {
    // Guards the fields below; never held across anything but memory.
    std::mutex mutex;
    // The signals this process holds back for the thread (those at their default action when taken).
    sigset_t taken{};
    bool started = false;
    // The thread has started its own work (set by the thread itself).
    std::atomic<bool> running{false};
    // From the first arm: a signal is noted rather than fatal at once.
    bool caught = false;
    // Seconds from the first signal after an arm to the end that no longer waits for the run; 0: none.
    int boundSeconds = 0;
    // Changed by every arm and disarm, so that a bound counted for one run never ends a later one.
    unsigned run = 0;
    std::atomic<int> noted{0};
};

// Never destroyed: the thread may take a signal while the process exits.
SignalState& state() {
    static SignalState* s = new SignalState;
    return *s;
}

// A line for stderr built in place, with no allocation: the process is about to die, maybe out of memory.
struct FixedLine {
    char text[256];
    std::size_t length = 0;

    void add(const char* part) {
        while (*part && length < sizeof text) text[length++] = *part++;
    }
    void addNumber(int number) {
        char digits[12];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0 && count < 12);
        while (count > 0 && length < sizeof text) text[length++] = digits[--count];
    }
    void write() const {
        for (std::size_t at = 0; at < length;) {
            const ssize_t n = ::write(2, text + at, length - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
    }
};

const char* signalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

// Dies of signal as if nothing had taken it (status 128 + its number in a shell): its default action, let
// through to this thread alone, ends every thread of the process, one in a killable wait too.
[[noreturn]] void dieOf(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// The bound of a run's end has passed since signal came: stores are only ever replaced whole by a rename, and
// a temporary file left behind goes at the next start, so dying now loses no more than the save under way.
[[noreturn]] void endPastTheBound(int signal, int seconds) {
    FixedLine line;
    line.add("Pikon: ended ");
    line.addNumber(seconds);
    line.add(" s after ");
    line.add(signalName(signal));
    line.add(" with its quit unfinished; each store keeps its previous content or its new one, whole.\n");
    line.write();
    dieOf(signal);
}

// A bound being counted: since which signal, for how long, for which run, and until when.
struct Bound {
    int signal = 0;
    int seconds = 0;
    unsigned run = 0;
    Clock::time_point until;
};

// Notes a signal the thread took; the first one after an arm starts counting that run's bound.
void note(int signal, Bound& bound) {
    SignalState& s = state();
    bool fatal = false;
    {
        const std::lock_guard guard(s.mutex);
        fatal = !s.caught;
        if (!fatal) {
            s.noted = signal;
            if ((bound.signal == 0 || bound.run != s.run) && s.boundSeconds > 0) {
                bound = {signal, s.boundSeconds, s.run, Clock::now() + std::chrono::seconds(s.boundSeconds)};
                s.boundSeconds = 0;
            }
        }
    }
    if (fatal) dieOf(signal);
    MessageAfterExit::dropForSignal();
}

// The bound ran out: the end, unless the run it was counted for has ended meanwhile.
void boundRanOut(Bound& bound) {
    bool ended = false;
    {
        SignalState& s = state();
        const std::lock_guard guard(s.mutex);
        ended = s.run != bound.run;
    }
    if (!ended) endPastTheBound(bound.signal, bound.seconds);
    bound = {};
}

void takeSignals(sigset_t taken) {
    state().running = true;
    state().running.notify_all();
    Bound bound;
    for (;;) {
        if (bound.signal == 0) {
            int signal = 0;
            if (::sigwait(&taken, &signal) == 0) note(signal, bound);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(bound.until - Clock::now());
        if (left.count() <= 0) {
            boundRanOut(bound);
            continue;
        }
        const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                            static_cast<long>(left.count() % 1000000000)};
        const int signal = ::sigtimedwait(&taken, nullptr, &wait);
        if (signal > 0) note(signal, bound);
    }
}

// A fork while the thread holds the state would leave the child's copy locked for good.
void lockStateForFork() {
    state().mutex.lock();
}
void unlockStateInParent() {
    state().mutex.unlock();
}
// The child has no thread to take the signals: it gets them back at their default action, and takes them
// anew only once it starts threads of the kit's own.
void freshStateInChild() {
    SignalState& s = state();
    ::pthread_sigmask(SIG_UNBLOCK, &s.taken, nullptr);
    ::sigemptyset(&s.taken);
    s.started = s.caught = false;
    s.running = false;
    s.boundSeconds = 0;
    s.noted = 0;
    s.mutex.unlock();
}

}  // namespace

void EndSignals::take() {
    SignalState& s = state();
    const std::lock_guard guard(s.mutex);
    if (s.started) return;
    static const bool forkSafe =
        ::pthread_atfork(lockStateForFork, unlockStateInParent, freshStateInChild) == 0;
    (void)forkSafe;
    ::sigemptyset(&s.taken);
    for (const int signal : END_SIGNALS) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::sigaddset(&s.taken, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &s.taken, nullptr);
    try {
        std::thread(takeSignals, s.taken).detach();
        // Once it runs: a fork right after never copies a thread half started (a sanitizer's allocator
        // locked for good in the child).
        s.running.wait(false);
        s.started = true;
    } catch (const std::system_error&) {
        // No thread to take them: they keep their default action.
        ::pthread_sigmask(SIG_UNBLOCK, &s.taken, nullptr);
        ::sigemptyset(&s.taken);
    }
}

void EndSignals::arm(int boundSeconds) {
    SignalState& s = state();
    const std::lock_guard guard(s.mutex);
    s.caught = true;
    s.boundSeconds = boundSeconds;
    ++s.run;
}

void EndSignals::disarm() {
    SignalState& s = state();
    const std::lock_guard guard(s.mutex);
    s.boundSeconds = 0;
    ++s.run;
}

int EndSignals::noted() {
    return state().noted;
}

}  // namespace kit::detail

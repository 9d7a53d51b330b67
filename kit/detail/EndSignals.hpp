// The end signals (SIGTERM, SIGINT, SIGHUP), taken by a thread of the kit's own that makes no file call, so
// that a signal's end keeps its bound whatever the other threads wait in (a file call on a disk or a network
// folder that never answers included).
#pragma once

namespace kit::detail {

class EndSignals {
public:
    // Holds back each end signal this process left at its default action (one it ignores, as under nohup, or
    // handles itself is left alone) in the calling thread, so that every thread started after it inherits
    // that, and starts the thread that takes them. Once a process; a forked child starts afresh, with none
    // held back. Called before the kit starts a thread of its own: in the game, on its main thread before
    // any other thread. Until arm, an end signal ends the process at once, as its default action would.
    static void take();
    // From the window's opening: an end signal is noted for the loop instead, a message box already started
    // goes (MessageAfterExit::dropForSignal), and the first one starts the bound: unless disarm comes within
    // boundSeconds of it, the process says so on stderr and dies of that signal, every thread with it.
    static void arm(int boundSeconds);
    // The run's end is over: no bound counts until the next arm. Signals are still noted.
    static void disarm();
    // The last end signal noted since the first arm, or 0.
    static int noted();
};

}  // namespace kit::detail

// The message box a process leaves behind: shown by a copy of the program of its own once this process has
// ended, so that nothing waits on a person and nothing this process holds (the data folder's lock, files
// still being written) outlives it.
#pragma once
#include <string>

namespace kit::detail {

class MessageAfterExit {
public:
    // Hands the box to its own process, started (the program again, with no open file of this one) at the
    // first call; later calls add their text below, under the first title. The box waits until this process
    // has ended, and shows nothing when it ends by a signal (see dropForSignal) or when nothing was handed
    // over. False when the process could not be started.
    static bool show(const std::string& title, const std::string& text);
    // From the end signals' thread: the process ends on a signal (a logout, a shutdown, Ctrl+C), so no box
    // is to wait on anybody: one already started goes, and none is started. Takes no lock.
    static void dropForSignal();
};

}  // namespace kit::detail

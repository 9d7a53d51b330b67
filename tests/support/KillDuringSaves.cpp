/*
 * Forks a child that runs numbered saves and acknowledges each over a pipe, then kills it once
 * enough are reported.
 */
#include "tests/support/KillDuringSaves.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace testsupport {

KilledChild killDuringSaves(int finished, const std::function<void(int)>& save) {
    KilledChild killed;
    int acknowledged[2];
    if (pipe(acknowledged) != 0) return killed;
    const pid_t child = fork();
    if (child == 0) {
        close(acknowledged[0]);
        for (int n = 1; n < 100000; ++n) {
            save(n);
            const char done = 1;
            if (write(acknowledged[1], &done, 1) != 1) _exit(2);
        }
        _exit(0);
    }
    // While the parent held this end open, read would never see end-of-file after an early child
    // exit.
    close(acknowledged[1]);
    for (char byte; killed.reported < finished && read(acknowledged[0], &byte, 1) == 1;) ++killed.reported;
    kill(child, SIGKILL);
    waitpid(child, &killed.status, 0);
    close(acknowledged[0]);
    return killed;
}

}  // namespace testsupport

// ForkExpander: one fork per macro, its probe sent back through a pipe.
#include "tools/levels/solver/ForkExpander.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <type_traits>

namespace levels::solver {

namespace {

// The probe crosses the pipe as raw bytes, so a member that owned memory would arrive pointing
// into the child's address space.
static_assert(std::is_trivially_copyable_v<Probe>);

// The copy writes its probe and leaves at once: no destructor or exit handler of the parent's objects runs.
[[noreturn]] void reportFromChild(int fd, const Probe& probe) {
    const auto* bytes = reinterpret_cast<const char*>(&probe);
    // One write may take only part of the probe, so sent marks where the next one resumes.
    std::size_t sent = 0;
    while (sent < sizeof probe) {
        const auto n = ::write(fd, bytes + sent, sizeof probe - sent);
        if (n <= 0 && errno != EINTR) ::_exit(1);
        if (n > 0) sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
}

Probe receive(int fd, pid_t child) {
    Probe probe;
    auto* bytes = reinterpret_cast<char*>(&probe);
    std::size_t got = 0;
    while (got < sizeof probe) {
        const auto n = ::read(fd, bytes + got, sizeof probe - got);
        if (n < 0 && errno == EINTR) continue;
        // End of file before a whole probe leaves got short, which the check after the wait turns
        // into an exception.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    int status = 0;
    // The child is reaped before any throw, so a failed one leaves no zombie.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof probe || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("a forked simulation did not report its probe");
    return probe;
}

}  // namespace

std::vector<Probe> ForkExpander::expand(const std::vector<Input>& prefix, const std::vector<Macro>& macros) {
    // The parent plays only the prefix, so every fork starts from the same situation.
    _sim.restart();
    for (const auto input : prefix) _sim.step(input);
    simulated += static_cast<std::int64_t>(prefix.size());
    std::vector<Probe> probes;
    probes.reserve(macros.size());
    for (const auto& macro : macros) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("no pipe for a forked simulation");
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            throw std::runtime_error("cannot fork the simulation");
        }
        if (child == 0) {
            ::close(fds[0]);
            reportFromChild(fds[1], playMacro(_sim, macro));
        }
        ::close(fds[1]);
        // With the parent's write end closed, a child that dies early gives end of file here
        // instead of a read that blocks forever.
        probes.push_back(receive(fds[0], child));
        // The child's steps are added from its probe: a prefix of 100 and macros of 10 and 20
        // steps count 130, not 230.
        simulated += probes.back().steps;
    }
    return probes;
}

}  // namespace levels::solver

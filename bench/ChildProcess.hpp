// Start-up measurements run this same binary again as a child with "--child=ROLE": the clocks the child
// reports with, and the parent's spawn that reads back the child's one line of figures.
#pragma once
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

extern char** environ;

namespace bench {

inline double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time of this process so far (user and system), ms.
inline double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Peak resident memory so far, MB.
inline double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Runs this binary with "--child=ROLE" and collects what it writes to its standard output (one short line).
// False when it could not be started or did not exit with status 0. spawnedAtMs: monotonicMs() just before
// the spawn, so that a time the child reports on the same clock gives the start-up time.
inline bool runSelf(const char* role, double& spawnedAtMs, std::string& output) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = "/proc/self/exe", arg = std::string("--child=") + role;
    char* argv[] = {self.data(), arg.data(), nullptr};
    spawnedAtMs = monotonicMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    char line[256] = {};
    std::size_t got = 0;
    for (ssize_t n; got + 1 < sizeof line && (n = read(out[0], line + got, sizeof line - 1 - got)) > 0;)
        got += std::size_t(n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    output.assign(line, got);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What a child reports on its one line: "first_frame_ms peak_mb cpu_ms", some roles with a fourth figure.
struct ChildFigures {
    bool ok = false;  // started, exited with 0 and reported at least the first three figures
    int count = 0;    // figures reported
    double startupMs = 0, peakMb = 0, cpuMs = 0;
    double cpuPerFrameMs = 0;  // the fourth figure: CPU per frame while idle (the idle roles)
};

inline ChildFigures runChild(const char* role) {
    ChildFigures r;
    double start = 0, shown = 0;
    std::string line;
    if (!runSelf(role, start, line)) return r;
    r.count = std::sscanf(line.c_str(), "%lf %lf %lf %lf", &shown, &r.peakMb, &r.cpuMs, &r.cpuPerFrameMs);
    r.ok = r.count >= 3;
    r.startupMs = shown - start;
    return r;
}

// Exec to the first frame on screen as the benchmark's manual time, with the child's largest peak resident
// memory (peak_MB) and its mean CPU time to that frame (child_cpu_ms).
inline void measureStartup(benchmark::State& state, const char* role) {
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        const ChildFigures r = runChild(role);
        if (!r.ok) {
            state.SkipWithError("the child found no X display (run under xvfb-run) or failed");
            return;
        }
        state.SetIterationTime(r.startupMs / 1e3);
        peak = std::max(peak, r.peakMb);
        cpu += r.cpuMs;
    }
    state.counters["peak_MB"] = peak;
    state.counters["child_cpu_ms"] = cpu / double(state.iterations());
}

// main() of a binary measured through runSelf: as a child ("--child=ROLE") it runs child(ROLE), which returns
// the exit status (2 for a role it does not know); otherwise it runs the benchmarks.
template <typename Child>
int benchmarksOrChild(int argc, char** argv, const Child& child) {
    if (argc == 2 && std::strncmp(argv[1], "--child=", 8) == 0) return child(std::string(argv[1] + 8));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench

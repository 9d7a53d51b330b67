// The message box left behind: its process started as a fresh copy of the program, the text handed to it over
// a socket, and, in that process, the wait for the first one's end before the box shows.
#include "kit/detail/MessageAfterExit.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace kit::detail {
namespace {

// Set only in a box process's environment: the id of the process whose end it waits for.
constexpr const char* BOX_VARIABLE = "PIKON_MESSAGE_AFTER_EXIT";

std::mutex boxMutex;
// The socket the box's text goes through (-1: no box yet) and the box's process, which the end signals'
// thread reads.
int boxSocket = -1;
std::atomic<pid_t> boxProcess{0};
std::atomic<bool> droppedForSignal{false};

// Sends without SIGPIPE: a box process that is gone (killed by hand) costs the text, not this process.
void sendAll(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// Starts the program again as a box process reading its text from fd 0, with no other file of this one
// open (the data folder's lock least of all); its id, or -1.
pid_t startBoxProcess(int textEnd) {
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
    ::posix_spawn_file_actions_adddup2(&actions, textEnd, 0);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const std::string marker = std::string(BOX_VARIABLE) + "=" + std::to_string(::getpid());
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(marker.c_str()));
    env.push_back(nullptr);
    // With no signal held back: this process's threads hold the end signals back for the kit's own thread.
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char name[] = "pikon-message";
    char* argv[] = {name, nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, argv, env.data()) != 0) pid = -1;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// In a box process: returns once the process pid, which started it, has ended (the kernel has closed its
// files and let go of its locks by then).
void awaitEnd(pid_t pid) {
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    // Still the parent after the handle was taken: the handle is that process's and not a later one's.
    if (::getppid() != pid) {
        if (handle >= 0) ::close(handle);
        return;
    }
    if (handle < 0) {
        while (::getppid() == pid) ::usleep(20000);
        return;
    }
    pollfd ended{handle, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(handle);
}

// Ends every process of the box's group, the caller included: the handler for a signal meant to end the box.
void endBoxGroup(int) {
    ::kill(0, SIGKILL);
}

// In a box process, before the box shows: SDL draws the box in a process of its own that it forks and waits
// for, which a signal that ends only this process would leave up with nobody to wait for it. So this process
// takes a group of its own (never the game's, which may hold a whole shell pipeline) and SIGTERM, SIGINT or
// SIGHUP to it or to SDL's child, which inherits the handlers, ends the whole group. A signal the game was
// started to ignore (nohup) stays ignored, as it is while the box process waits.
void endGroupOnSignal() {
    // Still in the game's group: the handler's kill(0, ...) would reach the game's whole job.
    if (::setpgid(0, 0) != 0) return;
    struct sigaction action {};
    action.sa_handler = endBoxGroup;
    ::sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(number, &action, nullptr);
    }
}

// A box process: the title and text (title, a zero byte, the text) read up to the end of its input, which
// comes when the process that started it ends; then, once that one is gone, the box.
[[gnu::constructor(101)]] void runBoxProcess() {
    const char* starter = std::getenv(BOX_VARIABLE);
    if (!starter) return;
    const pid_t pid = static_cast<pid_t>(std::atol(starter));
    ::unsetenv(BOX_VARIABLE);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    awaitEnd(pid);
    const std::size_t split = bytes.find('\0');
    if (split != std::string::npos && split + 1 < bytes.size()) {
        const std::string title = bytes.substr(0, split);
        endGroupOnSignal();
        SDL_ClearError();
        // The text is on stderr already (the first process said it); a box that cannot show says why there.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), bytes.c_str() + split + 1,
                                     nullptr) != 0)
            std::fprintf(stderr, "Cannot show the message box: %s\n", SDL_GetError());
    }
    ::_exit(0);
}

}  // namespace

bool MessageAfterExit::show(const std::string& title, const std::string& text) {
    const std::lock_guard lock(boxMutex);
    if (droppedForSignal) return true;
    if (boxSocket >= 0) {
        sendAll(boxSocket, "\n\n" + text);
        return true;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t pid = startBoxProcess(ends[1]);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    ::shutdown(ends[0], SHUT_RD);
    boxSocket = ends[0];
    boxProcess = pid;
    // A signal that came while the box process started found no process to drop.
    if (droppedForSignal) {
        ::kill(pid, SIGKILL);
        return true;
    }
    sendAll(boxSocket, title + '\0' + text);
    return true;
}

void MessageAfterExit::dropForSignal() {
    droppedForSignal = true;
    if (const pid_t box = boxProcess; box > 0) ::kill(box, SIGKILL);
}

}  // namespace kit::detail

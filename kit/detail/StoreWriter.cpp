// The store writer's queue, its worker thread, the waits on it and the hand-back of results.
#include "kit/detail/StoreWriter.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "kit/detail/AtomicWrite.hpp"

namespace kit::detail {
namespace {

namespace fs = std::filesystem;
using Clock = StoreWriter::Clock;

// How long the end of a run or of a process waits for the store writer: a healthy disk lands the largest
// store (some 5 MB at the statistics' cap) well within a second even when busy, and a desktop marks a
// window that has not answered for about 5 s as not responding; a disk still writing after this is hung.
constexpr Clock::duration QUIT_WAIT_LIMIT = std::chrono::seconds(3);

struct StoreJob {
    fs::path target;
    std::string bytes;
    std::vector<StoreWriter::Done> done;
    // Where the file replaced is kept; empty for none.
    fs::path backup;
};

struct StoreResult {
    std::vector<StoreWriter::Done> done;
    bool written = false;
    std::string error;
};

struct StoreQueue {
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable landed;
    std::deque<StoreJob> jobs;
    // The file the worker is replacing now.
    std::optional<fs::path> busy;
    std::vector<StoreResult> results;
    bool running = false;
    // Writes queued or under way, read without the lock by drainWithoutLockUntil.
    std::atomic<int> outstanding{0};
    // A drain gave up on the disk: later ones neither wait nor say it again.
    std::atomic<bool> gaveUp{false};
    // The queue of the parent process, in a forked child: kept, but never used again.
    std::unique_ptr<StoreQueue> parents;
};

Clock::duration& quitWaitLimitSlot() {
    static Clock::duration limit = QUIT_WAIT_LIMIT;
    return limit;
}

// Never destroyed: the detached worker still waits on it while the process exits.
StoreQueue*& storeQueueSlot() {
    static StoreQueue* queue = new StoreQueue;
    return queue;
}

StoreQueue& storeQueue() {
    return *storeQueueSlot();
}

fs::path storeKey(const fs::path& target) {
    std::error_code ec;
    const fs::path full = fs::absolute(target, ec);
    return (ec ? target : full).lexically_normal();
}

bool storePending(const StoreQueue& w, const fs::path& key) {
    return w.busy == key || std::any_of(w.jobs.begin(), w.jobs.end(),
                                        [&key](const StoreJob& job) { return job.target == key; });
}

StoreResult runStoreJob(StoreJob& job) {
    StoreResult result;
    try {
        std::string note;
        result.written = replaceWhole(job.target, job.bytes, result.error, true, job.backup, &note);
        if (result.written) result.error = std::move(note);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    result.done = std::move(job.done);
    return result;
}

void storeWorker(StoreQueue& w) {
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.queued.wait(lock, [&w] { return !w.jobs.empty(); });
        StoreJob job = std::move(w.jobs.front());
        w.jobs.pop_front();
        w.busy = job.target;
        lock.unlock();
        StoreResult result = runStoreJob(job);
        // On disk (or failed) now, whatever happens to the lock.
        --w.outstanding;
        lock.lock();
        w.busy.reset();
        // Whatever an end gave up on has landed after all: the next end waits again.
        if (w.jobs.empty()) w.gaveUp = false;
        w.results.push_back(std::move(result));
        w.landed.notify_all();
    }
}

// A process that exits on its own (main returns, exit) lets the queued writes land first, within a bound.
void drainStoresAtExit() {
    StoreWriter::drainUntil(Clock::now() + StoreWriter::quitWaitLimit());
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The child of a fork has no worker, and its copies of the lock and the signals may count the parent's
// waiting worker: it starts afresh with a queue of its own and its own worker. The parent writes what it
// queued.
void lockStoresForFork() {
    storeQueue().mutex.lock();
}
void unlockStoresInParent() {
    storeQueue().mutex.unlock();
}
void freshStoresInChild() {
    auto fresh = std::make_unique<StoreQueue>();
    fresh->parents.reset(storeQueueSlot());
    storeQueueSlot() = fresh.release();
}

// With the lock held. False when no thread can be started (the caller then writes at once).
bool startStoreWorker(StoreQueue& w) {
    if (w.running) return true;
    static const bool registered = [] {
        std::atexit(drainStoresAtExit);
        ::pthread_atfork(lockStoresForFork, unlockStoresInParent, freshStoresInChild);
        return true;
    }();
    (void)registered;
    try {
        std::thread(storeWorker, std::ref(w)).detach();
    } catch (const std::system_error&) {
        return false;
    }
    w.running = true;
    return true;
}

}  // namespace

void StoreWriter::queue(const fs::path& target, std::string bytes, Done done, const fs::path& backup) {
    StoreQueue& w = storeQueue();
    StoreJob job{storeKey(target), std::move(bytes), {}, backup.empty() ? fs::path() : storeKey(backup)};
    std::unique_lock lock(w.mutex);
    const auto older = std::find_if(w.jobs.begin(), w.jobs.end(),
                                    [&job](const StoreJob& queued) { return queued.target == job.target; });
    if (older != w.jobs.end()) {
        job.done = std::move(older->done);
        w.jobs.erase(older);
        --w.outstanding;
    }
    if (done) job.done.push_back(std::move(done));
    if (!startStoreWorker(w)) {
        // No thread to hand it to (and so nothing queued before it): written now.
        w.results.push_back(runStoreJob(job));
        return;
    }
    ++w.outstanding;
    w.jobs.push_back(std::move(job));
    w.queued.notify_one();
}

void StoreWriter::wait(const fs::path& target) {
    StoreQueue& w = storeQueue();
    std::unique_lock lock(w.mutex);
    if (w.jobs.empty() && !w.busy) return;
    lock.unlock();
    const fs::path key = storeKey(target);
    lock.lock();
    w.landed.wait(lock, [&w, &key] { return !storePending(w, key); });
}

void StoreWriter::waitAll() {
    StoreQueue& w = storeQueue();
    std::unique_lock lock(w.mutex);
    w.landed.wait(lock, [&w] { return w.jobs.empty() && !w.busy; });
}

bool StoreWriter::pending() {
    return storeQueue().outstanding > 0;
}

Clock::duration StoreWriter::quitWaitLimit() {
    return quitWaitLimitSlot();
}

bool StoreWriter::drainUntil(Clock::time_point deadline) {
    StoreQueue& w = storeQueue();
    std::unique_lock lock(w.mutex);
    const auto drained = [&w] { return w.jobs.empty() && !w.busy; };
    if (w.gaveUp ? drained() : w.landed.wait_until(lock, deadline, drained)) return true;
    if (!w.gaveUp.exchange(true)) {
        std::string files;
        if (w.busy) files = w.busy->string();
        for (const auto& job : w.jobs) files += (files.empty() ? "" : ", ") + job.target.string();
        std::fprintf(stderr, "Not saved, the disk did not finish writing within %.3g s: %s\n",
                     seconds(quitWaitLimit()), files.c_str());
    }
    return false;
}

bool StoreWriter::drainWithoutLockUntil(Clock::time_point deadline) {
    StoreQueue& w = storeQueue();
    while (w.outstanding > 0 && !w.gaveUp && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int left = w.outstanding;
    if (left == 0) return true;
    if (!w.gaveUp.exchange(true))
        std::fprintf(stderr, "Not saved, the disk did not finish writing within %.3g s: %d store file%s.\n",
                     seconds(quitWaitLimit()), left, left == 1 ? "" : "s");
    return false;
}

void StoreWriter::dispatchResults() {
    std::vector<StoreResult> results;
    {
        StoreQueue& w = storeQueue();
        const std::lock_guard lock(w.mutex);
        results.swap(w.results);
    }
    for (const auto& result : results)
        for (const auto& done : result.done) done(result.written, result.error);
}

}  // namespace kit::detail

namespace kit::testing {

void setQuitWaitLimit(std::chrono::milliseconds limit) {
    detail::quitWaitLimitSlot() = limit;
}

}  // namespace kit::testing

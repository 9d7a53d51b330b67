// The store writer's queue, its worker thread, the waits on it and the hand-back of results.
#include "kit/detail/StoreWriter.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "kit/StoreTestHooks.hpp"
#include "kit/detail/AtomicWrite.hpp"
#include "kit/detail/EndSignals.hpp"

namespace kit::detail {
namespace {

namespace fs = std::filesystem;
using Clock = StoreWriter::Clock;

// How long the end of a run or of a process waits for the store writer: a healthy disk lands the largest
// store (some 5 MB at the statistics' cap) well within a second even when busy, and a slow USB stick within
// tens of seconds; the window is hidden by then, so the wait cannot look like a frozen game. A disk still
// writing after this is hung.
constexpr Clock::duration QUIT_WAIT_LIMIT = std::chrono::seconds(30);

struct StoreJob {
    fs::path target;
    std::string bytes;
    std::vector<StoreWriter::Done> done;
    // Where the file replaced is kept; empty for none.
    fs::path backup;
    // A store is synced, and written through a link; a report made from the stores is neither.
    bool durable = true;
    // A report: written only when no store write failed since it was handed over (failures.count then).
    bool afterStores = false;
    std::uint64_t failuresBefore = 0;
    WriteTurn turn = WriteTurn::AFTER_EARLIER_WRITES;
};

struct StoreResult {
    std::vector<StoreWriter::Done> done;
    WriteResult result;
};

// The store writes that failed: how many so far, and the stores whose last write failed (they lack what the
// game holds until a later write of them lands). A report is written only while neither says a store lacks
// what the report would show.
struct StoreFailures {
    std::uint64_t count = 0;
    std::set<fs::path> stores;

    void record(const StoreJob& job, bool written) {
        if (!job.durable) return;
        if (written) {
            stores.erase(job.target);
            return;
        }
        ++count;
        stores.insert(job.target);
    }
    // Whether a report handed over when count was countThen would show what a store did not keep.
    bool blockReport(std::uint64_t countThen) const { return count != countThen || !stores.empty(); }
};

// What an end that gave up on the disk said, on stderr and for the program's own message (a box on the
// screen): said once, and forgotten when the writes land after all.
struct QuitReport {
    // A drain gave up on the disk: later ones neither wait nor say it again.
    std::atomic<bool> gaveUp{false};
    std::mutex mutex;
    // What it gave up on, for a box that names one file a line.
    StoreWriter::Unsaved files;

    void say(const std::string& said, StoreWriter::Unsaved unsaved) {
        std::fprintf(stderr, "%s\n", said.c_str());
        const std::lock_guard lock(mutex);
        files = std::move(unsaved);
    }
    // The writes an end gave up on have landed: the next end waits again.
    void caughtUp() {
        if (!gaveUp.exchange(false)) return;
        const std::lock_guard lock(mutex);
        files = {};
    }
    StoreWriter::Unsaved saidFiles() {
        const std::lock_guard lock(mutex);
        return files;
    }
};

struct StoreQueue {
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable landed;
    std::deque<StoreJob> jobs;
    // The file the worker is replacing now, and whether it already bears its name (the folder's sync is
    // left), which is read without the lock by an end that names what it did not save.
    std::optional<fs::path> busy;
    std::atomic<bool> busyRenamed{false};
    std::vector<StoreResult> results;
    bool running = false;
    // Writes queued or under way, read without the lock by drainWithoutLockUntil.
    std::atomic<int> outstanding{0};
    StoreFailures failures;
    QuitReport quit;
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

// skip: a report that would show what a failed store write did not save; done gets an unwritten result with
// no error.
StoreResult runStoreJob(StoreJob& job, bool skip, std::atomic<bool>* renamed) {
    StoreResult finished;
    try {
        if (!skip)
            finished.result =
                replaceWhole(job.target, job.bytes, job.durable, job.backup, renamed, job.durable);
    } catch (const std::exception& e) {
        finished.result.error = e.what();
    }
    finished.done = std::move(job.done);
    return finished;
}

void storeWorker(StoreQueue& w) {
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.queued.wait(lock, [&w] { return !w.jobs.empty(); });
        StoreJob job = std::move(w.jobs.front());
        w.jobs.pop_front();
        w.busy = job.target;
        w.busyRenamed = false;
        const bool skip = job.afterStores && w.failures.blockReport(job.failuresBefore);
        lock.unlock();
        StoreResult result = runStoreJob(job, skip, &w.busyRenamed);
        // On disk (or failed) now, whatever happens to the lock.
        --w.outstanding;
        lock.lock();
        w.failures.record(job, result.result.written);
        w.busy.reset();
        if (w.jobs.empty()) w.quit.caughtUp();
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

namespace {

void enqueue(StoreJob job, StoreWriter::Done done) {
    // Before the worker can start, and outside the queue's lock.
    EndSignals::take();
    StoreQueue& w = storeQueue();
    std::unique_lock lock(w.mutex);
    job.failuresBefore = w.failures.count;
    const auto older = std::find_if(w.jobs.begin(), w.jobs.end(),
                                    [&job](const StoreJob& queued) { return queued.target == job.target; });
    if (older != w.jobs.end()) job.done = std::move(older->done);
    if (done) job.done.push_back(std::move(done));
    if (older != w.jobs.end()) {
        if (job.turn == WriteTurn::OLDER_ONES_PLACE) {
            *older = std::move(job);
            return;
        }
        w.jobs.erase(older);
        --w.outstanding;
    }
    if (!startStoreWorker(w)) {
        // No thread to hand it to (and so nothing queued before it): written now.
        w.results.push_back(runStoreJob(job, false, nullptr));
        return;
    }
    ++w.outstanding;
    w.jobs.push_back(std::move(job));
    w.queued.notify_one();
}

// With the lock held: the files the writer has not finished.
StoreWriter::Unsaved collectUnsaved(const StoreQueue& w) {
    StoreWriter::Unsaved unsaved;
    if (w.busy) {
        if (w.busyRenamed)
            unsaved.unconfirmed = w.busy;
        else
            unsaved.notSaved.push_back(*w.busy);
    }
    for (const auto& job : w.jobs)
        if (std::find(unsaved.notSaved.begin(), unsaved.notSaved.end(), job.target) == unsaved.notSaved.end())
            unsaved.notSaved.push_back(job.target);
    return unsaved;
}

// The console's line; within reads "within 30 s".
std::string unsavedLine(const StoreWriter::Unsaved& unsaved, const std::string& within) {
    if (unsaved.unnamed > 0) {
        const int left = unsaved.unnamed;
        return std::string("Not saved, the disk did not finish writing ") + within + ": " +
               std::to_string(left) + " store file" + (left == 1 ? "" : "s") + ".";
    }
    const auto& notSaved = unsaved.notSaved;
    std::string text;
    if (!notSaved.empty()) {
        text = std::string("Not saved, the disk did not finish writing ") + within + ": ";
        for (std::size_t i = 0; i < notSaved.size(); ++i) text += (i ? ", " : "") + notSaved[i].string();
        text += notSaved.size() == 1 ? " (it keeps its previous content)."
                                     : " (each keeps its previous content).";
    } else {
        text = std::string("The disk did not finish writing ") + within + ".";
    }
    if (unsaved.unconfirmed)
        text += " Saved, though the disk has not confirmed it yet: " + unsaved.unconfirmed->string() + ".";
    return text;
}

// A box's text, with the same within.
std::string unsavedFileALine(const StoreWriter::Unsaved& unsaved, const std::string& within) {
    std::string text = "Pikon has ended: the disk did not finish writing " + within + ".";
    if (unsaved.unnamed > 0)
        text += "\n\nNot saved: " + std::to_string(unsaved.unnamed) + " store file" +
                (unsaved.unnamed == 1 ? " (it keeps" : "s (each keeps") + " its previous content).";
    if (!unsaved.notSaved.empty()) {
        text += unsaved.notSaved.size() == 1 ? "\n\nNot saved (it keeps its previous content):"
                                             : "\n\nNot saved (each keeps its previous content):";
        for (const auto& file : unsaved.notSaved) text += "\n" + file.string();
    }
    if (unsaved.unconfirmed)
        text += "\n\nSaved, though the disk had not confirmed it:\n" + unsaved.unconfirmed->string();
    return text;
}

// Says once, on stderr and for the program's own message, what an end that gave up leaves unsaved.
void sayUnsaved(QuitReport& quit, StoreWriter::Unsaved unsaved) {
    const std::string text = StoreWriter::describe(unsaved, StoreWriter::Wording::LINE);
    quit.say(text, std::move(unsaved));
}

}  // namespace

void StoreWriter::queue(const fs::path& target, std::string bytes, Done done, const fs::path& backup,
                        WriteTurn turn) {
    StoreJob job{storeKey(target), std::move(bytes), {}, backup.empty() ? fs::path() : storeKey(backup)};
    job.turn = turn;
    enqueue(std::move(job), std::move(done));
}

void StoreWriter::queueReportAfterStores(const fs::path& target, std::string bytes, Done done) {
    StoreJob job{storeKey(target), std::move(bytes), {}, {}};
    job.durable = false;
    job.afterStores = true;
    enqueue(std::move(job), std::move(done));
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
    if (w.quit.gaveUp ? drained() : w.landed.wait_until(lock, deadline, drained)) return true;
    if (!w.quit.gaveUp.exchange(true)) sayUnsaved(w.quit, collectUnsaved(w));
    return false;
}

bool StoreWriter::drainWithoutLockUntil(Clock::time_point deadline) {
    StoreQueue& w = storeQueue();
    while (w.outstanding > 0 && !w.quit.gaveUp && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (w.outstanding == 0) return true;
    if (w.quit.gaveUp.exchange(true)) return false;
    // The worker holds the lock only for moments: a lock still held after a while is held for good.
    std::unique_lock lock(w.mutex, std::defer_lock);
    for (int tries = 0; tries < 50 && !lock.try_lock(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (lock.owns_lock()) {
        sayUnsaved(w.quit, collectUnsaved(w));
        return false;
    }
    Unsaved counted;
    counted.unnamed = w.outstanding;
    sayUnsaved(w.quit, std::move(counted));
    return false;
}

StoreWriter::Unsaved StoreWriter::unsavedFiles() {
    return storeQueue().quit.saidFiles();
}

std::string StoreWriter::describe(const Unsaved& unsaved, Wording wording) {
    char within[64];
    std::snprintf(within, sizeof within, "within %.3g s", seconds(quitWaitLimit()));
    return wording == Wording::LINE ? unsavedLine(unsaved, within) : unsavedFileALine(unsaved, within);
}

void StoreWriter::dispatchResults() {
    std::vector<StoreResult> results;
    {
        StoreQueue& w = storeQueue();
        const std::lock_guard lock(w.mutex);
        results.swap(w.results);
    }
    for (const auto& finished : results)
        for (const auto& done : finished.done) done(finished.result);
}

}  // namespace kit::detail

namespace kit::testing {

void setQuitWaitLimit(std::chrono::milliseconds limit) {
    detail::quitWaitLimitSlot() = limit;
}

void forgetStoreFailures() {
    detail::StoreQueue& w = detail::storeQueue();
    const std::lock_guard lock(w.mutex);
    w.failures.stores.clear();
}

}  // namespace kit::testing

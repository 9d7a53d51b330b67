// The store writer behind writeFileInBackground: the order writes land in, a newer write never overtaken by
// an older one, every other call on a file waiting for its writes, failures answered at the next frame,
// a write the disk did not confirm said as such, nothing lost when the run or the process ends right after a
// write, and an end that does not wait for a hung disk for ever.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "tests/support/FileText.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// A disk seen from the writer's thread, at the moment each write is about to be renamed into place: it notes
// what lands, can hold a write there until let go, be slow, or stop the write as a kill would.
struct Disk {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool held = false;
    bool slow = false;
    bool failing = false;
    // "file=bytes" of each write, in the order they reached the rename.
    std::vector<std::string> landed;

    static Disk& get() {
        static Disk disk;
        return disk;
    }
    static bool atRename(const fs::path& temporary, const fs::path& target) {
        Disk& d = get();
        std::unique_lock lock(d.mutex);
        d.landed.push_back(target.filename().string() + "=" + testsupport::fileText(temporary));
        if (d.holding) {
            d.held = true;
            d.changed.notify_all();
            // A hung disk, let go by the test; at the latest after 10 s, so that a wait without a bound
            // ends the test late instead of never.
            d.changed.wait_for(lock, std::chrono::seconds(10), [&d] { return !d.holding; });
        }
        // Long enough for a call that did not wait to run before the rename.
        if (d.slow) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !d.failing;
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return held; });
    }
    void letGo() {
        const std::lock_guard lock(mutex);
        holding = false;
        changed.notify_all();
    }
};

class StoreWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Disk& d = Disk::get();
        d.holding = d.held = d.slow = d.failing = false;
        d.landed.clear();
        kit::testing::setStoreRenameHook(Disk::atRename);
        // The ends that must wait for their writes wait as long as a busy machine's disk takes.
        kit::testing::setQuitWaitLimit(std::chrono::seconds(60));
    }
    void TearDown() override {
        Disk::get().letGo();
        kit::waitForWrites();
        kit::testing::setStoreRenameHook(nullptr);
        kit::testing::setQuitWaitLimit(std::chrono::seconds(30));
    }
    // A done callback that notes "what written" or "what failed: error".
    kit::WriteDone note(const std::string& what) {
        return [this, what](const kit::WriteResult& result) {
            answers.push_back(what + (result.written ? " written" : " failed: " + result.error));
        };
    }

    testsupport::TempFolder folder{"storewriter"};
    fs::path dir = folder.path();
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create();
    std::vector<std::string> answers;
};

// While "1" is under way, "2" waits its turn, then gives way to "3", which takes its place ahead of "b" (a
// file others are made from lands no later than they do) or, for a file made from what others hold, goes
// behind "b", handed over before it.
TEST_F(StoreWriterTest, WritesLandInOrderAndANewerWriteOfAFileIsNeverOvertaken) {
    const struct {
        kit::WriteTurn turn;
        std::vector<std::string> landed, answered;
    } rows[] = {
        {kit::WriteTurn::OLDER_ONES_PLACE,
         {"a=1", "a=3", "b=x"},
         {"a1 written", "a2 written", "a3 written", "b written"}},
        {kit::WriteTurn::AFTER_EARLIER_WRITES,
         {"a=1", "b=x", "a=3"},
         {"a1 written", "b written", "a2 written", "a3 written"}},
    };
    Disk& disk = Disk::get();
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.turn));
        disk.landed.clear();
        disk.holding = true;
        disk.held = false;
        answers.clear();
        kit::writeFileInBackground(dir / "a", "1", note("a1"), {}, row.turn);
        disk.waitUntilHeld();
        kit::writeFileInBackground(dir / "a", "2", note("a2"), {}, row.turn);
        kit::writeFileInBackground(dir / "b", "x", note("b"), {}, row.turn);
        kit::writeFileInBackground(dir / "a", "3", note("a3"), {}, row.turn);
        disk.letGo();
        kit::waitForWrites();
        EXPECT_EQ(disk.landed, row.landed);
        EXPECT_EQ(testsupport::fileText(dir / "a"), "3");
        EXPECT_EQ(testsupport::fileText(dir / "b"), "x");

        EXPECT_TRUE(answers.empty()) << "answers come on the game thread, at a frame";
        stage->nextFrame();
        EXPECT_EQ(answers, row.answered);
    }
}

// Each call right after a slow write of its file sees that write done; one that did not wait would run
// before the rename (read nothing, rename nothing, have its own change undone by the write).
TEST_F(StoreWriterTest, EveryOtherCallOnAFileWaitsForItsWrites) {
    Disk::get().slow = true;
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> call;
        std::function<void(const fs::path& file)> check;
    } rows[] = {
        {"read", [](const fs::path& f) { EXPECT_EQ(kit::readRegularFile(f, 10), "new"); }, nullptr},
        {"exists", [](const fs::path& f) { EXPECT_TRUE(kit::entryExists(f)); }, nullptr},
        {"is a regular file", [](const fs::path& f) { EXPECT_TRUE(kit::isRegularFile(f)); }, nullptr},
        {"listed",
         [](const fs::path& f) {
             EXPECT_EQ(kit::listFolder(f.parent_path()), std::vector<std::string>{"file"});
         },
         nullptr},
        {"renamed", [](const fs::path& f) { EXPECT_TRUE(kit::renameEntry(f, f.parent_path() / "moved")); },
         [](const fs::path& f) {
             EXPECT_FALSE(fs::exists(f));
             EXPECT_EQ(testsupport::fileText(f.parent_path() / "moved"), "new");
         }},
        {"removed", [](const fs::path& f) { EXPECT_TRUE(kit::removeEntry(f)); },
         [](const fs::path& f) { EXPECT_FALSE(fs::exists(f)); }},
        {"written keeping a backup",
         [](const fs::path& f) {
             std::string error, note;
             EXPECT_TRUE(kit::writeFileKeepingBackup(f, "newer", f.parent_path() / "copy", error, note))
                 << error;
         },
         [](const fs::path& f) {
             EXPECT_EQ(testsupport::fileText(f), "newer");
             EXPECT_EQ(testsupport::fileText(f.parent_path() / "copy"), "new");
         }},
        {"written now",
         [](const fs::path& f) {
             std::string error;
             EXPECT_TRUE(kit::writeFileAtomically(f, "newer", error)) << error;
         },
         [](const fs::path& f) { EXPECT_EQ(testsupport::fileText(f), "newer"); }},
        {"its stale temporaries removed", [](const fs::path& f) { kit::removeStaleTemporaries(f); },
         [](const fs::path& f) { EXPECT_EQ(testsupport::fileText(f), "new"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir / row.name / "file";
        fs::create_directories(file.parent_path());
        kit::writeFileInBackground(file, "new", note(row.name));
        row.call(file);
        kit::waitForWrites();
        if (row.check) row.check(file);
    }
    stage->nextFrame();
    for (const auto& answer : answers) EXPECT_EQ(answer.find("failed"), std::string::npos) << answer;
}

TEST_F(StoreWriterTest, AFailedWriteKeepsTheOldFileAndIsAnsweredAtTheNextFrame) {
    const fs::path file = dir / "store";
    std::ofstream(file) << "old";
    Disk::get().failing = true;
    kit::writeFileInBackground(file, "new", note("stopped before the rename"));
    kit::waitForWrites();
    Disk::get().failing = false;
    fs::create_directories(dir / "folder" / "inside");
    kit::writeFileInBackground(dir / "folder", "new", note("a folder in the way"));
    kit::waitForWrites();
    EXPECT_TRUE(answers.empty());

    stage->nextFrame();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].rfind("stopped before the rename failed: interrupted before renaming", 0), 0u)
        << answers[0];
    EXPECT_EQ(answers[1].rfind("a folder in the way failed: ", 0), 0u) << answers[1];
    EXPECT_NE(answers[1].find((dir / "folder").string() + ":"), std::string::npos)
        << "the error names the file";
    EXPECT_EQ(testsupport::fileText(file), "old");
    EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
}

// A disk that reports an error for the folder's sync after the rename: the file bears the new bytes, but a
// power cut may still lose them. The write is answered as written and unconfirmed, with the system's reason,
// and said so on the console, not as a plain success; the synchronous call says why too.
TEST_F(StoreWriterTest, AWriteWhoseFolderSyncFailsIsSaidAsLandedButUnconfirmed) {
    const fs::path file = dir / "store";
    std::ofstream(file) << "old";
    kit::testing::setFolderSyncFailure(EIO);
    kit::WriteResult answered;
    ::testing::internal::CaptureStderr();
    kit::writeFileInBackground(file, "new",
                               [&answered](const kit::WriteResult& result) { answered = result; });
    kit::waitForWrites();
    stage->nextFrame();
    std::string error;
    const bool written = kit::writeFileAtomically(dir / "other", "new", error);
    const std::string said = ::testing::internal::GetCapturedStderr();
    kit::testing::setFolderSyncFailure(0);

    EXPECT_TRUE(answered.written);
    EXPECT_EQ(answered.cause, kit::WriteCause::UNCONFIRMED);
    EXPECT_TRUE(answered.error.ends_with(std::strerror(EIO))) << answered.error;
    EXPECT_EQ(testsupport::fileText(file), "new");
    EXPECT_NE(said.find("Saved, though the disk did not confirm it: " + file.string()), std::string::npos)
        << said;
    EXPECT_TRUE(written);
    EXPECT_TRUE(error.ends_with(std::strerror(EIO))) << error;
}

// The end of the stage's run waits for the writes and answers them; a process that exits on its own right
// after a write (here a forked child whose writer thread is its own) lets it land first.
TEST_F(StoreWriterTest, AWriteRightBeforeTheEndIsNotLost) {
    Disk::get().slow = true;
    kit::writeFileInBackground(dir / "at the end of the run", "saved", note("end of run"));
    stage->endRun();
    EXPECT_EQ(testsupport::fileText(dir / "at the end of the run"), "saved");
    EXPECT_EQ(answers, std::vector<std::string>{"end of run written"});

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kit::writeFileInBackground(dir / "at exit", "saved by the child");
        std::exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(testsupport::fileText(dir / "at exit"), "saved by the child");
}

// A disk that stops answering mid-write used to keep the closed game waiting for ever (the window "not
// responding"). The end of the run and a process's exit wait a bounded time, then name the files not saved
// and go on; the write under way is not waited for.
TEST_F(StoreWriterTest, TheEndOfARunOrOfAProcessWaitsForAHungDiskABoundedTime) {
    kit::testing::setQuitWaitLimit(std::chrono::milliseconds(300));
    Disk& disk = Disk::get();
    disk.holding = true;
    kit::writeFileInBackground(dir / "hung", "never lands", note("hung"));
    kit::writeFileInBackground(dir / "queued", "behind it", note("queued"));
    disk.waitUntilHeld();
    ::testing::internal::CaptureStderr();
    stage->endRun();
    const std::string said = ::testing::internal::GetCapturedStderr();
    {
        const std::lock_guard lock(disk.mutex);
        EXPECT_TRUE(disk.holding) << "the run ended while the disk was still hung";
    }
    EXPECT_FALSE(fs::exists(dir / "hung"));
    EXPECT_NE(said.find("Not saved"), std::string::npos) << said;
    EXPECT_NE(said.find((dir / "hung").string()), std::string::npos) << said;
    EXPECT_NE(said.find((dir / "queued").string()), std::string::npos) << said;
    EXPECT_TRUE(kit::writesPending());
    EXPECT_TRUE(answers.empty()) << "a write that has not landed is not answered";

    // Once the disk answers, the writes land and the next end waits for its writes again.
    disk.letGo();
    kit::waitForWrites();
    EXPECT_EQ(testsupport::fileText(dir / "queued"), "behind it");
    kit::testing::setQuitWaitLimit(std::chrono::seconds(60));
    disk.slow = true;
    kit::writeFileInBackground(dir / "later", "saved", note("later"));
    stage->endRun();
    EXPECT_EQ(testsupport::fileText(dir / "later"), "saved");

    // A process that exits with a write on a hung disk (here one that takes 10 s): the exit drain gives up
    // the same way.
    disk.slow = false;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kit::testing::setQuitWaitLimit(std::chrono::milliseconds(300));
        std::freopen((dir / "child.err").c_str(), "w", stderr);
        kit::testing::setStoreRenameHook([](const fs::path&, const fs::path&) {
            std::this_thread::sleep_for(std::chrono::seconds(10));
            return true;
        });
        kit::writeFileInBackground(dir / "at exit", "never lands");
        std::exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(dir / "at exit")) << "the child did not wait for the disk to come back";
    const std::string childSaid = testsupport::fileText(dir / "child.err");
    EXPECT_NE(childSaid.find("Not saved"), std::string::npos) << childSaid;
    EXPECT_NE(childSaid.find((dir / "at exit").string()), std::string::npos) << childSaid;
}

}  // namespace

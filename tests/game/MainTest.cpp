// The claim on the data folder at start: when it cannot be had the game says why, naming the folder, and
// does not start, unless nothing can be saved there anyway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/Main.hpp"
#include "kit/DataFolderLock.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/detail/SdlTestEvents.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Another game holding folder's lock while it lives.
class OtherGame {
public:
    explicit OtherGame(const fs::path& folder) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        std::fflush(nullptr);
        _pid = ::fork();
        if (_pid == 0) {
            std::string why;
            const char held = kit::DataFolderLock::claim(folder, why) == kit::StorageLock::HELD ? 1 : 0;
            if (::write(ready[1], &held, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        char held = 0;
        _held = _pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherGame() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
    OtherGame(const OtherGame&) = delete;
    OtherGame& operator=(const OtherGame&) = delete;
    bool held() const { return _held; }

private:
    pid_t _pid = -1;
    bool _held = false;
};

// The refusal's advice fits its cause: a folder on a local disk helps only where the file system does not
// lock; a lock file that cannot be moved aside needs a hand in that folder.
TEST(MainTest, AGameThatCannotHaveItsDataFolderSaysWhyAndDoesNotStart) {
    testsupport::TempFolder temp("claim");
    std::ofstream(temp.path() / "blocker") << "a file where the folder should be";
    const fs::path crowded = temp.path() / "crowded";
    fs::create_directories(crowded / ".lock");
    for (int n = 1; n <= 1000; ++n) std::ofstream(crowded / (".lock.aside-" + std::to_string(n)));
    const std::string localDisk = "set XDG_DATA_HOME to a folder on a local disk";
    const struct {
        const char* name;
        fs::path folder;
        int lockFailure;
        bool otherGame;
        bool starts;
        std::string said;  // in stderr besides the folder's name; empty: nothing is said
        std::string advice;
    } rows[] = {
        {"a free folder", temp.path() / "free", 0, false, true, "", ""},
        {"another game in it", temp.path() / "shared", 0, true, false, "is already running",
         "close the other one first"},
        // The box once broke its lines at every ". ", inside the folder's name too.
        {"another game in a folder named with a full stop", temp.path() / "my. games", 0, true, false,
         "is already running", "close the other one first"},
        {"a file system without locks", temp.path() / "nfs", ENOLCK, false, false,
         std::string("cannot lock ") + (temp.path() / "nfs" / ".lock").string() + ": " +
             std::strerror(ENOLCK),
         localDisk},
        {"a lock file that cannot be moved aside", crowded, 0, false, false,
         (crowded / ".lock").string() + " is a folder and cannot be moved aside",
         "Remove them from " + crowded.string()},
        // Nothing can be saved there, so nothing can be lost to a second game.
        {"a folder that cannot be made", temp.path() / "blocker" / "data", 0, false, true, "", ""},
    };
    std::vector<std::string> boxes;
    kit::testing::captureMessages(&boxes);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        kit::SharedObject::setStorageDirectory(row.folder);
        std::optional<OtherGame> other;
        if (row.otherGame) {
            ASSERT_TRUE(other.emplace(row.folder).held());
        }
        kit::testing::setLockFailure(row.lockFailure);
        ::testing::internal::CaptureStderr();
        const bool started = Main::claimDataFolder();
        const std::string said = ::testing::internal::GetCapturedStderr();
        kit::testing::setLockFailure(0);
        kit::testing::releaseDataFolders();
        kit::SharedObject::setStorageDirectory({});
        EXPECT_EQ(started, row.starts);
        if (row.said.empty()) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(row.folder.string()), std::string::npos) << said;
            EXPECT_NE(said.find(row.said), std::string::npos) << said;
            EXPECT_NE(said.find("This one does not start."), std::string::npos) << said;
            EXPECT_NE(said.find(row.advice), std::string::npos) << said;
            if (row.advice != localDisk) {
                EXPECT_EQ(said.find("local disk"), std::string::npos) << said;
            }
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(row.advice), std::string::npos) << boxes[0];
            // A sentence a line: the one naming the folder, then why or what to do.
            EXPECT_NE(boxes[0].find(row.folder.string()), std::string::npos) << boxes[0];
            EXPECT_EQ(std::count(boxes[0].begin(), boxes[0].end(), '\n'), 1) << boxes[0];
        }
    }
    kit::testing::captureMessages(nullptr);
}

}  // namespace

// The data folder's lock, between two processes: whatever stands at the lock file's name, one game at a time
// holds the folder; a folder that cannot be locked says why; a lock file removed while a game runs stops
// that game's writes while another game holds the new one, is locked again without a write (even while a
// save waits for the disk, and without a look of the game's waiting for it) so that a game started later is
// refused, and a store another game saved meanwhile is never written over, up to the save's last check, nor
// its backup; the game's own saves stay its own, a store changed while a save waits (touched, put back,
// edited or deleted by hand) costs no save, and a deleted folder is said to be one.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "kit/DataFolderLock.hpp"
#include "kit/Files.hpp"
#include "kit/StoreTestHooks.hpp"
#include "kit/detail/StoreWriter.hpp"
#include "tests/support/FileText.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

// A game in a process of its own: on command it claims the folder ('c'), writes its statistics store there
// at once ('w') or saves it as the game does ('s': by the store writer, keeping the backup, answered at the
// next frame), and answers one line: "HELD", "IN_USE" or "UNAVAILABLE", or "WRITTEN" or "REFUSED", then the
// reason. Its stderr goes to the file log. It can be stopped and let go on, as a suspended or hung game. A
// game made to pause answers a word where it pauses and waits there for a 'g': "LOOKED" when its claim has
// looked at something other than a lock file, before it moves it aside; "COPYING" when a save, on a file
// system without hard links, syncs the copy of the store that becomes its backup; "SYNCING" when a save syncs
// its new store file, before its backup is made; "RENAMING" right before a save's rename. One that loses its
// lock has its lock file removed at its second save's rename: right before it, or once it shows (and before
// it returns), waiting there until the game has locked the folder again.
class LockingGame {
public:
    enum Pause {
        NO_PAUSE,
        PAUSE_AT_LOOK,
        PAUSE_AT_BACKUP_COPY,
        PAUSE_AT_SYNC,
        PAUSE_AT_RENAME,
        LOSE_LOCK_BEFORE_SECOND_RENAME,
        LOSE_LOCK_AS_SECOND_RENAME_SHOWS
    };

    LockingGame(fs::path folder, fs::path log, int lockFailure = 0, Pause pause = NO_PAUSE)
        : _folder(std::move(folder)) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("no pipe");
        std::fflush(nullptr);
        _pid = ::fork();
        if (_pid < 0) throw std::runtime_error("no fork");
        if (_pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            if (std::freopen(log.c_str(), "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
            kit::testing::setLockFailure(lockFailure);
            pauseAt(pause, down[0], up[1]);
            serve(down[0], up[1]);
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        _commands = down[1];
        _answers = up[0];
    }
    ~LockingGame() {
        ::close(_commands);
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        ::close(_answers);
    }
    LockingGame(const LockingGame&) = delete;
    LockingGame& operator=(const LockingGame&) = delete;

    void stop() const {
        int status = 0;
        ::kill(_pid, SIGSTOP);
        ::waitpid(_pid, &status, WUNTRACED);
    }
    void goOn() const {
        int status = 0;
        ::kill(_pid, SIGCONT);
        ::waitpid(_pid, &status, WCONTINUED);
    }

    // The answer to command, or "NO ANSWER" when none came within a generous deadline.
    std::string ask(char command) {
        if (::write(_commands, &command, 1) != 1) return "NO ANSWER (cannot ask)";
        return answer();
    }
    // The next line the game answers.
    std::string answer() {
        std::string line;
        char c = 0;
        while (c != '\n') {
            pollfd p{_answers, POLLIN, 0};
            if (::poll(&p, 1, 30000) != 1 || ::read(_answers, &c, 1) != 1) return "NO ANSWER " + line;
            line += c;
        }
        line.pop_back();
        return line;
    }

private:
    static int& commandsIn() {
        static int fd = -1;
        return fd;
    }
    static int& answersOut() {
        static int fd = -1;
        return fd;
    }
    // Answers word, then waits for a 'g' (the game's own thread waits for the save meanwhile).
    static void pauseSaying(const std::string& word) {
        const std::string line = word + "\n";
        char go = 0;
        if (::write(answersOut(), line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
            ::read(commandsIn(), &go, 1) != 1)
            ::_exit(3);
    }
    void pauseAt(Pause pause, int commands, int answers) const {
        commandsIn() = commands;
        answersOut() = answers;
        static fs::path lockFile;
        lockFile = _folder / kit::DataFolderLock::LOCK_FILE;
        if (pause == PAUSE_AT_LOOK)
            kit::testing::setLockAsideHook([](const fs::path&) { pauseSaying("LOOKED"); });
        if (pause == PAUSE_AT_BACKUP_COPY) {
            kit::testing::setNoHardLinks(true);
            kit::testing::setStoreSyncHook([](const fs::path& synced) {
                if (synced.filename().string().starts_with(".pikonstats.bak.sol.")) pauseSaying("COPYING");
            });
        }
        if (pause == PAUSE_AT_SYNC)
            kit::testing::setStoreSyncHook([](const fs::path& synced) {
                if (synced.filename().string().starts_with(".pikonstats.sol.")) pauseSaying("SYNCING");
            });
        if (pause == PAUSE_AT_RENAME)
            kit::testing::setStoreRenameHook([](const fs::path&, const fs::path&) {
                pauseSaying("RENAMING");
                return true;
            });
        if (pause == LOSE_LOCK_BEFORE_SECOND_RENAME)
            kit::testing::setStoreRenameHook([](const fs::path&, const fs::path&) {
                static int renames = 0;
                if (++renames == 2) fs::remove(lockFile);
                return true;
            });
        if (pause == LOSE_LOCK_AS_SECOND_RENAME_SHOWS)
            kit::testing::setStoreRenamedHook([](const fs::path&) {
                static int renames = 0;
                if (++renames != 2) return;
                fs::remove(lockFile);
                // The watch makes a new lock file as it takes the lock again.
                for (int look = 0; look < 600 && !fs::exists(lockFile); ++look)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            });
    }

    void serve(int commands, int answers) const {
        char command = 0;
        while (::read(commands, &command, 1) == 1) {
            std::string answer;
            if (command == 'c') {
                static const char* const names[] = {"HELD", "IN_USE", "UNAVAILABLE"};
                std::string why;
                const kit::StorageLock got = kit::DataFolderLock::claim(_folder, why);
                answer = names[static_cast<int>(got)] + (" " + why);
            } else if (command == 's') {
                answer = save();
            } else {
                std::string error;
                const bool written = kit::writeFileAtomically(
                    _folder / "pikonstats.sol", "tries of " + std::to_string(::getpid()), error);
                answer = (written ? "WRITTEN " : "REFUSED ") + error;
            }
            for (char& c : answer)
                if (c == '\n') c = ' ';
            answer += '\n';
            if (::write(answers, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) return;
        }
    }

    std::string save() const {
        static int saves = 0;
        const std::string tries =
            "tries of " + std::to_string(::getpid()) + ", save " + std::to_string(++saves);
        std::string answer = "NOT ANSWERED";
        kit::writeFileInBackground(
            _folder / "pikonstats.sol", tries,
            [&answer](const kit::WriteResult& result) {
                answer = result.written ? "WRITTEN " + result.backupNote : "REFUSED " + result.error;
            },
            _folder / "pikonstats.bak.sol");
        kit::waitForWrites();
        kit::detail::StoreWriter::dispatchResults();
        return answer;
    }

    fs::path _folder;
    pid_t _pid = -1;
    int _commands = -1;
    int _answers = -1;
};

std::string startOf(const std::string& answer) {
    return answer.substr(0, answer.find(' '));
}

// Whether the file holds text, or comes to within a deadline generous for a sanitized build on a busy
// machine.
bool comesToHold(const fs::path& file, const std::string& text) {
    for (int look = 0; look < 600; ++look) {
        if (testsupport::fileText(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

class DataFolderLockTest : public ::testing::Test {
protected:
    testsupport::TempFolder temp{"lock"};
    const fs::path folder = temp.path() / "data";
    const fs::path lockFile = folder / kit::DataFolderLock::LOCK_FILE;
    fs::path log(const char* name) const { return temp.path() / (std::string(name) + ".err"); }
};

// Two games started one after the other on one folder, for each thing that can stand at the lock file's
// name: the first holds the folder (what was there moved aside, said and kept, a link's file untouched), the
// second is refused and cannot write there.
TEST_F(DataFolderLockTest, OneGameAtATimeWhateverStandsAtTheLockFile) {
    const fs::path elsewhere = temp.path() / "elsewhere";
    const struct {
        const char* name;
        std::function<void()> before;
        const char* said;  // in the first game's stderr; empty: nothing
    } rows[] = {
        {"nothing", [] {}, ""},
        {"the lock file of an earlier game", [&] { std::ofstream(lockFile) << ""; }, ""},
        {"a folder",
         [&] {
             fs::create_directories(lockFile);
             std::ofstream(lockFile / "inside") << "a player's file";
         },
         "was a folder; moved it aside as"},
        {"a named pipe", [&] { ::mkfifo(lockFile.c_str(), 0600); }, "was a named pipe"},
        {"a link to a file",
         [&] {
             std::ofstream(elsewhere / "file") << "a player's file";
             fs::create_symlink(elsewhere / "file", lockFile);
         },
         "was a symbolic link"},
        {"a link to nothing", [&] { fs::create_symlink(elsewhere / "none", lockFile); },
         "was a symbolic link"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        row.before();

        LockingGame first(folder, log("first"));
        ASSERT_EQ(startOf(first.ask('c')), "HELD");
        LockingGame second(folder, log("second"));
        const std::string refused = second.ask('c');
        EXPECT_EQ(startOf(refused), "IN_USE") << refused;
        EXPECT_NE(refused.find(lockFile.string()), std::string::npos) << refused;
        const std::string notWritten = second.ask('w');
        EXPECT_EQ(startOf(notWritten), "REFUSED");
        EXPECT_NE(notWritten.find(folder.string()), std::string::npos) << notWritten;
        EXPECT_EQ(startOf(first.ask('w')), "WRITTEN");

        const std::string said = testsupport::fileText(log("first"));
        if (*row.said) {
            EXPECT_NE(said.find(row.said), std::string::npos) << said;
            EXPECT_NE(said.find(lockFile.string() + ".aside-1"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
        EXPECT_EQ(testsupport::fileText(lockFile.string() + ".aside-1/inside"),
                  std::string(row.name) == "a folder" ? "a player's file" : "");
        EXPECT_EQ(testsupport::fileText(elsewhere / "file"),
                  std::string(row.name) == "a link to a file" ? "a player's file" : "");
        EXPECT_FALSE(fs::exists(elsewhere / "none"));
    }
}

// Two games started at once on a folder with something other than a lock file at its name: the one that looks
// first and pauses before it moves it aside finds the other has moved it and locked a new lock file. It moves
// nothing of the other's, says nothing of what it did not move and does not start; the other runs on.
TEST_F(DataFolderLockTest, AGamePausedBetweenItsLookAndTheMoveAsideLeavesTheOthersLockFile) {
    const struct {
        const char* name;
        std::function<void()> make;
        const char* said;
    } rows[] = {
        {"a folder", [&] { fs::create_directories(lockFile); }, "was a folder"},
        {"a named pipe", [&] { ::mkfifo(lockFile.c_str(), 0600); }, "was a named pipe"},
        {"a link to nothing", [&] { fs::create_symlink(temp.path() / "none", lockFile); },
         "was a symbolic link"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        row.make();

        LockingGame paused(folder, log("paused"), 0, LockingGame::PAUSE_AT_LOOK);
        LockingGame quick(folder, log("quick"));
        ASSERT_EQ(paused.ask('c'), "LOOKED");
        ASSERT_EQ(startOf(quick.ask('c')), "HELD");
        struct stat locked {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &locked), 0);
        EXPECT_EQ(startOf(paused.ask('g')), "IN_USE");

        struct stat there {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &there), 0);
        EXPECT_TRUE(there.st_ino == locked.st_ino && S_ISREG(there.st_mode)) << "the quick game's lock file";
        EXPECT_EQ(startOf(quick.ask('w')), "WRITTEN");
        EXPECT_EQ(startOf(paused.ask('w')), "REFUSED");
        EXPECT_TRUE(fs::exists(fs::symlink_status(lockFile.string() + ".aside-1")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile.string() + ".aside-2")));
        EXPECT_NE(testsupport::fileText(log("quick")).find(row.said), std::string::npos);
        const std::string said = testsupport::fileText(log("paused"));
        EXPECT_EQ(said.find("moved it aside"), std::string::npos) << said;
    }
}

// A file system without locks (NFS without its lock daemon): the claim says so, naming the lock file and the
// reason, and no store is written there.
TEST_F(DataFolderLockTest, AFolderThatCannotBeLockedSaysWhyAndTakesNoWrite) {
    LockingGame game(folder, log("game"), ENOLCK);
    const std::string answer = game.ask('c');
    EXPECT_EQ(startOf(answer), "UNAVAILABLE");
    EXPECT_NE(answer.find("cannot lock " + lockFile.string() + ": " + std::strerror(ENOLCK)),
              std::string::npos)
        << answer;
    const std::string notWritten = game.ask('w');
    EXPECT_EQ(startOf(notWritten), "REFUSED");
    EXPECT_NE(notWritten.find(std::strerror(ENOLCK)), std::string::npos) << notWritten;
    EXPECT_FALSE(fs::exists(folder / "pikonstats.sol"));
}

// The lock file removed while a game cannot notice it (stopped, as a suspended or hung game is): a second
// game takes a new one, and the first one's writes stop, said once, naming the folder and the file; once the
// second game has ended, a store it saved is still not written by the first one.
TEST_F(DataFolderLockTest, ALockFileRemovedWhileAGameRunsStopsItsWritesWhileAnotherHoldsTheFolder) {
    const fs::path store = folder / "pikonstats.sol";
    LockingGame first(folder, log("first"));
    ASSERT_EQ(startOf(first.ask('c')), "HELD");
    first.stop();
    fs::remove(lockFile);
    std::string secondTries;
    {
        LockingGame second(folder, log("second"));
        ASSERT_EQ(startOf(second.ask('c')), "HELD") << "nothing can tell the second game";
        ASSERT_EQ(startOf(second.ask('w')), "WRITTEN");
        secondTries = testsupport::fileText(store);
        first.goOn();
        for (int write = 0; write < 2; ++write) {
            const std::string refused = first.ask('w');
            EXPECT_EQ(startOf(refused), "REFUSED") << refused;
            EXPECT_NE(refused.find(std::string(kit::DataFolderLock::LOCKED_BY_ANOTHER_GAME) + " " +
                                   folder.string()),
                      std::string::npos)
                << refused;
            EXPECT_NE(refused.find(store.string()), std::string::npos) << refused;
        }
        EXPECT_EQ(testsupport::fileText(store), secondTries) << "the second game's kept";
        const std::string said = testsupport::fileText(log("first"));
        EXPECT_EQ(
            said.rfind("Not saved: another game holds the lock on the data folder " + folder.string(), 0), 0u)
            << said;
        EXPECT_EQ(said.find("Not saved", 1), std::string::npos) << "said once: " << said;
    }
    const std::string refused = first.ask('w');
    EXPECT_EQ(startOf(refused), "REFUSED") << "the second game saved it: " << refused;
    EXPECT_EQ(testsupport::fileText(store), secondTries) << "the second game's kept";
}

// The lock file removed while a game waits on its title: the game locks the folder again by itself, without
// a save, so that a game started after that is refused at its start; the first game's saves go on.
TEST_F(DataFolderLockTest, ALockFileRemovedIsLockedAgainBeforeTheNextGameStarts) {
    LockingGame first(folder, log("first"));
    ASSERT_EQ(startOf(first.ask('c')), "HELD");
    ASSERT_EQ(startOf(first.ask('s')), "WRITTEN");
    fs::remove(lockFile);
    ASSERT_TRUE(comesToHold(log("first"), "was removed or replaced; locked again"))
        << testsupport::fileText(log("first"));
    LockingGame second(folder, log("second"));
    EXPECT_EQ(startOf(second.ask('c')), "IN_USE");
    EXPECT_EQ(startOf(first.ask('s')), "WRITTEN");
}

// A game that could not notice its lock was lost (stopped, as a suspended or hung one is) while another game
// started, saved and ended: once it goes on it writes a store only while that store is still what it last
// wrote. One the other game saved is left with what that game saved, backup included, and every save of it
// answers as failed, naming the file and the cause; a store the other game did not change is saved.
TEST_F(DataFolderLockTest, AGameThatLostItsLockNeverWritesOverWhatAnotherGameSaved) {
    const fs::path store = folder / "pikonstats.sol";
    const fs::path backup = folder / "pikonstats.bak.sol";
    for (const int otherSaves : {2, 0}) {
        SCOPED_TRACE(std::to_string(otherSaves) + " saves of the other game");
        fs::remove_all(folder);
        LockingGame first(folder, log("first"));
        ASSERT_EQ(startOf(first.ask('c')), "HELD");
        ASSERT_EQ(startOf(first.ask('s')), "WRITTEN");
        first.stop();
        fs::remove(lockFile);
        std::string secondsStore, secondsBackup;
        {
            LockingGame second(folder, log("second"));
            ASSERT_EQ(startOf(second.ask('c')), "HELD");
            for (int save = 0; save < otherSaves; ++save) ASSERT_EQ(startOf(second.ask('s')), "WRITTEN");
            secondsStore = testsupport::fileText(store);
            secondsBackup = testsupport::fileText(backup);
        }
        first.goOn();
        for (int save = 0; save < 2; ++save) {
            const std::string answer = first.ask('s');
            if (otherSaves == 0) {
                EXPECT_EQ(startOf(answer), "WRITTEN") << answer;
                continue;
            }
            EXPECT_EQ(startOf(answer), "REFUSED") << answer;
            EXPECT_NE(answer.find(store.string()), std::string::npos) << answer;
            EXPECT_NE(answer.find("another game"), std::string::npos) << answer;
            EXPECT_EQ(testsupport::fileText(store), secondsStore);
            EXPECT_EQ(testsupport::fileText(backup), secondsBackup);
        }
        if (otherSaves > 0) {
            const std::string said = testsupport::fileText(log("first"));
            const std::size_t named = said.find(store.string());
            EXPECT_NE(named, std::string::npos) << said;
            EXPECT_EQ(said.find(store.string(), named + 1), std::string::npos) << "said once: " << said;
        }
        LockingGame third(folder, log("third"));
        EXPECT_EQ(startOf(third.ask('c')), "IN_USE") << "the first game holds the folder again";
    }
}

// A backup another game saved while this game had lost its lock, the store left as this game wrote it: the
// backup is refused for good, as said, and every later save of the store is written and leaves it as it is,
// its note naming it.
TEST_F(DataFolderLockTest, ABackupRefusedForGoodIsLeftAsItIsByItsStoresLaterSaves) {
    const fs::path backup = folder / "pikonstats.bak.sol";
    LockingGame game(folder, log("game"));
    ASSERT_EQ(startOf(game.ask('c')), "HELD");
    for (int save = 0; save < 2; ++save) ASSERT_EQ(startOf(game.ask('s')), "WRITTEN");
    game.stop();
    fs::remove(lockFile);
    std::ofstream(backup) << "another game's backup";
    game.goOn();
    ASSERT_TRUE(comesToHold(log("game"), "Not saved from now on: " + backup.string()))
        << testsupport::fileText(log("game"));
    for (int save = 0; save < 2; ++save) {
        const std::string answer = game.ask('s');
        EXPECT_EQ(startOf(answer), "WRITTEN") << answer;
        EXPECT_NE(answer.find(backup.string() + " is left as it is"), std::string::npos) << answer;
        EXPECT_EQ(testsupport::fileText(backup), "another game's backup");
    }
}

// A game stopped while its save copies the store that becomes the backup (a file system without hard links,
// a USB stick: seconds), while another game takes the folder and saves: once it goes on, its save is refused
// for the cause it finds, and the other game's store and backup are kept, whether that game runs on (its
// lock) or has ended (its save).
TEST_F(DataFolderLockTest, AGameStoppedWhileItsBackupIsCopiedNeverWritesOverWhatAnotherGameSavedMeanwhile) {
    const fs::path store = folder / "pikonstats.sol";
    const fs::path backup = folder / "pikonstats.bak.sol";
    const struct {
        const char* name;
        bool otherEnds;
        const char* cause;
    } rows[] = {
        {"the other game runs on", false, kit::DataFolderLock::LOCKED_BY_ANOTHER_GAME},
        {"the other game has ended", true, kit::DataFolderLock::SAVED_BY_ANOTHER_GAME},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        LockingGame first(folder, log("first"), 0, LockingGame::PAUSE_AT_BACKUP_COPY);
        ASSERT_EQ(startOf(first.ask('c')), "HELD");
        ASSERT_EQ(startOf(first.ask('s')), "WRITTEN") << "nothing to keep as the backup yet";
        ASSERT_EQ(first.ask('s'), "COPYING");
        first.stop();
        fs::remove(lockFile);
        std::optional<LockingGame> second;
        second.emplace(folder, log("second"));
        ASSERT_EQ(startOf(second->ask('c')), "HELD");
        ASSERT_EQ(startOf(second->ask('s')), "WRITTEN");
        const std::string secondsStore = testsupport::fileText(store);
        const std::string secondsBackup = testsupport::fileText(backup);
        if (row.otherEnds) second.reset();
        first.goOn();
        const std::string answer = first.ask('g');
        EXPECT_EQ(startOf(answer), "REFUSED") << answer;
        EXPECT_NE(answer.find(store.string() + " not written: " + row.cause), std::string::npos) << answer;
        EXPECT_EQ(testsupport::fileText(store), secondsStore);
        EXPECT_EQ(testsupport::fileText(backup), secondsBackup);
    }
}

// The lock file removed during the game's own save's rename (a rename a slow stick takes seconds over), with
// no other game anywhere: the game locks the folder again and knows the store and backup it renamed for its
// own, whether it takes the lock again before or after the rename, so its later saves are written and nothing
// is said to be another game's.
TEST_F(DataFolderLockTest, ALockLostDuringTheGamesOwnRenameLeavesItsStoresItsOwn) {
    const struct {
        const char* name;
        LockingGame::Pause loss;
    } rows[] = {
        {"removed right before the rename", LockingGame::LOSE_LOCK_BEFORE_SECOND_RENAME},
        {"removed and locked again once the rename shows", LockingGame::LOSE_LOCK_AS_SECOND_RENAME_SHOWS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        LockingGame game(folder, log("game"), 0, row.loss);
        ASSERT_EQ(startOf(game.ask('c')), "HELD");
        ASSERT_EQ(startOf(game.ask('s')), "WRITTEN");
        ASSERT_EQ(startOf(game.ask('s')), "WRITTEN") << "the lock file goes at this one's rename";
        ASSERT_TRUE(comesToHold(log("game"), "locked again")) << testsupport::fileText(log("game"));
        for (int save = 0; save < 2; ++save) EXPECT_EQ(startOf(game.ask('s')), "WRITTEN");
        const std::string said = testsupport::fileText(log("game"));
        EXPECT_EQ(said.find("Not saved"), std::string::npos) << said;
        LockingGame other(folder, log("other"));
        EXPECT_EQ(startOf(other.ask('c')), "IN_USE");
    }
}

// A store changed while a save of it waits for the disk (its new file syncing, a slow stick): by a backup or
// sync program that touches it or puts it back whole with the same bytes, by hand, or deleted by hand, with
// the game holding the lock all the while, or with the lock file removed and locked again meanwhile and the
// same bytes put back. None is another game's save: the save and every later one are written, the backup
// keeps what the change left, and nothing is said to be refused.
TEST_F(DataFolderLockTest, AStoreChangedWhileASaveWaitsCostsNoSave) {
    const fs::path store = folder / "pikonstats.sol";
    const fs::path backup = folder / "pikonstats.bak.sol";
    const auto putBack = [&](const std::string& bytes) {
        std::ofstream(folder / "put-back") << bytes;
        fs::rename(folder / "put-back", store);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool loseLock;
    } rows[] = {
        {"touched", [&] { fs::last_write_time(store, fs::last_write_time(store) + std::chrono::seconds(5)); },
         false},
        {"put back whole with the same bytes", [&] { putBack(testsupport::fileText(store)); }, false},
        {"edited by hand", [&] { std::ofstream(store) << "an edit"; }, false},
        {"deleted by hand", [&] { fs::remove(store); }, false},
        {"put back whole with the same bytes while the lock was lost",
         [&] { putBack(testsupport::fileText(store)); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        LockingGame game(folder, log("game"), 0, LockingGame::PAUSE_AT_SYNC);
        ASSERT_EQ(startOf(game.ask('c')), "HELD");
        ASSERT_EQ(game.ask('s'), "SYNCING");
        ASSERT_EQ(startOf(game.ask('g')), "WRITTEN");
        ASSERT_EQ(game.ask('s'), "SYNCING");
        row.change();
        if (row.loseLock) {
            fs::remove(lockFile);
            ASSERT_TRUE(comesToHold(log("game"), "locked again")) << testsupport::fileText(log("game"));
        }
        const std::string left = fs::exists(store) ? testsupport::fileText(store) : "";
        const std::string answer = game.ask('g');
        EXPECT_EQ(startOf(answer), "WRITTEN") << answer;
        EXPECT_NE(testsupport::fileText(store).find(", save 2"), std::string::npos);
        if (!left.empty()) {
            EXPECT_EQ(testsupport::fileText(backup), left);
        }
        ASSERT_EQ(game.ask('s'), "SYNCING");
        EXPECT_EQ(startOf(game.ask('g')), "WRITTEN");
        const std::string said = testsupport::fileText(log("game"));
        EXPECT_EQ(said.find("Not saved"), std::string::npos) << said;
    }
}

// A slow disk at one file call of the watch's re-lock: the first call after the hook is set is held until the
// test lets it go.
struct StalledCall {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool entered = false;
    static inline bool released = false;
    static inline bool gaveUp = false;
    static void reset() {
        const std::lock_guard lock(mutex);
        entered = released = gaveUp = false;
    }
    static void hold(const fs::path&) {
        std::unique_lock lock(mutex);
        if (entered) return;
        entered = true;
        changed.notify_all();
        // A disk that answers after a minute at most, so that a look that waits for it ends the test
        // late.
        gaveUp = !changed.wait_for(lock, std::chrono::seconds(60), [] { return released; });
    }
};

// The watch taking the lock again on a slow disk, held in its open of the new lock file (a slow stick or a
// network folder takes seconds to create one) or in its close of the removed one's descriptor (a slow stick's
// journal, a network share letting go of its lock): the game's looks at its stores before a save (whether one
// is there, a read, whether it is refused) answer meanwhile; they never wait for the watch's disk.
TEST_F(DataFolderLockTest, TheGamesLooksNeverWaitForTheWatchsSlowRelock) {
    const struct {
        const char* held;
        void (*setHook)(void (*)(const fs::path&));
    } rows[] = {
        {"the new lock file's open", kit::testing::setLockOpenHook},
        {"the removed lock file's close", kit::testing::setLockCloseHook},
    };
    const fs::path store = folder / "pikonstats.sol";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.held);
        StalledCall::reset();
        std::string why;
        ASSERT_EQ(kit::DataFolderLock::claim(folder, why), kit::StorageLock::HELD) << why;
        std::string error;
        ASSERT_TRUE(kit::writeFileAtomically(store, "tries", error)) << error;
        row.setHook(StalledCall::hold);
        fs::remove(lockFile);
        {
            std::unique_lock lock(StalledCall::mutex);
            ASSERT_TRUE(StalledCall::changed.wait_for(lock, std::chrono::seconds(60), [] {
                return StalledCall::entered;
            })) << "the watch did not take the lock again";
        }
        EXPECT_TRUE(kit::entryExists(store));
        EXPECT_EQ(kit::readRegularFile(store, 100), "tries");
        EXPECT_FALSE(kit::DataFolderLock::writesRefused(store));
        {
            const std::lock_guard lock(StalledCall::mutex);
            EXPECT_FALSE(StalledCall::gaveUp) << "a look waited for the watch's disk";
            StalledCall::released = true;
            StalledCall::changed.notify_all();
        }
        for (int look = 0; look < 600 && !fs::exists(lockFile); ++look)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(kit::writeFileAtomically(store, "more tries", error)) << error;
        row.setHook(nullptr);
        kit::testing::releaseDataFolders();
    }
}

// A save the disk is slow to take (held right before its rename): the lock file removed meanwhile is locked
// again while the save still waits, so a game started then is refused; the save lands after.
TEST_F(DataFolderLockTest, TheLockIsWatchedWhileASaveWaitsForTheDisk) {
    LockingGame first(folder, log("first"), 0, LockingGame::PAUSE_AT_RENAME);
    ASSERT_EQ(startOf(first.ask('c')), "HELD");
    ASSERT_EQ(first.ask('s'), "RENAMING");
    fs::remove(lockFile);
    ASSERT_TRUE(comesToHold(log("first"), "was removed or replaced; locked again"))
        << testsupport::fileText(log("first"));
    LockingGame second(folder, log("second"));
    EXPECT_EQ(startOf(second.ask('c')), "IN_USE");
    EXPECT_EQ(startOf(first.ask('g')), "WRITTEN");
}

// The data folder deleted while the game runs (to start afresh): nothing is written back, and every refusal
// names the deletion, not another game.
TEST_F(DataFolderLockTest, AFolderDeletedWhileAGameRunsIsNotWrittenBackAndIsSaidToBeDeleted) {
    const fs::path store = folder / "pikonstats.sol";
    LockingGame game(folder, log("game"));
    ASSERT_EQ(startOf(game.ask('c')), "HELD");
    ASSERT_EQ(startOf(game.ask('s')), "WRITTEN");
    fs::remove_all(folder);
    for (int save = 0; save < 2; ++save) {
        const std::string answer = game.ask('s');
        EXPECT_EQ(startOf(answer), "REFUSED") << answer;
        EXPECT_NE(answer.find(store.string() + " not written: " + kit::DataFolderLock::DELETED),
                  std::string::npos)
            << answer;
    }
    EXPECT_FALSE(fs::exists(store));
    const std::string said = testsupport::fileText(log("game"));
    EXPECT_NE(said.find(kit::DataFolderLock::DELETED), std::string::npos) << said;
    EXPECT_EQ(said.find("another game"), std::string::npos) << said;
}

// A killed holder leaves no stale lock; a second claim by the holder answers HELD again; a folder that
// cannot be made or written is told apart from one in use.
TEST_F(DataFolderLockTest, AKilledGameLeavesNoLockAndAnUnwritableFolderIsNotInUse) {
    {
        LockingGame holder(folder, log("holder"));
        ASSERT_EQ(startOf(holder.ask('c')), "HELD");
        LockingGame other(folder, log("other"));
        EXPECT_EQ(startOf(other.ask('c')), "IN_USE");
    }
    LockingGame next(folder, log("next"));
    EXPECT_EQ(startOf(next.ask('c')), "HELD");
    EXPECT_EQ(startOf(next.ask('c')), "HELD") << "held already";

    std::ofstream(temp.path() / "blocker") << "a file where the folder should be";
    LockingGame blocked(temp.path() / "blocker" / "sub", log("blocked"));
    const std::string answer = blocked.ask('c');
    EXPECT_EQ(startOf(answer), "UNAVAILABLE");
    EXPECT_NE(answer.find((temp.path() / "blocker").string()), std::string::npos) << answer;
}

}  // namespace

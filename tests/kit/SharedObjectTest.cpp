// Store files: the round trip, refused names, the storage directory, a crash before the rename, files that
// are not read, stale temporary files and the file-size limit.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "tests/support/FileText.hpp"
#include "tests/support/ScopedVariable.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kit-stores-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        kit::SharedObject::setStorageDirectory(dir / "data");
    }
    void TearDown() override {
        kit::testing::setStoreRenameHook(nullptr);
        kit::SharedObject::setStorageDirectory({});
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(SharedObjectTest, WritesReadsAndDeletesTheWholeFile) {
    auto store = kit::SharedObject::getLocal("pxe");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->path(), dir / "data" / "pxe.sol");
    EXPECT_EQ(store->data, "");  // no file yet

    store->data = "oy4:mutefy6:volumed0.5g";
    ASSERT_TRUE(store->flush()) << store->lastError();  // creates the missing directory too
    EXPECT_EQ(testsupport::fileText(dir / "data" / "pxe.sol"), "oy4:mutefy6:volumed0.5g");
    EXPECT_EQ(kit::SharedObject::getLocal("pxe")->data, "oy4:mutefy6:volumed0.5g");

    store->data = "og";  // shorter text leaves nothing of the old one behind
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(kit::SharedObject::getLocal("pxe")->data, "og");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), fs::directory_iterator()), 1)
        << "no temporary file is left";

    ASSERT_TRUE(store->clear());
    EXPECT_FALSE(fs::exists(store->path()));
    EXPECT_EQ(store->data, "");
    EXPECT_EQ(kit::SharedObject::getLocal("pxe")->data, "");
    EXPECT_TRUE(store->clear()) << "clearing a store without a file is fine";
}

TEST_F(SharedObjectTest, KeepsBytesAsTheyAre) {
    auto store = kit::SharedObject::getLocal("options");
    store->data = std::string("a\0b\xff\n\r", 6);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(kit::SharedObject::getLocal("options")->data, std::string("a\0b\xff\n\r", 6));
}

TEST_F(SharedObjectTest, RefusesNamesThatLeaveTheDirectory) {
    const std::string refused[] = {
        "", "a/b", "/etc/passwd", "..", "../pikon", "a..b", std::string("pi\0kon", 6)};
    for (const auto& name : refused) EXPECT_EQ(kit::SharedObject::getLocal(name), nullptr) << name;
    EXPECT_EQ(kit::SharedObject::getLocal("pikon", "../up"), nullptr);
    EXPECT_EQ(kit::SharedObject::getLocal("pikon", "/abs"), nullptr);
    // Ordinary names, dots included, are fine.
    for (const char* name : {"pikon", "pikonstats", "v1.2", ".hidden"})
        EXPECT_NE(kit::SharedObject::getLocal(name), nullptr) << name;
    auto nested = kit::SharedObject::getLocal("pikon", "saves");
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->path(), dir / "data" / "saves" / "pikon.sol");
}

TEST_F(SharedObjectTest, AnUnwritableDirectoryFailsWithoutHarm) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where the directory should be";
    kit::SharedObject::setStorageDirectory(dir / "blocker" / "sub");
    auto store = kit::SharedObject::getLocal("pikon");
    ASSERT_NE(store, nullptr);
    store->data = "og";
    EXPECT_FALSE(store->flush());
    EXPECT_NE(store->lastError(), "");
    EXPECT_EQ(testsupport::fileText(dir / "blocker"), "a file where the directory should be");
}

TEST_F(SharedObjectTest, ACrashBeforeTheRenameKeepsTheOldFile) {
    auto store = kit::SharedObject::getLocal("pikon");
    store->data = "old progress";
    ASSERT_TRUE(store->flush());

    static fs::path leftover;
    kit::testing::setStoreRenameHook([](const fs::path& tmp, const fs::path&) {
        leftover = tmp;
        return false;  // the process "dies" here
    });
    store->data = "new progress, never renamed";
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(testsupport::fileText(leftover), "new progress, never renamed")
        << "the temporary file was complete";
    EXPECT_EQ(leftover.parent_path(), store->path().parent_path()) << "same directory, so rename is atomic";
    EXPECT_EQ(kit::SharedObject::getLocal("pikon")->data, "old progress");

    kit::testing::setStoreRenameHook(nullptr);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(kit::SharedObject::getLocal("pikon")->data, "new progress, never renamed");
}

// A pipe, a folder or an oversized file in a store's place is not read (a pipe used to block the open for
// good); the store opens empty. Temporary files of interrupted flushes of this store go; others stay.
TEST_F(SharedObjectTest, OpeningReadsOnlyRegularFilesAndDropsItsStaleTemporaries) {
    const fs::path data = dir / "data";
    fs::create_directories(data / "folder.sol");
    ASSERT_EQ(::mkfifo((data / "pipe.sol").c_str(), 0600), 0);
    std::ofstream(data / "big.sol") << "og";
    fs::resize_file(data / "big.sol", kit::SharedObject::MAX_FILE_BYTES + 1);
    for (const char* name : {"folder", "pipe", "big"}) {
        auto store = kit::SharedObject::getLocal(name);
        ASSERT_NE(store, nullptr) << name;
        EXPECT_EQ(store->data, "") << name;
    }

    const std::vector<std::string> stale = {".pikon.sol.a1B2c3", ".pikon.sol.ZZZZZZ"};
    std::vector<std::string> kept = {".options.sol.a1B2c3", ".pikon.sol.a1B2c", ".pikon.sol.a1B2c3d",
                                     ".pikon.sol.a1-2c3",   "pikon.sol.a1B2c3", "pikon.sol"};
    for (const auto& f : stale) std::ofstream(data / f) << "partial";
    for (const auto& f : kept) std::ofstream(data / f) << "og";
    fs::create_directories(data / ".pikon.sol.QQQQQQ");
    kept.push_back(".pikon.sol.QQQQQQ");
    EXPECT_EQ(kit::SharedObject::getLocal("pikon")->data, "og");
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(data / f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(data / f)) << f;
}

// Under a file-size limit a flush used to end the process with SIGXFSZ and leave its temporary file; now the
// write fails with EFBIG, is reported, and the temporary file goes. Run in a child process, whose limit and
// signal disposition are its own.
TEST_F(SharedObjectTest, AFlushOverTheFileSizeLimitFailsInsteadOfEndingTheProcess) {
    auto store = kit::SharedObject::getLocal("pikon");
    store->data = "old progress";
    ASSERT_TRUE(store->flush());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store->data = std::string(4096, 'x');
        const bool failed = !store->flush();
        const bool efbig = store->lastError().find(std::strerror(EFBIG)) != std::string::npos;
        ::_exit(failed && efbig ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the flush did not fail with EFBIG";
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "data")) files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"pikon.sol"}) << "no temporary file is left";
    EXPECT_EQ(testsupport::fileText(dir / "data" / "pikon.sol"), "old progress");
}

// This user's home folder as the user database gives it, or empty where it gives none or a relative one.
fs::path databaseHome() {
    std::vector<char> buffer(std::size_t{1} << 16);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

// The XDG base directory rule: XDG_DATA_HOME names the folder only when it is an absolute path; unset, empty
// or relative, the folder is under ~/.local/share, where ~ is HOME when it is absolute and else the user
// database's home folder when that is; with neither there is no folder (never "/.local/share/Pikon", nor one
// under the folder the game was started from). Naming the folder makes nothing.
TEST_F(SharedObjectTest, ThePlatformDirectoryFollowsXdgDataHome) {
    kit::SharedObject::setStorageDirectory({});
    testsupport::TempFolder working("started-from");
    working.enter();
    const fs::path home = dir / "home";
    const fs::path underHome = home / ".local" / "share" / "Pikon" / "";
    const fs::path database = databaseHome();
    const fs::path underDatabase =
        database.empty() ? fs::path() : database / ".local" / "share" / "Pikon" / "";
    const std::string absolute = (dir / "xdg").string();
    const std::string standIn = (dir / "db").string();
    const struct {
        const char* xdg;
        const char* home;
        const char* database;  // stands in for the user database's home folder; null: this user's own
        fs::path folder;
    } rows[] = {
        {absolute.c_str(), home.c_str(), nullptr, dir / "xdg" / "Pikon" / ""},
        {absolute.c_str(), nullptr, "", dir / "xdg" / "Pikon" / ""},
        {nullptr, home.c_str(), nullptr, underHome},
        {"", home.c_str(), nullptr, underHome},
        {"relative/data", home.c_str(), nullptr, underHome},
        {nullptr, home.c_str(), "", underHome},
        {nullptr, "relhome", nullptr, underDatabase},
        {nullptr, "", nullptr, underDatabase},
        {nullptr, nullptr, nullptr, underDatabase},
        {"relative/data", "relhome", nullptr, underDatabase},
        {nullptr, "relhome", standIn.c_str(), dir / "db" / ".local" / "share" / "Pikon" / ""},
        {nullptr, "", "", {}},
        {"", nullptr, "", {}},
        {nullptr, nullptr, "relative/home", {}},
    };
    const auto shown = [](const char* name, const char* value) {
        return std::string(name) + (value ? "=\"" + std::string(value) + "\"" : " unset");
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(shown("XDG_DATA_HOME", row.xdg) + ", " + shown("HOME", row.home) + ", " +
                     (row.database ? shown("database home", row.database) : "this user's database home"));
        const testsupport::ScopedVariable xdgSet("XDG_DATA_HOME", row.xdg);
        const testsupport::ScopedVariable homeSet("HOME", row.home);
        kit::testing::setUserDatabaseHome(row.database ? std::optional<std::string>(row.database)
                                                       : std::nullopt);
        EXPECT_EQ(kit::SharedObject::storageDirectory().lexically_normal(), row.folder.lexically_normal());
    }
    kit::testing::setUserDatabaseHome(std::nullopt);
    EXPECT_TRUE(fs::is_empty(working.path())) << "a folder made under the working folder";
    EXPECT_FALSE(fs::exists(dir)) << "a folder made where the data folder was named";
}

}  // namespace

// Whole-file reads: only a regular file within the size limit is read; the atomic write's error text and the
// backup it keeps; the folder questions, removals, renames and listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/Files.hpp"

namespace {

namespace fs = std::filesystem;

// The writes of a store, through links: now, keeping a backup (note empty: one was kept), and by the store
// writer keeping one; each answers whether it wrote.
const struct StoreWrite {
    const char* name;
    bool keepsBackup;
    std::function<bool(const fs::path& store, const char* bytes, const fs::path& backup, std::string& error)>
        write;
} STORE_WRITES[] = {
    {"writeFileAtomically", false,
     [](const fs::path& s, const char* bytes, const fs::path&, std::string& e) {
         return kit::writeFileAtomically(s, bytes, e, kit::LinkedFile::WRITTEN_THROUGH);
     }},
    {"writeFileKeepingBackup", true,
     [](const fs::path& s, const char* bytes, const fs::path& b, std::string& e) {
         std::string note;
         return kit::writeFileKeepingBackup(s, bytes, b, e, note) && note.empty();
     }},
    {"writeFileInBackground", true,
     [](const fs::path& s, const char* bytes, const fs::path& b, std::string&) {
         // What it wrote is read from the files.
         kit::writeFileInBackground(s, bytes, nullptr, b);
         kit::waitForWrites();
         return true;
     }},
};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kit-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(FilesTest, ReadsOnlyARegularFileWithinTheLimitOrSaysWhyNot) {
    put("four", "abcd");
    put("empty", "");
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "four", dir / "link");
    fs::create_symlink("/dev/zero", dir / "zeros");
    fs::create_symlink("loop", dir / "loop");
    const struct {
        const char* name;
        std::size_t limit;
        std::optional<std::string> expected;
        std::string reason;
    } rows[] = {
        {"four", 4, "abcd", ""},
        {"four", 3, std::nullopt, "larger than 3 bytes"},
        {"empty", 0, "", ""},
        {"link", 4, "abcd", ""},
        {"missing", 4, std::nullopt, "No such file or directory"},
        {"folder", 4, std::nullopt, "not a regular file"},
        {"pipe", 4, std::nullopt, "not a regular file"},   // refused at once, never waits for a writer
        {"zeros", 4, std::nullopt, "not a regular file"},  // a device never read, however endless
        {"loop", 4, std::nullopt, "Too many levels of symbolic links"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(kit::readRegularFile(dir / row.name, row.limit), row.expected)
            << row.name << " " << row.limit;
        std::string reason = "stale";
        EXPECT_EQ(kit::readRegularFile(dir / row.name, row.limit, reason), row.expected) << row.name;
        EXPECT_EQ(reason, row.reason) << row.name << " " << row.limit;
    }
}

TEST_F(FilesTest, WriteReplacesTheFileOrSaysWhyNot) {
    // The synced write and the report's write without syncs replace a file the same way.
    const struct {
        const char* name;
        bool (*write)(const fs::path&, std::string_view, std::string&);
    } writers[] = {{"writeFileAtomically", [](const fs::path& t, std::string_view b,
                                              std::string& e) { return kit::writeFileAtomically(t, b, e); }},
                   {"replaceFile", kit::replaceFile}};
    for (const auto& w : writers) {
        const fs::path a = dir / w.name;
        std::string error = "stale";
        ASSERT_TRUE(w.write(a / "b.txt", "old", error) && w.write(a / "b.txt", "new", error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(kit::readRegularFile(a / "b.txt", 10), "new") << w.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator{}), 1)
            << w.name << ": no temporary left";

        // A folder in the way of the target: the write fails, names the target and leaves nothing behind.
        fs::create_directories(a / "c.txt" / "inside");
        EXPECT_FALSE(w.write(a / "c.txt", "x", error));
        EXPECT_NE(error.find("c.txt"), std::string::npos) << error;
        EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator{}), 2) << w.name;
    }
}

// A replace that keeps the replaced file as the backup: the backup gets the old content as a file of its own
// (never the store's other name, even when both were one file before), a backup's place that cannot take it
// costs only the backup, a failed write changes neither, and no temporary file is left either way.
TEST_F(FilesTest, AReplaceKeepsTheReplacedFileAsABackupOfItsOwn) {
    const auto inode = [this](const char* name) {
        struct stat st {};
        return ::stat((dir / name).c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const struct {
        const char* name;
        std::function<void(const fs::path& store, const fs::path& backup)> before;
        const char* target;  // what is written: "store", or a name whose place holds a folder
        bool written;
        const char* backupText;  // afterwards; none when no file is there
        bool noted;              // backupNote says why no backup was kept, naming it
    } rows[] = {
        {"no backup yet", [](const fs::path&, const fs::path&) {}, "store", true, "old", false},
        {"an older backup", [](const fs::path&, const fs::path& b) { std::ofstream(b) << "older"; }, "store",
         true, "old", false},
        {"store and backup one file",
         [](const fs::path& s, const fs::path& b) { fs::create_hard_link(s, b); }, "store", true, "old",
         false},
        {"a folder in the backup's place",
         [](const fs::path&, const fs::path& b) {
             fs::create_directories(b);
             std::ofstream(b / "inside") << "a player's file";
         },
         "store", true, nullptr, true},
        {"nothing to replace", [](const fs::path& s, const fs::path&) { fs::remove(s); }, "store", true,
         nullptr, false},
        {"the write fails", [](const fs::path&, const fs::path& b) { std::ofstream(b) << "older"; }, "folder",
         false, "older", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "folder" / "inside");
        put("store", "old");
        row.before(dir / "store", dir / "backup");
        std::string error, note = "stale";
        const fs::path target = std::string(row.target) == "store" ? dir / "store" : dir / row.target;
        ASSERT_EQ(kit::writeFileKeepingBackup(target, "new", dir / "backup", error, note), row.written)
            << error;
        if (row.written) {
            EXPECT_EQ(kit::readRegularFile(target, 10), "new");
            EXPECT_EQ(note.empty(), !row.noted) << note;
            if (row.noted) {
                EXPECT_NE(note.find((dir / "backup").string()), std::string::npos) << note;
            }
        } else {
            EXPECT_EQ(kit::readRegularFile(dir / "store", 10), "old");
        }
        if (row.backupText) {
            EXPECT_EQ(kit::readRegularFile(dir / "backup", 10), row.backupText);
            EXPECT_NE(inode("backup"), inode("store")) << "store and backup are two files";
        } else {
            EXPECT_FALSE(kit::isRegularFile(dir / "backup"));
        }
        EXPECT_EQ(kit::readRegularFile(dir / "backup" / "inside", 20).value_or("gone"),
                  row.noted ? "a player's file" : "gone");
        const auto names = kit::listFolder(dir).value_or(std::vector<std::string>{});
        for (const auto& name : names) EXPECT_NE(name.front(), '.') << "left behind: " << name;
    }
}

// A file that is a symbolic link (a store linked into a synced folder) stays a link: each write replaces the
// file it leads to, beside that file, the backup keeps the replaced text, and no temporary is left in either
// folder; a link into a folder that is not there fails and makes nothing.
TEST_F(FilesTest, AFileThatIsALinkStaysOneAndItsFileIsReplaced) {
    const struct {
        const char* name;
        const char* linkText;  // "store.sol" in dir leads there, relative to dir
        const char* file;      // the regular file it leads to, relative to dir
    } links[] = {
        {"an absolute link", "", "synced/save.sol"},
        {"a relative link", "synced/save.sol", "synced/save.sol"},
        {"a link to a link", "hop.sol", "synced/save.sol"},
    };
    for (const auto& link : links)
        for (const auto& writer : STORE_WRITES) {
            SCOPED_TRACE(std::string(link.name) + ", " + writer.name);
            fs::remove_all(dir);
            fs::create_directories(dir / "synced");
            put(link.file, "old");
            const fs::path store = dir / "store.sol";
            const std::string linkText = *link.linkText ? link.linkText : (dir / link.file).string();
            fs::create_symlink(linkText, store);
            if (std::string(link.linkText) == "hop.sol")
                fs::create_symlink("synced/save.sol", dir / "hop.sol");

            std::string error;
            ASSERT_TRUE(writer.write(store, "new", dir / "store.bak.sol", error)) << error;
            EXPECT_EQ(fs::read_symlink(store), linkText) << "the link stays";
            EXPECT_EQ(kit::readRegularFile(dir / link.file, 10), "new");
            if (writer.keepsBackup) {
                EXPECT_EQ(kit::readRegularFile(dir / "store.bak.sol", 10), "old");
            }
            for (const fs::path& folder : {dir, dir / "synced"})
                for (const auto& name : kit::listFolder(folder).value_or(std::vector<std::string>{}))
                    EXPECT_NE(name.front(), '.') << "left behind: " << name;
        }

    // An interrupted write's temporary beside the linked file is cleared like one beside the link.
    put("synced/.save.sol.Ab12Cd", "half");
    kit::removeStaleTemporaries(dir / "store.sol");
    EXPECT_FALSE(fs::exists(dir / "synced" / ".save.sol.Ab12Cd"));

    fs::remove(dir / "store.sol");
    fs::create_symlink(dir / "gone" / "save.sol", dir / "store.sol");
    std::string error;
    EXPECT_FALSE(kit::writeFileAtomically(dir / "store.sol", "new", error, kit::LinkedFile::WRITTEN_THROUGH));
    EXPECT_NE(error.find((dir / "gone").string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

// A store linked to its own backup, or through it (a backup "restored" with a link): replacing the backup
// would put the replaced bytes back over the new ones, so the link gives way to a file of its own, said once;
// the backup keeps the replaced bytes, and a file the links led to beyond it is left as it was.
TEST_F(FilesTest, AStoreLinkedToItsOwnBackupBecomesAFileOfItsOwn) {
    const fs::path store = dir / "store.sol", backup = dir / "store.bak.sol";
    const struct {
        const char* name;
        std::function<void()> link;
    } links[] = {
        {"a link to its backup", [&] { fs::create_symlink("store.bak.sol", store); }},
        {"an absolute link to its backup", [&] { fs::create_symlink(backup, store); }},
        {"a link through its backup",
         [&] {
             fs::create_directories(dir / "synced");
             fs::rename(backup, dir / "synced" / "save.sol");
             fs::create_symlink("synced/save.sol", backup);
             fs::create_symlink("store.bak.sol", store);
         }},
    };
    for (const auto& link : links)
        for (const auto& writer : STORE_WRITES) {
            if (!writer.keepsBackup) continue;
            SCOPED_TRACE(std::string(link.name) + ", " + writer.name);
            fs::remove_all(dir);
            fs::create_directories(dir);
            put("store.bak.sol", "old");
            link.link();

            std::string error;
            ::testing::internal::CaptureStderr();
            const bool written =
                writer.write(store, "new", backup, error) && writer.write(store, "newer", backup, error);
            const std::string said = ::testing::internal::GetCapturedStderr();
            ASSERT_TRUE(written) << error;
            EXPECT_EQ(fs::symlink_status(store).type(), fs::file_type::regular);
            EXPECT_EQ(kit::readRegularFile(store, 10), "newer");
            EXPECT_EQ(fs::symlink_status(backup).type(), fs::file_type::regular);
            EXPECT_EQ(kit::readRegularFile(backup, 10), "new");
            EXPECT_EQ(said,
                      store.string() + " led to its own backup " + backup.string() +
                          "; it is a file of its own now, and the backup keeps the previous content.\n");
            if (fs::exists(dir / "synced")) {
                EXPECT_EQ(kit::readRegularFile(dir / "synced" / "save.sol", 10), "old");
            }
            for (const auto& name : kit::listFolder(dir).value_or(std::vector<std::string>{}))
                EXPECT_NE(name.front(), '.') << "left behind: " << name;
        }
}

// The file a write replaces keeps its permissions, a player's read-only store included, whether it is written
// directly or through a link; a new file is an ordinary user file.
TEST_F(FilesTest, AReplacedFileKeepsItsPermissions) {
    const struct {
        const char* name;
        fs::perms before;  // none: no file yet
        bool linked;
        fs::perms after;
    } rows[] = {
        {"read-only", fs::perms(0444), false, fs::perms(0444)},
        {"private", fs::perms(0600), false, fs::perms(0600)},
        {"read-only through a link", fs::perms(0444), true, fs::perms(0444)},
        {"new", fs::perms::none, false, fs::perms(0644)},
        {"new through a link", fs::perms::none, true, fs::perms(0644)},
    };
    for (const auto& row : rows)
        for (const auto& writer : STORE_WRITES) {
            SCOPED_TRACE(std::string(row.name) + ", " + writer.name);
            fs::remove_all(dir);
            fs::create_directories(dir);
            const fs::path file = dir / "save.sol";
            if (row.before != fs::perms::none) {
                put("save.sol", "old");
                fs::permissions(file, row.before);
            }
            if (row.linked) fs::create_symlink("save.sol", dir / "store.sol");
            std::string error;
            ASSERT_TRUE(
                writer.write(row.linked ? dir / "store.sol" : file, "new", dir / "save.bak.sol", error))
                << error;
            EXPECT_EQ(kit::readRegularFile(file, 10), "new");
            EXPECT_EQ(fs::status(file).permissions(), row.after);
            EXPECT_EQ(fs::is_symlink(dir / "store.sol"), row.linked);
        }
}

TEST_F(FilesTest, ABareFileNameIsWrittenInTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    std::string error;
    const bool written = kit::writeFileAtomically("bare.txt", "here", error);
    fs::current_path(before);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(kit::readRegularFile(dir / "bare.txt", 10), "here");
}

TEST_F(FilesTest, TellsWhatANameIs) {
    put("file", "x");
    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    fs::create_symlink("dangling", dir / "hop");
    fs::create_symlink(dir / "gone" / "file", dir / "nowhere");
    fs::create_symlink("loop", dir / "loop");
    const struct {
        const char* name;
        bool exists, regular;
        const char* why;  // why it is no regular file
        bool leadsToNewFile;
    } rows[] = {
        {"file", true, true, "", false},
        {"folder", true, false, "not a regular file", false},
        {"link", true, true, "", false},
        // The link itself is there, though it leads nowhere (yet: its folder is there).
        {"dangling", true, false, "No such file or directory", true},
        {"hop", true, false, "No such file or directory", true},
        {"nowhere", true, false, "No such file or directory", false},
        {"loop", true, false, "Too many levels of symbolic links", false},
        {"missing", false, false, "No such file or directory", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(kit::entryExists(dir / row.name), row.exists) << row.name;
        EXPECT_EQ(kit::leadsToNewFile(dir / row.name), row.leadsToNewFile) << row.name;
        EXPECT_EQ(kit::isRegularFile(dir / row.name), row.regular) << row.name;
        std::string why = "stale";
        EXPECT_EQ(kit::isRegularFile(dir / row.name, why), row.regular) << row.name;
        EXPECT_EQ(why, row.why) << row.name;
    }
    EXPECT_FALSE(kit::entryExists(dir / "file" / "below")) << "a file is no folder";
}

TEST_F(FilesTest, RemovesAndRenamesOrSaysItFailed) {
    put("a", "1");
    put("b", "2");
    fs::create_directories(dir / "full" / "inside");
    EXPECT_TRUE(kit::removeEntry(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_TRUE(kit::removeEntry(dir / "a")) << "a missing file counts as removed";
    EXPECT_FALSE(kit::removeEntry(dir / "full")) << "a folder with entries stays";
    EXPECT_TRUE(fs::exists(dir / "full" / "inside"));

    EXPECT_TRUE(kit::renameEntry(dir / "b", dir / "c"));
    EXPECT_FALSE(fs::exists(dir / "b"));
    EXPECT_EQ(kit::readRegularFile(dir / "c", 10), "2");
    EXPECT_FALSE(kit::renameEntry(dir / "b", dir / "d")) << "nothing to rename";
    EXPECT_FALSE(kit::renameEntry(dir / "c", dir / "full")) << "a folder in the way";
    EXPECT_EQ(kit::readRegularFile(dir / "c", 10), "2");
}

TEST_F(FilesTest, ListsAFolderSorted) {
    for (const char* name : {"b.txt", "a.txt", "C.txt"}) put(name, "");
    fs::create_directories(dir / "sub" / "deeper");
    EXPECT_EQ(kit::listFolder(dir), (std::vector<std::string>{"C.txt", "a.txt", "b.txt", "sub"}))
        << "names only, one level, sorted";
    EXPECT_EQ(kit::listFolder(dir / "sub" / "deeper"), std::vector<std::string>{});
    fs::create_symlink("loop", dir / "loop");
    const struct {
        const char* name;
        const char* error;
    } unlistable[] = {
        {"missing", "No such file or directory"},
        {"a.txt", "Not a directory"},  // a file is no folder
        {"loop", "Too many levels of symbolic links"},
    };
    for (const auto& row : unlistable) {
        EXPECT_EQ(kit::listFolder(dir / row.name), std::nullopt) << row.name;
        std::string error;
        EXPECT_EQ(kit::listFolder(dir / row.name, error), std::nullopt) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
    }
    std::string error = "stale";
    EXPECT_EQ(kit::listFolder(dir / "sub", error), std::vector<std::string>{"deeper"});
    EXPECT_EQ(error, "") << "emptied on success";
}

}  // namespace

// Whole-file reads: only a regular file within the size limit is read; the atomic write's error text; the
// folder questions, removals, renames and listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "kit/Files.hpp"

namespace {

namespace fs = std::filesystem;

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
    } writers[] = {{"writeFileAtomically", kit::writeFileAtomically}, {"replaceFile", kit::replaceFile}};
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

// A backup made as a second name of the store file: it keeps the old content once the file is replaced, and
// a link that cannot be made leaves the backup as it was and nothing beside it.
TEST_F(FilesTest, ALinkedCopyKeepsTheOldContentWhenTheFileIsReplaced) {
    put("store", "first");
    put("copy", "older");
    ASSERT_TRUE(kit::linkReplacing(dir / "store", dir / "copy"));
    EXPECT_EQ(kit::readRegularFile(dir / "copy", 10), "first");
    std::string error;
    ASSERT_TRUE(kit::writeFileAtomically(dir / "store", "second", error)) << error;
    EXPECT_EQ(kit::readRegularFile(dir / "store", 10), "second");
    EXPECT_EQ(kit::readRegularFile(dir / "copy", 10), "first");

    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "store", dir / "link");
    const struct {
        const char* from;
        const char* to;
        bool linked;
    } rows[] = {
        {"link", "copy", true},      // through the link to the file itself
        {"missing", "copy", false},  // nothing to link
        {"folder", "copy", false},   // not a regular file
        {"store", "folder", false},  // a folder in the copy's place stays
    };
    for (const auto& row : rows) {
        fs::remove(dir / "copy");
        put("copy", "before");
        EXPECT_EQ(kit::linkReplacing(dir / row.from, dir / row.to), row.linked) << row.from;
        EXPECT_EQ(kit::readRegularFile(dir / "copy", 10), row.linked ? "second" : "before") << row.from;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 4)
            << row.from << ": no new name left behind";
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
    const struct {
        const char* name;
        bool exists, regular;
    } rows[] = {
        {"file", true, true},      {"folder", true, false}, {"link", true, true},
        {"dangling", true, false},  // the link itself is there, though it leads nowhere
        {"missing", false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(kit::entryExists(dir / row.name), row.exists) << row.name;
        EXPECT_EQ(kit::isRegularFile(dir / row.name), row.regular) << row.name;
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
    EXPECT_EQ(kit::listFolder(dir / "missing"), std::nullopt);
    EXPECT_EQ(kit::listFolder(dir / "a.txt"), std::nullopt) << "a file is no folder";
}

}  // namespace

// The listing of a folder's level sources: world by world and level by level, the sampler and other files
// left out, and every entry or folder that cannot be used named with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempFolder.hpp"
#include "tools/levels/LevelSources.hpp"

namespace {

TEST(LevelSources, ListedWorldByWorldAndLevelByLevel) {
    testsupport::TempFolder folder("level-sources");
    const std::filesystem::path dir = folder.path();
    // Level 10 sorts after level 2 by number, not by name.
    for (const char* name : {"s2-1.lvl", "s1-10.lvl", "s1-2.lvl", "sampler.lvl", "s1-3.lvl.bak", "notes.txt"})
        std::ofstream(dir / name) << "x";
    std::vector<std::string> levels;
    for (const auto& source : levels::levelSources(dir)) {
        levels.push_back(source.level());
        // The level and the path are checked against each other, so a source cannot carry the
        // number of one file and the path of another.
        EXPECT_EQ(source.path, dir / ("s" + source.level() + ".lvl"));
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"1-2", "1-10", "2-1"}));

    std::vector<std::string> faults;
    std::vector<std::string> names;
    // This listing goes by extension and sorts by name: s1-10 comes before s1-2 because '1' sorts
    // before '2', the sampler is included, and s1-3.lvl.bak is left out because its extension is
    // .bak.
    for (const auto& path : levels::filesWithExtension(dir, ".lvl", faults)) names.push_back(path.filename());
    EXPECT_EQ(names, (std::vector<std::string>{"s1-10.lvl", "s1-2.lvl", "s2-1.lvl", "sampler.lvl"}))
        << "every source of the compiler, by name";
    EXPECT_TRUE(faults.empty());
}

TEST(LevelSources, WhatCannotBeUsedIsNamedWithItsReason) {
    testsupport::TempFolder folder("level-sources-faults");
    const std::filesystem::path dir = folder.path();
    std::ofstream(dir / "s1-1.lvl") << "x";
    // The link's target is its own name, looked up in its own folder, so following it never ends
    // and the system reports a loop. The link named loop does the same for a folder to be listed;
    // without the .lvl extension it is no fault of dir itself.
    std::filesystem::create_symlink("s1-2.lvl", dir / "s1-2.lvl");
    std::filesystem::create_directory(dir / "s1-3.lvl");
    std::filesystem::create_symlink("loop", dir / "loop");
    const struct {
        std::filesystem::path folder;
        std::vector<std::string> faults;
    } rows[] = {
        {dir,
         {(dir / "s1-2.lvl").string() + ": Too many levels of symbolic links",
          (dir / "s1-3.lvl").string() + ": not a regular file"}},
        {dir / "missing", {(dir / "missing").string() + ": cannot be listed: No such file or directory"}},
        {dir / "loop", {(dir / "loop").string() + ": cannot be listed: Too many levels of symbolic links"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> faults;
        levels::filesWithExtension(row.folder, ".lvl", faults);
        EXPECT_EQ(faults, row.faults) << row.folder;
        // The two functions report differently: filesWithExtension collects every fault in the
        // list, while levelSources throws with the first one, even though s1-1.lvl in dir is
        // usable.
        try {
            levels::levelSources(row.folder);
            ADD_FAILURE() << "listed: " << row.folder;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), row.faults.front());
        }
    }
}

TEST(LevelSources, ASourceIsReadOnlyWhenItIsARegularFileWithinTheCap) {
    testsupport::TempFolder folder("level-sources-read");
    const std::filesystem::path dir = folder.path();
    std::filesystem::create_directory(dir / "folder.lvl");
    std::ofstream(dir / "huge.lvl").close();
    // Resizing gives the empty file its length without the test writing that many bytes. One byte
    // over the cap is the smallest size that must be refused.
    std::filesystem::resize_file(dir / "huge.lvl", levels::MAX_SOURCE_BYTES + 1);
    // This file can be read and fails only in the parse, as it has no grid.
    std::ofstream(dir / "broken.lvl") << "name: Broken\n";
    const struct {
        const char* name;
        std::string message;
    } rows[] = {
        {"folder.lvl", ": cannot be read: not a regular file"},
        {"huge.lvl", ": cannot be read: larger than " + std::to_string(levels::MAX_SOURCE_BYTES) + " bytes"},
        {"missing.lvl", ": cannot be read: No such file or directory"},
        {"broken.lvl", ":"},  // the format's own fault, naming the file
    };
    for (const auto& row : rows) {
        const auto path = dir / row.name;
        try {
            levels::readLevelSource(path);
            ADD_FAILURE() << "read: " << row.name;
        } catch (const std::runtime_error& error) {
            // The message is cut to the path and the row's text. For broken.lvl that leaves the
            // path and a colon, so the format's wording can change without touching this test.
            EXPECT_EQ(std::string(error.what()).substr(0, path.string().size() + row.message.size()),
                      path.string() + row.message);
        }
    }
}

}  // namespace

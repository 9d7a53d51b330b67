// File access of the locale loader: embedded assets, the file system, callbacks and path limiting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/Assets.hpp"
#include "localisation/Getter.hpp"
#include "test_assets.hpp"

namespace {

using lingo::Framework;
using lingo::Getter;

TEST(Getter, LimitPathKeepsEntriesBelowThePathWrittenWithSlashes) {
    // The second and third entries are already in slash form, the first is not, and the last holds
    // the path only in its middle.
    const std::vector<std::string> entries = {"assets\\locales\\en-EN\\data.tsv", "assets/locales/index.xml",
                                              "assets/images/a.png", "other/assets/locales/x.tsv"};
    // The path has to match at the start of an entry, with backslashes on both sides treated as
    // slashes, so "other/assets/locales/x.tsv" is dropped.
    EXPECT_EQ(Getter::limitPath(entries, "assets\\locales\\"),
              (std::vector<std::string>{"assets/locales/en-EN/data.tsv", "assets/locales/index.xml"}));
    EXPECT_TRUE(Getter::limitPath(entries, "nowhere/").empty());
}

TEST(Getter, ReadsFromEachFramework) {
    kit::Assets::registerLibrary(test_assets_files());
    const std::string asset = "lingo/missing-index/en-EN/data.tsv";

    Getter kitGetter;
    EXPECT_EQ(kitGetter.framework, Framework::Kit);
    EXPECT_TRUE(kitGetter.checkFile(asset));
    EXPECT_EQ(kitGetter.getText(asset).value(), "flag\tcontent\n$A\tA");
    EXPECT_FALSE(kitGetter.getText("lingo/none.tsv").has_value());
    // The embedded listing gives full asset ids, while the file system listing below gives bare
    // names.
    EXPECT_EQ(kitGetter.getDirectoryContents("lingo/missing-index/").value(),
              std::vector<std::string>{asset});

    const std::filesystem::path dir = std::filesystem::path(PIKON_BINARY_DIR) / "lingo-getter";
    // Leftovers of an earlier run would show up in the exact listing checked below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "en-EN");
    // The temporary stream closes at the end of the statement, so the text is flushed before it is
    // read back.
    std::ofstream(dir / "b.txt") << "bee";
    Getter files(Framework::VanillaSys);
    EXPECT_TRUE(files.checkFile((dir / "b.txt").string()));
    EXPECT_FALSE(files.checkFile((dir / "en-EN").string()));  // a folder is not a file
    EXPECT_EQ(files.getText((dir / "b.txt").string()).value(), "bee");
    EXPECT_FALSE(files.getText((dir / "c.txt").string()).has_value());
    // Folders are listed beside files, and the order is part of the check.
    EXPECT_EQ(files.getDirectoryContents(dir.string()).value(), (std::vector<std::string>{"b.txt", "en-EN"}));
    EXPECT_FALSE(files.getDirectoryContents((dir / "none").string()).has_value());

    // The asset registered above stays invisible to these two, which answer false or nullopt and
    // do not throw.
    for (Framework f : {Framework::KitNative, Framework::KitLegacy}) {
        Getter native(f);
        EXPECT_FALSE(native.checkFile(asset));
        EXPECT_FALSE(native.getText(asset).has_value());
        EXPECT_FALSE(native.getDirectoryContents("lingo/").has_value());
    }
    Getter bare(Framework::Custom);
    EXPECT_FALSE(bare.checkFile(asset));
    EXPECT_FALSE(bare.getText(asset).has_value());
    // Without a callback the listing is an empty vector; nullopt would not compare equal here.
    EXPECT_EQ(bare.getDirectoryContents("lingo/"), std::vector<std::string>{});

    // Callbacks win over the framework until destroy drops them.
    Getter custom(
        Framework::Kit, [](const std::string&) { return false; },
        [](const std::string& p) { return std::optional<std::string>("text of " + p); });
    // The asset is registered, so false can only come from the callback.
    EXPECT_FALSE(custom.checkFile(asset));
    EXPECT_EQ(custom.getText("x").value(), "text of x");
    custom.destroy();
    // The framework chosen at construction still applies after destroy, so the embedded asset is
    // found again.
    EXPECT_TRUE(custom.checkFile(asset));
    EXPECT_FALSE(custom.getText("x").has_value());
}

}  // namespace

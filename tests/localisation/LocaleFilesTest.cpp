// The shipped locale files: both locales hold the same flags, every flag resolves through lingo, and
// every flag the game's code asks for exists in both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "kit/Assets.hpp"
#include "localisation/Lingo.hpp"
#include "localisation/TSV.hpp"
#include "pikon_assets.hpp"

namespace {

using lingo::Lingo;

// The tests pick entries by position: 0 is English, 1 is German.
const std::pair<const char*, const char*> LOCALE_FILES[] = {{"en-EN", "assets/locales/en-EN/data.tsv"},
                                                            {"de-DE", "assets/locales/de-DE/data_de.tsv"}};

// True for "$" followed by one or more of A-Z, 0-9 and "_".
bool isFlag(const std::string& s) {
    // A lone "$" has no name after it and is rejected here.
    if (s.size() < 2 || s[0] != '$') return false;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (!((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= '0' && s[i] <= '9') || s[i] == '_')) return false;
    return true;
}

// Every string literal of a source text that is a flag: "\$[A-Z0-9_]+" between double quotes.
std::vector<std::string> flagLiterals(const std::string& source) {
    std::vector<std::string> found;
    // For "$MO_QUIT" in quotes at offset 0, the closing quote is at 9 and the 8 characters between
    // them are tested. This is a plain text scan, so a quoted flag inside a comment counts too,
    // and so does a prefix such as "$AB_" that code would extend at run time.
    for (std::size_t open = source.find("\"$"); open != std::string::npos;
         open = source.find("\"$", open + 1)) {
        std::size_t close = source.find('"', open + 1);
        if (close == std::string::npos) break;
        std::string inside = source.substr(open + 1, close - open - 1);
        if (isFlag(inside)) found.push_back(inside);
    }
    return found;
}

// The flags of one shipped data file; each row must be a flag and a non-empty text.
std::set<std::string> flagsOf(const std::string& id) {
    auto text = kit::Assets::getText(id);
    EXPECT_TRUE(text.has_value()) << id;
    // EXPECT does not stop the function, so a file that was not found is parsed as empty text.
    lingo::TSV reader(text.value_or(""));
    EXPECT_EQ(reader.fields, (std::vector<std::string>{"flag", "content"})) << id;
    std::set<std::string> flags;
    const auto& grid = reader.grid.value();
    // Row 0 holds the column names, already checked through fields.
    for (std::size_t i = 1; i < grid.size(); ++i) {
        const auto& row = grid[i];
        EXPECT_EQ(row.size(), 2u) << id << " row " << i;
        // Reading row[1] of a shorter row would be out of range.
        if (row.size() != 2) continue;
        EXPECT_TRUE(isFlag(row[0])) << id << ": " << row[0];
        EXPECT_FALSE(row[1].empty()) << id << ": " << row[0];
        // The set would swallow a repeated flag silently; insert reports it through second.
        EXPECT_TRUE(flags.insert(row[0]).second) << id << " repeats " << row[0];
    }
    return flags;
}

TEST(LocaleFiles, BothLocalesDefineTheSameFlagsAndResolveThem) {
    kit::Assets::registerLibrary(pikon_assets_files());
    const auto english = flagsOf(LOCALE_FILES[0].second);
    const auto german = flagsOf(LOCALE_FILES[1].second);
    EXPECT_FALSE(english.empty());
    EXPECT_EQ(english, german);

    for (const auto& [locale, file] : LOCALE_FILES) {
        SCOPED_TRACE(locale);
        Lingo l;
        l.init(locale);
        // An unknown locale falls back to another one whose texts would resolve just as well, so
        // the chosen locale is checked before the flags.
        EXPECT_EQ(l.locale, locale);
        // get hands back the flag itself when it finds no text, so any other result means it was
        // resolved.
        for (const auto& flag : english) EXPECT_NE(l.get(flag), flag) << flag << " shows as a raw flag";
    }
}

TEST(LocaleFiles, EveryFlagTheGameRequestsExists) {
    kit::Assets::registerLibrary(pikon_assets_files());
    // The test registers the assets and reads both files itself, so it does not depend on the
    // other test having run.
    std::set<std::string> known = flagsOf(LOCALE_FILES[0].second);
    const std::set<std::string> german = flagsOf(LOCALE_FILES[1].second);

    const std::filesystem::path game = std::filesystem::path(PIKON_SOURCE_DIR) / "game";
    // This has to be an ASSERT, because the directory iterator below throws when the folder does
    // not exist.
    ASSERT_TRUE(std::filesystem::is_directory(game));
    std::size_t scanned = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        ++scanned;
        std::ifstream in(entry.path());
        std::stringstream source;
        source << in.rdbuf();
        for (const auto& flag : flagLiterals(source.str())) {
            EXPECT_TRUE(known.count(flag)) << entry.path() << " asks for " << flag << ", missing in en-EN";
            EXPECT_TRUE(german.count(flag)) << entry.path() << " asks for " << flag << ", missing in de-DE";
        }
    }
    // With no file scanned, the loop above would check nothing and the test would pass without
    // meaning.
    EXPECT_GT(scanned, 0u) << "no game source was scanned";
}

}  // namespace

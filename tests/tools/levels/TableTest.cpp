// The difficulty table: its rows, and its rewrite inside a document that keeps every other line and refuses a
// document without its markers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/levels/solver/Table.hpp"

namespace {

using namespace levels::solver;

TEST(DifficultyTable, RowsGiveStepsSecondsThrowsAndJumps) {
    const auto table = difficultyTable({{"1-1", "First Steps", Difficulty{150, 0, 2}},
                                        {"1-4", "Stand on It", Difficulty{321, 1, 3}},
                                        {"1-5", "Stepping Up", std::nullopt}});
    // Seconds are steps at 60 to the second, with one decimal: 150 / 60 gives 2.5.
    EXPECT_NE(table.find("| 1-1 | First Steps | 150 | 2.5 | 0 | 2 |\n"), std::string::npos);
    // 321 / 60 is 5.35 and must show as 5.3, so a change in how the decimal is rounded fails here.
    EXPECT_NE(table.find("| 1-4 | Stand on It | 321 | 5.3 | 1 | 3 |\n"), std::string::npos);
    // A level without a difficulty still fills all six columns, the last three left empty.
    EXPECT_NE(table.find("| 1-5 | Stepping Up | no replay yet | | | |\n"), std::string::npos);
}

TEST(DifficultyTable, ReplacesOnlyTheTextBetweenTheMarkers) {
    const std::string before = "# Levels\n\ntext\n" + tableBegin(2) + "\n";
    const std::string after = tableEnd(2) + "\nmore text\n";
    const std::string other = tableBegin(3) + "\n| world 3 |\n" + tableEnd(3) + "\n";
    const auto doc = replaceTable(before + "| old |\n| rows |\n" + after + other, "| new |\n", 2);
    EXPECT_EQ(doc, before + "| new |\n" + after + other);
    // Both markers survive a rewrite, so a second run with the same rows changes nothing.
    EXPECT_EQ(replaceTable(doc, "| new |\n", 2), doc);

    // In order: no markers, begin alone, end alone, end ahead of begin, and only world 3's pair
    // when world 2 is asked for.
    for (const auto& broken : {std::string("# Levels\n"), before, "x\n" + after, after + before, other}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(replaceTable(broken, "| new |\n", 2), std::runtime_error);
    }
}

}  // namespace

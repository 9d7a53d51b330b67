// The whole-game figures: the medians and each world's last level against the rest, made from the table rows
// with a level without a replay left out and the seconds as the tables give them, and their place in the
// document between their markers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/levels/checks/Figures.hpp"

namespace {

using namespace levels::checks;
using levels::solver::Difficulty;
using levels::solver::WindowSummary;

// A level whose replay takes steps, throws and jumps, with tight presses of a window of 3 steps or less.
TableRow figureRow(const char* level, const char* name, std::int32_t steps, std::int32_t throws,
                   std::int32_t jumps, std::int32_t tight) {
    TableRow row;
    row.level = level;
    row.name = name;
    row.difficulty = Difficulty{steps, throws, jumps};
    row.windows = WindowSummary{2, tight};
    return row;
}

// Two worlds; world 2's second level has no replay yet.
std::vector<std::vector<TableRow>> twoWorlds() {
    TableRow unproven;
    unproven.level = "2-2";
    unproven.name = "B";
    return {{figureRow("1-1", "One", 600, 2, 4, 0), figureRow("1-2", "Two", 900, 6, 8, 3),
             figureRow("1-3", "Three", 720, 3, 5, 1), figureRow("1-4", "Four", 1080, 5, 9, 0)},
            {figureRow("2-1", "A", 300, 1, 1, 0), unproven}};
}

TEST(GameFigures, MediansAndTheLastLevelComeFromTheTables) {
    const auto figures = gameFigures(twoWorlds());
    // World 1: throws 2 3 5 6, jumps 4 5 8 9, seconds 10 12 15 18; two levels with a window of 3 or less.
    EXPECT_NE(figures.find("| 1 | 4 | 4 | 6.5 | 13.5 | 2 |\n"), std::string::npos) << figures;
    // World 2: one level with a replay.
    EXPECT_NE(figures.find("| 2 | 1 | 1 | 1 | 5.0 | 0 |\n"), std::string::npos) << figures;
    // 1-4 against 1-1 to 1-3: throws 2 3 6, jumps 4 5 8, seconds 10 12 15; none longer.
    EXPECT_NE(figures.find("| 1 | 1-4 Four | 5 / 9 / 18.0 | 3 / 5 / 12.0 | 0 |\n"), std::string::npos)
        << figures;
    // A world of one level has no other levels to be measured against.
    EXPECT_EQ(figures.find("| 2 | 2-"), std::string::npos) << figures;

    // The seconds are the tables', to a tenth: against a last level of 1080 steps (18.0 s), 1084 steps
    // (18.07 s) shows as 18.1 and is longer, 1082 (18.03 s) shows as 18.0 and is not.
    const struct {
        std::int32_t steps;
        const char* line;
    } tenths[] = {
        {1084, "| 1 | 1-2 Last | 1 / 1 / 18.0 | 1 / 1 / 18.1 | 1 |\n"},
        {1082, "| 1 | 1-2 Last | 1 / 1 / 18.0 | 1 / 1 / 18.0 | 0 |\n"},
    };
    for (const auto& c : tenths) {
        const auto last = gameFigures(
            {{figureRow("1-1", "One", c.steps, 1, 1, 0), figureRow("1-2", "Last", 1080, 1, 1, 0)}});
        EXPECT_NE(last.find(c.line), std::string::npos) << last;
    }
}

TEST(GameFigures, TakeThePlaceBetweenTheirMarkers) {
    const auto figures = gameFigures(twoWorlds());
    const std::string before = "# Levels\n\ntext\n" + figuresBegin() + "\n",
                      after = figuresEnd() + "\nmore\n";
    const auto fresh = replaceFigures(before + "| stale |\n" + after, figures);
    EXPECT_EQ(fresh, before + figures + after);
    EXPECT_EQ(replaceFigures(fresh, figures), fresh);
    // A changed row changes the figures made from it.
    auto changed = twoWorlds();
    changed[0][1].difficulty->throws = 1;
    EXPECT_NE(gameFigures(changed), figures);

    for (const auto& broken : {std::string("# Levels\n"), before, after + before}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(replaceFigures(broken, figures), std::runtime_error);
    }
}

}  // namespace

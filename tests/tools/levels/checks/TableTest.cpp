// The difficulty table: its rows, read back from a document by column name, its rewrite inside a document
// that keeps every other line and refuses a document without its markers, and the stored timing windows it
// takes its window columns from.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/levels/checks/Table.hpp"

namespace {

using namespace levels::checks;
using namespace levels::solver;

// Only level, name and difficulty are needed. The other arguments default to no windows, no switch
// uses and rows 0 to 0. Likeness and open share have no argument here and keep TableRow's own
// defaults unless a caller sets them afterwards.
TableRow row(const char* level, const char* name, std::optional<Difficulty> d,
             std::optional<WindowSummary> windows = std::nullopt, std::int32_t switches = 0,
             std::int32_t top = 0, std::int32_t bottom = 0) {
    TableRow r;
    r.level = level;
    r.name = name;
    r.difficulty = d;
    r.windows = windows;
    r.switchUses = switches;
    r.topRow = top;
    r.bottomRow = bottom;
    return r;
}

// Worked-out windows, none worked out yet, no replay yet; walls shared mirrored, as they are, with none.
std::vector<TableRow> sampleRows() {
    std::vector<TableRow> rows = {
        row("1-1", "First Steps", Difficulty{150, 0, 2}, WindowSummary{5, 0}, 0, 10, 13),
        row("1-4", "Stand on It", Difficulty{321, 1, 3}, WindowSummary{2, 3}, 2, 4, 13),
        row("1-5", "Stepping Up", Difficulty{400, 1, 3}), row("1-6", "Higher Still", std::nullopt)};
    // Both values have more digits than the table prints: 0.914 becomes 0.91 and 0.266 becomes 27
    // %. The read-back test depends on this loss.
    rows[0].likeness = {"2-3", 0.914, true};
    rows[0].open = 0.266;
    rows[1].likeness = {"1-5", 0.5, false};
    rows[1].open = 0.6;
    return rows;
}

TEST(DifficultyTable, RowsGiveMeasuresRowsAndWindows) {
    const auto table = difficultyTable(sampleRows());
    // The seconds column is derived from the steps at 60 a second: 150 steps give 2.5, and further
    // down 400 give 6.7.
    EXPECT_NE(
        table.find(
            "| 1-1 | First Steps | 150 | 2.5 | 0 | 2 | 0 | 10-13 | 5 | 0 | 0.91 2-3 mirrored | 27 % |\n"),
        std::string::npos);
    EXPECT_NE(table.find("| 1-4 | Stand on It | 321 | 5.3 | 1 | 3 | 2 | 4-13 | 2 | 3 | 0.50 1-5 | 60 % |\n"),
              std::string::npos);
    // A replay without windows still fills its measures. "not worked out" stands in the first
    // window column and the second stays blank, so the row keeps its full number of cells.
    EXPECT_NE(table.find("| 1-5 | Stepping Up | 400 | 6.7 | 1 | 3 | 0 | 0-0 | not worked out | | no other "
                         "level | 0 % |\n"),
              std::string::npos);
    // Without a replay the text takes the steps cell and the next seven cells are blank. Likeness
    // and open share need no replay, so they are still written.
    EXPECT_NE(table.find("| 1-6 | Higher Still | no replay yet | | | | | | | | no other level | 0 % |\n"),
              std::string::npos);
}

// A document holding table as world 1's.
std::string docWith(const std::string& table) {
    // The end marker follows the table directly, so table has to end with a line break for the
    // marker to stand on a line of its own.
    return "# Levels\n\n" + tableBegin(1) + "\n" + table + tableEnd(1) + "\n\ntext\n";
}

// table with the cells of each of its lines in the opposite order.
std::string columnsReversed(const std::string& table) {
    // The header is turned round together with the rows, so each cell stays under its own column
    // name. For example "| a | b |" becomes "| b | a |". Each line has to start with a bar:
    // substr(1) drops it, otherwise an empty cell would come first, and it throws on an empty
    // line.
    std::istringstream lines(table);
    std::string reversed;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');) cells.insert(cells.begin(), cell);
        reversed += "|";
        for (const auto& cell : cells) reversed += cell + "|";
        reversed += "\n";
    }
    return reversed;
}

TEST(DifficultyTable, ReadBackFromTheDocumentByColumnName) {
    const auto rows = sampleRows();
    const auto table = difficultyTable(rows);
    // The second document holds the same cells in reverse order. A parser that went by position
    // would pass the first and fail here.
    for (const auto& doc : {docWith(table), docWith(columnsReversed(table))}) {
        SCOPED_TRACE(doc);
        const auto back = parseTable(doc, 1);
        ASSERT_EQ(back.size(), rows.size());
        // The comparison is made on the printed table and not on the rows, because rounding has
        // already changed the values: 0.914 comes back as 0.91. Printing what was read must give
        // the same text again.
        EXPECT_EQ(difficultyTable(back), table);
        EXPECT_EQ(back[1].difficulty->steps, 321);
        EXPECT_EQ(back[1].windows->tight, 3);
        EXPECT_EQ(back[1].topRow, 4);
        EXPECT_EQ(back[0].likeness.other, "2-3");
        EXPECT_TRUE(back[0].likeness.mirrored);
        // Read from "27 %", not the 0.266 the row started with.
        EXPECT_DOUBLE_EQ(back[0].open, 0.27);
        // The two texts for missing data have to come back as empty optionals, not as zeros or as
        // a malformed row.
        EXPECT_FALSE(back[2].windows.has_value());
        EXPECT_FALSE(back[3].difficulty.has_value());
    }
    EXPECT_DOUBLE_EQ(tableSeconds(321), 5.3);

    // Each case makes one edit to a sound document. The edits after the first hit 1-4's row: a
    // number with a letter behind it, a row range without its second half, a share without its
    // percent sign, an unknown word after the level, and a row one cell short. The last removes
    // the end marker.
    const struct {
        std::string from, to, message;
    } broken[] = {
        {"| Throws |", "| Throw |", "world 1's table has no 'Throws' column"},
        {"| 321 |", "| 321x |", "world 1's table has a malformed row: | 1-4 |"},
        {"| 4-13 |", "| 4 |", "world 1's table has a malformed row: | 1-4 |"},
        {"| 60 % |", "| 60 |", "world 1's table has a malformed row: | 1-4 |"},
        {"| 0.50 1-5 |", "| 0.50 1-5 sideways |", "world 1's table has a malformed row: | 1-4 |"},
        {"| 2 | 3 | 0.50", "| 2 | 0.50", "world 1's table has a malformed row: | 1-4 |"},
        {tableEnd(1), "", "the document has no"},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.to);
        auto doc = docWith(table);
        // If a from text no longer occurs in the table, find gives npos and replace throws
        // std::out_of_range. The test then fails instead of parsing an undamaged document.
        doc.replace(doc.find(b.from), b.from.size(), b.to);
        try {
            parseTable(doc, 1);
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            // rfind from position 0 matches only at the start, so message is a prefix and the rest
            // of the malformed row need not be spelled out.
            EXPECT_EQ(std::string(e.what()).rfind(b.message, 0), 0u) << e.what();
        }
    }
}

TEST(StoredWindows, ReadBackAsWrittenAndTiedToTheirReplayAndLevel) {
    StoredWindows stored{
        replayHash({0, JUMP, JUMP, RIGHT}),
        {{PressWindow::jump, 1, 0, 4}, {PressWindow::direction, 3, 2, 20}, {PressWindow::weapon, 7, 1, 1}},
        levelHash("name Steps\n#..#\n")};
    // The second argument is the name that error messages begin with, as the broken cases below
    // show.
    const auto back = parseWindows(formatWindows(stored), "w");
    EXPECT_EQ(back.replayHash, stored.replayHash);
    EXPECT_EQ(back.levelHash, stored.levelHash);
    // A level changed under an unchanged replay (one wall cell) needs its windows again.
    EXPECT_NE(levelHash("name Steps\n#.##\n"), stored.levelHash);
    // A file from before the level was hashed reads as worked out for no level.
    EXPECT_EQ(parseWindows("replay 0123456789abcdef\njump 1 2 3\n", "w").levelHash, 0u);
    ASSERT_EQ(back.presses.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.presses[i].kind, stored.presses[i].kind);
        EXPECT_EQ(back.presses[i].step, stored.presses[i].step);
        EXPECT_EQ(back.presses[i].window(), stored.presses[i].window());
    }
    // A replay that differs in one held button, or only in its length, is another replay.
    EXPECT_NE(replayHash({0, JUMP, JUMP, LEFT}), stored.replayHash);
    EXPECT_NE(replayHash({0, JUMP, JUMP, RIGHT, 0}), stored.replayHash);

    const struct {
        const char* text;
        const char* message;
    } broken[] = {
        {"jump 1 0 4\n", "w: no 'replay' line"},
        {"replay 12\n", "w:1: expected 'replay' and 16 hex digits"},
        {"replay 0123456789abcdef\nlevel 0123456789abcdeg\n", "w:2: expected 'level' and 16 hex digits"},
        {"replay 0123456789abcdef\nhop 1 2 3\n", "w:2: unknown line 'hop 1 2 3'"},
        {"replay 0123456789abcdef\n# note\njump 1 -2 3\n", "w:3: expected KIND STEP SOONER LATER"},
        {"replay 0123456789abcdef\njump 1 2\n", "w:2: expected KIND STEP SOONER LATER"},
        {"replay 0123456789abcdef\njump 1 2 3 4\n", "w:2: expected KIND STEP SOONER LATER"},
    };
    for (const auto& b : broken) {
        try {
            parseWindows(b.text, "w");
            ADD_FAILURE() << b.text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), b.message);
        }
    }
}

TEST(DifficultyTable, ReplacesOnlyTheTextBetweenTheMarkers) {
    // The text on both sides is kept in variables so that the result can be compared whole: a lost
    // or added line break next to a marker would show.
    const std::string before = "# Levels\n\ntext\n" + tableBegin(2) + "\n";
    const std::string after = tableEnd(2) + "\nmore text\n";
    // World 3's table stands in the same document, so the markers have to be told apart by their
    // world number.
    const std::string other = tableBegin(3) + "\n| world 3 |\n" + tableEnd(3) + "\n";
    const auto doc = replaceTable(before + "| old |\n| rows |\n" + after + other, "| new |\n", 2);
    EXPECT_EQ(doc, before + "| new |\n" + after + other);
    // Replacing with the same rows must change nothing, or each run would alter the document a
    // little more.
    EXPECT_EQ(replaceTable(doc, "| new |\n", 2), doc);

    // In order: no markers, a begin without an end, an end without a begin, the two the wrong way
    // round, and a document with only another world's markers.
    for (const auto& broken : {std::string("# Levels\n"), before, "x\n" + after, after + before, other}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(replaceTable(broken, "| new |\n", 2), std::runtime_error);
    }
}

}  // namespace

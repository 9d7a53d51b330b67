// The difficulty table of a world's levels in docs/levels.md: one row per level from its replay's measures,
// written between two marker lines so that the rest of the document is left as it is, and read back from
// there by column name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/levels/checks/Checks.hpp"
#include "tools/levels/solver/Solver.hpp"

namespace levels::checks {

// The marker lines of world W's table ("<!-- difficulty table of world 2: written by pikon_solve --table -->"
// and its end line).
std::string tableBegin(int world);
std::string tableEnd(int world);

struct TableRow {
    std::string level;  // "1-4"
    std::string name;   // the level's "name"
    // None while the level has no replay.
    std::optional<solver::Difficulty> difficulty;
    // The route's timing windows; none while they are not worked out.
    std::optional<solver::WindowSummary> windows;
    std::int32_t switchUses = 0;  // weapon hits on switches
    // The rows of cells the player's feet visit, top and bottom.
    std::int32_t topRow = 0;
    std::int32_t bottomRow = 0;
    // The level whose inner walls it shares most, and the open share of its inner screen (see Checks.hpp).
    Likeness likeness;
    double open = 0;
};

// The stored timing windows of one replay (replays/W-L.windows): the windows of its presses, with hashes of
// the replay and of the level source they were worked out for, so that a change to either is seen to need
// them again (0: no level hash stored, as in files from before it was kept).
struct StoredWindows {
    std::uint64_t replayHash = 0;
    std::vector<solver::PressWindow> presses;
    std::uint64_t levelHash = 0;
};
std::uint64_t replayHash(const std::vector<solver::Input>& inputs);
// The level source's text, hashed as the windows file keeps it.
std::uint64_t levelHash(std::string_view source);
std::string formatWindows(const StoredWindows& stored);
// Throws std::runtime_error naming source and line for a malformed text.
StoredWindows parseWindows(const std::string& text, const std::string& source);
// "jump", "weapon", "direction".
const char* pressName(solver::PressWindow::Kind kind);

// A level without a replay gets a row that says so.
std::string difficultyTable(const std::vector<TableRow>& rows);
// The rows of world's table in doc, read back by the names of difficultyTable's columns (in any order): what
// a committed document says of the levels. Throws std::runtime_error when the markers or a column are missing
// or a row is malformed.
std::vector<TableRow> parseTable(const std::string& doc, int world);
// The seconds the table gives for a route of steps: to a tenth, as printed.
double tableSeconds(std::int32_t steps);

// doc with the text between first and last (whole lines) replaced; throws std::runtime_error when either
// line is missing or they are out of order, so that a document is never half rewritten.
std::string replaceBetween(const std::string& doc, const std::string& text, const std::string& first,
                           const std::string& last);
// doc with the text between world's markers replaced by table.
std::string replaceTable(const std::string& doc, const std::string& table, int world);

}  // namespace levels::checks

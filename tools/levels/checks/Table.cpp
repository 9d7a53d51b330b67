// The difficulty table: its rows written and read back, and its place in the document.
#include "tools/levels/checks/Table.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace levels::checks {

using solver::Input;
using solver::PressWindow;

namespace {

// The columns, as difficultyTable writes them and parseTable finds them by their names (COLUMNS).
enum Column { LEVEL, NAME, STEPS, SECONDS, THROWS, JUMPS, SWITCH_USES, ROWS, TIGHTEST, TIGHT, SHARED, OPEN };
constexpr const char* COLUMNS[] = {"Level",
                                   "Name",
                                   "Steps to the goal",
                                   "Seconds",
                                   "Throws",
                                   "Jumps",
                                   "Switch uses",
                                   "Rows",
                                   "Tightest window",
                                   "Windows of 3 or less",
                                   "Shared walls",
                                   "Open"};
// What a cell says in place of a figure.
constexpr const char* NO_REPLAY = "no replay yet";
constexpr const char* NOT_WORKED_OUT = "not worked out";
constexpr const char* NO_OTHER_LEVEL = "no other level";

// "17.5"
std::string secondsText(std::int32_t steps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", steps / 60.0);
    return text;
}

// "0.92 2-23 mirrored | 27 %"
std::string walls(const TableRow& row) {
    char text[96];
    if (row.likeness.other.empty())
        std::snprintf(text, sizeof text, "%s | %.0f %%", NO_OTHER_LEVEL, row.open * 100);
    else
        std::snprintf(text, sizeof text, "%.2f %s%s | %.0f %%", row.likeness.shared,
                      row.likeness.other.c_str(), row.likeness.mirrored ? " mirrored" : "", row.open * 100);
    return text;
}

// The cells of a table line, trimmed: "| a | b |" gives "a" and "b".
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = line.find('|');
    while (from != std::string::npos) {
        const auto to = line.find('|', from + 1);
        if (to == std::string::npos) break;
        auto cell = line.substr(from + 1, to - from - 1);
        const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        from = to;
    }
    return cells;
}

// The line under the header: "|---|---|".
bool isRule(const std::vector<std::string>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        return !cell.empty() && cell.find_first_not_of("-:") == std::string::npos;
    });
}

// An integer that is the whole of text; std::invalid_argument or std::out_of_range otherwise.
std::int32_t wholeNumber(const std::string& text) {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size()) throw std::invalid_argument(text);
    return value;
}

// The text between the lines first and last (see replaceBetween).
std::string between(const std::string& doc, const std::string& first, const std::string& last) {
    const auto begin = doc.find(first + "\n"), end = doc.find(last);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error("the document has no '" + first + "' line followed by '" + last + "'");
    const auto from = begin + first.size() + 1;
    return doc.substr(from, end - from);
}

// One row from its cells, found by column name; a std::logic_error for a cell that is not what that column
// holds.
template <typename Cell>
TableRow rowOf(Cell cell) {
    TableRow row;
    row.level = cell(LEVEL);
    row.name = cell(NAME);
    if (cell(STEPS) != NO_REPLAY) {
        row.difficulty =
            solver::Difficulty{wholeNumber(cell(STEPS)), wholeNumber(cell(THROWS)), wholeNumber(cell(JUMPS))};
        row.switchUses = wholeNumber(cell(SWITCH_USES));
        // "3-13"; the top row may be negative ("-1-13").
        const auto& rows = cell(ROWS);
        const auto dash = rows.find('-', 1);
        if (dash == std::string::npos) throw std::invalid_argument(rows);
        row.topRow = wholeNumber(rows.substr(0, dash));
        row.bottomRow = wholeNumber(rows.substr(dash + 1));
        if (cell(TIGHTEST) != NOT_WORKED_OUT)
            row.windows = solver::WindowSummary{wholeNumber(cell(TIGHTEST)), wholeNumber(cell(TIGHT))};
    }
    // "0.92 2-23 mirrored"
    if (cell(SHARED) != NO_OTHER_LEVEL) {
        std::istringstream words(cell(SHARED));
        std::string shared, mirrored, rest;
        if (!(words >> shared >> row.likeness.other) || (words >> mirrored && mirrored != "mirrored") ||
            (words >> rest))
            throw std::invalid_argument(cell(SHARED));
        row.likeness.shared = std::stod(shared);
        row.likeness.mirrored = !mirrored.empty();
    }
    // "27 %"
    const auto& open = cell(OPEN);
    if (open.size() < 3 || open.substr(open.size() - 2) != " %") throw std::invalid_argument(open);
    row.open = wholeNumber(open.substr(0, open.size() - 2)) / 100.0;
    return row;
}

}  // namespace

std::string difficultyTable(const std::vector<TableRow>& rows) {
    std::string table = "|", rule = "|";
    for (const auto* column : COLUMNS) {
        table += std::string(" ") + column + " |";
        rule += "---|";
    }
    table += "\n" + rule + "\n";
    for (const auto& row : rows) {
        if (!row.difficulty) {
            table += "| " + row.level + " | " + row.name + " | " + NO_REPLAY + " | | | | | | | | " +
                     walls(row) + " |\n";
            continue;
        }
        const auto& d = *row.difficulty;
        table += "| " + row.level + " | " + row.name + " | " + std::to_string(d.steps) + " | " +
                 secondsText(d.steps) + " | " + std::to_string(d.throws) + " | " + std::to_string(d.jumps) +
                 " | " + std::to_string(row.switchUses) + " | " + std::to_string(row.topRow) + "-" +
                 std::to_string(row.bottomRow) + " | ";
        if (row.windows)
            table +=
                std::to_string(row.windows->tightest) + " | " + std::to_string(row.windows->tight) + " | ";
        else
            table += std::string(NOT_WORKED_OUT) + " | | ";
        table += walls(row) + " |\n";
    }
    return table;
}

double tableSeconds(std::int32_t steps) {
    return std::stod(secondsText(steps));
}

std::vector<TableRow> parseTable(const std::string& doc, int world) {
    const auto fail = [&](const std::string& what) {
        throw std::runtime_error("world " + std::to_string(world) + "'s table " + what);
    };
    // The header's cells, and each column's place among them.
    std::vector<std::string> header;
    std::map<std::string, std::size_t> place;
    std::vector<TableRow> rows;
    std::istringstream in(between(doc, tableBegin(world), tableEnd(world)));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind('|', 0) != 0) continue;
        const auto cells = cellsOf(line);
        if (header.empty()) {
            header = cells;
            for (std::size_t i = 0; i < cells.size(); ++i) place.emplace(cells[i], i);
            for (const auto* column : COLUMNS)
                if (!place.count(column)) fail("has no '" + std::string(column) + "' column");
            continue;
        }
        if (isRule(cells)) continue;
        if (cells.size() != header.size()) fail("has a malformed row: " + line);
        try {
            rows.push_back(
                rowOf([&](Column column) -> const std::string& { return cells[place.at(COLUMNS[column])]; }));
        } catch (const std::logic_error&) {
            fail("has a malformed row: " + line);
        }
    }
    return rows;
}

std::uint64_t replayHash(const std::vector<Input>& inputs) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const auto input : inputs) h = (h ^ input) * 0x100000001b3ull;
    return (h ^ inputs.size()) * 0x100000001b3ull;
}

std::uint64_t levelHash(std::string_view source) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : source) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

const char* pressName(PressWindow::Kind kind) {
    switch (kind) {
        case PressWindow::jump:
            return "jump";
        case PressWindow::weapon:
            return "weapon";
        case PressWindow::direction:
            return "direction";
    }
    return "?";
}

std::string formatWindows(const StoredWindows& stored) {
    char line[96];
    std::snprintf(line, sizeof line, "replay %016llx\n", static_cast<unsigned long long>(stored.replayHash));
    std::string text =
        "# written by pikon_solve --table: each press of the replay (the step it starts at) and the steps "
        "its\n"
        "# start may move sooner and later with the replay still finishing\n";
    text += line;
    std::snprintf(line, sizeof line, "level %016llx\n", static_cast<unsigned long long>(stored.levelHash));
    text += line;
    for (const auto& press : stored.presses) {
        std::snprintf(line, sizeof line, "%s %d %d %d\n", pressName(press.kind), press.step, press.earlier,
                      press.later);
        text += line;
    }
    return text;
}

StoredWindows parseWindows(const std::string& text, const std::string& source) {
    StoredWindows stored;
    bool hashed = false;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const auto fail = [&](const std::string& what) {
            throw std::runtime_error(source + ":" + std::to_string(number) + ": " + what);
        };
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "replay" || word == "level") {
            std::string hex;
            if (!(words >> hex) || hex.size() != 16 ||
                hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                fail("expected '" + word + "' and 16 hex digits");
            (word == "replay" ? stored.replayHash : stored.levelHash) = std::stoull(hex, nullptr, 16);
            hashed = hashed || word == "replay";
            continue;
        }
        PressWindow press;
        if (word == "jump")
            press.kind = PressWindow::jump;
        else if (word == "weapon")
            press.kind = PressWindow::weapon;
        else if (word == "direction")
            press.kind = PressWindow::direction;
        else
            fail("unknown line '" + line + "'");
        std::string rest;
        if (!(words >> press.step >> press.earlier >> press.later) || press.step < 0 || press.earlier < 0 ||
            press.later < 0 || (words >> rest))
            fail("expected KIND STEP SOONER LATER");
        stored.presses.push_back(press);
    }
    if (!hashed) throw std::runtime_error(source + ": no 'replay' line");
    return stored;
}

std::string tableBegin(int world) {
    return "<!-- difficulty table of world " + std::to_string(world) + ": written by pikon_solve --table -->";
}

std::string tableEnd(int world) {
    return "<!-- end of difficulty table of world " + std::to_string(world) + " -->";
}

std::string replaceBetween(const std::string& doc, const std::string& text, const std::string& first,
                           const std::string& last) {
    const auto inside = between(doc, first, last);
    const auto from = doc.find(first + "\n") + first.size() + 1;
    return doc.substr(0, from) + text + doc.substr(from + inside.size());
}

std::string replaceTable(const std::string& doc, const std::string& table, int world) {
    return replaceBetween(doc, table, tableBegin(world), tableEnd(world));
}

}  // namespace levels::checks

// The difficulty table and its place in the document.
#include "tools/levels/checks/Table.hpp"

#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace levels::checks {

using solver::Input;
using solver::PressWindow;

namespace {

// "0.92 2-23 mirrored | 27 %"
std::string walls(const TableRow& row) {
    char text[96];
    if (row.likeness.other.empty())
        std::snprintf(text, sizeof text, "no other level | %.0f %%", row.open * 100);
    else
        std::snprintf(text, sizeof text, "%.2f %s%s | %.0f %%", row.likeness.shared,
                      row.likeness.other.c_str(), row.likeness.mirrored ? " mirrored" : "", row.open * 100);
    return text;
}

}  // namespace

std::string difficultyTable(const std::vector<TableRow>& rows) {
    std::string table =
        "| Level | Name | Steps to the goal | Seconds | Throws | Jumps | Switch uses | Rows | Tightest "
        "window | "
        "Windows of 3 or less | Shared walls | Open |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& row : rows) {
        if (!row.difficulty) {
            table += "| " + row.level + " | " + row.name + " | no replay yet | | | | | | | | " + walls(row) +
                     " |\n";
            continue;
        }
        const auto& d = *row.difficulty;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", d.steps / 60.0);
        table += "| " + row.level + " | " + row.name + " | " + std::to_string(d.steps) + " | " + seconds +
                 " | " + std::to_string(d.throws) + " | " + std::to_string(d.jumps) + " | " +
                 std::to_string(row.switchUses) + " | " + std::to_string(row.topRow) + "-" +
                 std::to_string(row.bottomRow) + " | ";
        if (row.windows)
            table +=
                std::to_string(row.windows->tightest) + " | " + std::to_string(row.windows->tight) + " | ";
        else
            table += "not worked out | | ";
        table += walls(row) + " |\n";
    }
    return table;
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
    const auto begin = doc.find(first + "\n");
    const auto end = doc.find(last);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error("the document has no '" + first + "' line followed by '" + last + "'");
    const auto from = begin + first.size() + 1;
    return doc.substr(0, from) + text + doc.substr(end);
}

std::string replaceTable(const std::string& doc, const std::string& table, int world) {
    return replaceBetween(doc, table, tableBegin(world), tableEnd(world));
}

}  // namespace levels::checks

// The difficulty table and its place in the document.
#include "tools/levels/solver/Table.hpp"

#include <cstdio>
#include <stdexcept>

namespace levels::solver {

// Builds the whole table as Markdown, one row for each entry in the order given. A row whose
// difficulty is unset still gets its six cells, the last three blank, so the columns stay aligned.
std::string difficultyTable(const std::vector<TableRow>& rows) {
    std::string table =
        "| Level | Name | Steps to the goal | Seconds | Throws | Jumps |\n|---|---|---|---|---|---|\n";
    for (const auto& row : rows) {
        if (!row.difficulty) {
            table += "| " + row.level + " | " + row.name + " | no replay yet | | | |\n";
            continue;
        }
        const auto& d = *row.difficulty;
        char seconds[32];
        // Steps are counted at 60 a second: 412 steps / 60.0 = 6.87, printed as 6.9.
        std::snprintf(seconds, sizeof seconds, "%.1f", d.steps / 60.0);
        table += "| " + row.level + " | " + row.name + " | " + std::to_string(d.steps) + " | " + seconds +
                 " | " + std::to_string(d.throws) + " | " + std::to_string(d.jumps) + " |\n";
    }
    return table;
}

std::string tableBegin(int world) {
    return "<!-- difficulty table of world " + std::to_string(world) + ": written by pikon_solve --table -->";
}

std::string tableEnd(int world) {
    return "<!-- end of difficulty table of world " + std::to_string(world) + " -->";
}

// Both marker lines stay in the result, so the next run finds them again. The table must end in a
// line break, as it does above, or the end marker would join its last row. A missing marker, or an
// end before its begin, throws.
std::string replaceTable(const std::string& doc, const std::string& table, int world) {
    const auto first = tableBegin(world), last = tableEnd(world);
    const auto begin = doc.find(first + "\n");
    const auto end = doc.find(last);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error("the document has no '" + first + "' line followed by '" + last + "'");
    const auto from = begin + first.size() + 1;
    return doc.substr(0, from) + table + doc.substr(end);
}

}  // namespace levels::solver

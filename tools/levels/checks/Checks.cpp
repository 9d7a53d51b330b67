// The level checks and the whole-game figures.
#include "tools/levels/checks/Checks.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "tools/levels/checks/Table.hpp"

namespace levels::checks {

using solver::JUMP;
using solver::Simulation;
using solver::Status;

namespace {

bool innerWall(const std::vector<std::string>& grid, std::size_t row, std::size_t col) {
    return row < grid.size() && col < grid[row].size() && grid[row][col] != '.';
}

// One level's figures as its table row gives them.
struct Figures {
    std::string level, name;
    double seconds = 0;
    int throws = 0, jumps = 0;
    bool tight = false;  // a press with a window of 3 steps or less
};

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

// The rows of world's table in doc that have a replay.
std::vector<Figures> tableFigures(const std::string& doc, int world) {
    const auto first = tableBegin(world), last = tableEnd(world);
    const auto begin = doc.find(first + "\n"), end = doc.find(last);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        throw std::runtime_error("the document has no '" + first + "' line followed by '" + last + "'");
    std::vector<Figures> rows;
    std::istringstream in(doc.substr(begin + first.size() + 1, end - begin - first.size() - 1));
    const std::string prefix = "| " + std::to_string(world) + "-";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) continue;
        const auto cells = cellsOf(line);
        if (cells.size() < 10 || cells[2] == "no replay yet") continue;
        try {
            Figures f;
            f.level = cells[0];
            f.name = cells[1];
            f.seconds = std::stod(cells[3]);
            f.throws = std::stoi(cells[4]);
            f.jumps = std::stoi(cells[5]);
            f.tight = !cells[9].empty() && std::stoi(cells[9]) > 0;
            rows.push_back(f);
        } catch (const std::logic_error&) {
            throw std::runtime_error("world " + std::to_string(world) +
                                     "'s table has a malformed row: " + line);
        }
    }
    return rows;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A whole number as it is, a half or a tenth with one decimal.
std::string number(double value) {
    char text[32];
    if (value == static_cast<double>(static_cast<long long>(value)))
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string tenths(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

template <typename Field>
double medianOf(const std::vector<Figures>& rows, Field field) {
    std::vector<double> values;
    for (const auto& row : rows) values.push_back(static_cast<double>(row.*field));
    return median(values);
}

std::string medians(const std::vector<Figures>& rows) {
    return number(medianOf(rows, &Figures::throws)) + " / " + number(medianOf(rows, &Figures::jumps)) +
           " / " + tenths(medianOf(rows, &Figures::seconds));
}

// One jump in place pressed now, followed until the player stands again after leaving the ground, or for
// ENTRANCE_JUMP_STEPS: the step of the jump the player died at (0 its first), or none.
std::optional<std::int32_t> playJump(Simulation& sim) {
    bool left = false;
    for (std::int32_t i = 0; i < ENTRANCE_JUMP_STEPS && sim.status() == Status::playing; ++i) {
        sim.step(i < ENTRANCE_JUMP_HOLD ? JUMP : 0);
        if (sim.status() == Status::died) return i;
        left = left || !sim.standing();
        if (left && sim.standing()) break;
    }
    return std::nullopt;
}

// Whether the jump pressed now kills, played in a forked copy of the process, which carries the game as it
// stands and leaves this one as it was. A fork costs a few milliseconds even under the sanitizers, where
// saving and restoring the game copies their tens of megabytes of static data each time.
bool jumpKillsInCopy(Simulation& sim) {
    constexpr int SURVIVED = 0, KILLED = 10;
    // A copy that never ends (stuck on a lock another thread held at the fork) fails the check, not hangs it:
    // a jump takes well under a second.
    constexpr unsigned LIMIT_SECONDS = 60;
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot fork the level for a jump in place");
    if (child == 0) {
        ::alarm(LIMIT_SECONDS);
        // Leaves at once: no destructor or exit handler of this process's objects runs twice.
        ::_exit(playJump(sim) ? KILLED : SURVIVED);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != SURVIVED && WEXITSTATUS(status) != KILLED))
        throw std::runtime_error("a forked copy of the level did not finish its jump in place");
    return WEXITSTATUS(status) == KILLED;
}

}  // namespace

double sharedWalls(const std::vector<std::string>& a, const std::vector<std::string>& b, bool mirrored) {
    const std::size_t rows = std::max(a.size(), b.size());
    std::size_t width = 0;
    for (const auto* grid : {&a, &b})
        for (const auto& row : *grid) width = std::max(width, row.size());
    if (rows < 3 || width < 3) return 0;
    int both = 0, either = 0;
    for (std::size_t row = 1; row + 1 < rows; ++row)
        for (std::size_t col = 1; col + 1 < width; ++col) {
            const bool inA = innerWall(a, row, col),
                       inB = innerWall(b, row, mirrored ? width - 1 - col : col);
            both += inA && inB;
            either += inA || inB;
        }
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

double openShare(const std::vector<std::string>& grid) {
    int open = 0, cells = 0;
    for (std::size_t row = 1; row + 1 < grid.size(); ++row)
        for (std::size_t col = 1; col + 1 < grid[row].size(); ++col) {
            ++cells;
            open += grid[row][col] == '.';
        }
    return cells == 0 ? 0 : static_cast<double>(open) / cells;
}

std::vector<Likeness> mostSimilar(const std::vector<NamedGrid>& levels) {
    std::vector<Likeness> best(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t j = 0; j < levels.size(); ++j) {
            if (i == j) continue;
            for (const bool mirrored : {false, true}) {
                const double shared = sharedWalls(levels[i].grid, levels[j].grid, mirrored);
                if (best[i].other.empty() || shared > best[i].shared)
                    best[i] = {levels[j].level, shared, mirrored};
            }
        }
    return best;
}

std::vector<std::string> wallFindings(const std::vector<NamedGrid>& levels) {
    std::vector<std::string> lines;
    const auto likeness = mostSimilar(levels);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        char line[160];
        const auto& like = likeness[i];
        const double open = openShare(levels[i].grid);
        if (!like.other.empty() && like.shared > MAX_SHARED_WALLS) {
            std::snprintf(line, sizeof line, "%s  shares %.3f of its inner walls with %s%s (limit %.2f)",
                          levels[i].level.c_str(), like.shared, like.other.c_str(),
                          like.mirrored ? " mirrored" : "", MAX_SHARED_WALLS);
            lines.push_back(line);
        }
        if (open < MIN_OPEN_SHARE) {
            std::snprintf(line, sizeof line, "%s  leaves %.0f %% of its inner screen open (limit %.0f %%)",
                          levels[i].level.c_str(), open * 100, MIN_OPEN_SHARE * 100);
            lines.push_back(line);
        }
    }
    return lines;
}

IdleOutcome standStill(Simulation& sim, std::int32_t steps) {
    IdleOutcome outcome;
    sim.restart();
    for (std::int32_t i = 1; i <= steps && sim.status() == Status::playing; ++i) {
        sim.step(0);
        if (sim.status() == Status::died) outcome.diedAt = i;
    }
    const auto p = sim.player();
    outcome.x = p.x;
    outcome.y = p.y;
    return outcome;
}

JumpOutcome jumpInPlace(Simulation& sim) {
    JumpOutcome outcome;
    sim.restart();
    // Before step `press`: the level played from its start with nothing held.
    std::int32_t played = 0;
    for (auto press = ENTRANCE_JUMP_FIRST; press <= ENTRANCE_JUMP_LAST; press += ENTRANCE_JUMP_EVERY) {
        for (; played < press - 1 && sim.status() == Status::playing; ++played) sim.step(0);
        if (sim.status() != Status::playing) break;
        if (!jumpKillsInCopy(sim)) continue;
        // The killing jump played again here, from the same situation: it dies at the same step.
        const auto died = playJump(sim);
        if (!died) throw std::logic_error("a jump in place that killed in a copy of the level did not here");
        const auto p = sim.player();
        outcome.pressedAt = press;
        outcome.diedAt = press + *died;
        outcome.x = p.x;
        outcome.y = p.y;
        return outcome;
    }
    return outcome;
}

std::string figuresBegin() {
    return "<!-- whole-game figures: written by pikon_solve --table -->";
}

std::string figuresEnd() {
    return "<!-- end of whole-game figures -->";
}

std::string gameFigures(const std::string& doc, int worlds) {
    std::string perWorld =
        "| World | Levels | Median throws | Median jumps | Median seconds | Levels with a window of 3 steps "
        "or "
        "less |\n|---|---|---|---|---|---|\n";
    std::string last =
        "| World | Last level | Its throws / jumps / seconds | The other levels' medians | Levels with a "
        "longer "
        "route |\n|---|---|---|---|---|\n";
    for (int world = 1; world <= worlds; ++world) {
        const auto rows = tableFigures(doc, world);
        if (rows.empty()) continue;
        const auto tight = std::count_if(rows.begin(), rows.end(), [](const Figures& f) { return f.tight; });
        const auto n = std::to_string(world);
        perWorld += "| " + n + " | " + std::to_string(rows.size()) + " | " +
                    number(medianOf(rows, &Figures::throws)) + " | " +
                    number(medianOf(rows, &Figures::jumps)) + " | " +
                    tenths(medianOf(rows, &Figures::seconds)) + " | " + std::to_string(tight) + " |\n";
        if (rows.size() < 2) continue;
        const auto& end = rows.back();
        const std::vector<Figures> rest(rows.begin(), rows.end() - 1);
        const auto longer = std::count_if(rest.begin(), rest.end(),
                                          [&](const Figures& f) { return f.seconds > end.seconds; });
        last += "| " + n + " | " + end.level + " " + end.name + " | " + std::to_string(end.throws) + " / " +
                std::to_string(end.jumps) + " / " + tenths(end.seconds) + " | " + medians(rest) + " | " +
                std::to_string(longer) + " |\n";
    }
    return perWorld + "\n" + last;
}

std::string refreshFigures(const std::string& doc, int worlds) {
    return replaceBetween(doc, gameFigures(doc, worlds), figuresBegin(), figuresEnd());
}

}  // namespace levels::checks

// The whole-game figures: medians and counts over the table rows of each world.
#include "tools/levels/checks/Figures.hpp"

#include <algorithm>
#include <cstdio>

namespace levels::checks {

namespace {

// One level's figures as its table row gives them.
struct Figures {
    std::string level, name;
    // Taken through tableSeconds, so medians and comparisons use the seconds the table shows, not
    // the raw steps.
    double seconds = 0;
    int throws = 0, jumps = 0;
    bool tight = false;  // a press with a window of 3 steps or less
};

// The rows that have a replay.
std::vector<Figures> figuresOf(const std::vector<TableRow>& rows) {
    std::vector<Figures> figures;
    for (const auto& row : rows) {
        // A row dropped here is missing from the level count and the medians, and it cannot be the
        // world's last level either.
        if (!row.difficulty) continue;
        const auto& d = *row.difficulty;
        // The values follow the order of the fields in Figures. throws and jumps are both int, so
        // swapping them would still compile. A row without windows counts as not tight.
        figures.push_back({row.level, row.name, tableSeconds(d.steps), d.throws, d.jumps,
                           row.windows && row.windows->tight > 0});
    }
    return figures;
}

// Takes its own copy, because it sorts the values.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    // Three values give the middle one; an even count gives the mean of the middle two, so 4 and 7
    // give 5.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A whole number as it is, a half or a tenth with one decimal.
std::string number(double value) {
    char text[32];
    // True when the cast to an integer loses nothing: 3.0 prints as "3" and 2.5 as "2.5". Medians
    // of whole counts are whole or end in a half, so one decimal is enough for them.
    if (value == static_cast<double>(static_cast<long long>(value)))
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Keeps the decimal on whole values, "12.0" where number gives "12", so the seconds look alike
// down a column.
std::string tenths(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// field is a pointer to a member of Figures, which lets one function serve the int counts and the
// double seconds.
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

}  // namespace

// An HTML comment, so the marker does not show in the rendered Markdown. replaceFigures looks for
// this exact text, so a change here has to be made in the document too.
std::string figuresBegin() {
    return "<!-- whole-game figures: written by pikon_solve --table -->";
}

std::string figuresEnd() {
    return "<!-- end of whole-game figures -->";
}

std::string gameFigures(const std::vector<std::vector<TableRow>>& tables) {
    std::string perWorld =
        "| World | Levels | Median throws | Median jumps | Median seconds | Levels with a window of 3 steps "
        "or "
        "less |\n|---|---|---|---|---|---|\n";
    std::string last =
        "| World | Last level | Its throws / jumps / seconds | The other levels' medians | Levels with a "
        "longer "
        "route |\n|---|---|---|---|---|\n";
    for (std::size_t world = 0; world < tables.size(); ++world) {
        const auto rows = figuresOf(tables[world]);
        // A world with no replays gets no line in either table. The others keep their numbers, as
        // these come from the index: tables[2] is world 3 even when world 2 is left out.
        if (rows.empty()) continue;
        const auto tight = std::count_if(rows.begin(), rows.end(), [](const Figures& f) { return f.tight; });
        const auto n = std::to_string(world + 1);
        perWorld += "| " + n + " | " + std::to_string(rows.size()) + " | " +
                    number(medianOf(rows, &Figures::throws)) + " | " +
                    number(medianOf(rows, &Figures::jumps)) + " | " +
                    tenths(medianOf(rows, &Figures::seconds)) + " | " + std::to_string(tight) + " |\n";
        // The second table sets the last level against the others, so a world with a single
        // replayed level appears only in the first.
        if (rows.size() < 2) continue;
        // Last in the order of the rows given, so the rows must come level by level.
        const auto& end = rows.back();
        const std::vector<Figures> rest(rows.begin(), rows.end() - 1);
        // Strictly longer: a level with the same table seconds as the last one is not counted.
        const auto longer = std::count_if(rest.begin(), rest.end(),
                                          [&](const Figures& f) { return f.seconds > end.seconds; });
        last += "| " + n + " | " + end.level + " " + end.name + " | " + std::to_string(end.throws) + " / " +
                std::to_string(end.jumps) + " / " + tenths(end.seconds) + " | " + medians(rest) + " | " +
                std::to_string(longer) + " |\n";
    }
    // The blank line ends the first Markdown table; without it the second would be read as more
    // rows of the first.
    return perWorld + "\n" + last;
}

std::string replaceFigures(const std::string& doc, const std::string& figures) {
    return replaceBetween(doc, figures, figuresBegin(), figuresEnd());
}

}  // namespace levels::checks

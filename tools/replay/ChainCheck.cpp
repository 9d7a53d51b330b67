// ChainCheck: the end-state rules of a replay chain, over the catalogue, the unlock flags and the report.
#include "tools/replay/ChainCheck.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"

namespace replay {
namespace {

// Compares the state a chain of levels leaves behind with what its list of played labels implies,
// and returns the differences as texts. The label lists built from these constants fix the
// catalogue order on which the two coverage tests rely. The progress check reads the catalogue and
// the static unlock flags in Reg, so both must already hold the game to be judged; the report
// check works on text alone. A check goes on after a fault, so one call can return several.
constexpr int REGULAR_WORLDS = 4;
constexpr int LEVELS_PER_WORLD = 25;
constexpr int BONUS_WORLD = 5;
constexpr int BONUS_LEVELS = 5;
constexpr std::string_view RULE = "\n----------\n";

bool contains(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Faults a difference in either direction, so a flag set too early is caught as well as one never
// set.
void flag(std::vector<std::string>& faults, const char* name, bool actual, bool expected) {
    if (actual != expected)
        faults.push_back(std::string(name) + " is " + (actual ? "set" : "not set") + " but should " +
                         (expected ? "be" : "not be"));
}

// The try lines of every level block of a report, by label; a label listed twice is a fault.
std::map<std::string, std::vector<std::string>> reportBlocks(const std::string& report,
                                                             std::vector<std::string>& faults) {
    std::map<std::string, std::vector<std::string>> blocks;
    // A block is a label line, the rule, then its try lines. The search stops at a rule at
    // position 0, which has no label before it and would make rule - 1 wrap around.
    for (std::size_t rule = report.find(RULE); rule != std::string::npos && rule > 0;
         rule = report.find(RULE, rule + 1)) {
        const std::size_t newline = report.rfind('\n', rule - 1);
        // With "1-1\n----------\nTime: 5\n" the rule is found at 3 and no newline precedes it, so
        // the label is characters 0 to 2, "1-1", and the tries start at 3 + 12 = 15.
        const std::size_t labelStart = newline == std::string::npos ? 0 : newline + 1;
        const std::string label = report.substr(labelStart, rule - labelStart);
        if (blocks.count(label)) faults.push_back("the report lists " + label + " twice");
        // A repeated label adds its tries to the same list, so its count covers both blocks.
        auto& tries = blocks[label];
        std::size_t line = rule + RULE.size();
        while (report.compare(line, 6, "Time: ") == 0) {
            const std::size_t end = report.find('\n', line);
            tries.push_back(report.substr(line, end - line));
            // A last line without a newline ends the report; going on would wrap end + 1 to 0 and
            // read from the top again.
            if (end == std::string::npos) break;
            line = end + 1;
        }
    }
    return blocks;
}

}  // namespace

std::vector<std::string> ChainCheck::regularLabels() {
    std::vector<std::string> labels;
    for (int world = 1; world <= REGULAR_WORLDS; ++world)
        for (int num = 1; num <= LEVELS_PER_WORLD; ++num)
            labels.push_back(std::to_string(world) + "-" + std::to_string(num));
    return labels;
}

std::vector<std::string> ChainCheck::bonusLabels() {
    std::vector<std::string> labels;
    for (int num = 1; num <= BONUS_LEVELS; ++num)
        labels.push_back(std::to_string(BONUS_WORLD) + "-" + std::to_string(num));
    return labels;
}

std::vector<std::string> ChainCheck::allLabels() {
    auto labels = regularLabels();
    for (auto& label : bonusLabels()) labels.push_back(std::move(label));
    return labels;
}

bool ChainCheck::coversRegularGame(const std::vector<std::string>& played) {
    const auto regular = regularLabels();
    // The size is tested first because std::equal reads as many entries of played as there are
    // regular labels.
    return played.size() >= regular.size() && std::equal(regular.begin(), regular.end(), played.begin());
}

bool ChainCheck::coversWholeGame(const std::vector<std::string>& played) {
    return played == allLabels();
}

std::vector<std::string> ChainCheck::progressFaults(const helpers::LevelManager& levels,
                                                    const std::vector<std::string>& played, bool announced) {
    std::vector<std::string> faults;
    std::vector<std::string> listed;
    // Beaten and coin are judged separately for a played level, which can thus give two faults; an
    // unplayed level gives at most one, naming the beaten mark first.
    for (const auto& level : levels.get__flatArray()) {
        const std::string label = helpers::LevelManager::getWorldLevelStringOf(*level);
        listed.push_back(label);
        if (contains(played, label)) {
            if (!level->beat) faults.push_back(label + " is not beaten");
            if (!level->gotCoin) faults.push_back(label + " has no coin");
        } else if (level->beat || level->gotCoin) {
            faults.push_back(label + " was not played but is " +
                             (level->beat ? "beaten" : "holding its coin"));
        }
    }
    // The loop above walks the catalogue only, so a played label unknown to it would otherwise
    // pass unnoticed.
    for (const auto& label : played)
        if (!contains(listed, label)) faults.push_back(label + " is not in the catalogue");
    for (const auto& level : levels.skippedLevels)
        faults.push_back(helpers::LevelManager::getWorldLevelStringOf(*level) + " is listed as skipped");
    const bool whole = coversRegularGame(played);
    flag(faults, "time attack", Reg::unlockedTimeattack, whole);
    flag(faults, "the bonus world", Reg::unlockedBonusworld, whole);
    // The announcements are seen on the screens after the last regular level, so a chain that did
    // not walk through them passes false here.
    if (announced) {
        flag(faults, "the time-attack announcement", Reg::seenUnlockTimeattack, whole);
        flag(faults, "the bonus-world announcement", Reg::seenUnlockBonusworld, whole);
    }
    if (coversWholeGame(played)) {
        if (!levels.get_allLevelsBeat()) faults.push_back("the catalogue does not count every level beaten");
        if (!levels.get_allCoinsGot()) faults.push_back("the catalogue does not count every coin taken");
    }
    return faults;
}

std::vector<std::string> ChainCheck::reportFaults(const std::string& report,
                                                  const std::vector<std::string>& all,
                                                  const std::vector<std::string>& played) {
    std::vector<std::string> faults;
    const auto blocks = reportBlocks(report, faults);
    // Counts only levels with exactly one try that is beaten. If one of 100 played levels has two
    // tries, that level is faulted and the total of 99 against 100 is faulted too.
    std::size_t beaten = 0;
    for (const auto& label : all) {
        const auto block = blocks.find(label);
        if (block == blocks.end()) {
            faults.push_back("the report does not list " + label);
            continue;
        }
        const auto& tries = block->second;
        if (!contains(played, label)) {
            if (!tries.empty())
                faults.push_back("the report gives tries of " + label + ", which was not played");
        } else if (tries.size() != 1) {
            faults.push_back("the report gives " + std::to_string(tries.size()) + " tries of " + label +
                             ", not 1");
        } else if (!tries.front().ends_with("\tBeat: true")) {
            faults.push_back("the report's try of " + label + " is not beaten: " + tries.front());
        } else {
            ++beaten;
        }
    }
    for (const auto& entry : blocks)
        if (!contains(all, entry.first)) faults.push_back("the report lists " + entry.first + ", no level");
    if (coversRegularGame(played) && beaten != played.size())
        faults.push_back("the report lists " + std::to_string(beaten) + " beaten levels, not " +
                         std::to_string(played.size()));
    return faults;
}

std::string ChainCheck::progressText(const helpers::LevelManager& levels) {
    std::string text;
    char line[96];
    for (const auto& level : levels.get__flatArray()) {
        // Seventeen significant digits tell any two different doubles apart, so times that differ
        // slightly still give different texts. The longest catalogue label with both marks and
        // such a number stays well within the 96 bytes, so the newline is not cut off.
        std::snprintf(line, sizeof line, "%s %s %s time %.17g\n",
                      helpers::LevelManager::getWorldLevelStringOf(*level).c_str(),
                      level->beat ? "beat" : "-", level->gotCoin ? "coin" : "-", level->time);
        text += line;
    }
    for (const auto& level : levels.skippedLevels)
        text += "skipped " + helpers::LevelManager::getWorldLevelStringOf(*level) + "\n";
    // The unlock and its announcement are written side by side, so a bonus world opened but not
    // yet announced reads "ubw 1 seen 0".
    text += std::string("uta ") + (Reg::unlockedTimeattack ? "1" : "0") + " seen " +
            (Reg::seenUnlockTimeattack ? "1" : "0") + "\n";
    text += std::string("ubw ") + (Reg::unlockedBonusworld ? "1" : "0") + " seen " +
            (Reg::seenUnlockBonusworld ? "1" : "0") + "\n";
    return text;
}

}  // namespace replay

// Chain: the committed replays of many levels played one after another in one game on one progress store,
// each level ended by the game's own goal path (statistics, progress, unlocks, save, end overlay, next
// level or screen), and the end state checked.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/replay/Replay.hpp"

namespace replay {

struct ChainLevel {
    Replay replay;
    // A map asset id played in place of the level's own (tests chain small fixture maps); empty: its own.
    std::string map;
};

struct ChainResult {
    // The levels whose goal was reached, in order.
    std::vector<std::string> played;
    // Everything that did not hold; empty when the chain is sound.
    std::vector<std::string> faults;
    // Every regular level was played: the game ended through the credits, the title screen and the unlock
    // announcements, and the end-state checks (time attack, bonus world, 100 beaten levels) ran.
    bool wholeGame = false;
    // And then every bonus level, entered from the stage select, the game back on the title screen after
    // the last one, and the end-state checks of the whole game (every level beaten, every coin taken).
    bool bonusWorld = false;
    // ChainCheck::progressText of the catalogue at the end.
    std::string progress;
};

class Chain {
public:
    // Marks a stores folder as a chain's: the played levels on its first line, then the progress text.
    static constexpr const char* CHAIN_FILE = "chain.txt";

    // The progress, options and statistics stores and the report "stats.log" are kept in dir, which must
    // exist and should be empty: the chain starts from a first start's progress.
    explicit Chain(std::filesystem::path dir);

    // Plays the levels in the order given, levels of the catalogue in its order (else
    // std::invalid_argument); a regular level missing from the list (its map not made yet) is passed over by
    // making the next one current. The bonus levels are played only after the whole regular game and its
    // ending, as the game opens them. Stops at the first level whose replay does not reach the goal.
    ChainResult run(const std::vector<ChainLevel>& levels);
    // A new game over the stores in dir (the title screen's loading of the progress): its progress, and the
    // faults of that progress and of the stored statistics for the levels given as played.
    ChainResult reload(const std::vector<std::string>& played);

    // Every replay of a folder named after a level ("2-7.replay", "5-1.replay"), in catalogue order; a
    // level whose map is embedded but has no replay is a fault.
    static std::vector<ChainLevel> committedLevels(const std::filesystem::path& folder,
                                                   std::vector<std::string>& faults);
    // Readies a stores folder: a missing one is made and an empty one used; one an earlier chain left (its
    // CHAIN_FILE beside nothing but the names a chain writes) has those files removed, CHAIN_FILE last. Any
    // other folder (a set-aside store or a temporary file beside CHAIN_FILE included) is left untouched and
    // refused with the reason. A folder made ready holds an empty CHAIN_FILE, so that it is known as the
    // chain's even when the chain stops before its end.
    static std::optional<std::string> prepareFolder(const std::filesystem::path& dir);

private:
    std::filesystem::path _dir;
};

}  // namespace replay

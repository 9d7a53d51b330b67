// ChainCheck: what the progress, the unlocks and the statistics report must be after a chain of level
// replays, and a text of the progress for telling two runs' progress apart.
#pragma once

#include <string>
#include <vector>

namespace helpers {
class LevelManager;
}

namespace replay {

class ChainCheck {
public:
    // "1-1" … "4-25": every regular level, in catalogue order.
    static std::vector<std::string> regularLabels();
    // "5-1" … "5-5": the bonus world, which the game opens once every regular level is beaten with its coin.
    static std::vector<std::string> bonusLabels();
    // The regular levels, then the bonus levels: the whole catalogue in its order.
    static std::vector<std::string> allLabels();
    // True when the labels begin with every regular level in catalogue order (bonus levels may follow):
    // then the run ends the regular game and the end-state checks apply.
    static bool coversRegularGame(const std::vector<std::string>& played);
    // True when the labels are every level of the catalogue in its order.
    static bool coversWholeGame(const std::vector<std::string>& played);

    // Faults of the catalogue and the registry's unlock flags after the played levels: each played level
    // beaten with its coin, nothing else beaten, nothing skipped; time attack and the bonus world unlocked
    // (and announced, when announced is true) exactly when the whole regular game was played; after the
    // whole game, the catalogue's own answers: every level beaten, every coin taken.
    static std::vector<std::string> progressFaults(const helpers::LevelManager& levels,
                                                   const std::vector<std::string>& played, bool announced);
    // Faults of a statistics report: every played level listed with exactly one try, beaten; every other
    // level of all listed without a try; after the whole regular game, as many levels beaten as were played.
    static std::vector<std::string> reportFaults(const std::string& report,
                                                 const std::vector<std::string>& all,
                                                 const std::vector<std::string>& played);

    // One line per level ("2-7 beat coin time 0"), per skipped level and per unlock: equal texts mean
    // equal progress.
    static std::string progressText(const helpers::LevelManager& levels);
};

}  // namespace replay

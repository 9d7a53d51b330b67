// PlaySimulation: a level of the game as the solver's simulation: the headless replay session, with the
// solver's coarse key read from the play state (the player, the weapon, the level's movable objects).
#pragma once

#include <string>
#include <vector>

#include "tools/levels/solver/Simulation.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace levels::solver {

class PlaySimulation : public Simulation {
public:
    // level: "1-4"; map: a map asset id played in its place (a fixture), "" for the level's own. With
    // snapshots the game runs in the snapshot heap and save and restore copy it (one such simulation at a
    // time in a process); without, save gives none.
    explicit PlaySimulation(std::string level, const std::string& map = "", bool snapshots = false);

    void restart() override;
    void step(Input input) override;
    Status status() const override;
    bool hasCoin() const override;
    std::uint64_t key() const override;
    std::uint64_t place() const override;
    std::uint64_t phase() const override;
    Point player() const override;
    Point goal() const override { return _goal; }
    std::optional<Point> coin() const override { return _coin; }
    std::vector<std::string> cells() const override { return _cells; }
    std::shared_ptr<const Saved> save() const override;
    void restore(const Saved& saved) override;
    // The player's feet as a row of cells, and the weapon's hits on switches in this run so far.
    std::int32_t feetRow() const;
    std::int32_t switchHits() const;
    bool standing() const override;
    bool carrying() const override;
    // The game's state hash (see replay::Session::stateHash).
    std::uint64_t stateHash() const { return _session.stateHash(); }
    // The player's motion and the weapon's state, for a trace.
    std::string describe() const;
    // The weapon's top-left corner where it is stuck in a wall; none while it flies, is gone or slides down
    // ice.
    std::optional<Point> stuckWeapon() const;

private:
    // Counts the switches the step turned on by a hit.
    void countSwitchHits();

    std::string _level;
    bool _snapshots;
    replay::Session _session;
    // Each switch's state after the last step, and the hits counted in this run.
    std::vector<bool> _switchOn;
    std::int32_t _switchHits = 0;
    // With snapshots: the whole image of the level's start, which every saved one is told against, and the
    // start as a saved situation.
    std::shared_ptr<const replay::heap::Image> _base;
    std::shared_ptr<const Saved> _start;
    Point _goal;
    std::optional<Point> _coin;
    std::vector<std::string> _cells;
};

// A compiled map (levels::compileLevel's text) made an asset the game can play in a level's place (the map of
// PlaySimulation and of replay::RunOptions); its id, new for every call, stays valid for the life of the
// process.
std::string registerMapAsset(const std::string& tmx);

}  // namespace levels::solver

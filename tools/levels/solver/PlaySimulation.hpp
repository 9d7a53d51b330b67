// PlaySimulation: a level of the game as the solver's simulation: the headless replay session, with the
// solver's coarse key read from the play state (the player, the weapon, the level's movable objects).
#pragma once

#include <string>

#include "tools/levels/solver/Simulation.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace levels::solver {

class PlaySimulation : public Simulation {
public:
    // level: "1-4"; map: a map asset id played in its place (a fixture), "" for the level's own.
    explicit PlaySimulation(std::string level, const std::string& map = "");

    void restart() override;
    void step(Input input) override;
    Status status() const override;
    bool hasCoin() const override;
    std::uint64_t key() const override;
    Point player() const override;
    Point goal() const override { return _goal; }
    std::optional<Point> coin() const override { return _coin; }
    // The player's motion and the weapon's state, for a trace.
    std::string describe() const;

private:
    std::string _level;
    replay::Session _session;
    Point _goal;
    std::optional<Point> _coin;
};

}  // namespace levels::solver

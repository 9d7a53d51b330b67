// WayMap: how far a player has to go through a level's cells to a place: walking, falling, plain jumps and,
// where the weapon may be thrown, climbs on it; so that a search is steered round walls, not through them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/solver/Simulation.hpp"

namespace levels::solver {

struct WayTarget {
    Point at;
    double ahead = 0;  // px added at the target: the way on from it
};

class WayMap {
public:
    // px of way one throw is worth: a climb on the weapon counts as this much further than the jump it adds
    // to.
    static constexpr double THROW_COST = 32;
    static constexpr double CELL = 16;
    // px added to the straight line from a place the cells give no way from: the level's objects (blocks,
    // pads, creatures, teleporters) are not in the cells, so a way by them may still be there (2-11's
    // charge blocks), but such a place is as often a dead end (the floor under a pad, the foot of a tower
    // climbed by throws), and by the straight line alone it drew a search from the places that have a way.
    static constexpr double NO_WAY = 16 * CELL;

    // cells: one string a row from the top, '.' open, anything else solid (Simulation::cells).
    explicit WayMap(std::vector<std::string> cells);
    bool empty() const { return _cols == 0; }

    // The way from every place to the nearest of some targets, each with its way on added.
    class Field {
    public:
        // px. From a cell the cells give no way to the targets from, the straight line plus NO_WAY.
        double at(Point p) const;

    private:
        friend class WayMap;
        std::int32_t _cols = 0, _rows = 0;
        std::vector<double> _way;  // from each cell's centre
        std::vector<WayTarget> _targets;
        std::vector<std::vector<std::int32_t>> _inCell;  // the targets in each cell
    };
    // climbs: the way may climb on the weapon where a wall stands beside it.
    Field field(const std::vector<WayTarget>& targets, bool climbs) const;

private:
    struct Edge {
        std::int32_t to = 0;
        double cost = 0;
        bool climb = false;
    };
    bool open(std::int32_t col, std::int32_t row) const;
    bool solid(std::int32_t col, std::int32_t row) const;
    void addEdges(std::int32_t col, std::int32_t row);
    // A move up from (col, row) by up rows and across by k columns: up its own column, then across.
    bool clear(std::int32_t col, std::int32_t row, std::int32_t up, std::int32_t k) const;

    std::vector<std::string> _cells;
    std::int32_t _cols = 0, _rows = 0;
    std::vector<std::vector<Edge>> _into;  // the edges that end in each cell
};

}  // namespace levels::solver

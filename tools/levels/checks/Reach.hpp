// The reach map: the standing places a player reaches from the entrance by walking and plain jumps alone,
// with no throw and no object, found by playing the game's own player on the level's walls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/LevelSource.hpp"

namespace levels::checks {

// The level as the reach map plays it: its grid with the objects that stand like walls at the start (closed
// doors and barriers, breakable and conveyor walls, stick switches, blocks) made wall cells, its spikes, the
// entrance, the goal and the big coin; every other object left out.
Level wallsOnly(const Level& level);

struct ReachMap {
    // The grid: '#' 'R' 'I' walls, '.' empty, 'o' a cell the player stood in, '^' spikes, 'S' the entrance,
    // 'G' the goal, 'C' the big coin (lower case 'g' and 'c' once reached).
    std::vector<std::string> rows;
    bool goal = false;  // reached by walking and plain jumps
    bool coin = false;
    bool hasCoin = false;
    std::int64_t situations = 0;  // standing places visited (x to 1 px)
    bool complete = true;         // false when the budget ran out first
    // The player stood at the entrance: false when it never did (it died or fell out first, or never came
    // out), so nothing was explored and the map says nothing of the goal.
    bool stood = false;
    // Weapon steps at a row's exact top, looked for only when asked: the open cells where one throw from a
    // standing place the map reached (standing, in a jump's rise or in a hop's or a jump's fall, either way,
    // the player living on) sticks within the snap (entities::Pikon::SNAP, 2 px) under a plain row's top and
    // is set onto it. From such a step a plain jump climbs two rows, from one 2 px lower it does not. Marked
    // '=' where the cell is still '.'.
    bool snapStepsLooked = false;
    std::int32_t snapSteps = 0;
};

// Plays wallsOnly(level) from its entrance: every standing place met is tried with steps left and right,
// walking off edges, jumps of three heights steered in the air in several ways, and jumps in the ledge grace;
// with snapSteps, then every throw of the search's macros from each place, either way.
ReachMap reachMap(const Level& level, std::int64_t budget = 20'000, bool snapSteps = false);

// The map as a designer reads it: the rows, then what was reached; an exploration that never stood is an
// error.
std::string formatReach(const std::string& level, const ReachMap& map);

}  // namespace levels::checks

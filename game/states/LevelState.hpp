// LevelState: the stage select: the level grid over a drifting space backdrop, a title above it and a panel
// below it that describes the highlighted level; confirm starts a playable level, cancel returns to the
// title screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/PxState.hpp"
#include "engine/text/PxText.hpp"
#include "game/entities/levelselect/GridBox.hpp"

namespace states {

class LevelState : public pxe::PxState {
public:
    void create() override;
    // Cancel requests the title screen; the grid still handles its input in that step.
    void update(double elapsed) override;

    // The panel text of the catalogue's current level: "1-1: name", the best time once time attack is
    // unlocked, and whether the emblem was got.
    std::string generateInfoString() const;
    // The highlighted level becomes the catalogue's current level and the panel describes it.
    void updateInfo(entities::levelselect::SquareCoords coords);
    // The chosen level becomes current and is played.
    void startLevel(entities::levelselect::SquareCoords coords);

    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<entities::levelselect::GridBox> _grid;
    // The latest level's place in the grid: x its position in its world, y the world index.
    entities::levelselect::SquareCoords _latestBeat;
    std::shared_ptr<pxe::text::PxText> _info;

private:
    void markSquares();
};

}  // namespace states

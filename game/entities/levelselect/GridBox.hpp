// GridBox: the level grid of the stage select: one square per level in rows of 25, a highlight moved by the
// direction inputs (with key repeat and wrap-around), and signals for the highlighted and the chosen square.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/PxState.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/entities/levelselect/SelectSquare.hpp"

namespace entities::levelselect {

// Not a group: the squares and their dots are members of the owning state, which draws and updates them;
// the grid is added to the state only for its update. Navigation keeps _currentCoords on a square that
// exists.
class GridBox : public pxe::PxObject {
public:
    static constexpr std::int32_t KEY_G = 71;    // re-announces the highlight
    static constexpr double FLY_STAGGER = 0.01;  // seconds between two squares' drops

    // numSquares: the levels (the bonus world's are left out while it is locked); state: the owner of the
    // squares, which outlives the grid; size: pixels of a square's side.
    GridBox(std::int32_t numSquares, double x, double y, pxe::PxState& state, double size);

    // Moves every square horizontally with the grid; the dots follow when their squares land.
    double set_x(double value) override;
    // Whole pixels spanned by the columns and by all rows (an empty row counts).
    double get_width() const override;
    double get_height() const override;
    // Directions with repeat, confirm, and key G.
    void update(double elapsed) override;

    void placeHighlightAt(std::int32_t row, std::int32_t column);
    // By rows or columns, step −1 or +1, wrapping at the ends.
    void moveV(std::int32_t step);
    void moveH(std::int32_t step);
    // sigSelect, unless the highlighted square is disabled.
    void selectSquare();
    // The square operations ignore coordinates without a square.
    void enableSquare(std::int32_t row, std::int32_t column);
    void disableSquare(std::int32_t row, std::int32_t column);
    void colorSquare(std::int32_t row, std::int32_t column, pxe::util::PxColor color);
    void killSquare(std::int32_t row, std::int32_t column);
    void updateHighlight();
    // Squares in the highlighted row; rows that have a square in the highlighted column.
    std::int32_t get__currentColumns() const;
    std::int32_t get__currentRows() const;

    pxe::PxState* _state;
    double _inputDelay = 0.13;  // seconds between repeats of a held direction
    double _inputDelayCounter = 0;
    std::vector<std::vector<std::shared_ptr<SelectSquare>>> _grid;
    std::int32_t _numSquares = 1;
    std::int32_t _rows = 4;
    std::int32_t _columns = 25;
    double _sqWidth = 16;
    double _sqHeight = 16;
    double _spacing = 4;  // pixels between squares
    SquareCoords _currentCoords;
    pxe::util::signal::PxSignal1<SquareCoords> sigSelect;
    pxe::util::signal::PxSignal1<SquareCoords> sigHighlight;

private:
    void build(double x0, double y0);
    void flyInAll();
    SelectSquare* squareAt(std::int32_t row, std::int32_t column) const;
    // One direction pair: a press moves at once, holding repeats every _inputDelay.
    void steer(double elapsed, bool justBack, bool justForward, bool heldBack, bool heldForward,
               void (GridBox::*move)(std::int32_t));
};

}  // namespace entities::levelselect

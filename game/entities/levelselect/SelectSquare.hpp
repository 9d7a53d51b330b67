// SelectSquare: one square of the level grid: a white square that can be tinted and dimmed, with a black
// centre dot while highlighted, that drops into place from above the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PxSprite.hpp"
#include "engine/tweens/PxTween.hpp"

namespace entities::levelselect {

// Grid coordinates: x the column, y the row.
struct SquareCoords {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class SelectSquare : public pxe::PxSprite {
public:
    static constexpr double DISABLED_ALPHA = 0.2;
    static constexpr double FLY_TIME = 0.05;  // seconds of the drop

    // size: pixels of a side; column and row: the square's place in the grid.
    SelectSquare(double x, double y, double size, std::int32_t column, std::int32_t row);

    // From just above the screen down to the current y, after delay seconds.
    void flyIn(double delay);
    // Re-centres the dot on the square.
    void positionHighlighter(pxe::tweens::PxTween& tween);
    // The dot shows exactly when the coordinates are this square's.
    void highlight(SquareCoords coords);
    void enable();
    void disable();

    bool _disabled = false;
    // The y at construction.
    double _yPos = 0;
    SquareCoords _coords;
    // The dot, half the square's size; the owning state draws it.
    std::shared_ptr<pxe::PxSprite> _highlighter;

private:
    void centreHighlighter();
};

}  // namespace entities::levelselect

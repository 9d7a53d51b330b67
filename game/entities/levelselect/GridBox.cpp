// GridBox: building the squares, their drop-in order, navigation and the square operations.
#include "game/entities/levelselect/GridBox.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"

namespace entities::levelselect {

using helpers::Controller;

// Lays out the squares, connects each one to the highlight signal, hands squares and dots to the
// state and starts the drop. Direction input passes through steer to moveV or moveH, which change
// the shared _currentCoords and dispatch sigHighlight; every square then shows or hides its own
// dot. Confirming dispatches sigSelect with the same coordinates, leaving the response to the
// listeners.
GridBox::GridBox(std::int32_t numSquares, double x_, double y_, pxe::PxState& state, double size)
    : PxObject(x_, y_), _state(&state) {
    _grid.emplace_back();
    _sqWidth = _sqHeight = size;
    _numSquares = numSquares;
    // The cast keeps the fraction for ceil: 60 levels in 25 columns give 2.4, so 3 rows, where
    // integer division would give 2.
    _rows = static_cast<std::int32_t>(std::ceil(static_cast<double>(_numSquares) / _columns));
    // Taken off after the row count, so locked bonus levels still count towards the height and may
    // leave empty rows at the end.
    if (!Reg::unlockedBonusworld && Reg::levelManager) _numSquares -= Reg::levelManager->get_numBonusLevels();
    build(x_, y_);
    for (const auto& row : _grid)
        for (const auto& square : row) {
            sigHighlight.add({square, &SelectSquare::highlight});
            _state->add(square);
            _state->add(square->_highlighter);
        }
    flyInAll();
    // Dispatched only after the squares are connected, otherwise none of them would show its dot
    // at the start.
    sigHighlight.dispatch(_currentCoords);
}

void GridBox::build(double x0, double y0) {
    _grid.clear();
    std::int32_t remaining = _numSquares;
    for (std::int32_t r = 0; r < _rows; ++r) {
        auto& row = _grid.emplace_back();
        // Rows fill from the left until the squares run out, so no short row comes before a longer
        // one; navigation relies on this. 60 squares give rows of 25, 25 and 10.
        for (std::int32_t c = 0; c < _columns && remaining > 0; ++c, --remaining)
            row.push_back(std::make_shared<SelectSquare>(x0 + c * (_sqWidth + _spacing),
                                                         y0 + r * (_sqHeight + _spacing), _sqWidth, c, r));
    }
}

// Bottom-right first, top-left last.
void GridBox::flyInAll() {
    std::int32_t k = 0;
    for (auto row = _grid.rbegin(); row != _grid.rend(); ++row)
        for (auto square = row->rbegin(); square != row->rend(); ++square)
            (*square)->flyIn(++k * FLY_STAGGER);
}

double GridBox::set_x(double value) {
    // The shift must be taken before x is overwritten.
    const double dx = value - x;
    for (const auto& row : _grid)
        for (const auto& square : row) square->set_x(square->x + dx);
    return x = value;
}

double GridBox::get_width() const {
    // 25 columns of 16 pixels with 24 gaps of 4 span 400 + 96 = 496.
    return std::floor((_columns - 1) * _spacing + _columns * _sqWidth);
}

double GridBox::get_height() const {
    return std::floor((_rows - 1) * _spacing + _rows * _sqHeight);
}

std::int32_t GridBox::get__currentColumns() const {
    const auto row = static_cast<std::size_t>(_currentCoords.y);
    return row < _grid.size() ? static_cast<std::int32_t>(_grid[row].size()) : 0;
}

std::int32_t GridBox::get__currentRows() const {
    // As rows never grow longer further down, this count is also one past the last row that has
    // the column: with rows of 25, 25 and 10, column 12 gives 2.
    return static_cast<std::int32_t>(std::count_if(_grid.begin(), _grid.end(), [this](const auto& row) {
        return static_cast<std::int32_t>(row.size()) > _currentCoords.x;
    }));
}

// The coordinates are stored unchecked, so the caller must name an existing square. The arguments
// come row first, while SquareCoords holds the column first.
void GridBox::placeHighlightAt(std::int32_t row, std::int32_t column) {
    _currentCoords = {column, row};
    sigHighlight.dispatch(_currentCoords);
}

void GridBox::moveV(std::int32_t step) {
    auto& [x_, y_] = _currentCoords;
    // Counting only rows that have this column makes a downward step from row 1 at column 12 wrap
    // to row 0 when row 2 has just 10 squares.
    const std::int32_t rows = get__currentRows();
    if (y_ + step >= 0 && y_ + step < rows) {
        y_ += step;
        sigHighlight.dispatch(_currentCoords);
        return;
    }
    if (step < 0 && y_ == 0)
        y_ = rows - 1;
    else if (step > 0 && y_ == rows - 1)
        y_ = 0;
    else
        return;
    x_ = std::min(x_, get__currentColumns() - 1);
    sigHighlight.dispatch(_currentCoords);
}

void GridBox::moveH(std::int32_t step) {
    auto& [x_, y_] = _currentCoords;
    if (x_ + step >= 0 && x_ + step < get__currentColumns()) {
        x_ += step;
        sigHighlight.dispatch(_currentCoords);
        return;
    }
    if (step > 0) {
        // Stepping right moves on only from the end of a row, and on the last of the _rows rows it
        // does nothing.
        if (x_ != get__currentColumns() - 1 || y_ >= _rows - 1) return;
        x_ = 0;
        moveV(1);
    } else if (step < 0) {
        if (x_ != 0) return;
        if (y_ >= 1) {
            // The row above is full, so its last column exists: from column 0 of row 2 the
            // highlight goes to column 24 of row 1.
            x_ = _columns - 1;
            moveV(-1);
        } else {
            // The row must be set first because the column count is read from it. With rows of 25,
            // 25 and 10, stepping left from the first square lands on row 2, column 9.
            y_ = get__currentRows() - 1;
            x_ = get__currentColumns() - 1;
        }
    } else {
        return;
    }
    sigHighlight.dispatch(_currentCoords);
}

void GridBox::selectSquare() {
    const auto* square = squareAt(_currentCoords.y, _currentCoords.x);
    // A missing square and a disabled one both end here without a signal.
    if (square && !square->_disabled) sigSelect.dispatch(_currentCoords);
}

SelectSquare* GridBox::squareAt(std::int32_t row, std::int32_t column) const {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= _grid.size()) return nullptr;
    const auto& squares = _grid[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < squares.size() ? squares[static_cast<std::size_t>(column)].get()
                                                             : nullptr;
}

void GridBox::enableSquare(std::int32_t row, std::int32_t column) {
    if (auto* square = squareAt(row, column)) square->enable();
}

void GridBox::disableSquare(std::int32_t row, std::int32_t column) {
    if (auto* square = squareAt(row, column)) square->disable();
}

void GridBox::colorSquare(std::int32_t row, std::int32_t column, pxe::util::PxColor color) {
    if (auto* square = squareAt(row, column)) square->set_color(color);
}

void GridBox::killSquare(std::int32_t row, std::int32_t column) {
    if (auto* square = squareAt(row, column)) {
        // The killed square keeps its place in _grid, so its neighbours' coordinates stay valid;
        // disabling it stops selectSquare from choosing it.
        square->disable();
        square->kill();
    }
}

void GridBox::updateHighlight() {
    sigHighlight.dispatch(_currentCoords);
}

void GridBox::steer(double elapsed, bool justBack, bool justForward, bool heldBack, bool heldForward,
                    void (GridBox::*move)(std::int32_t)) {
    // A fresh press takes priority over a held direction, and back over forward if both arrive
    // together.
    if (justBack) {
        (this->*move)(-1);
    } else if (justForward) {
        (this->*move)(1);
    } else if (heldBack || heldForward) {
        // The test comes before the addition: at 60 updates per second, eight held updates collect
        // about 0.133 s and the ninth moves.
        if (_inputDelayCounter >= _inputDelay) {
            (this->*move)(heldBack ? -1 : 1);
            _inputDelayCounter = 0;
        } else {
            _inputDelayCounter += elapsed;
        }
    }
}

void GridBox::update(double elapsed) {
    PxObject::update(elapsed);
    steer(elapsed, Controller::justPressedUp(), Controller::justPressedDown(), Controller::pressedUp(),
          Controller::pressedDown(), &GridBox::moveV);
    steer(elapsed, Controller::justPressedLeft(), Controller::justPressedRight(), Controller::pressedLeft(),
          Controller::pressedRight(), &GridBox::moveH);
    // Both axes share one counter, so releasing any direction restarts the repeat delay.
    if (Controller::justReleasedUp() || Controller::justReleasedDown() || Controller::justReleasedLeft() ||
        Controller::justReleasedRight())
        _inputDelayCounter = 0;
    // Runs after the steering, so a direction and a confirm in the same update choose the newly
    // highlighted square.
    if (Controller::justPressedConfirm()) selectSquare();
    if (pxe::PxG::keys && pxe::PxG::keys->checkStatus(KEY_G, pxe::input::InputState::JUST_PRESSED))
        sigHighlight.dispatch(_currentCoords);
}

}  // namespace entities::levelselect

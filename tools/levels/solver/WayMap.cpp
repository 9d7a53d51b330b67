// WayMap: the moves between a level's cells and the ways to targets over them.
#include "tools/levels/solver/WayMap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

namespace levels::solver {

namespace {

constexpr double FAR = std::numeric_limits<double>::infinity();
// Rows a plain jump rises (33 px) and columns it drifts on the way up (the rest of a jump across, 57 px,
// comes as it falls, a column a row); the first jump-throw from a floor climbs 69 px, each one from the
// weapon about 35 (docs/levels.md, the movement figures).
constexpr std::int32_t JUMP_ROWS = 2, JUMP_COLUMNS = 3, CLIMB_ROWS = 4, CLIMB_COLUMNS = 2;

}  // namespace

WayMap::WayMap(std::vector<std::string> cells) : _cells(std::move(cells)) {
    _rows = static_cast<std::int32_t>(_cells.size());
    _cols = _rows > 0 ? static_cast<std::int32_t>(_cells.front().size()) : 0;
    for (auto& row : _cells) row.resize(static_cast<std::size_t>(_cols), '#');
    _into.resize(static_cast<std::size_t>(_cols * _rows));
    for (std::int32_t row = 0; row < _rows; ++row)
        for (std::int32_t col = 0; col < _cols; ++col)
            if (open(col, row)) addEdges(col, row);
}

bool WayMap::open(std::int32_t col, std::int32_t row) const {
    return col >= 0 && row >= 0 && col < _cols && row < _rows &&
           _cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '.';
}

bool WayMap::solid(std::int32_t col, std::int32_t row) const {
    return col >= 0 && row >= 0 && col < _cols && row < _rows && !open(col, row);
}

bool WayMap::clear(std::int32_t col, std::int32_t row, std::int32_t up, std::int32_t k) const {
    for (std::int32_t i = 1; i <= up; ++i)
        if (!open(col, row - i)) return false;
    const std::int32_t step = k < 0 ? -1 : 1;
    for (std::int32_t j = step; j != k + step && k != 0; j += step)
        if (!open(col + j, row - up)) return false;
    return true;
}

void WayMap::addEdges(std::int32_t col, std::int32_t row) {
    const auto from = row * _cols + col;
    const auto add = [&](std::int32_t c, std::int32_t r, double cost, bool climb) {
        _into[static_cast<std::size_t>(r * _cols + c)].push_back({from, cost, climb});
    };
    // A move up and across, by a jump (from a floor, or from the weapon after a climb).
    const auto jumps = [&](std::int32_t fromUp, std::int32_t toUp, std::int32_t columns, bool climb) {
        for (auto up = fromUp; up <= toUp; ++up)
            for (auto k = -columns; k <= columns; ++k)
                if (clear(col, row, up, k))
                    add(col + k, row - up, CELL * std::hypot(k, up) + (climb ? THROW_COST : 0), climb);
    };
    // A wall beside the player at its feet's row or up to rows above: the weapon sticks in it there (a
    // jump-throw from a floor sticks up to 36 px up; one from the air at the player's height).
    const auto wallBeside = [&](std::int32_t rows) {
        for (std::int32_t r = row - rows; r <= row; ++r)
            if (solid(col - 1, r) || solid(col + 1, r)) return true;
        return false;
    };
    if (solid(col, row + 1)) {
        for (const auto k : {-1, 1})
            if (open(col + k, row)) add(col + k, row, CELL, false);
        jumps(1, JUMP_ROWS, JUMP_COLUMNS, false);
        if (wallBeside(JUMP_ROWS)) jumps(JUMP_ROWS + 1, CLIMB_ROWS, CLIMB_COLUMNS, true);
        return;
    }
    if (open(col, row + 1)) add(col, row + 1, CELL, false);
    for (const auto k : {-1, 1})
        if (open(col + k, row) && open(col + k, row + 1)) add(col + k, row + 1, CELL * std::sqrt(2.0), false);
    // On the weapon stuck in a wall beside: a jump from it, one throw more.
    if (wallBeside(0)) jumps(1, JUMP_ROWS, JUMP_COLUMNS, true);
}

WayMap::Field WayMap::field(const std::vector<WayTarget>& targets, bool climbs) const {
    Field field;
    field._cols = _cols;
    field._rows = _rows;
    field._targets = targets;
    field._way.assign(_into.size(), FAR);
    field._inCell.resize(_into.size());
    const auto centre = [&](std::int32_t cell) {
        return Point{(cell % _cols + 0.5) * CELL, (cell / _cols + 0.5) * CELL};
    };
    using Entry = std::pair<double, std::int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // A target is met from its cell and those beside it: the player's body and a coin's reach a cell.
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const auto col = static_cast<std::int32_t>(std::floor(targets[t].at.x / CELL));
        const auto row = static_cast<std::int32_t>(std::floor(targets[t].at.y / CELL));
        if (col < 0 || row < 0 || col >= _cols || row >= _rows) continue;
        field._inCell[static_cast<std::size_t>(row * _cols + col)].push_back(static_cast<std::int32_t>(t));
        for (auto r = row - 1; r <= row + 1; ++r)
            for (auto c = col - 1; c <= col + 1; ++c) {
                if (!this->open(c, r) && (c != col || r != row)) continue;
                const auto cell = r * _cols + c;
                const auto at = centre(cell);
                const auto way =
                    targets[t].ahead + std::hypot(at.x - targets[t].at.x, at.y - targets[t].at.y);
                if (way < field._way[static_cast<std::size_t>(cell)]) {
                    field._way[static_cast<std::size_t>(cell)] = way;
                    open.push({way, cell});
                }
            }
    }
    while (!open.empty()) {
        const auto [way, cell] = open.top();
        open.pop();
        if (way > field._way[static_cast<std::size_t>(cell)]) continue;
        for (const auto& edge : _into[static_cast<std::size_t>(cell)]) {
            if (edge.climb && !climbs) continue;
            auto& there = field._way[static_cast<std::size_t>(edge.to)];
            if (way + edge.cost < there) {
                there = way + edge.cost;
                open.push({there, edge.to});
            }
        }
    }
    for (std::int32_t cell = 0; cell < static_cast<std::int32_t>(field._way.size()); ++cell) {
        auto& way = field._way[static_cast<std::size_t>(cell)];
        if (way < FAR) continue;
        const auto c = centre(cell);
        for (const auto& t : targets)
            way = std::min(way, t.ahead + std::hypot(c.x - t.at.x, c.y - t.at.y) + NO_WAY);
    }
    return field;
}

double WayMap::Field::at(Point p) const {
    if (_cols == 0) return FAR;
    // Between the centres of the four cells around the place, those open.
    const double fx = p.x / CELL - 0.5, fy = p.y / CELL - 0.5;
    const auto c0 = static_cast<std::int32_t>(std::floor(fx)), r0 = static_cast<std::int32_t>(std::floor(fy));
    const double tx = fx - c0, ty = fy - r0;
    double sum = 0, weights = 0;
    for (std::int32_t dr = 0; dr < 2; ++dr)
        for (std::int32_t dc = 0; dc < 2; ++dc) {
            const auto col = std::clamp(c0 + dc, 0, _cols - 1), row = std::clamp(r0 + dr, 0, _rows - 1);
            const double way = _way[static_cast<std::size_t>(row * _cols + col)];
            const double weight = (dc ? tx : 1 - tx) * (dr ? ty : 1 - ty);
            if (way < FAR && weight > 0) {
                sum += weight * way;
                weights += weight;
            }
        }
    double best = weights > 0 ? sum / weights : FAR;
    // Near a target, the straight line to it.
    const auto col = static_cast<std::int32_t>(std::floor(p.x / CELL)),
               row = static_cast<std::int32_t>(std::floor(p.y / CELL));
    for (std::int32_t r = row - 1; r <= row + 1; ++r)
        for (std::int32_t c = col - 1; c <= col + 1; ++c) {
            if (c < 0 || r < 0 || c >= _cols || r >= _rows) continue;
            for (const auto t : _inCell[static_cast<std::size_t>(r * _cols + c)]) {
                const auto& target = _targets[static_cast<std::size_t>(t)];
                best = std::min(best, target.ahead + std::hypot(p.x - target.at.x, p.y - target.at.y));
            }
        }
    return best;
}

}  // namespace levels::solver

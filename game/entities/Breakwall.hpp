// Breakwall: a one-tile-wide column of wall blocks, solid like terrain, that the weapon sticks in; struck
// with enough explosive items skewered (or with the explode power) it falls apart into fragments and its
// cells stop being solid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/entities/Fragment.hpp"
#include "game/entities/virtual/Pikonable.hpp"

namespace entities {

class Breakwall : public virtuals::Pikonable {
public:
    static inline const std::string IMAGE = "assets/images/breakwall.png";
    static inline const std::string IMAGE_HARD = "assets/images/breakwallhard.png";
    static constexpr std::int32_t FRAGMENT_SIZE = 8;  // pixels; four per tile

    // wallHeight: pixels; hits: explosive items needed at once, below 1 counting as 1.
    Breakwall(double x = 0, double y = 0, std::int32_t wallHeight = 16, std::int32_t hits = 1);

    // Scatters the fragments, then the usual kill.
    void kill() override;
    // The usual hit without the skewer test.
    void hitWith(const std::shared_ptr<Pikon>& weapon) override;
    // Lodged like in a wall, then a blow-up when the weapon carries an explosive.
    void handleHitWall(const std::shared_ptr<Pikon>& weapon) override;
    // Breaks the wall when the attached weapon has enough explosive items or the explode power.
    void blowUp();

    // Hidden until the wall breaks; the level builder puts them on a draw layer.
    std::vector<std::shared_ptr<Fragment>> _fragments;
    std::int32_t _tileNum = 0;
    std::int32_t _hits = 1;

private:
    void markCells(bool solid);
    // Cells in the column: whole tiles of the wall's height.
    std::int32_t _cells = 0;
};

}  // namespace entities

// Breakwall: a wall column that explosives break.
#include "game/entities/Breakwall.hpp"

#include <stdexcept>
#include <string>

#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/enums/PikonEffects.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/QEL.hpp"
#include "game/states/IPlayWorld.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Int32.hpp"

namespace entities {

Breakwall::Breakwall(double x_, double y_, std::int32_t wallHeight, std::int32_t hits) : Pikonable(x_, y_) {
    // At least one hit is needed: with 0, the count test in blowUp would pass for a weapon
    // carrying no explosives.
    _hits = hits < 1 ? 1 : hits;
    const std::string& image = _hits >= 2 ? IMAGE_HARD : IMAGE;
    loadGraphic(helpers::QEL::loadTiledGraphicVertical(Reg::TILE_WIDTH, wallHeight, image));
    // Whole tiles only: a height of 40 with 16-pixel tiles gives 2.
    _tileNum = kit::toInt32(wallHeight / static_cast<double>(Reg::TILE_HEIGHT));
    sticky = true;
    set_immovable(true);

    // Fragments are cut from the normal wall's picture, for a hard wall as well.
    const auto source = kit::Assets::getBitmapData(IMAGE);
    if (!source) throw std::runtime_error("No image asset \"" + IMAGE + "\"");
    // Each piece of the tile picture is cut once, and its bitmap is shared by the fragments at the
    // same spot in every tile of the wall, so a wall of three tiles makes three fragments per
    // piece.
    for (std::int32_t ox = 0; ox < Reg::TILE_WIDTH; ox += FRAGMENT_SIZE) {
        for (std::int32_t oy = 0; oy < Reg::TILE_HEIGHT; oy += FRAGMENT_SIZE) {
            auto quarter = std::make_shared<kit::BitmapData>(FRAGMENT_SIZE, FRAGMENT_SIZE, false);
            helpers::QEL::copyTile(*source, ox, oy, FRAGMENT_SIZE, FRAGMENT_SIZE, *quarter, 0, 0);
            for (std::int32_t i = 0; i < _tileNum; ++i) {
                auto fragment = std::make_shared<Fragment>(x + ox, y + oy + Reg::TILE_HEIGHT * i, quarter);
                fragment->set_visible(false);
                _fragments.push_back(fragment);
            }
        }
    }

    _cells = kit::floorInt32(wallHeight / static_cast<double>(Reg::TILE_HEIGHT));
    // Needs _cells, set just above. Without a play world, or one without solid cells, nothing is
    // marked.
    markCells(true);
    setFixedValues();
}

void Breakwall::markCells(bool solid) {
    auto* const world = states::playWorld();
    if (!world || !world->solidCells()) return;
    const auto& cell = get_tileCoords();
    for (std::int32_t k = 0; k < _cells; ++k) world->solidCells()->setSolid(cell.x, cell.y + k, solid);
}

void Breakwall::hitWith(const std::shared_ptr<Pikon>& weapon) {
    // A weapon this wall already holds is ignored, so repeated contact does not count as a new
    // hit.
    if (!weapon || _pikon.lock() == weapon) return;
    acceptHit(weapon);
}

void Breakwall::handleHitWall(const std::shared_ptr<Pikon>& weapon) {
    Pikonable::handleHitWall(weapon);
    if (weapon && weapon->get_hasExplosive()) blowUp();
}

void Breakwall::blowUp() {
    const auto weapon = _pikon.lock();
    if (!weapon) return;
    // A wall of 2 hits withstands a weapon with one explosive, unless its active effect is
    // EXPLODE, which breaks a wall of any strength.
    if (weapon->_explosives < _hits && weapon->activeEffect != enums::PikonEffects::EXPLODE) return;
    weapon->kill();
    // The cells are cleared here and not in kill, so this has to go with any breaking of the wall;
    // otherwise its column stays solid.
    markCells(false);
    kill();
}

void Breakwall::kill() {
    // The fragments have waited hidden at their places in the wall since construction; they are
    // shown and sent flying before the wall itself goes.
    for (const auto& fragment : _fragments) {
        fragment->set_visible(true);
        fragment->scatter();
    }
    helpers::QEL::clear(_fragments);
    Pikonable::kill();
}

}  // namespace entities

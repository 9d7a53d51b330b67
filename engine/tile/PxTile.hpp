// PxTile: the one shared object of a tile index, carrying the collision sides, visibility, frame and
// callback of every cell that holds that index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/PxObject.hpp"

namespace pxe::graphics::frames {
class PxFrame;
}

namespace pxe::tile {

class PxTilemap;
class PxTile;

using PxTilePtr = std::shared_ptr<PxTile>;

class PxTile : public PxObject {
public:
    // Runs when an object touches a cell of this index: (tile, object).
    using Callback = std::function<void(const PxTilePtr&, const PxObjectPtr&)>;
    // Stands for a class: true for the objects the callback is meant for.
    using Filter = std::function<bool(const PxObject&)>;

    // A filter that accepts instances of T and of its subclasses.
    template <class T>
    static Filter filterOf() {
        return [](const PxObject& object) { return dynamic_cast<const T*>(&object) != nullptr; };
    }

    PxTile(PxTilemap* tilemap, std::int32_t index, double width, double height, bool visible,
           std::int32_t allowCollisions);
    void destroy() override;

    Callback callbackFunction;
    Filter filter;
    // The owning map, which outlives its tiles.
    PxTilemap* tilemap = nullptr;
    std::int32_t index = 0;
    // Flat index of the cell whose callback is running.
    std::int32_t mapIndex = 0;
    std::shared_ptr<graphics::frames::PxFrame> frame;
};

}  // namespace pxe::tile

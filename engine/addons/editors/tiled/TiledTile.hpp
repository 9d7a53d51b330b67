// TiledTile: one raw cell value of a tile layer split into its global tile id and its flip and rotation.
#pragma once
#include <cstdint>

namespace pxe::addons::editors::tiled {

class TiledTile {
public:
    static constexpr std::uint32_t FLIPPED_HORIZONTAL = 0x80000000u;  // bit 31
    static constexpr std::uint32_t FLIPPED_VERTICAL = 0x40000000u;    // bit 30
    static constexpr std::uint32_t FLIPPED_DIAGONAL = 0x20000000u;    // bit 29
    static constexpr std::uint32_t FLAGS_MASK = 0x1FFFFFFFu;          // clears the three flags
    static constexpr std::int32_t ROTATE_0 = 0;
    static constexpr std::int32_t ROTATE_90 = 1;
    static constexpr std::int32_t ROTATE_270 = 2;

    explicit TiledTile(std::uint32_t originalId);

    // The raw value with the three flags cleared: the global id, despite the name.
    std::int32_t resolveTilesetID() const;

    std::int32_t tileID;     // the raw value, flags included
    std::int32_t tilesetID;  // tileID & 0x1FFFFFFF
    bool isFlipHorizontally = false;
    bool isFlipVertically = false;
    std::int32_t rotate = ROTATE_0;

private:
    // A diagonal flip turns the tile a quarter; the remaining flips follow from it.
    void resolveFlipAndRotation();
};

}  // namespace pxe::addons::editors::tiled

// PxBackdrop: a sprite that covers the view with copies of one tile image, repeated along x, y or both, and
// follows the camera by its scroll factor so that the pattern seems endless.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PxSprite.hpp"
#include "kit/geom/Point.hpp"

namespace pxe::system::frontEnds {
class SignalFrontEnd;
}

namespace pxe::addons::display {

class PxBackdrop : public PxSprite {
public:
    explicit PxBackdrop(const std::optional<graphics::PxGraphicSource>& graphic = std::nullopt,
                        double scrollX = 1, double scrollY = 1, bool repeatX = true, bool repeatY = true,
                        std::int32_t spaceX = 0, std::int32_t spaceY = 0);
    ~PxBackdrop() override;

    // The whole image is the tile; a source the cache cannot load leaves the backdrop without a tile.
    PxSprite& loadGraphic(const graphics::PxGraphicSource& graphic, bool animated = false,
                          std::int32_t frameWidth = 0, std::int32_t frameHeight = 0, bool unique = false,
                          const std::optional<std::string>& key = std::nullopt) override;
    PxBackdrop& loadFrame(const std::shared_ptr<graphics::frames::PxFrame>& frame);
    // Moves one use from the old tile's graphic to the new one's.
    std::shared_ptr<graphics::frames::PxFrame> setTileFrame(
        const std::shared_ptr<graphics::frames::PxFrame>& frame);
    // The tile layout: the game area plus one step in each repeated direction. A step of 0 or less lays
    // out no tiles.
    void regenGraphic();
    void onGameResize(std::int32_t width, std::int32_t height);
    void draw() override;
    void destroy() override;

    // Widens each drawn tile by one screen pixel so that neighbours overlap.
    bool useScaleHack = true;

    std::int32_t numTiles() const { return _numTiles; }
    // The top-left offsets of the tiles, x and y pairs, in layout order.
    const std::vector<double>& tileInfo() const { return _tileInfo; }
    // The first tile's position on the camera drawn last.
    const kit::Point& firstTile() const { return _ppoint; }
    const std::shared_ptr<graphics::frames::PxFrame>& tileFrame() const { return _tileFrame; }

private:
    void scaleCallback();
    void stopListening();
    void takeTile(const std::shared_ptr<graphics::frames::PxFrame>& frame);
    static double firstOffset(double base, double step);

    kit::Point _ppoint;
    std::int32_t _scrollW = 0;
    std::int32_t _scrollH = 0;
    bool _repeatX;
    bool _repeatY;
    std::int32_t _spaceX;
    std::int32_t _spaceY;
    std::shared_ptr<graphics::frames::PxFrame> _tileFrame;
    std::vector<double> _tileInfo;
    std::int32_t _numTiles = 0;
    // The signals whose gameResized this backdrop listens to; held weakly, they may go first.
    std::weak_ptr<system::frontEnds::SignalFrontEnd> _signals;
};

}  // namespace pxe::addons::display

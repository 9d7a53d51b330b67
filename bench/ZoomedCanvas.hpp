// The baselines' way of drawing: quads handed straight to the kit's drawTiles on a canvas scaled by 2 (the
// game's zoom), over a fill of the game area, rendered into an 832 x 480 framebuffer, as the camera does.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/Graphics.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"

namespace bench {

// One map tile in drawTiles' layout for flags 56: its place, its size x size rectangle of the sheet, the 2 x
// 2 transform and alpha 1. Like the tile map's scale hack, each tile is drawn one framebuffer pixel (half a
// game pixel at zoom 2) larger, so that neighbours leave no seam: 1 + 1/32 on 16-pixel tiles.
inline void appendMapTile(std::vector<double>& quads, double x, double y, double sheetX, double sheetY,
                          double size) {
    const double grow = 1 + 0.5 / size;
    quads.insert(quads.end(), {x, y, sheetX, sheetY, size, size, grow, 0, 0, grow, 1});
}

class ZoomedCanvas {
public:
    explicit ZoomedCanvas(std::uint32_t fill = 0x000000) : _fill(fill) {
        _canvas->setScaleX(2);
        _canvas->setScaleY(2);
        _root->addChild(_canvas);
    }

    // One frame: the fill, the quads (drawTiles flags 56, the engine's layout: rectangle, 2 x 2 transform and
    // alpha per quad) and the render.
    void draw(kit::Tilesheet& sheet, std::vector<double>& quads) {
        auto& g = _canvas->graphics();
        g.clear();
        g.beginFill(_fill);
        g.drawRect(0, 0, 416, 240);
        g.endFill();
        g.drawTiles(sheet, quads, false, 56, static_cast<int>(quads.size()));
        kit::Renderer::render(*_root, _frame);
        benchmark::DoNotOptimize(_frame.data());
        benchmark::ClobberMemory();
    }

private:
    std::uint32_t _fill;
    std::shared_ptr<kit::Sprite> _root = std::make_shared<kit::Sprite>();
    std::shared_ptr<kit::Sprite> _canvas = std::make_shared<kit::Sprite>();
    kit::BitmapData _frame{832, 480, false, 0xFF000000};
};

}  // namespace bench

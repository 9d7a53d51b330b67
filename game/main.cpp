// The pikon executable: registers the embedded assets, opens the window and runs the engine's frame loop
// on the game's first state.
#include <cstdint>
#include <memory>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/PxState.hpp"
#include "kit/Assets.hpp"
#include "kit/Shape.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

namespace {

// The first state until the game's own start-up takes its place. It holds no object; so that the window
// shows that the loop runs, it lays one flat fill over the game area where the cameras will go.
class EmptyState : public pxe::PxState {
public:
    void create() override {
        _fill = std::make_shared<kit::Shape>();
        _fill->graphics().beginFill(FILL_COLOR);
        _fill->graphics().drawRect(0, 0, pxe::PxG::width * pxe::PxG::initialZoom,
                                   pxe::PxG::height * pxe::PxG::initialZoom);
        _fill->graphics().endFill();
        const auto& game = pxe::PxG::game;
        game->addChildAt(_fill, game->getChildIndex(game->_inputContainer));
    }

    void destroy() override {
        if (_fill) {
            if (const auto parent = _fill->parent()) parent->removeChild(_fill);
            _fill = nullptr;
        }
        PxState::destroy();
    }

private:
    static constexpr std::uint32_t FILL_COLOR = 0x29366F;
    std::shared_ptr<kit::Shape> _fill;
};

}  // namespace

int main() {
    kit::WindowOptions options;
    options.title = "Pikon";
    options.width = 832;
    options.height = 480;
    options.frameRate = 60;
    options.background = 0x000000;
    const auto stage = kit::WindowStage::open(options);
    if (!stage) return 1;
    kit::Assets::registerLibrary(pikon_assets_files());

    // 416 x 240 game pixels at zoom 2, 60 steps and 60 frames per second, no engine splash, windowed.
    stage->addChild(std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<EmptyState>(); }, 2.0, 60, 60, true, false));
    return stage->run();
}

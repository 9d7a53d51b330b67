// The pikon executable: registers the embedded assets, opens the window and runs the engine's frame loop
// on the game's first state.
#include <memory>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "game/states/EmptyState.hpp"
#include "kit/Assets.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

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
        416, 240, [] { return std::make_shared<states::EmptyState>(); }, 2.0, 60, 60, true, false));
    return stage->run();
}

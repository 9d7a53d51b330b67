// The pikon executable: registers the embedded assets, opens the window and runs the game's start-up (the
// document object, then the studio splash, the title and the rest of the game).
#include "game/Main.hpp"

#include "kit/Assets.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

// Runs after kit/detail/MessageAfterExit.cpp's runBoxProcess, which ends a copy started to show a box.
int main() {
    // Before any store is read: a second game on the same data folder does not start.
    if (!Main::claimDataFolder()) return 1;
    kit::WindowOptions options;
    options.title = "Pikon";
    options.width = 832;
    options.height = 480;
    options.frameRate = 60;
    options.background = 0x000000;
    const auto stage = kit::WindowStage::open(options);
    if (!stage) return 1;
    kit::Assets::registerLibrary(pikon_assets_files());
    stage->addChild(Main::create());
    return stage->run();
}

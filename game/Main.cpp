// Main: the backdrop and the root game object.
#include "game/Main.hpp"

#include "engine/PxGame.hpp"
#include "game/InitState.hpp"
#include "game/Reg.hpp"
#include "kit/Assets.hpp"
#include "kit/Bitmap.hpp"

std::shared_ptr<Main> Main::create() {
    auto main = std::make_shared<Main>();
    Reg::main = main;
    Reg::bg = std::make_shared<kit::Bitmap>(kit::Assets::getBitmapData(Reg::BG_MENU_ASSET));
    main->addChild(Reg::bg);
    main->addChild(std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<InitState>(); }, 2.0, 60, 60, true, false));
    return main;
}

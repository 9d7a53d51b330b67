// Main: the backdrop and the root game object.
#include "game/Main.hpp"

#include "engine/PxGame.hpp"
#include "game/InitState.hpp"
#include "game/Reg.hpp"
#include "kit/Assets.hpp"
#include "kit/Bitmap.hpp"
#include "kit/Event.hpp"

std::shared_ptr<Main> Main::create() {
    auto main = std::make_shared<Main>();
    Reg::main = main;
    Reg::bg = std::make_shared<kit::Bitmap>(kit::Assets::getBitmapData(Reg::BG_MENU_ASSET));
    main->addChild(Reg::bg);
    main->addChild(std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<InitState>(); }, 2.0, 60, 60, true, false));
    // Off the stage the run is over (the game in it has shut down): the registry lets go of the document,
    // so that it goes with the stage and not among the static objects at exit.
    main->addEventListener(kit::Event::REMOVED_FROM_STAGE, [raw = main.get()](kit::Event&) {
        if (Reg::main.get() == raw) Reg::main = nullptr;
    });
    return main;
}

// The game's real start-up in a real window, for the smoke test while the level maps of worlds 2 to 5 are
// still missing: main()'s window and assets, then the document object; each level without an embedded map
// reads one of world 1's maps in its place. It names every state the game enters on standard output.
#include <cstdio>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/PxG.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "game/Main.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/LevelMapSource.hpp"
#include "game/states/MenuState.hpp"
#include "game/states/MiState.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/WindowStage.hpp"
#include "pikon_assets.hpp"

namespace {

struct WorldOneInPlace : helpers::LevelMapSource {
    std::unique_ptr<pxe::addons::editors::tiled::TiledMap> load(const std::string& assetId) const override {
        if (kit::Assets::exists(assetId))
            return std::make_unique<pxe::addons::editors::tiled::TiledMap>(assetId);
        return std::make_unique<pxe::addons::editors::tiled::TiledMap>(
            "assets/data/s1-" + std::to_string(++_substitutes % 25 + 1) + ".tmx");
    }
    mutable int _substitutes = 0;
};

const char* nameOf(const pxe::PxState& state) {
    if (typeid(state) == typeid(states::MiState)) return "splash";
    if (typeid(state) == typeid(states::MenuState)) return "title";
    if (typeid(state) == typeid(states::PlayState)) return "play";
    return typeid(state).name();
}

}  // namespace

int main() {
    kit::WindowOptions options;
    options.title = "Pikon";
    const auto stage = kit::WindowStage::open(options);
    if (!stage) return 1;
    kit::Assets::registerLibrary(pikon_assets_files());
    Reg::resetStatics();
    Reg::levelManager = std::make_shared<helpers::LevelManager>(WorldOneInPlace());
    stage->addChild(Main::create());
    pxe::PxG::signals->preStateCreate.add([](std::shared_ptr<pxe::PxState> state) {
        std::printf("state %s\n", nameOf(*state));
        std::fflush(stdout);
    });
    return stage->run();
}

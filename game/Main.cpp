// Main: the backdrop and the root game object, the claim on the data folder and the last saves at quit.
#include "game/Main.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/PxGame.hpp"
#include "engine/util/PxSave.hpp"
#include "game/InitState.hpp"
#include "game/Reg.hpp"
#include "game/helpers/SaveFailures.hpp"
#include "game/helpers/SaveNotice.hpp"
#include "kit/Assets.hpp"
#include "kit/Bitmap.hpp"
#include "kit/DataFolderLock.hpp"
#include "kit/Event.hpp"
#include "kit/SharedObject.hpp"
#include "kit/WindowStage.hpp"

namespace {

constexpr const char* NO_DATA_FOLDER =
    "Pikon has no data folder (neither XDG_DATA_HOME nor HOME is an absolute folder, and the user database "
    "has no home folder for this user): nothing is saved in this run.\n";

std::string joined(const std::vector<std::string>& sentences, const char* between) {
    std::string text;
    for (const auto& sentence : sentences) text += (text.empty() ? "" : between) + sentence;
    return text;
}

}  // namespace

std::shared_ptr<Main> Main::create() {
    auto main = std::make_shared<Main>();
    Reg::main = main;
    Reg::bg = std::make_shared<kit::Bitmap>(kit::Assets::getBitmapData(Reg::BG_MENU_ASSET));
    main->addChild(Reg::bg);
    main->addChild(std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<InitState>(); }, 2.0, 60, 60, true, false));
    // Over the whole game: a failed save is told in the window, at a calm moment.
    if (!Reg::saveFailures) Reg::saveFailures = std::make_shared<helpers::SaveFailures>();
    main->addChild(std::make_shared<helpers::SaveNotice>());
    // Off the stage the run is over (the game in it has shut down): the registry lets go of the document,
    // so that it goes with the stage and not among the static objects at exit.
    main->addEventListener(kit::Event::REMOVED_FROM_STAGE, [raw = main.get()](kit::Event&) {
        if (Reg::main.get() != raw) return;
        // The window is gone: what is left to tell goes into the box left behind, with what the retries lose.
        if (Reg::saveFailures) Reg::saveFailures->runEnded();
        Reg::retryUnsavedAtQuit();
        Reg::main = nullptr;
    });
    return main;
}

bool Main::claimDataFolder() {
    const std::string folder = kit::SharedObject::storageDirectory().string();
    if (folder.empty()) {
        // Every store of the run then fails to open; this is the one place the cause is said, so the engine's
        // first binding, which would say it again with less of the why, counts it as said.
        std::fputs(NO_DATA_FOLDER, stderr);
        if (const auto store = pxe::util::PxSave::defaultStore()) store->storageChecked = true;
        return true;
    }
    std::string why;
    const kit::StorageLock lock = kit::DataFolderLock::claim(folder, why);
    if (lock == kit::StorageLock::HELD) return true;
    // One line on the console; a sentence a line in the box, so that it stays narrower than the screen with a
    // long folder name in it.
    std::vector<std::string> sentences;
    if (lock == kit::StorageLock::IN_USE) {
        // Two games on one folder would each write the statistics they hold over the other's.
        sentences = {"Pikon is already running with the data folder " + folder + ".",
                     "Only one game at a time can use it: close the other one first."};
    } else if (!kit::SharedObject::unwritableReason(folder).empty()) {
        // Nothing can be saved there, so no second game can lose a try to this one; the store says so.
        return true;
    } else {
        // The reason ends with what to do about its cause.
        sentences = {"Pikon cannot lock its data folder " + folder +
                         ", so it cannot keep a second game from saving over this one's progress.",
                     "Why: " + why + "."};
    }
    std::fprintf(stderr, "%s This one does not start.\n", joined(sentences, " ").c_str());
    kit::WindowStage::showMessageAfterExit("Pikon", joined(sentences, "\n"));
    return false;
}

// Start-up: the document object, InitState's hand-over to the splash and the title, the per-state display
// settings, the backdrop's size, a second Reg::init, and a run without a data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/PxCamera.hpp"
#include "engine/system/scaleModes/RatioScaleMode.hpp"
#include "game/InitState.hpp"
#include "game/Main.hpp"
#include "game/helpers/SaveNotice.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/LevelState.hpp"
#include "game/states/MenuState.hpp"
#include "game/states/MiState.hpp"
#include "game/states/OptionsState.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/UnlockState.hpp"
#include "kit/Bitmap.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"
#include "kit/StoreTestHooks.hpp"
#include "tests/game/ScreenFixture.hpp"
#include "tests/support/ScopedVariable.hpp"
#include "tests/support/TempFolder.hpp"

namespace {

using pxe::PxG;
using pxe::system::scaleModes::RatioScaleMode;

struct StartupTest : screens::ScreenTest {
    void SetUp() override {
        ScreenTest::SetUp();
        stage = kit::HeadlessStage::create(832, 480);
        // The start-up reads all 105 maps; here a catalogue over fixture maps stands in for them.
        Reg::levelManager = std::make_shared<helpers::LevelManager>(catalogue::usualMaps());
    }
    // The game as the platform start-up makes it, one step in.
    void startUp() {
        main = Main::create();
        stage->addChild(main);
        PxG::signals->preUpdate.add([this] { ++stepsRun; });
    }
    static const RatioScaleMode* ratio() {
        return dynamic_cast<const RatioScaleMode*>(PxG::get_scaleMode().get());
    }

    std::shared_ptr<Main> main;
};

TEST_F(StartupTest, ASecondInitKeepsTheServicesAndMakesANewLocalisationObjectFromTheOptions) {
    Reg::init();
    const auto levels = Reg::levelManager;
    const auto stats = Reg::statBox;
    const auto sounds = Reg::soundBank;
    const auto firstTexts = Reg::ft;
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(firstTexts, nullptr);
    EXPECT_EQ(firstTexts->get("$MM_QUIT"), "Quit");

    firstTexts->init("de-DE");
    Reg::saveOptions();
    Reg::init();
    EXPECT_EQ(Reg::levelManager, levels);
    EXPECT_EQ(Reg::statBox, stats);
    EXPECT_EQ(Reg::soundBank, sounds);
    EXPECT_NE(Reg::ft, firstTexts);
    EXPECT_EQ(Reg::ft->locale, "de-DE") << "the stored locale";
    EXPECT_EQ(Reg::ft->get("$MM_QUIT"), "Beenden");
}

TEST_F(StartupTest, TheGameStartsWithInitStateThenTheSplashThenTheTitle) {
    startUp();
    EXPECT_EQ(Reg::main, main);
    ASSERT_EQ(main->numChildren(), 3);
    EXPECT_EQ(main->getChildAt(0), Reg::bg) << "the backdrop behind the game";
    EXPECT_NE(std::dynamic_pointer_cast<pxe::PxGame>(main->getChildAt(1)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<helpers::SaveNotice>(main->getChildAt(2)), nullptr)
        << "a failed save's notice over the game";
    EXPECT_EQ(Reg::bg->bitmapData(), Reg::BG_MENU);
    EXPECT_EQ(PxG::width, 416);
    EXPECT_DOUBLE_EQ(PxG::camera->zoom, 2);
    EXPECT_EQ(typeid(*PxG::get_state()), typeid(InitState));
    const auto gamesOwn = PxG::get_scaleMode();
    const auto& next = Reg::levelManager->nextStates;
    EXPECT_TRUE(next.menuState && next.levelState && next.playState && next.optionsState &&
                next.unlockState && next.creditState);

    runSteps(1);
    EXPECT_EQ(typeid(*PxG::get_state()), typeid(states::MiState));
    EXPECT_NE(PxG::get_scaleMode(), gamesOwn) << "InitState had the game's own; the splash gets a new one";
    ASSERT_NE(ratio(), nullptr);
    EXPECT_FALSE(ratio()->fillScreen);
    EXPECT_FALSE(Reg::bg->visible());
    runSteps(243);
    EXPECT_EQ(typeid(*PxG::get_state()), typeid(states::MenuState)) << "4 s later";
    EXPECT_TRUE(Reg::bg->visible());
    EXPECT_EQ(stage->color(), 0x000000u);
}

struct DerivedTitle : states::MenuState {};

TEST_F(StartupTest, EachStateClassGetsItsRowOfDisplaySettings) {
    startUp();
    const auto other = kit::Assets::getBitmapData("assets/images/pausebg.png");
    struct Row {
        std::shared_ptr<pxe::PxState> state;
        bool black, shown, fills;
        const char* what;
    } rows[] = {
        {std::make_shared<states::LevelState>(), true, false, false, "stage select"},
        {std::make_shared<states::MenuState>(), true, true, false, "title"},
        {std::make_shared<states::PlayState>(), false, false, false, "play"},
        {std::make_shared<states::OptionsState>(), false, false, true, "options"},
        {std::make_shared<states::MenuState>(), true, true, false, "the title again, after the options"},
        {std::make_shared<DerivedTitle>(), false, false, false, "a class derived from the title's"},
        {std::make_shared<states::MiState>(), false, false, false, "splash"},
        {std::make_shared<states::UnlockState>(enums::Unlocks::timeattack), false, false, false, "unlock"},
    };
    for (const auto& row : rows) {
        stage->setColor(0x123456);
        Reg::bg->setVisible(!row.shown);
        Reg::bg->setBitmapData(other);
        const auto before = PxG::get_scaleMode();
        InitState::preState(row.state);
        EXPECT_EQ(stage->color(), row.black ? 0x000000u : 0x123456u) << row.what;
        EXPECT_EQ(Reg::bg->visible(), row.shown) << row.what;
        EXPECT_EQ(Reg::bg->bitmapData(), row.shown ? Reg::BG_MENU : other) << row.what;
        EXPECT_NE(PxG::get_scaleMode(), before) << row.what << ": a new scale mode";
        ASSERT_NE(ratio(), nullptr) << row.what;
        EXPECT_EQ(ratio()->fillScreen, row.fills) << row.what;
    }
}

TEST_F(StartupTest, TheBackdropCoversTheWindowAndAtLeastTheGameArea) {
    startUp();
    const std::pair<std::pair<int, int>, std::pair<double, double>> sizes[] = {
        {{200, 100}, {416, 240}}, {{1000, 700}, {1000, 700}}, {{300, 600}, {416, 600}}};
    for (const auto& [window, backdrop] : sizes) {
        stage->windowResized(window.first, window.second);
        runSteps(1);
        EXPECT_DOUBLE_EQ(Reg::bg->width(), backdrop.first) << window.first << "x" << window.second;
        EXPECT_DOUBLE_EQ(Reg::bg->height(), backdrop.second) << window.first << "x" << window.second;
    }
}

// Counts the lines of text that are line.
std::size_t timesSaid(const std::string& text, const std::string& line) {
    std::size_t times = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++times;
    return times;
}

// With no home folder anywhere the game has no data folder; with a home that is a file (a user's whose home
// was never made) its data folder cannot be made. Either way it says so once as it starts, then plays a level
// to its end, saves its options twice and quits without a crash, writing nothing in the folder it was started
// from. Its console never promises the next save: with no data folder it says once of each store that no
// later save in this run can write it; with one that cannot be made, that a later save can write it only once
// its file or folder is put right.
TEST_F(StartupTest, WithoutADataFolderTheGameSaysSoOncePlaysOnAndPromisesNoSave) {
    const testsupport::TempFolder elsewhere("home");
    const std::string homeFile = (elsewhere.path() / "home").string();
    std::ofstream(homeFile) << "not a folder";
    const struct {
        const char* name;
        const char* home;  // null: none, neither in HOME nor in the user database
        std::string start;
        const char* perStore;
        bool once;
    } rows[] = {
        {"no home folder", nullptr,
         "Pikon has no data folder (neither XDG_DATA_HOME nor HOME is an absolute folder, and the user "
         "database "
         "has no home folder for this user): nothing is saved in this run.\n",
         " not saved, and no later save in this run can write", true},
        {"a home folder that is a file", homeFile.c_str(),
         "Progress cannot be saved: cannot create " + homeFile +
             "/.local/share/Pikon/: Not a directory. The game goes on without saving.\n",
         " not saved; a later save can write", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const testsupport::ScopedVariable noXdg("XDG_DATA_HOME", nullptr);
        const testsupport::ScopedVariable home("HOME", row.home);
        kit::testing::setUserDatabaseHome("");
        kit::SharedObject::setStorageDirectory({});
        // A store whose folder was not looked at yet, as at a start.
        pxe::util::PxSave::setDefaultStore(std::make_shared<pxe::util::PxSharedObjectStore>());
        std::vector<std::string> boxes;  // the box left for after the run, naming the stores not saved
        kit::testing::captureMessages(&boxes);
        ::testing::internal::CaptureStderr();

        const bool starts = Main::claimDataFolder();
        main = startDocument();
        runSteps(250);  // the splash's 4 seconds, then the title, which loads the progress
        Reg::saveOptions();
        Reg::levelManager->loadWorldLevel(0, 1);
        Reg::levelManager->currentLevel->path = "play/walk.tmx";
        states::PlayState::hasBeenReset = true;
        PxG::switchState(std::make_shared<states::PlayState>());
        runSteps(20);
        const auto play = std::dynamic_pointer_cast<states::PlayState>(PxG::get_state());
        if (play) play->endCurrentStage();  // progress, statistics and the report
        runSteps(20);
        Reg::saveOptions();
        kit::waitForWrites();
        runSteps(2);
        stage->endRun();
        main = nullptr;
        stage = nullptr;

        const std::string said = ::testing::internal::GetCapturedStderr();
        kit::testing::captureMessages(nullptr);
        kit::testing::setUserDatabaseHome(std::nullopt);
        states::PlayState::hasBeenReset = false;
        EXPECT_TRUE(starts);
        EXPECT_NE(play, nullptr) << "no level was played";
        EXPECT_EQ(timesSaid(said, row.start), 1u) << said;
        EXPECT_EQ(said.find("data directory is unknown"), std::string::npos) << "the engine's words for it";
        EXPECT_EQ(said.find("kept for the next save"), std::string::npos) << said;
        for (const char* store : {"Progress", "Options", "Statistics"}) {
            const std::size_t times = timesSaid(said, std::string(store) + row.perStore);
            if (row.once)
                EXPECT_EQ(times, 1u) << store << ": " << said;
            else
                EXPECT_GE(times, 1u) << store << ": " << said;
        }
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << "written in the working folder";
        Reg::resetStatics();
    }
}

}  // namespace

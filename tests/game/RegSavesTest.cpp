// Reg's options and progress saves: the eleven options and their defaults, stored values that are refused,
// progress across processes, damaged progress stores, a kill during saves, and a store that cannot be bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/util/PxSave.hpp"
#include "engine/util/PxSaveValue.hpp"
#include "engine/util/PxSharedObjectStore.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/SoundBank.hpp"
#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Int32.hpp"
#include "kit/Stage.hpp"
#include "localisation/Lingo.hpp"
#include "tests/game/SaveFixture.hpp"
#include "tests/support/KillDuringSaves.hpp"

namespace {

using helpers::Controller;
using pxe::util::PxSaveRecord;

// The tests check what Reg writes to and reads from its stores, with real files in the fixture's
// temporary folder. A test sets the statics or seeds a store directly, saves, and then puts the
// statics back to their initial values, so that what a load shows can only have come from the
// store. OptionsTest compares the options as one line of text, ProgressTest looks at level records
// and unlock flags. Saves are handed to a writer that works on its own, so a test that looks at
// the files has to let it finish first.
struct OptionsTest : savetest::SaveTest {
    void SetUp() override {
        SaveTest::SetUp();
        // A bank without a running game: no sound front end, so no sounds.
        Reg::soundBank = std::make_shared<helpers::SoundBank>();
        stage = kit::HeadlessStage::create();
    }
    void TearDown() override {
        stage = nullptr;
        SaveTest::TearDown();
    }
    // A new run: the window as it opens, and the bank's switches on.
    void freshOptionsRun() {
        freshRun();
        // freshRun leaves the stage alone, so its display state is put back by hand; a full screen
        // left from before could otherwise pass for a loaded one.
        stage->setDisplayState(kit::StageDisplayState::NORMAL);
        Reg::soundBank = std::make_shared<helpers::SoundBank>();
    }
    // The values loadOptions sets, as one line to compare.
    static std::string options() {
        // A flag adds its word only in one state, so a missing word is a result too: with the
        // music off the line starts at "sound", and "no pad" appears only when the gamepad is
        // disabled.
        return std::string(Reg::soundBank->musicOn ? "music " : "") +
               (Reg::soundBank->soundOn ? "sound " : "") + Reg::locale + " " +
               std::to_string(Controller::ID_Jump) + "," + std::to_string(Controller::ID_Pikon) + "," +
               std::to_string(Controller::ID_Reset) + " " + std::to_string(Controller::ID_Pad_Jump) + "," +
               std::to_string(Controller::ID_Pad_Pikon) + "," + std::to_string(Controller::ID_Pad_Reset) +
               (Controller::forceDisableGamepad ? " no pad" : "") +
               (pxe::PxG::get_fullscreen() ? " full screen" : "");
    }

    std::shared_ptr<kit::HeadlessStage> stage;
};

TEST_F(OptionsTest, TheElevenKeysRoundTripInOrder) {
    // Apart from the sound switch, each value set here differs from its default, so an option lost
    // in saving or loading shows up in the final line.
    Reg::soundBank->musicOn = false;
    Reg::ft = std::make_shared<lingo::Lingo>();
    // The test sets the language on the Lingo object only, and in the wrong letter case; after the
    // load it must read "de-DE".
    Reg::ft->init("DE-de");
    Controller::set_ID_Jump(32);
    Controller::set_ID_Pikon(90);
    Controller::set_ID_Reset(13);
    Controller::set_ID_Pad_Jump(1);
    Controller::set_ID_Pad_Pikon(3);
    Controller::set_ID_Pad_Reset(7);
    Controller::set_forceDisableGamepad(true);
    pxe::PxG::set_fullscreen(true);
    Reg::saveOptions();

    std::vector<std::string> keys;
    const auto stored = readStore("options");
    for (const auto& [key, value] : stored->entries()) keys.push_back(key);
    // Comparing whole vectors also fails on an extra key or a changed order, which looking up the
    // eleven names would miss.
    EXPECT_EQ(keys, (std::vector<std::string>{"music", "sound", "fullscreen", "locale", "btnJump", "btnPikon",
                                              "btnReset", "btnPadJump", "btnPadPikon", "btnPadReset",
                                              "disablePad"}));

    freshOptionsRun();
    Reg::loadOptions();
    EXPECT_EQ(options(), "sound de-DE 32,90,13 1,3,7 no pad full screen");
}

TEST_F(OptionsTest, StoredOptionsAreTakenOnlyWhenUsable) {
    const std::string defaults = "music sound en-EN 67,88,82 0,2,3";
    const struct {
        const char* name;
        std::function<void(PxSaveRecord&)> fill;
        std::string loaded;
    } rows[] = {
        {"empty store", [](PxSaveRecord&) {}, defaults},
        {"music only leaves effects on", [](PxSaveRecord& d) { d.set("music", false); },
         "sound en-EN 67,88,82 0,2,3"},
        {"a listed locale, full screen",
         [](PxSaveRecord& d) {
             d.set("music", true);
             d.set("fullscreen", true);
             d.set("locale", "de-DE");
         },
         "music sound de-DE 67,88,82 0,2,3 full screen"},
        {"an unlisted locale",
         [](PxSaveRecord& d) {
             d.set("music", true);
             d.set("locale", "xx-XX");
         },
         defaults},
        {"a path for a locale",
         [](PxSaveRecord& d) {
             d.set("music", true);
             d.set("locale", "../../etc");
         },
         defaults},
        {"wrong kinds keep the defaults",
         [](PxSaveRecord& d) {
             // Text is not read for its meaning: "off" does not switch the music off, nor "yes"
             // the full screen on. Each value of the wrong kind leaves its own option at the
             // default.
             d.set("music", "off");
             d.set("sound", "off");
             d.set("fullscreen", "yes");
             d.set("locale", 7);
             d.set("btnJump", "C");
             d.set("disablePad", "yes");
         },
         defaults},
        {"numbers as flags and a float key code",
         [](PxSaveRecord& d) {
             // A number serves as a flag, so 0 switches the music off, and 90.9 is cut to 90, not
             // rounded to 91. Sound at 2 stays on, as it would by default.
             d.set("music", 0);
             d.set("sound", 2);
             d.set("btnJump", 90.9);
         },
         "sound en-EN 90,88,82 0,2,3"},
        {"absurd numbers",
         [](PxSaveRecord& d) {
             d.set("music", true);
             d.set("btnJump", 1e308);
             // This is 2^32 + 90, which would wrap to the usable key code 90 if it were cut to 32
             // bits. It has to be refused before any such conversion, and so do the two values
             // near the limit of a double.
             d.set("btnPikon", 4294967296.0 + 90);
             d.set("btnPadJump", -1e308);
         },
         defaults},
        {"codes the devices do not know, and -1",
         [](PxSaveRecord& d) {
             d.set("music", true);
             // These fit in 32 bits, so a range check on the integer type alone would let them
             // through.
             d.set("btnJump", 5000);
             d.set("btnPikon", -1);
             d.set("btnPadJump", 400);
             d.set("btnPadReset", -1);
         },
         defaults},
    };
    for (const auto& r : rows) {
        // Without this a row would be filled on top of the one before: the full screen stored by
        // the third row would still be there in the fourth.
        std::filesystem::remove_all(dir / "stores");
        seedStore("options", r.fill);
        freshOptionsRun();
        Reg::loadOptions();
        EXPECT_EQ(options(), r.loaded) << r.name;
    }
}

// The README tells a player to switch to German by a substitution in options.sol (the options screen has
// no language entry): the command it prints, applied to a store the game wrote, must give German, and the
// same command the other way round English again.
TEST_F(OptionsTest, TheReadmesGermanStepTurnsAWrittenStoreGermanAndBack) {
    std::ifstream readme(std::string(PIKON_SOURCE_DIR) + "/README.md");
    std::string line, from, to;
    while (std::getline(readme, line)) {
        const auto at = line.find("sed -i 's/");
        if (at == std::string::npos) continue;
        // The search text is 10 characters long, so start is just past its slash. In s/A/B/ the
        // next two slashes end A and B, which become from and to.
        const auto start = at + 10, middle = line.find('/', start), end = line.find('/', middle + 1);
        from = line.substr(start, middle - start);
        to = line.substr(middle + 1, end - middle - 1);
        EXPECT_NE(line.find("Pikon/options.sol\""), std::string::npos) << line;
    }
    // An empty text is found at position 0 of any string, so a missing step is caught here and not
    // as a puzzling locale further down.
    ASSERT_FALSE(from.empty()) << "the README's German step";
    Reg::locale = "en-EN";
    Reg::saveOptions();
    const auto file = storeFile("options");
    // The second pass works on the file the first one left, so it tests the way back from German
    // and not a new store.
    for (const auto& [find, replace, expected] :
         {std::tuple{from, to, "de-DE"}, std::tuple{to, from, "en-EN"}}) {
        std::string text = readFile(file);
        // The pattern is searched for as plain text, so it must stand in the store character for
        // character.
        const auto found = text.find(find);
        ASSERT_NE(found, std::string::npos) << text;
        writeFile(file, text.replace(found, find.size(), replace));
        freshOptionsRun();
        Reg::loadOptions();
        EXPECT_EQ(Reg::locale, expected);
    }
}

struct ProgressTest : savetest::SaveTest {
    // Both indexes count from zero: at(0, 2) is the level named "1-3".
    static std::shared_ptr<helpers::LevelRecord> at(std::size_t world, std::size_t level) {
        return Reg::levelManager->worldArray.at(world).at(level);
    }
    // Some progress: "1-2" beaten with its coin and a time, "1-3" skipped, three unlock flags set.
    static void makeProgress() {
        at(0, 1)->beat = true;
        at(0, 1)->gotCoin = true;
        at(0, 1)->time = 41.5;
        // The skip applies to the current level, so that has to be chosen first.
        Reg::levelManager->setCurrentLevel(at(0, 2));
        Reg::levelManager->skipCurrentLevel();
        Reg::unlockedTimeattack = true;
        Reg::seenUnlockTimeattack = true;
        Reg::unlockedBonusworld = true;
        // Unlocked but not yet seen: a load that took one flag of the pair from the other would
        // fail expectProgress.
        Reg::seenUnlockBonusworld = false;
    }
    static void expectProgress() {
        EXPECT_TRUE(at(0, 1)->beat);
        EXPECT_TRUE(at(0, 1)->gotCoin);
        EXPECT_EQ(at(0, 1)->time, 41.5);
        EXPECT_FALSE(at(0, 2)->beat);
        // The index below needs this entry. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(Reg::levelManager->skippedLevels.size(), 1u);
        EXPECT_EQ(helpers::LevelManager::getWorldLevelStringOf(*Reg::levelManager->skippedLevels[0]), "1-3");
        EXPECT_TRUE(Reg::unlockedTimeattack);
        EXPECT_TRUE(Reg::seenUnlockTimeattack);
        EXPECT_TRUE(Reg::unlockedBonusworld);
        EXPECT_FALSE(Reg::seenUnlockBonusworld);
    }
    static void expectNoProgress() {
        EXPECT_FALSE(at(0, 1)->beat);
        EXPECT_TRUE(Reg::levelManager->skippedLevels.empty());
        EXPECT_FALSE(Reg::unlockedTimeattack);
        EXPECT_FALSE(Reg::unlockedBonusworld);
    }
};

TEST_F(ProgressTest, SavedProgressIsBackInAFreshProcess) {
    makeProgress();
    Reg::saveGame();
    const int status = inChild([] {
        // The forked child starts with a copy of the parent's memory, progress included. Without
        // the reset its checks would pass even with no store at all.
        freshRun();
        Reg::loadGame();
        expectProgress();
    });
    EXPECT_EQ(status, 0) << "the child's checks failed";
}

TEST_F(ProgressTest, AStoreWithoutUtaClearsBothTimeAttackFlags) {
    seedStore("pikon", [](PxSaveRecord& d) {
        d.set("ubw", true);
        d.set("seenUbw", true);
    });
    // Both flags start as true, so the test can tell a load that clears them from one that merely
    // leaves them alone.
    Reg::unlockedTimeattack = Reg::seenUnlockTimeattack = true;
    Reg::loadGame();
    EXPECT_FALSE(Reg::unlockedTimeattack);
    EXPECT_FALSE(Reg::seenUnlockTimeattack);
    EXPECT_TRUE(Reg::unlockedBonusworld);
    EXPECT_TRUE(Reg::seenUnlockBonusworld);
}

TEST_F(ProgressTest, ATruncatedStoreFallsBackToItsBackupOrStartsFreshKeepingTheBadFile) {
    for (const double kept : {0.0, 0.3, 0.9}) {
        for (const bool withBackup : {true, false}) {
            // An empty folder means that a single save has no backup behind it, and that the first
            // bad file put aside gets number 1.
            std::filesystem::remove_all(dir / "stores");
            freshRun();
            makeProgress();
            Reg::saveGame();
            if (withBackup) {
                // The progress above becomes the backup of a newer save. It lands first: saves handed to the
                // writer while one is still waiting are written as the last of them alone.
                kit::waitForWrites();
                // Only the newer save has "1-5" beaten, so finding it unbeaten after the load
                // proves that the backup was read.
                at(0, 4)->beat = true;
                Reg::saveGame();
            }
            const std::string text = readFile(storeFile("pikon"));
            // The product is cut to a whole number: 0.9 of 205 bytes keeps 184. A share of 0.0
            // leaves an empty file.
            const std::string truncated = text.substr(0, static_cast<std::size_t>(text.size() * kept));
            writeFile(storeFile("pikon"), truncated);

            freshRun();
            Reg::loadGame();
            const std::string name = std::to_string(kept) + (withBackup ? " with backup" : " alone");
            if (withBackup) {
                expectProgress();
                EXPECT_FALSE(at(0, 4)->beat) << name << ": the backup holds the save before";
            } else {
                expectNoProgress();
                EXPECT_EQ(readFile(dir / "stores" / "pikon.sol.corrupt-1"), truncated) << name;
            }
        }
    }
}

TEST_F(ProgressTest, AKillDuringSavesLeavesTheLastOrTheNextProgress) {
    // Save n stores n as the time of "1-1", marks the first n % 30 levels beaten and sets uta to n's parity.
    // It is done once its write, handed to the store writer, has landed.
    const auto saveNumber = [](int n) {
        at(0, 0)->time = n;
        // Worlds have 25 levels, so i = 27 is at(1, 2). Levels from n % 30 on are set to unbeaten,
        // which clears the marks of earlier saves.
        for (int i = 0; i < 30; ++i) at(static_cast<std::size_t>(i / 25), i % 25)->beat = i < n % 30;
        Reg::unlockedTimeattack = n % 2 == 1;
        Reg::saveGame();
        kit::waitForWrites();
    };
    for (int round = 1; round <= 10; ++round) {
        std::filesystem::remove_all(dir / "stores");
        freshRun();
        // Let a few saves finish, a different number each round, then kill the child mid-way.
        const auto killed = testsupport::killDuringSaves(round, saveNumber);
        ASSERT_NE(killed.status, -1) << "no pipe for the child";
        // The child must have died by the signal; one that exited by itself would not have been
        // interrupted while saving.
        ASSERT_TRUE(WIFSIGNALED(killed.status)) << "round " << round;

        freshRun();
        Reg::loadGame();
        // The store holds one whole save, not older than the last one the child finished.
        const double n = at(0, 0)->time;
        // A save can land after the last one reported, so n may be higher, but not lower.
        EXPECT_GE(n, killed.reported) << "round " << round;
        // The time tells which save was loaded, and the rest must agree with it. For n = 37 the
        // flag is true and the first 7 levels are beaten; a mix of two neighbouring saves would
        // show in the flag.
        EXPECT_EQ(Reg::unlockedTimeattack, kit::toInt32(n) % 2 == 1) << "round " << round;
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(at(static_cast<std::size_t>(i / 25), i % 25)->beat, i < kit::toInt32(n) % 30)
                << "round " << round << ", level " << i;
    }
}

// The kit's stores, refusing every store until told otherwise.
struct RefusingStore : pxe::util::PxSharedObjectStore {
    // Once open, a name still has to pass the base store's own check.
    bool accepts(const std::string& name) override { return open && PxSharedObjectStore::accepts(name); }
    bool open = false;
};

TEST_F(ProgressTest, AStoreThatCannotBeBoundIsRetriedAtTheNextSave) {
    const auto store = std::make_shared<RefusingStore>();
    // The store has to be in place before loadGame binds to it; the test keeps its own pointer to
    // open it later.
    pxe::util::PxSave::setDefaultStore(store);
    Reg::loadGame();
    ASSERT_NE(Reg::save->data, nullptr) << "an empty record in memory";
    expectNoProgress();
    makeProgress();
    Reg::saveGame();
    EXPECT_FALSE(std::filesystem::exists(storeFile("pikon")));

    store->open = true;
    // Nothing is loaded or bound by hand in between, so this save has to bind the store itself and
    // write the progress held in memory.
    Reg::saveGame();
    // Unlike readFile, a bare check for the file does not wait for the writer.
    kit::waitForWrites();
    EXPECT_TRUE(std::filesystem::exists(storeFile("pikon")));
    freshRun();
    Reg::loadGame();
    expectProgress();
}

}  // namespace

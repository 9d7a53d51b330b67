// The play state's set-up: a level read from its map becomes layers, groups, pools and wiring; the world
// chooses the music and the backdrops; the first level shows the tutorial prompts, the twentieth the sponge
// prompts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/Barrel.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/entities/Teleporter.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/Prompt.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Stage.hpp"
#include "tests/game/states/PlayFixture.hpp"

namespace {

using playtest::PlayTest;

// A failed cast gives null, so a member of another type adds 0 and a member of T, or of a class
// derived from it, adds 1.
template <class T>
int countOf(const pxe::group::PxTypedGroup<pxe::PxBasic>& group) {
    int count = 0;
    for (const auto& member : group.members()) count += std::dynamic_pointer_cast<T>(member) != nullptr;
    return count;
}

// Goes from the backdrop's tile frame to the graphic behind it. A missing frame, graphic or key
// gives an empty string, so a backdrop without an image shows up as a failed comparison and not as
// a null access.
std::string keyOf(const pxe::addons::display::PxBackdrop& backdrop) {
    const auto& frame = backdrop.tileFrame();
    const auto graphic = frame ? frame->get_parent() : nullptr;
    return graphic ? graphic->key.value_or("") : "";
}

TEST_F(PlayTest, ABusyLevelIsWiredUp) {
    const auto state = play("busy");
    ASSERT_NE(state->player, nullptr);
    ASSERT_NE(state->pikon, nullptr);
    EXPECT_FALSE(state->pikon->exists) << "the weapon is made dead";
    EXPECT_EQ(state->player->_pikon, state->pikon);
    EXPECT_EQ(state->_layerEntities->members().back(), state->player) << "drawn over every object";

    // Doors first, then the rest, carryable objects last (as they were when sorted: before the barrel was
    // hung on the balloon).
    const auto& colliders = state->grpPlayerColliders->members();
    // The group is in build order, so its front must be a door. The check ends the test here
    // because the same member is cast and dereferenced further down.
    ASSERT_TRUE(std::dynamic_pointer_cast<entities::Door>(colliders.front()));
    bool carryableSeen = false;
    for (const auto& member : colliders) {
        const auto item = std::dynamic_pointer_cast<entities::virtuals::Pikonable>(member);
        const bool carryable = item && (item->get_canBePickedUp() || item->onBalloon);
        // Once a carryable member has been met the flag stays set, and any fixed member after it
        // fails. Door, switch, barrel passes; door, barrel, switch fails at the switch.
        EXPECT_FALSE(carryableSeen && !carryable) << "a fixed object after a carryable one";
        carryableSeen = carryableSeen || carryable;
    }
    // Without a carryable object in the map the loop above could not fail, so the map has to hold
    // at least one.
    EXPECT_TRUE(carryableSeen);

    // The door "red" follows the flick switch "red"; the two teleporters "t" are partners.
    const auto door = std::dynamic_pointer_cast<entities::Door>(colliders.front());
    // The count is asserted and not just expected, because the next line indexes the first switch.
    ASSERT_EQ(door->_switches.size(), 1u);
    EXPECT_EQ(door->_switches[0]->_switchID, "red");
    std::vector<std::shared_ptr<entities::Teleporter>> teleporters;
    for (const auto& member : state->grpTeleporters->members())
        teleporters.push_back(std::dynamic_pointer_cast<entities::Teleporter>(member));
    // Both entries are indexed below, and the pairing is mutual only because exactly two
    // teleporters share the id.
    ASSERT_EQ(teleporters.size(), 2u);
    EXPECT_EQ(teleporters[0]->get_partner(), teleporters[1]);
    EXPECT_EQ(teleporters[1]->get_partner(), teleporters[0]);
    // The barrel one cell under the balloon hangs on it.
    const auto balloon = std::dynamic_pointer_cast<entities::Balloon>(state->grpBalloons->members().front());
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(balloon->_item, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<entities::Barrel>(balloon->_item));

    // Pools: 3 weapon platforms (also met by the player), 5 explosions, 3 dust clouds, all dead.
    EXPECT_EQ(state->_poolPikonPlats->length(), 3);
    // The collider group also holds doors and other objects, so the platforms are counted by type
    // there, while the pool itself can be checked by its length.
    EXPECT_EQ(countOf<entities::PikonPlat>(*state->grpPlayerColliders), 3);
    EXPECT_EQ(state->_poolExplosions->length(), 5);
    EXPECT_EQ(state->_dustClouds->length(), 3);
    for (const auto& cloud : state->_dustClouds->members()) EXPECT_FALSE(cloud->exists);
    for (const auto& blast : state->_poolExplosions->members()) EXPECT_FALSE(blast->exists);
    EXPECT_FALSE(state->_dustCloud->exists);

    // At 60 steps a second this is two seconds of play. A switch to another state in that time,
    // for whatever reason, would make the comparison below fail.
    runSteps(120);
    EXPECT_EQ(current(), state) << "two seconds of the busy level run without incident";
}

// The teleporters are added by hand to a running level and the wiring is called again, so the ids
// are under the test's control and not the map's.
TEST_F(PlayTest, TeleportersPairByIdAndALoneOneIsItsOwnPartner) {
    const auto state = play("walk");
    std::vector<std::shared_ptr<entities::Teleporter>> made;
    for (const char* id : {"a", "a", "a", "b"}) {
        made.push_back(std::make_shared<entities::Teleporter>(0, 0, id));
        state->grpTeleporters->add(made.back());
    }
    // The links need not be mutual. Of the three with id "a", the second and third both lead to
    // the first, but the first leads only to the third. The lone "b" has no match and leads to
    // itself, so its partner is still not null.
    state->hookUpTeleporters();
    EXPECT_EQ(made[0]->get_partner(), made[2]) << "with three of one id the first ends with the third";
    EXPECT_EQ(made[1]->get_partner(), made[0]);
    EXPECT_EQ(made[2]->get_partner(), made[0]);
    EXPECT_EQ(made[3]->get_partner(), made[3]);
}

// The balloon stays at (80, 80) and a cell is 16 pixels. Only (80, 96) is directly below it; the
// other rows try two cells below, one column to the right, one to the left, and the balloon's own
// cell.
TEST_F(PlayTest, OnlyAnObjectOneCellUnderABalloonHangsOnIt) {
    const auto state = play("walk");
    const struct {
        double x, y;
        bool hung;
    } rows[] = {{80, 96, true}, {80, 112, false}, {96, 96, false}, {64, 96, false}, {80, 80, false}};
    for (const auto& row : rows) {
        // Both groups are emptied for each row, so that neither the level's own objects nor the
        // pair of the row before can be matched with the new balloon or barrel.
        state->grpBalloons->clear();
        state->grpPikonColliders->clear();
        auto balloon = std::make_shared<entities::Balloon>(80, 80);
        auto barrel = std::make_shared<entities::Barrel>(row.x, row.y);
        state->grpBalloons->add(balloon);
        state->grpPikonColliders->add(barrel);
        state->hookUpBalloons();
        // This compares pointers, so a true row needs this very barrel on the balloon, and a false
        // row passes when the balloon carries nothing.
        EXPECT_EQ(balloon->_item == barrel, row.hung) << row.x << "," << row.y;
    }
}

// The table counts worlds from 1, but play() takes world and level counted from 0. Row 1 therefore
// plays world index 0, and level index 1 is the second level.
TEST_F(PlayTest, EachWorldPlaysItsTrackWhichGoesOnIntoTheNextLevel) {
    const struct {
        std::int32_t world;
        const char* track;
        std::int32_t index;
    } rows[] = {{1, "DontFallOffTheClouds", 2},
                {2, "RadioKid", 4},
                {3, "EightBitNinjas", 3},
                {4, "TrialOfSpikes", 0},
                {5, "TrialOfSpikes", 0}};
    for (const auto& row : rows) {
        const auto state = play("walk", true, row.world - 1, 1);
        EXPECT_EQ(Reg::soundBank->currentTrack, std::string("assets/music/") + row.track + ".ogg");
        // The index is the track's place in the song list and not the world number: world 1 has
        // index 2, and worlds 4 and 5 share index 0.
        EXPECT_EQ(state->_currentSongIndex, row.index);
        EXPECT_EQ(state->_songNum, 5);
    }
    // The loop ended on world 5, so this goes back to world 1 and its track. The 30 steps, half a
    // second, give the music a position above 0 to compare with.
    play("walk", true, 0, 1);
    runSteps(30);
    const double playedFor = pxe::PxG::sound->music->get_time();
    EXPECT_GT(playedFor, 0);
    play("walk", true, 0, 2);
    // A restarted track would be back near 0, below the recorded position. One that plays on can
    // only be at that position or later.
    EXPECT_GE(pxe::PxG::sound->music->get_time(), playedFor)
        << "the next level of the world does not restart it";
}

// The background colours are ARGB with their alpha, and the window colours are RGB without it, so
// world 2 has 0xFF5F574F for one and 0x5F574F for the other.
TEST_F(PlayTest, EachWorldHasItsBackdropsAndColours) {
    const struct {
        std::int32_t world;
        std::uint32_t background, window;
        const char *back, *front;
        double backVy, frontVy, backVx, frontVx, backAlpha, frontAlpha;
    } rows[] = {
        {1, 0xFF1D2B53, 0x7E2553, "bg1_b", "bg1_f", 8, 12, 0, 0, 0.4, 0.6},
        {2, 0xFF5F574F, 0x5F574F, "bg2_f", "bg2_f", 0, 0, 0, 0, 1, 1},
        {3, 0xFF1D2B53, 0x1D2B53, "space_b", "space_f", 0, 0, -5, -10, 1, 1},
        {4, 0xFF000000, 0x000000, "bg4_f", "bg4_f", 0, 0, 0, 0, 1, 1},
        {5, 0, 0x000000, "bg1", nullptr, 0, 0, 0, 0, 1, 1},
    };
    for (const auto& row : rows) {
        // Puts the world number into each failure message of this pass, since all rows share the
        // same checks.
        SCOPED_TRACE(row.world);
        const auto state = play("walk", true, row.world - 1, 1);
        // World 5's background is not compared, so the 0 in its row is never read.
        if (row.world != 5) {
            EXPECT_EQ(static_cast<std::uint32_t>(state->get_bgColor()), row.background);
        }
        // The window colour belongs to the stage and outlives a state. World 5's row relies on the
        // colour that the level before it left behind, so it has to stay directly after world 4's.
        EXPECT_EQ(pxe::PxG::get_stage()->color(), row.window) << "world 5 keeps world 4's";
        ASSERT_NE(state->_backdrop, nullptr);
        EXPECT_EQ(keyOf(*state->_backdrop), std::string("assets/images/") + row.back + ".png");
        EXPECT_EQ(state->_backdrop->velocity->x, row.backVx);
        EXPECT_EQ(state->_backdrop->velocity->y, row.backVy);
        EXPECT_DOUBLE_EQ(state->_backdrop->alpha, row.backAlpha);
        if (!row.front) {
            EXPECT_EQ(state->_backdrop2, nullptr);
            // With no second backdrop there is nothing further to read, and the checks below would
            // dereference null.
            continue;
        }
        ASSERT_NE(state->_backdrop2, nullptr);
        EXPECT_EQ(keyOf(*state->_backdrop2), std::string("assets/images/") + row.front + ".png");
        EXPECT_EQ(state->_backdrop2->velocity->x, row.frontVx);
        EXPECT_EQ(state->_backdrop2->velocity->y, row.frontVy);
        EXPECT_DOUBLE_EQ(state->_backdrop2->alpha, row.frontAlpha);
        // The two backdrops must be the first members, the rear one before the front one, because
        // members are drawn in order and anything added earlier would be hidden behind them.
        EXPECT_EQ(state->members()[0], state->_backdrop) << "drawn behind everything";
        EXPECT_EQ(state->members()[1], state->_backdrop2);
    }
}

// The prompts share one x, each in full on screen, two pixels apart top to bottom.
void expectStackedAtTheTopRight(const std::vector<std::shared_ptr<helpers::Prompt>>& prompts) {
    // A failed assertion leaves only this helper and not the calling test. It is needed before
    // front(), which must not be called on an empty vector.
    ASSERT_FALSE(prompts.empty());
    const auto& first = *prompts.front();
    EXPECT_EQ(first.y, 4);
    // The column starts one prompt width plus one caption width left of the 416-pixel right edge.
    // With widths of 60 and 40, for example, x would be 316.
    EXPECT_EQ(first.x, 416 - first.get_width() - first._text->get_width());
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        const auto& prompt = *prompts[i];
        EXPECT_GE(prompt.get_height(), 16) << i << ": the glyph and the caption";
        EXPECT_GT(prompt._text->get_width(), 0) << i;
        EXPECT_EQ(prompt.x, first.x) << i;
        EXPECT_GE(prompt.x, 0) << i;
        // All prompts take their x from the first one, so a longer caption further down could run
        // off the right edge even when the first fits.
        EXPECT_LE(prompt.x + prompt.get_width(), 416) << i << ": the caption ends on screen";
        if (i > 0) {
            const auto& above = *prompts[i - 1];
            // Each y follows from the real height of the prompt above. With heights of 16 the
            // prompts would stand at 4, 22 and 40.
            EXPECT_EQ(prompt.y, above.y + above.get_height() + 2) << i << ": under the one above";
        }
    }
}

// The top-right corner of the screen, where the prompts sit.
std::shared_ptr<kit::BitmapData> topRight(const kit::BitmapData& screen) {
    // The copy starts 160 pixels left of the screen's right edge, so on a 416-pixel screen it
    // takes columns 256 to 415 of the top 64 rows.
    auto corner = std::make_shared<kit::BitmapData>(160, 64, false, 0xFF000000);
    for (int y = 0; y < corner->height(); ++y)
        for (int x = 0; x < corner->width(); ++x)
            corner->setPixel32(x, y, screen.getPixel32(screen.width() - corner->width() + x, y));
    return corner;
}

// Checks the shown prompts in two languages, then changes level, mode and key binding one at a
// time, each of which must leave the list empty.
TEST_F(PlayTest, TheFirstLevelInRegularModeWithDefaultBindingsShowsTheTutorialPrompts) {
    const char* locales[][2] = {{"en-EN", "tests/game/states/golden/prompts_first_level_en.png"},
                                {"de-DE", "tests/game/states/golden/prompts_first_level_de.png"}};
    for (const auto& [locale, golden] : locales) {
        SCOPED_TRACE(locale);
        // The locale is set before the state is built, so the captions and the widths measured
        // from them are in that language.
        useLocale(locale);
        auto state = play("walk", true, 0, 0);
        ASSERT_EQ(state->_tutorialPrompts.size(), 3u);
        expectStackedAtTheTopRight(state->_tutorialPrompts);
        for (const auto& prompt : state->_tutorialPrompts) EXPECT_TRUE(isMember(*state, prompt));
        // Only the corner is compared with the golden image, so a change elsewhere in the level's
        // picture does not break this test.
        EXPECT_TRUE(testsupport::Golden::matches(*topRight(stage->framebuffer()), golden, {0, 0}));
    }
    useLocale("en-EN");
    EXPECT_TRUE(play("walk", true, 0, 1)->_tutorialPrompts.empty()) << "another level";
    Reg::gameMode = enums::GameMode::timeAttack;
    EXPECT_TRUE(play("walk", true, 0, 0)->_tutorialPrompts.empty()) << "time attack";
    // Regular mode is set again before the key is changed, so that the binding alone can explain
    // the last empty list.
    Reg::gameMode = enums::GameMode::regular;
    // The default jump key is C, so Z counts as a remapped control even though the other bindings
    // keep their defaults.
    helpers::Controller::set_ID_Jump(pxe::input::keyboard::PxKey::Z);
    EXPECT_TRUE(play("walk", true, 0, 0)->_tutorialPrompts.empty()) << "remapped";
}

TEST_F(PlayTest, TheSpongePromptsOfWorldOnesTwentiethLevelStackAtTheTopRight) {
    const char* locales[][2] = {{"en-EN", "tests/game/states/golden/prompts_sponge_en.png"},
                                {"de-DE", "tests/game/states/golden/prompts_sponge_de.png"}};
    for (const auto& [locale, golden] : locales) {
        SCOPED_TRACE(locale);
        useLocale(locale);
        // Levels count from 0, so index 19 is the twentieth.
        auto state = play("walk", true, 0, 19);
        state->showSpongeTutorial();
        // The prompts were only just added, and this step lets them be drawn before the
        // framebuffer is compared.
        runSteps(1);
        ASSERT_EQ(state->_spongePrompts.size(), 2u);
        expectStackedAtTheTopRight(state->_spongePrompts);
        EXPECT_TRUE(testsupport::Golden::matches(*topRight(stage->framebuffer()), golden, {0, 0}));
    }
}

}  // namespace

namespace {

// A level is loaded first so that currentLevel exists, and then only its path is replaced. The
// state is created directly, without a switch, so the exception reaches the test.
TEST_F(PlayTest, AMapWithoutAPlayerStartIsAClearError) {
    Reg::levelManager->loadWorldLevel(0, 1);
    Reg::levelManager->currentLevel->path = "play/nostart.tmx";
    const auto state = std::make_shared<states::PlayState>();
    // The exception is caught by hand because its text matters: it must name both the missing
    // object and the map. An exception of another type is not caught here and fails the test by
    // itself.
    try {
        state->create();
        // Reached only when create() returns normally, which would mean that a level without a
        // start had been accepted.
        ADD_FAILURE() << "built without a player";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "'player_start' object not found in play/nostart.tmx");
    }
}

}  // namespace

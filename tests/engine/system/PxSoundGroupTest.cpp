// PxSoundGroup: one listing per sound, moves between groups, and the group volume reaching its members at
// once.
#include <gtest/gtest.h>

#include "engine/PxG.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/PxSoundGroup.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/engine/system/SoundSupport.hpp"

namespace {

using pxe::system::PxSound;
using pxe::system::PxSoundGroup;
using Sounds = std::vector<std::shared_ptr<PxSound>>;

// Both hooks reset the engine statics, so a group, sound or front end left there by one test
// cannot change the volumes seen by the next. The stage is created after the reset and steps one
// frame before a sound plays. The volume checks mostly read the live channel, which is why
// playing() returns sounds that are already started.
class PxSoundGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        pxe::PxG::resetStatics();
        soundtest::registerTestAssets();
        stage = kit::HeadlessStage::create();
        stage->nextFrame();
    }
    void TearDown() override { pxe::PxG::resetStatics(); }
    static std::shared_ptr<PxSound> playing() {
        auto sound = std::make_shared<PxSound>();
        sound->loadEmbedded(soundtest::BEEP_WAV);
        sound->play();
        return sound;
    }
    std::shared_ptr<kit::HeadlessStage> stage;
};

TEST_F(PxSoundGroupTest, ASoundIsListedOnceInOneGroup) {
    auto a = std::make_shared<PxSoundGroup>();
    // The factor 0.5 differs from the default group's 1, so the channel volume shows which group
    // applies after a move.
    auto b = std::make_shared<PxSoundGroup>(0.5);
    auto sound = playing();

    EXPECT_TRUE(a->add(sound));
    EXPECT_FALSE(a->add(sound)) << "already listed";
    EXPECT_EQ(a->sounds, Sounds{sound});
    EXPECT_EQ(sound->get_group(), a);

    EXPECT_TRUE(b->add(sound));
    EXPECT_TRUE(a->sounds.empty()) << "moved, not copied";
    EXPECT_EQ(b->sounds, Sounds{sound});
    EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, 0.5) << "the new group's factor applies";

    // Assigning the group from the sound's side has to keep both lists in step just as add does: b
    // loses the sound, a gains it, and the volume returns to 1.
    sound->set_group(a);
    EXPECT_TRUE(b->sounds.empty());
    EXPECT_EQ(a->sounds, Sounds{sound});
    EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, 1);

    EXPECT_FALSE(b->remove(sound)) << "not listed there";
    EXPECT_TRUE(a->remove(sound));
    EXPECT_TRUE(a->sounds.empty());
    EXPECT_EQ(sound->get_group(), nullptr);

    b->add(sound);
    sound->set_group(nullptr);
    EXPECT_TRUE(b->sounds.empty()) << "no group is the same as leaving it";
    EXPECT_DOUBLE_EQ(sound->channel()->soundTransform().volume, 1);
}

TEST_F(PxSoundGroupTest, TheGroupVolumeReachesEveryMemberAtOnce) {
    auto group = std::make_shared<PxSoundGroup>();
    auto loud = playing();
    auto soft = playing();
    soft->set_volume(0.4);
    // This member is never loaded or played, so its share of the group volume is read from
    // transform() and not from a channel.
    auto stopped = std::make_shared<PxSound>();
    group->add(loud);
    group->add(soft);
    group->add(stopped);

    // The factors multiply: soft has 0.4 of its own, so a group volume of 0.5 gives 0.4 * 0.5 =
    // 0.2.
    EXPECT_EQ(group->set_volume(0.5), 0.5);
    EXPECT_DOUBLE_EQ(loud->channel()->soundTransform().volume, 0.5);
    EXPECT_DOUBLE_EQ(soft->channel()->soundTransform().volume, 0.2);
    EXPECT_DOUBLE_EQ(stopped->transform()->volume, 0.5);

    stopped->destroy();
    EXPECT_EQ(group->set_volume(1.5), 1.5) << "not bound, and a destroyed member is passed over";
    EXPECT_DOUBLE_EQ(loud->channel()->soundTransform().volume, 1.5);

    group->pause();
    EXPECT_FALSE(loud->get_playing());
    EXPECT_FALSE(soft->get_playing());
    group->resume();
    EXPECT_TRUE(loud->get_playing());
    EXPECT_TRUE(soft->get_playing());
}

}  // namespace

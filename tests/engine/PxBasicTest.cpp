// PxBasic: the life-cycle flags and the own and default camera lists.
#include <gtest/gtest.h>

#include <memory>

#include "engine/PxBasic.hpp"

namespace {

using pxe::PxBasic;
using pxe::PxCamera;
using pxe::PxCameraList;

// The basic object only stores and hands cameras out, so a camera here is a distinct address that is
// never looked at (the camera class itself lives with the cameras).
std::shared_ptr<PxCamera> fakeCamera() {
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<PxCamera>(owner, reinterpret_cast<PxCamera*>(owner.get()));
}

// Installs a default camera list for one test and removes it afterwards.
class PxBasicTest : public ::testing::Test {
protected:
    static inline std::shared_ptr<PxCameraList> defaults;
    void SetUp() override {
        defaults = std::make_shared<PxCameraList>();
        PxBasic::defaultCameras = [] { return defaults; };
    }
    void TearDown() override {
        PxBasic::defaultCameras = nullptr;
        defaults = nullptr;
    }
};

TEST_F(PxBasicTest, FlagsThroughKillReviveAndDestroy) {
    PxBasic basic;
    EXPECT_EQ(basic.ID, -1);
    EXPECT_EQ(basic.pxeType, 0);
    EXPECT_TRUE(basic.active && basic.visible && basic.alive && basic.exists);

    basic.kill();
    EXPECT_FALSE(basic.alive);
    EXPECT_FALSE(basic.exists);
    basic.revive();
    EXPECT_TRUE(basic.alive && basic.exists);

    basic.set_cameras(std::make_shared<PxCameraList>());
    basic.destroy();
    EXPECT_TRUE(basic.alive);
    EXPECT_FALSE(basic.exists);
    EXPECT_EQ(basic.get_cameras(), defaults);  // the own list is gone
}

TEST_F(PxBasicTest, DebugText) {
    PxBasic basic;
    EXPECT_EQ(basic.toString(), "(active: true | visible: true | alive: true | exists: true)");
    basic.kill();
    EXPECT_EQ(basic.toString(), "(active: true | visible: true | alive: false | exists: false)");
}

TEST_F(PxBasicTest, KillAndReviveGoThroughTheSetters) {
    struct Watched : PxBasic {
        int writes = 0;
        bool set_alive(bool v) override { return ++writes, PxBasic::set_alive(v); }
        bool set_exists(bool v) override { return ++writes, PxBasic::set_exists(v); }
    } watched;
    watched.kill();
    watched.revive();
    watched.destroy();
    EXPECT_EQ(watched.writes, 5);
}

TEST_F(PxBasicTest, CameraLists) {
    auto first = fakeCamera(), second = fakeCamera();
    PxBasic basic;
    EXPECT_EQ(basic.get_cameras(), defaults);  // the shared list itself
    EXPECT_EQ(basic.get_camera(), nullptr);    // no own list, empty default list

    defaults->push_back(first);
    EXPECT_EQ(basic.get_camera(), first);

    // An empty own list is reported as it is, but the camera comes from the defaults.
    auto own = std::make_shared<PxCameraList>();
    EXPECT_EQ(basic.set_cameras(own), own);
    EXPECT_EQ(basic.get_cameras(), own);
    EXPECT_EQ(basic.get_camera(), first);

    basic.set_camera(second);
    EXPECT_EQ(own->size(), 1u);
    EXPECT_EQ(basic.get_camera(), second);

    auto three = std::make_shared<PxCameraList>(PxCameraList{first, first, first});
    basic.set_cameras(three);
    basic.set_camera(second);
    EXPECT_EQ(*three, (PxCameraList{second, first, first}));

    PxBasic fresh;
    fresh.set_camera(second);
    ASSERT_NE(fresh.get_cameras(), defaults);
    EXPECT_EQ(*fresh.get_cameras(), PxCameraList{second});
    fresh.set_cameras(nullptr);
    EXPECT_EQ(fresh.get_cameras(), defaults);
}

}  // namespace

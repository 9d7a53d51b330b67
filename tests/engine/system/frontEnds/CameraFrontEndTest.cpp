// CameraFrontEnd: the default camera of every state, adding and removing cameras in the game object with
// their IDs and signals, the background colour across state switches, effects on all cameras, and which
// cameras the frame passes skip.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../CameraFixture.hpp"
#include "engine/PxGame.hpp"

namespace {

using cameratest::argb;
using cameratest::CameraTest;
using cameratest::fills;
using pxe::PxCamera;
using pxe::PxCameraList;
using pxe::PxG;

// Where the camera's outer display object sits among the game object's children, or -1.
int layer(const std::shared_ptr<PxCamera>& camera) {
    // A higher index draws above a lower one, so comparing two layers compares their drawing
    // order.
    return PxG::game->getChildIndex(camera->flashSprite);
}

TEST_F(CameraTest, EveryStateStartsWithOneDefaultCameraOverTheGameArea) {
    const auto camera = begin();
    const auto& list = *PxG::cameras->list;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], camera);
    EXPECT_EQ(camera->ID, 0);
    EXPECT_EQ(camera->width, 416);
    EXPECT_EQ(camera->height, 240);
    EXPECT_EQ(camera->zoom, 2);
    EXPECT_EQ(camera->bgColor, pxe::util::PxColor::BLACK);
    // The camera goes in directly before the input container, which therefore stays above whatever
    // the cameras draw.
    EXPECT_EQ(layer(camera), PxG::game->getChildIndex(PxG::game->_inputContainer) - 1)
        << "just below the input layer";
    pxe::PxBasic plain;
    // This compares the list pointers, not their contents: an object without cameras of its own
    // shares the list and so follows later additions and removals.
    EXPECT_EQ(plain.get_cameras(), PxG::cameras->list) << "objects draw to the front end's list itself";

    // Taken before the switch, so the search in the game object does not depend on what the
    // destroyed camera still holds.
    const auto oldSprite = camera->flashSprite;
    PxG::switchState(std::make_shared<pxe::PxState>());
    // The switch is only requested by the call above; a step has to run before the new state and
    // its camera are in place.
    runSteps(1);
    EXPECT_NE(PxG::camera, camera);
    EXPECT_FALSE(camera->exists) << "the old default camera is destroyed";
    EXPECT_EQ(PxG::game->getChildIndex(oldSprite), -1) << "and out of the game object";
    EXPECT_EQ(layer(PxG::camera), PxG::game->getChildIndex(PxG::game->_inputContainer) - 1);
    EXPECT_EQ(PxG::cameras->list->size(), 1u);
}

TEST_F(CameraTest, AddingAndRemovingKeepsIDsAsIndicesAndAnnouncesEachChange) {
    begin();
    auto& front = *PxG::cameras;
    std::vector<std::shared_ptr<PxCamera>> added, removed;
    front.cameraAdded.add([&](const std::shared_ptr<PxCamera>& camera) { added.push_back(camera); });
    front.cameraRemoved.add([&](const std::shared_ptr<PxCamera>& camera) { removed.push_back(camera); });

    // With the default camera out of the way, the next two cameras take indices 0 and 1. This
    // removal is announced as well, so the removed list already has one entry before a is taken
    // out.
    front.remove(PxG::camera);
    const auto a = front.add(std::make_shared<PxCamera>());
    const auto b = front.add(std::make_shared<PxCamera>(0, 0, 100, 100));
    EXPECT_EQ(a->ID, 0);
    EXPECT_EQ(b->ID, 1);
    EXPECT_EQ(added, (std::vector<std::shared_ptr<PxCamera>>{a, b}));
    EXPECT_LT(layer(a), layer(b)) << "later cameras draw above";
    EXPECT_LT(layer(b), PxG::game->getChildIndex(PxG::game->_inputContainer));

    front.remove(a);
    // Removing index 0 moves b from 1 to 0, so an ID must not be kept as a lasting handle to a
    // camera.
    EXPECT_EQ(b->ID, 0) << "renumbered";
    EXPECT_EQ(*front.list, PxCameraList{b});
    EXPECT_FALSE(a->exists);
    EXPECT_EQ(layer(a), -1);
    EXPECT_EQ(removed.back(), a);

    const auto count = removed.size();
    front.remove(a);
    EXPECT_EQ(removed.size(), count) << "a camera not listed is ignored";

    // Passing false takes the camera out of the list and the display without destroying it, so it
    // can be added again below. The default, used for a above, destroys it.
    front.remove(b, false);
    EXPECT_TRUE(b->exists) << "kept usable";
    EXPECT_EQ(b->flashSprite->parent(), nullptr);
    EXPECT_EQ(front.add(b)->ID, 0);
    EXPECT_GE(layer(b), 0);
    // Adding a camera draws nothing by itself; the background fill appears with the next frame.
    runSteps(1);
    EXPECT_EQ(fills(*b).size(), 1u) << "and drawn again";
}

TEST_F(CameraTest, TheBackgroundColourGoesToEveryCameraAndCarriesOverToTheNextState) {
    begin();
    auto& front = *PxG::cameras;
    const auto second = front.add(std::make_shared<PxCamera>());
    EXPECT_EQ(front.set_bgColor(argb(0xFF336699)), argb(0xFF336699));
    EXPECT_EQ(second->bgColor, argb(0xFF336699)) << "not only the default camera";
    EXPECT_EQ(PxG::get_state()->get_bgColor(), argb(0xFF336699));

    // Holding the old camera keeps its address in use, so the inequality after the switch shows a
    // really new object.
    const auto old = PxG::camera;
    PxG::switchState(std::make_shared<pxe::PxState>());
    runSteps(1);
    EXPECT_NE(PxG::camera, old);
    EXPECT_EQ(PxG::camera->bgColor, argb(0xFF336699)) << "read from the old default camera before it went";
    EXPECT_EQ(fills(*PxG::camera), (std::vector<std::uint32_t>{0xFF336699u}));

    // A state that removed its default camera still hands its colour on: PxG.camera names it.
    front.remove(PxG::camera);
    EXPECT_TRUE(front.list->empty());
    EXPECT_EQ(front.get_bgColor(), argb(0xFF336699));
    PxG::switchState(std::make_shared<pxe::PxState>());
    runSteps(1);
    EXPECT_EQ(PxG::camera->bgColor, argb(0xFF336699));
    EXPECT_EQ(fills(*PxG::camera), (std::vector<std::uint32_t>{0xFF336699u}));

    PxG::camera = nullptr;
    EXPECT_EQ(front.get_bgColor(), pxe::util::PxColor::BLACK) << "no default camera at all";
    // Without an argument reset makes a new default camera and gives it the current background
    // colour, which is black here because there was no camera to read from.
    front.reset();
    EXPECT_EQ(PxG::camera->bgColor, pxe::util::PxColor::BLACK);

    const auto given = std::make_shared<PxCamera>();
    given->bgColor = argb(0xFF00FF00);
    // The carried-over colour applies only to a camera that reset makes itself. The given one
    // takes index 0, so its ID is 0.
    front.reset(given);
    EXPECT_EQ(PxG::camera, given);
    EXPECT_EQ(given->ID, 0);
    EXPECT_EQ(given->bgColor, argb(0xFF00FF00)) << "a given camera keeps its own";
}

TEST_F(CameraTest, EffectsReachEveryCameraAndCallBackOncePerCamera) {
    const auto first = begin();
    const auto second = PxG::cameras->add(std::make_shared<PxCamera>());
    int flashes = 0;
    int shakes = 0;
    // Each camera runs its own flash and calls back on its own, so two cameras raise the count to
    // 2 once the 0.5 seconds have passed.
    PxG::cameras->flash(pxe::util::PxColor::WHITE, 0.5, [&] { ++flashes; });
    PxG::cameras->fade();
    PxG::cameras->shake(0.05, 0.1, [&] { ++shakes; });
    EXPECT_FALSE(first->_fxFadeCompleted);
    EXPECT_FALSE(second->_fxFadeCompleted);
    runSteps(2);
    // This comes while the 0.1-second shake is still running. It replaces intensity, duration and
    // callback together, so the first callback is never reached on either camera.
    PxG::cameras->shake(0.1, 1);
    EXPECT_EQ(first->_fxShakeIntensity, 0.1) << "forced by default: the running shake is replaced";
    EXPECT_EQ(second->_fxShakeDuration, 1);
    runSteps(30);
    EXPECT_EQ(flashes, 2);
    EXPECT_EQ(shakes, 0) << "replaced before it ended";
}

TEST_F(CameraTest, CamerasThatDoNotExistAreSkippedAndHiddenOnesAreOnlyUpdated) {
    const auto shown = begin();
    const auto gone = PxG::cameras->add(std::make_shared<PxCamera>());
    const auto hidden = PxG::cameras->add(std::make_shared<PxCamera>());
    // Clearing exists directly leaves the camera in the list, so the frame passes still come
    // across it and have to skip it themselves.
    gone->exists = false;
    hidden->set_visible(false);
    // The flash starts on every listed camera, the non-existing one included, with an alpha of 1.
    // A value still at exactly 1 after the step therefore means that the camera was not updated.
    for (const auto& camera : *PxG::cameras->list) camera->flash();
    runSteps(1);
    EXPECT_EQ(gone->_fxFlashAlpha, 1) << "not updated";
    EXPECT_LT(hidden->_fxFlashAlpha, 1) << "updated";
    EXPECT_LT(shown->_fxFlashAlpha, 1);
    EXPECT_TRUE(fills(*gone).empty()) << "neither filled nor overlaid";
    EXPECT_TRUE(fills(*hidden).empty());
    // One fill is the background and the other is the flash laid over it.
    EXPECT_EQ(fills(*shown).size(), 2u);
    EXPECT_FALSE(hidden->flashSprite->visible());
}

}  // namespace

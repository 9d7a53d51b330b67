// Controllers SDL knows, from its own events through the window stage into the gamepad manager: each
// model's layout names the same physical buttons and axes alike.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/PxGamepadManager.hpp"
#include "kit/WindowStage.hpp"
#include "kit/detail/SdlTestEvents.hpp"

using pxe::input::gamepad::PxGamepadInputID;
using pxe::input::gamepad::PxGamepadManager;
using pxe::input::gamepad::PxGamepadModel;
namespace InputState = pxe::input::InputState;

namespace {

// Runs two virtual controllers through the whole path from SDL to the gamepad manager, each with
// its own window and manager. Attaching the controller leads to a device-added event, whose
// listener presses the inputs; the frame listener waits until all of them show in the pad, does
// one manager update and closes the window. run() then returns the code given to close(), and the
// pad's states are checked afterwards. The order matters: stage, manager and listeners have to
// stand before the controller is attached.
TEST(SdlController, XInputAndPs4PadsPlayWithTheSameIdentifiers) {
    struct Case {
        const char* kind;
        int vendor, product;
        PxGamepadModel model;
        int rawA;
    };
    // The bottom face button is raw 0 on one model and raw 1 on the other, yet both have to read
    // as A.
    const Case cases[] = {{"xinput", 0x045e, 0x028e, PxGamepadModel::XINPUT, 0},
                          {"ps4", 0x054c, 0x05c4, PxGamepadModel::PS4, 1}};
    kit::testing::useSoftwareRendering();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto stage = kit::WindowStage::open(kit::WindowOptions{});
        ASSERT_NE(stage, nullptr);
        auto manager = std::make_shared<PxGamepadManager>();
        // The listeners hold this by reference because its value comes only from the attach call
        // below. The device-added listener relies on running after that assignment, inside run().
        int handle = -1;
        // Stops a second update, which would turn JUST_PRESSED into PRESSED and fail the checks
        // after the run.
        bool stepped = false;
        stage->addEventListener(kit::JoystickEvent::DEVICE_ADDED, [&](kit::Event&) {
            kit::testing::setVirtualButton(handle, "a", true);
            kit::testing::setVirtualButton(handle, "dpup", true);
            // The ends of the 16-bit range: 32767 has to read as a trigger at 1, and -32768 as a
            // stick at exactly -1.
            kit::testing::setVirtualAxis(handle, "lefttrigger", 32767);
            kit::testing::setVirtualAxis(handle, "leftx", -32768);
        });
        int frames = 0;
        stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
            // One update step once every input has arrived; the pad is read after the run.
            const auto pad = manager->getByID(0);
            if (pad && !stepped && pad->anyPressedRaw({c.rawA}) &&
                pad->anyPressed({PxGamepadInputID::DPAD_UP}) &&
                pad->getAxis(PxGamepadInputID::LEFT_TRIGGER) == 1 &&
                pad->getXAxis(PxGamepadInputID::LEFT_ANALOG_STICK) == -1) {
                manager->update();
                stepped = true;
                stage->close(0);
            }
            // Ends the run if some input does not arrive. Code 7 differs from the 0 of a complete
            // run, so the check on run() reports it.
            if (++frames > 120) stage->close(7);
        });
        handle = kit::testing::attachVirtualController(c.vendor, c.product);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(stage->run(), 0) << "every input arrived";
        const auto pad = manager->getByID(0);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->model, c.model);
        EXPECT_TRUE(pad->checkStatusRaw(c.rawA, InputState::JUST_PRESSED));
        EXPECT_TRUE(pad->justPressed->get_A()) << "the bottom face button is A (jump)";
        EXPECT_TRUE(pad->justPressed->get_DPAD_UP());
        EXPECT_TRUE(pad->justPressed->get_LEFT_TRIGGER());
        EXPECT_EQ(pad->analog->value->get_LEFT_STICK_X(), -1);
        EXPECT_TRUE(pad->checkStatus(PxGamepadInputID::LEFT_STICK_DIGITAL_LEFT, InputState::JUST_PRESSED));
        kit::testing::detachVirtualController(handle);
        manager->destroy();
    }
}

}  // namespace

// The pad layouts: identifier and raw-number tables, axis buttons, flipped axes and fake trigger axes, per
// model and per Wii attachment.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/mappings/LogitechMapping.hpp"
#include "engine/input/gamepad/mappings/MFiMapping.hpp"
#include "engine/input/gamepad/mappings/MayflashWiiRemoteMapping.hpp"
#include "engine/input/gamepad/mappings/OUYAMapping.hpp"
#include "engine/input/gamepad/mappings/PS4Mapping.hpp"
#include "engine/input/gamepad/mappings/PSVitaMapping.hpp"
#include "engine/input/gamepad/mappings/WiiRemoteMapping.hpp"
#include "engine/input/gamepad/mappings/XInputMapping.hpp"

using namespace pxe::input::gamepad::mappings;
using pxe::input::gamepad::PxGamepadAttachment;
using ID = pxe::input::gamepad::PxGamepadInputID;

namespace {

// Checks the lookup tables that translate between identifiers, raw button numbers and axis numbers
// for each pad layout. getID and getRawID are separate tables and need not mirror each other;
// axisIndexToRawID gives the button an axis drives, and checkForFakeAxis the button that stands in
// for a trigger axis. Layouts are made through PxGamepadMapping::create, which also runs their
// set-up, so a new layout is ready to be asked. The Wii layouts change their tables in place when
// the attachment changes.
TEST(GamepadInputID, NamesConvertInAnyCase) {
    EXPECT_EQ(ID::fromString("dpad_up"), 11);
    EXPECT_EQ(ID::fromString("a"), 0);
    EXPECT_EQ(ID::fromString("Right_Stick_Digital_Left"), 41);
    EXPECT_EQ(ID::fromString("ANY"), -2);
    EXPECT_EQ(ID::fromString("NONE"), -1);
    EXPECT_EQ(ID::fromString(""), -1);
    EXPECT_EQ(ID::toString(-2), "ANY");
    EXPECT_EQ(ID::toString(41), "RIGHT_STICK_DIGITAL_LEFT");
    // NONE has no name on the way back, although fromString gives -1 for it. It cannot be an entry
    // of the name map either, since the loop below asks each entry to convert back to its name.
    EXPECT_EQ(ID::toString(-1), std::nullopt);
    EXPECT_EQ(ID::toString(42), std::nullopt);
    for (const auto& [name, value] : ID::fromStringMap()) EXPECT_EQ(ID::toString(value), name);
}

TEST(XInputMapping, RawIdsAndIdentifiersGoBothWays) {
    const auto m = PxGamepadMapping::create<XInputMapping>();
    for (int r = 0; r <= 28; ++r) {
        // Raw 15 to 18 are axis buttons without an identifier, and 19 names LEFT_TRIGGER, whose
        // own raw number is axis 2, so these cannot come back to where they started.
        if (r <= 14 || r >= 21) {
            EXPECT_EQ(m->getRawID(m->getID(r)), r) << "raw " << r;
        }
    }
    for (int i = 0; i <= 41; ++i) {
        // LEFT_TRIGGER shows why some identifiers are left out: it gives raw 2, and raw 2 reads
        // back as X.
        if (i <= 14 || i >= 34) {
            EXPECT_EQ(m->getID(m->getRawID(i)), i) << "id " << i;
        }
    }
    EXPECT_EQ(m->getRawID(ID::LEFT_STICK_CLICK), 9);
    EXPECT_EQ(m->getRawID(ID::GUIDE), 8);
    EXPECT_EQ(m->getRawID(ID::LEFT_TRIGGER), 2) << "the trigger's axis, the same number as X";
    EXPECT_EQ(m->getRawID(ID::LEFT_TRIGGER_FAKE), 19);
    EXPECT_EQ(m->getID(19), ID::LEFT_TRIGGER);
    for (int raw : {15, 16, 17, 18, 29, -1}) EXPECT_EQ(m->getID(raw), ID::NONE) << raw;
    for (int id : {ID::ANY, ID::NONE, ID::DPAD, ID::LEFT_TRIGGER_BUTTON})
        EXPECT_EQ(m->getRawID(id), -1) << id;
    EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK)->x, 0);
    EXPECT_EQ(m->getAnalogStick(ID::LEFT_ANALOG_STICK)->y, 1);
    EXPECT_EQ(m->getAnalogStick(ID::DPAD), nullptr);
    EXPECT_EQ(m->attachment, PxGamepadAttachment::NONE);
    EXPECT_NE(m->leftStick, nullptr) << "initValues ran";
}

// A stick made with only its four directions keeps the default threshold and mode.
TEST(GamepadAnalogStick, SettingsLeftOutKeepTheirDefaults) {
    const auto stick = PxGamepadMapping::create<XInputMapping>()->rightStick;
    EXPECT_EQ(stick->digitalThreshold, 0.5);
    EXPECT_EQ(stick->mode, pxe::input::gamepad::PxAnalogToDigitalMode::BOTH);
    // The exact text is compared, so a new setting or a changed order of fields shows here. Mode 0
    // is BOTH.
    EXPECT_EQ(stick->toString(),
              "(x: 3 | y: 4 | rawUp: 25 | rawDown: 26 | rawLeft: 27 | rawRight: 28 | digitalThreshold: 0.5 | "
              "mode: 0)");
}

TEST(PadLayouts, AxisIndicesBecomeTheirRawButtons) {
    struct Case {
        const char* layout;
        std::shared_ptr<PxGamepadMapping> mapping;
        int axis;
        int raw;
    };
    const auto xinput = PxGamepadMapping::create<XInputMapping>();
    const auto ps4 = PxGamepadMapping::create<PS4Mapping>();
    const auto ouya = PxGamepadMapping::create<OUYAMapping>();
    const auto vita = PxGamepadMapping::create<PSVitaMapping>();
    const auto mfi = PxGamepadMapping::create<MFiMapping>();
    const auto logitech = PxGamepadMapping::create<LogitechMapping>();
    // Three outcomes are covered. An axis with a button gives that button's number, as 2 gives 19
    // on XInput; an axis the layout does not treat specially comes back unchanged, as 6 does
    // there; and -1 means that the axis drives no button, as for axis 0 of the Vita.
    const Case cases[] = {
        {"xinput", xinput, 0, 15}, {"xinput", xinput, 4, 18}, {"xinput", xinput, 2, 19},
        {"xinput", xinput, 5, 20}, {"xinput", xinput, 6, 6},  {"ps4", ps4, 3, 25},
        {"ps4", ps4, 4, 26},       {"ps4", ps4, 5, 24},       {"ouya", ouya, 11, 21},
        {"vita", vita, 0, -1},     {"mfi", mfi, 7, 7},        {"logitech", logitech, 3, 23},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mapping->axisIndexToRawID(c.axis), c.raw) << c.layout << " " << c.axis;
}

TEST(PadLayouts, OtherModelsNumberTheirButtons) {
    struct Case {
        const char* layout;
        std::shared_ptr<PxGamepadMapping> mapping;
        int id;
        int raw;
    };
    const auto ps4 = PxGamepadMapping::create<PS4Mapping>();
    const auto ouya = PxGamepadMapping::create<OUYAMapping>();
    const auto vita = PxGamepadMapping::create<PSVitaMapping>();
    const auto mfi = PxGamepadMapping::create<MFiMapping>();
    const auto logitech = PxGamepadMapping::create<LogitechMapping>();
    // Not every identifier exists on every pad, and -1 says so. Logitech's GUIDE is -5, a real
    // entry that also reads back, so a caller must compare with -1 and not test for a negative
    // number.
    const Case toRaw[] = {
        {"ps4", ps4, ID::A, 1},
        {"ps4", ps4, ID::LEFT_TRIGGER, 3},
        {"ps4", ps4, ID::LEFT_TRIGGER_FAKE, 25},
        {"ps4", ps4, ID::DPAD_UP, 18},
        {"ps4", ps4, ID::RIGHT_STICK_DIGITAL_LEFT, 33},
        {"ouya", ouya, ID::BACK, -1},
        {"ouya", ouya, ID::START, -1},
        {"ouya", ouya, ID::GUIDE, 2},
        {"ouya", ouya, ID::LEFT_TRIGGER_FAKE, -1},
        {"vita", vita, ID::A, 6},
        {"vita", vita, ID::GUIDE, -1},
        {"mfi", mfi, ID::LEFT_TRIGGER, 4},
        {"mfi", mfi, ID::LEFT_TRIGGER_FAKE, 4},
        {"logitech", logitech, ID::GUIDE, -5},
        {"logitech", logitech, ID::RIGHT_TRIGGER_FAKE, 7},
    };
    for (const auto& c : toRaw) EXPECT_EQ(c.mapping->getRawID(c.id), c.raw) << c.layout << " id " << c.id;
    // The way back has gaps of its own: PS4 gives 25 for LEFT_TRIGGER_FAKE, but raw 25 names
    // nothing, and MFi's 4 does the same for its left trigger. Changing one table therefore does
    // not change the other.
    const Case toID[] = {
        {"ps4", ps4, ID::A, 1},
        {"ps4", ps4, ID::NONE, 13},
        {"ps4", ps4, ID::NONE, 25},
        {"ps4", ps4, ID::LEFT_STICK_DIGITAL_DOWN, 28},
        {"vita", vita, ID::LEFT_STICK_DIGITAL_DOWN, 22},
        {"vita", vita, ID::RIGHT_STICK_DIGITAL_DOWN, 26},
        {"mfi", mfi, ID::NONE, 4},
        {"logitech", logitech, ID::GUIDE, -5},
        {"ouya", ouya, ID::LEFT_TRIGGER, 8},
    };
    for (const auto& c : toID) EXPECT_EQ(c.mapping->getID(c.raw), c.id) << c.layout << " raw " << c.raw;
    EXPECT_TRUE(vita->isAxisFlipped(1));
    EXPECT_TRUE(vita->isAxisFlipped(3));
    EXPECT_FALSE(vita->isAxisFlipped(0));
    EXPECT_FALSE(ps4->isAxisFlipped(1));
}

// One mapping object is taken through several attachments in turn, so anything left over from the
// one before would show. A is raw 2 on the bare remote, 1 with the Classic Controller and 2 again
// after going back.
TEST(WiiLayouts, NumbersFollowTheAttachment) {
    using A = PxGamepadAttachment;
    const auto wii = PxGamepadMapping::create<WiiRemoteMapping>(A::NONE);
    EXPECT_EQ(wii->getID(2), ID::A);
    EXPECT_EQ(wii->getRawID(ID::A), 2);
    EXPECT_EQ(wii->getID(14), ID::DPAD_UP);
    EXPECT_EQ(wii->getRawID(ID::TILT_ROLL), 3);
    EXPECT_EQ(wii->axisIndexToRawID(0), 18);
    EXPECT_EQ(wii->axisIndexToRawID(4), -1);
    EXPECT_EQ(wii->axisIndexToRawID(2), -1) << "a tilt axis drives no button";
    EXPECT_TRUE(wii->isAxisForMotion(2));
    EXPECT_TRUE(wii->supportsMotion);

    wii->set_attachment(A::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(wii->getID(0), ID::B);
    EXPECT_EQ(wii->getID(1), ID::A);
    EXPECT_EQ(wii->getID(11), ID::EXTRA_0);
    EXPECT_EQ(wii->getID(36), ID::RIGHT_STICK_DIGITAL_UP);
    // Axis 3 was TILT_ROLL on the bare remote; with this attachment it drives button 23, and axis
    // 2 is no longer a motion axis.
    EXPECT_EQ(wii->axisIndexToRawID(3), 23);
    EXPECT_FALSE(wii->isAxisForMotion(2));
    EXPECT_EQ(wii->getRawID(ID::A), 1);

    wii->set_attachment(A::NONE);
    EXPECT_EQ(wii->leftStick->rawUp, 14) << "the remote's d-pad";
    // The Classic Controller has a right stick, so going back has to clear it and not just set the
    // left one.
    EXPECT_EQ(wii->rightStick, nullptr);
    EXPECT_EQ(wii->getRawID(ID::A), 2);

    wii->set_attachment(A::WII_NUNCHUCK);
    EXPECT_EQ(wii->axisIndexToRawID(3), -1) << "no right stick; a tilt axis drives no button";
    EXPECT_EQ(wii->axisIndexToRawID(5), 5);
    // The two tables differ on purpose of the lookup: LEFT_STICK_DIGITAL_UP gives 32, while raw 32
    // names no identifier.
    EXPECT_EQ(wii->getID(32), ID::NONE);
    EXPECT_EQ(wii->getRawID(ID::LEFT_STICK_DIGITAL_UP), 32);
    // Raw button 3 stands in for the left trigger here, which is how a button press can be read as
    // an axis.
    EXPECT_EQ(wii->checkForFakeAxis(ID::LEFT_TRIGGER), 3);

    // Leaving the attachment out is not the same as passing NONE: the sticks are set up with the
    // attachment, and NONE gives the remote's d-pad as left stick.
    const auto bare = PxGamepadMapping::create<WiiRemoteMapping>();
    EXPECT_EQ(bare->leftStick, nullptr) << "no sticks without an attachment given";

    const auto mayflash = PxGamepadMapping::create<MayflashWiiRemoteMapping>(A::NONE);
    EXPECT_EQ(mayflash->getID(22), ID::DPAD_UP);
    EXPECT_EQ(mayflash->axisIndexToRawID(1), 17);
    EXPECT_TRUE(mayflash->supportsPointer);
    // supportsPointer is already true for the bare remote, but the pointer has a raw number only
    // with the Nunchuk, where it is axis 2.
    EXPECT_EQ(mayflash->getRawID(ID::POINTER_X), -1);
    mayflash->set_attachment(A::WII_NUNCHUCK);
    EXPECT_EQ(mayflash->getRawID(ID::POINTER_X), 2);
    EXPECT_EQ(mayflash->axisIndexToRawID(3), -1) << "the pointer axis is no button";
    EXPECT_EQ(mayflash->checkForFakeAxis(ID::LEFT_TRIGGER), 6);
    mayflash->set_attachment(A::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(mayflash->getRawID(ID::EXTRA_0), -1);
    EXPECT_EQ(mayflash->getID(3), ID::B);
    EXPECT_EQ(mayflash->getID(30), ID::RIGHT_STICK_DIGITAL_UP);
    // Axis 2 was the pointer's x with the Nunchuk and belongs to the right stick now, so a stale
    // table would give the wrong button.
    EXPECT_EQ(mayflash->axisIndexToRawID(2), 20) << "the right stick's own axis buttons";
    // Its L and R buttons stand in for the triggers.
    EXPECT_EQ(mayflash->checkForFakeAxis(ID::LEFT_TRIGGER), 4);
    EXPECT_EQ(mayflash->checkForFakeAxis(ID::RIGHT_TRIGGER), 5);
}

}  // namespace

// RemapState and its overlay: the entries and their binding texts, the 0.5 s before an action can be
// remapped, the overlay's 0.2 s wait and what it takes (held keys, Escape, pad and key together, several
// keys), the gamepad switch, the defaults, the way back, a binding across processes, and golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/gamepad/id/XInputID.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "game/helpers/Controller.hpp"
#include "game/states/OptionsState.hpp"
#include "game/states/RemapState.hpp"
#include "game/states/RemapSubState.hpp"
#include "kit/JoystickEvent.hpp"
#include "tests/game/SaveFixture.hpp"
#include "tests/game/states/MenuScreenFixture.hpp"

namespace {

using helpers::Controller;
using pxe::PxG;
using pxe::input::keyboard::PxKey;
using PadID = pxe::input::gamepad::PxGamepadInputID;
using XInputID = pxe::input::gamepad::id::XInputID;
using states::RemapState;
using states::RemapSubState;

// The helpers act on the screen held here, so open() or an assignment from show() has to come
// before entries(), entry(), remap() or overlayOpen().
class RemapTest : public menuscreens::MenuScreenTest {
protected:
    std::vector<std::string> entries() const {
        std::vector<std::string> texts;
        for (int i = 0; i < screen->_menu->get__numItems(); ++i)
            texts.push_back(screen->_menu->getValueAt(i)->get_text());
        return texts;
    }
    std::string entry(int index) const { return screen->_menu->getValueAt(index)->get_text(); }
    // The controls screen, past its first 0.5 s.
    void open() {
        screen = show<RemapState>();
        wait(0.6);
    }
    // Confirm on the entry; the overlay it opened, or null.
    std::shared_ptr<RemapSubState> remap(int index) {
        // The presses go down from the entry selected now, so the index counts from the top only
        // on a freshly opened screen. After remap(1), for example, remap(0) opens entry 1 again.
        for (int i = 0; i < index; ++i) press(PxKey::DOWN);
        press(PxKey::SPACE);
        // The cast gives null when no sub-state was opened, which is how a refused confirm is
        // reported to the caller.
        overlay = std::dynamic_pointer_cast<RemapSubState>(screen->subState);
        if (overlay)
            overlay->sigRemapped.add([this](std::int32_t id, bool pad) { taken.emplace_back(id, pad); });
        return overlay;
    }
    bool overlayOpen() const { return screen->subState != nullptr; }
    // The meaning of x depends on the event: for an added device it carries the controller model,
    // while button events use only the id.
    void send(const char* type, int id = 0, double x = 0) {
        kit::JoystickEvent event(type, 0, id, x, 0, {});
        stage->joystick(event);
    }

    std::shared_ptr<RemapState> screen;
    std::shared_ptr<RemapSubState> overlay;
    // Collects every report of the overlays as an id and whether it came from the pad. It is never
    // emptied by itself, so tests clear it before they compare it.
    std::vector<std::pair<std::int32_t, bool>> taken;
};

TEST_F(RemapTest, EntriesShowTheBindingsAndStandAtTheCentre) {
    open();
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"Jump: C / JOY_A", "Pikon: X / JOY_X", "Reset: R / JOY_Y",
                                        "Restore Defaults", "Disable Gamepad: No", "Confirm & Exit"}));
    EXPECT_EQ(screen->_title->get_text(), "Controls");
    wait(0.6);
    EXPECT_DOUBLE_EQ(screen->_menu->getValueAt(0)->y, 120);
    // The menu is centred on 208, half of the 416-pixel screen, by its widest entry and not by
    // entry 0. The half width is rounded down: a width of 101 would give 208 - 50 = 158.
    EXPECT_DOUBLE_EQ(screen->_menu->getValueAt(0)->x, 208 - std::floor(screen->_menu->get__maxWidth() / 2));

    // The bindings are static, so they can be set before the next open(), which builds its entries
    // from them. The changed pad button does not appear, because disabling the gamepad drops the
    // pad half of every text.
    Controller::set_ID_Jump(PxKey::SPACE);
    Controller::set_ID_Pad_Reset(PadID::START);
    Controller::set_forceDisableGamepad(true);
    open();
    EXPECT_EQ(entries(), (std::vector<std::string>{"Jump: SPACE", "Pikon: X", "Reset: R", "Restore Defaults",
                                                   "Disable Gamepad: Yes", "Confirm & Exit"}));
    useLocale("de-DE");
    open();
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"Jump: SPACE", "Pikon: X", "Reset: R", "Standard wiederherstellen",
                                        "Gamepad deaktivieren: Ja", "Speichern & Ende"}));
}

TEST_F(RemapTest, AnActionOpensTheOverlayOnlyAfterHalfASecond) {
    // The music has to be playing before the overlay opens, or the check that it is paused would
    // pass without proving anything.
    Reg::soundBank->playMusic("assets/music/ArcadeJam.ogg");
    screen = show<RemapState>();
    // The confirm comes right after the screen is shown, within its first half second, and must
    // open nothing. The same press after the wait below does open the overlay.
    EXPECT_EQ(remap(0), nullptr);
    wait(0.5);
    ASSERT_NE(remap(0), nullptr);
    EXPECT_EQ(overlay->_title->get_text(), "Remap");
    EXPECT_EQ(overlay->_msg->get_text(), "Press a button for Jump or press ESCAPE to cancel");
    EXPECT_TRUE(overlay->_bg->visible && overlay->_title->visible && overlay->_msg->visible);
    EXPECT_DOUBLE_EQ(overlay->_title->y, overlay->_bg->y + 8);
    EXPECT_FALSE(PxG::sound->music->get_playing()) << "paused while the overlay is open";

    // Closed, the music stays paused, on this screen and the next.
    press(PxKey::ESCAPE);
    // The Escape before this falls into the overlay's 0.2 s wait and is not read, so a second one
    // is sent once the wait is over.
    wait(0.3);
    press(PxKey::ESCAPE);
    EXPECT_FALSE(overlayOpen());
    wait(0.5);
    EXPECT_FALSE(PxG::sound->music->get_playing());
}

TEST_F(RemapTest, TheOverlayWaitsThenTakesAHeldKeyOrCancelsOnEscape) {
    open();
    ASSERT_NE(remap(0), nullptr);
    keyDown(PxKey::Z);
    // Ten steps are about 0.17 s, still inside the 0.2 s wait. The further 0.1 s below brings it
    // to about 0.27 s, and the key is then taken without a new press because it is still held.
    runSteps(10);
    EXPECT_TRUE(overlayOpen()) << "nothing is read in the first 0.2 s";
    EXPECT_EQ(Controller::ID_Jump, PxKey::C);
    wait(0.1);
    EXPECT_FALSE(overlayOpen());
    EXPECT_EQ(Controller::ID_Jump, PxKey::Z);
    EXPECT_EQ(entry(0), "Jump: Z / JOY_A");
    keyUp(PxKey::Z);
    // The release needs a step to be seen. Otherwise Z could still count as held and be taken by
    // the next overlay.
    runSteps(1);
    // Removes the report of Z, since the check below expects an empty list to show that Escape
    // reported nothing.
    taken.clear();

    // Escape just pressed after the wait: closed, nothing changed.
    ASSERT_NE(remap(1), nullptr);
    wait(0.3);
    press(PxKey::ESCAPE);
    EXPECT_FALSE(overlayOpen());
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(Controller::ID_Pikon, PxKey::X);

    // Escape pressed during the wait and still held afterwards becomes the binding.
    ASSERT_NE(remap(0), nullptr);
    // Cancelling needs a press that happens after the wait, while a binding needs only a held key.
    // An Escape pressed too early is therefore no longer a fresh press and is bound like any other
    // key. The selection is still on entry 1, so Pikon gets it.
    keyDown(PxKey::ESCAPE);
    wait(0.3);
    keyUp(PxKey::ESCAPE);
    EXPECT_EQ(Controller::ID_Pikon, PxKey::ESCAPE);
    EXPECT_EQ(entry(1), "Pikon: ESCAPE / JOY_X");
}

TEST_F(RemapTest, SeveralKeysHeldGiveTheFirstOfTheHeldListAndAPadButtonComesFirst) {
    open();
    ASSERT_NE(remap(2), nullptr);
    // SPACE goes down before Z and still loses, so the order of the held list decides and not the
    // order of pressing.
    keyDown(PxKey::SPACE);
    keyDown(PxKey::Z);
    wait(0.3);
    EXPECT_EQ(Controller::ID_Reset, PxKey::Z) << "letters come before SPACE in the keyboard's list";
    keyUp(PxKey::SPACE);
    keyUp(PxKey::Z);
    runSteps(1);

    send(kit::JoystickEvent::DEVICE_ADDED, 0, kit::JoystickEvent::MODEL_XINPUT);
    runSteps(1);
    Controller::checkForGamepad();
    ASSERT_TRUE(Controller::gamepadConnected);
    taken.clear();
    overlay = nullptr;
    // The overlay is opened directly and not through remap(), so the cursor does not matter, but
    // the listener has to be attached by hand.
    screen->openSub("Reset");
    runSteps(1);
    overlay = std::dynamic_pointer_cast<RemapSubState>(screen->subState);
    ASSERT_NE(overlay, nullptr);
    overlay->sigRemapped.add([this](std::int32_t id, bool pad) { taken.emplace_back(id, pad); });
    wait(0.3);
    // The button and the key are sent before a single step, so the overlay finds both at once. It
    // reports the pad first, then the key, and both bindings change.
    send(kit::JoystickEvent::BUTTON_DOWN, XInputID::B);
    keyDown(PxKey::Q);
    runSteps(1);
    EXPECT_EQ(taken, (std::vector<std::pair<std::int32_t, bool>>{{PadID::B, true}, {PxKey::Q, false}}));
    EXPECT_EQ(Controller::ID_Pad_Reset, PadID::B);
    EXPECT_EQ(Controller::ID_Reset, PxKey::Q);
    EXPECT_EQ(entry(2), "Reset: Q / JOY_B");
}

TEST_F(RemapTest, GamepadSwitchDefaultsAndConfirmSaveAndReturnToTheOptions) {
    // Two bindings are moved off their defaults first, so that restoring them has something
    // visible to undo.
    Controller::set_ID_Jump(PxKey::Z);
    Controller::set_ID_Pad_Pikon(PadID::B);
    open();
    // UP on the first entry wraps to the last, entry 5, and the second UP reaches entry 4, the
    // gamepad switch, which RIGHT then toggles.
    press(PxKey::UP);
    press(PxKey::UP);
    press(PxKey::RIGHT);
    EXPECT_TRUE(Controller::forceDisableGamepad);
    EXPECT_EQ(entries()[0], "Jump: Z");
    EXPECT_EQ(entries()[1], "Pikon: X");

    // One step up from the switch is entry 3, which restores the defaults.
    press(PxKey::UP);
    press(PxKey::SPACE);
    EXPECT_EQ((std::vector<std::int32_t>{Controller::ID_Jump, Controller::ID_Pikon, Controller::ID_Reset,
                                         Controller::ID_Pad_Jump, Controller::ID_Pad_Pikon,
                                         Controller::ID_Pad_Reset}),
              (std::vector<std::int32_t>{PxKey::C, PxKey::X, PxKey::R, 0, 2, 3}));
    const auto shown = entries();
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
              (std::vector<std::string>{"Jump: C / JOY_A", "Pikon: X / JOY_X", "Reset: R / JOY_Y"}))
        << "the refreshed entries show the pad again although it stays disabled";
    EXPECT_TRUE(Controller::forceDisableGamepad);
    // Changing the bindings alone stores nothing; the options are written on the way out through
    // the last entry.
    EXPECT_FALSE(optionsStored());

    // Two steps down from entry 3 reach entry 5, which saves and leaves.
    press(PxKey::DOWN);
    press(PxKey::DOWN);
    press(PxKey::SPACE);
    EXPECT_NE(current<states::OptionsState>(), nullptr);
    // A newly bound save reads back what was stored, independently of the values still held in the
    // controller's statics.
    pxe::util::PxSave save;
    ASSERT_TRUE(save.bind("options"));
    EXPECT_EQ(save.data->get("disablePad").asBool(), true);
    EXPECT_EQ(save.data->get("btnJump").asNumber(), PxKey::C);
}

TEST_F(RemapTest, ABoundKeySurvivesARestartOfTheGame) {
    open();
    ASSERT_NE(remap(0), nullptr);
    keyDown(PxKey::Z);
    wait(0.3);
    keyUp(PxKey::Z);
    // The cursor is still on entry 0 after remapping it, so five presses reach the last entry.
    for (int i = 0; i < 5; ++i) press(PxKey::DOWN);
    press(PxKey::SPACE);
    ASSERT_NE(current<states::OptionsState>(), nullptr);

    // The checks run in a process of their own, and its exit status is 0 only if they all passed,
    // so failures there reach this test through the status.
    const int status = savetest::SaveTest::inChild([] {
        // The statics go back to their defaults before the options are loaded. The check for C
        // proves that the reset worked, so the Z found afterwards can only have come from the
        // store.
        Reg::resetStatics();
        Controller::resetStatics();
        Reg::soundBank = std::make_shared<helpers::SoundBank>();
        EXPECT_EQ(Controller::ID_Jump, PxKey::C);
        Reg::loadOptions();
        EXPECT_EQ(Controller::ID_Jump, PxKey::Z);
        EXPECT_EQ(RemapState::bindingText(Controller::ID_Jump, Controller::ID_Pad_Jump), "Z / JOY_A");
    });
    EXPECT_EQ(status, 0) << "the fresh process's checks failed";
}

TEST_F(RemapTest, LooksAsDrawnInEnglishAndGerman) {
    const char* locales[][2] = {{"en-EN", "tests/game/states/golden/remap_en.png"},
                                {"de-DE", "tests/game/states/golden/remap_de.png"}};
    for (const auto& [locale, golden] : locales) {
        // The locale comes before open(), because the entries take their texts when the screen is
        // built.
        useLocale(locale);
        open();
        wait(1);
        EXPECT_TRUE(looksLike(golden)) << locale;
    }
}

}  // namespace

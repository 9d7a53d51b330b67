// Controller: the game's and menus' input questions, each answered from a keyboard key, a button of at most
// one gamepad and, for the directions, that gamepad's left stick; three actions can be remapped.
#pragma once

#include <cstdint>
#include <memory>

namespace pxe::input::gamepad {
class PxGamepad;
}

namespace helpers {

// Static only; keeps no input state between steps, so every query reads the current update step.
class Controller {
public:
    Controller() = delete;

    static constexpr std::int32_t DEFAULT_JUMP = 67;      // C
    static constexpr std::int32_t DEFAULT_PIKON = 88;     // X
    static constexpr std::int32_t DEFAULT_RESET = 82;     // R
    static constexpr std::int32_t DEFAULT_PAD_JUMP = 0;   // A
    static constexpr std::int32_t DEFAULT_PAD_PIKON = 2;  // X
    static constexpr std::int32_t DEFAULT_PAD_RESET = 3;  // Y

    // Key codes of the remappable actions.
    static inline std::int32_t ID_Jump = DEFAULT_JUMP;
    static inline std::int32_t ID_Pikon = DEFAULT_PIKON;
    static inline std::int32_t ID_Reset = DEFAULT_RESET;
    // Gamepad input ids of the remappable actions.
    static inline std::int32_t ID_Pad_Jump = DEFAULT_PAD_JUMP;
    static inline std::int32_t ID_Pad_Pikon = DEFAULT_PAD_PIKON;
    static inline std::int32_t ID_Pad_Reset = DEFAULT_PAD_RESET;
    // The one gamepad the queries read; the gamepad half of every query is skipped while none is chosen.
    static inline std::shared_ptr<pxe::input::gamepad::PxGamepad> gamepad;
    static inline bool gamepadConnected = false;
    // The player switched gamepad input off: no gamepad is chosen while it is set.
    static inline bool forceDisableGamepad = false;

    // The values at program start; a test calls it to begin a new run.
    static void resetStatics();

    // A key code or input id the keyboard or the gamepad ids do not know (negative ones included) stores the
    // action's default instead.
    static std::int32_t set_ID_Jump(std::int32_t code);
    static std::int32_t set_ID_Pikon(std::int32_t code);
    static std::int32_t set_ID_Reset(std::int32_t code);
    static std::int32_t set_ID_Pad_Jump(std::int32_t id);
    static std::int32_t set_ID_Pad_Pikon(std::int32_t id);
    static std::int32_t set_ID_Pad_Reset(std::int32_t id);
    static bool isKnownKey(std::int32_t code);
    static bool isKnownPadInput(std::int32_t id);
    static void restoreDefaultMappings();
    static bool get_buttonsRemapped();
    // True drops the chosen gamepad first; false chooses none by itself (the next checkForGamepad does).
    static bool set_forceDisableGamepad(bool value);
    // Chooses the first gamepad with input in this step, else the first connected one; never replaces a
    // chosen one. A chosen gamepad whose device went away is dropped first.
    static void checkForGamepad();
    static void setGamepad(const std::shared_ptr<pxe::input::gamepad::PxGamepad>& pad);
    static void removeGamepad();

    static bool justPressedConfirm();
    static bool justPressedCancel();
    static bool pressedDirection();
    static bool justPressedJump();
    static bool pressedJump();
    static bool justReleasedJump();
    static bool justPressedShoot();
    static bool pressedShoot();
    static bool justReleasedShoot();
    static bool pressedReset();
    static bool justReleasedReset();
    static bool justPressedPush();
    static bool pressedPush();
    static bool justReleasedPush();
    static bool justPressedPull();
    static bool pressedPull();
    static bool justReleasedPull();
    static bool justPressedSpecial();
    static bool justPressedPause();
    static bool justPressedBack();
    static bool pressedBack();
    static bool justReleasedBack();
    static bool pressedLeft();
    static bool pressedRight();
    static bool justPressedLeft();
    static bool justPressedRight();
    static bool justPressedUp();
    static bool justPressedDown();
    // The stick counts only in the step in which its y axis just moved.
    static bool pressedUp();
    static bool pressedDown();
    static bool justReleasedLeft();
    static bool justReleasedRight();
    static bool justReleasedUp();
    static bool justReleasedDown();

    // Left stick only; false without a chosen gamepad or a left stick. Held thresholds 0.3, just-pushed 0.1,
    // both inclusive; x is negative to the left, y upward.
    static bool stickPushedLeft();
    static bool stickPushedRight();
    static bool stickJustPushedLeft();
    static bool stickJustPushedRight();
    static bool stickJustPushedUp();
    static bool stickJustPushedDown();
    static bool stickJustReleased();
};

}  // namespace helpers

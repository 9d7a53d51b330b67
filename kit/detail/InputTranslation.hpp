// What the SDL back end turns keys and pads into, in the kit's numbering; SDL-free so tests can reach it.
#pragma once
#include <string_view>

namespace kit::detail {

// A key event's payload in the kit's numbering: keyCode as the engine's key table numbers keys
// (A-Z 65-90, digits 48-57, F1-F12 112-123, arrows 37-40, numpad 96-111, print screen 301), charCode the
// character the key types (0 for keys that type none), and the modifier flags.
struct KeyInfo {
    int keyCode = 0;
    int charCode = 0;
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;
};

// Modifier bits for the test entry point below.
enum KeyMod : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4, ModCapsLock = 8, ModNumLock = 16 };

// Translates a key as SDL names it (scancode name "C", "Left", "Keypad +"; the key name defaults to the
// same, a different one stands for another layout) with the given KeyMod bits, exactly as a real SDL
// key event of that key is translated.
KeyInfo translateNamedKey(std::string_view scancodeName, unsigned mods, std::string_view keyName = {});
// The same for a raw SDL scancode number with the US layout's key; lets a test sweep every scancode.
KeyInfo translateScancode(int scancode, unsigned mods);
// How many scancodes SDL numbers.
int scancodeCount();

// Pad models in the numbering the engine's gamepad manager expects of the device-added event.
enum PadModel : int { ModelXInput = 0, ModelUnknown = 1, ModelPS4 = 2 };

// A game controller's button, named as SDL names it ("a", "dpup", "touchpad"), as the raw button id the
// model's layout expects; -1 for a button that layout has no number for (it is then not reported).
int rawButtonForNamed(PadModel model, std::string_view sdlButtonName);
// A game controller's axis ("leftx", "lefttrigger") as its index in the reported axis list of the model.
int axisIndexForNamed(PadModel model, std::string_view sdlAxisName);
// A game controller axis reading (-32768..32767, triggers 0..32767) as the kit reports it: sticks -1..1,
// triggers -1 released to 1 fully pulled.
double axisValueForNamed(std::string_view sdlAxisName, int raw);

}  // namespace kit::detail

// SDL key codes to the kit's key codes and characters, and game controllers to the engine's pad layouts.
#include "kit/detail/SdlInput.hpp"

#include <algorithm>
#include <string>

namespace kit::detail {
namespace {

// Key codes by physical position, as the engine's key table numbers them.
int keyCodeForScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 65 + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return 49 + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 112 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return 124 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return 97 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0:
            return 48;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_RETURN2:
            return 13;
        case SDL_SCANCODE_ESCAPE:
            return 27;
        case SDL_SCANCODE_BACKSPACE:
            return 8;
        case SDL_SCANCODE_TAB:
            return 9;
        case SDL_SCANCODE_SPACE:
            return 32;
        case SDL_SCANCODE_MINUS:
            return 189;
        case SDL_SCANCODE_EQUALS:
            return 187;
        case SDL_SCANCODE_LEFTBRACKET:
            return 219;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 221;
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return 220;
        case SDL_SCANCODE_SEMICOLON:
            return 186;
        case SDL_SCANCODE_APOSTROPHE:
            return 222;
        case SDL_SCANCODE_GRAVE:
            return 192;
        case SDL_SCANCODE_COMMA:
            return 188;
        case SDL_SCANCODE_PERIOD:
            return 190;
        case SDL_SCANCODE_SLASH:
            return 191;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 226;
        case SDL_SCANCODE_CAPSLOCK:
            return 20;
        case SDL_SCANCODE_PRINTSCREEN:
            return 301;
        case SDL_SCANCODE_SCROLLLOCK:
            return 145;
        case SDL_SCANCODE_PAUSE:
            return 19;
        case SDL_SCANCODE_INSERT:
            return 45;
        case SDL_SCANCODE_HOME:
            return 36;
        case SDL_SCANCODE_PAGEUP:
            return 33;
        case SDL_SCANCODE_DELETE:
            return 46;
        case SDL_SCANCODE_END:
            return 35;
        case SDL_SCANCODE_PAGEDOWN:
            return 34;
        case SDL_SCANCODE_RIGHT:
            return 39;
        case SDL_SCANCODE_LEFT:
            return 37;
        case SDL_SCANCODE_DOWN:
            return 40;
        case SDL_SCANCODE_UP:
            return 38;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return 144;
        case SDL_SCANCODE_KP_DIVIDE:
            return 111;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 106;
        case SDL_SCANCODE_KP_MINUS:
            return 109;
        case SDL_SCANCODE_KP_PLUS:
            return 107;
        case SDL_SCANCODE_KP_0:
            return 96;
        case SDL_SCANCODE_KP_PERIOD:
        case SDL_SCANCODE_KP_COMMA:
            return 110;
        case SDL_SCANCODE_APPLICATION:
            return 93;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return 17;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return 16;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return 18;
        case SDL_SCANCODE_LGUI:
            return 91;
        case SDL_SCANCODE_RGUI:
            return 92;
        default:
            return 0;
    }
}

// What shift makes of the unshifted US characters; other layouts keep their own character.
char usShifted(char c) {
    static const std::string plain = "1234567890-=[]\\;',./`";
    static const std::string shifted = "!@#$%^&*()_+{}|:\"<>?~";
    auto at = plain.find(c);
    return at == std::string::npos ? c : shifted[at];
}

int keypadChar(SDL_Scancode sc, bool numLock) {
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return numLock ? '1' + (sc - SDL_SCANCODE_KP_1) : 0;
    switch (sc) {
        case SDL_SCANCODE_KP_0:
            return numLock ? '0' : 0;
        case SDL_SCANCODE_KP_PERIOD:
            return numLock ? '.' : 0;
        case SDL_SCANCODE_KP_DIVIDE:
            return '/';
        case SDL_SCANCODE_KP_MULTIPLY:
            return '*';
        case SDL_SCANCODE_KP_MINUS:
            return '-';
        case SDL_SCANCODE_KP_PLUS:
            return '+';
        case SDL_SCANCODE_KP_ENTER:
            return 13;
        default:
            return -1;
    }
}

int charCodeFor(const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool caps = (key.mod & KMOD_CAPS) != 0;
    int kp = keypadChar(key.scancode, (key.mod & KMOD_NUM) != 0);
    if (kp >= 0) return kp;
    SDL_Keycode sym = key.sym;
    // Letters always type their letter, also under Ctrl: a zero character with a letter's key code would
    // be read as another key (insert, end, page up ...) by the engine's correction table.
    if (sym >= 'a' && sym <= 'z') return (shift != caps) ? sym - 32 : sym;
    switch (sym) {
        case SDLK_RETURN:
            return 13;
        case SDLK_TAB:
            return 9;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_ESCAPE:
            return 27;
        case SDLK_DELETE:
            return 127;
        default:
            break;
    }
    if (sym >= 32 && sym < 127) return shift ? usShifted(static_cast<char>(sym)) : sym;
    // A layout's own character (ä, ß ...); scancode-only keys carry the scancode mask and type nothing.
    if (sym >= 160 && (sym & SDLK_SCANCODE_MASK) == 0) return sym;
    return 0;
}

}  // namespace

KeyInfo translateKey(const SDL_Keysym& key) {
    KeyInfo info;
    // Letters follow the layout (an AZERTY "A" is 65 wherever it sits); everything else its position.
    if (key.sym >= 'a' && key.sym <= 'z')
        info.keyCode = 65 + (key.sym - 'a');
    else
        info.keyCode = keyCodeForScancode(key.scancode);
    info.charCode = charCodeFor(key);
    info.ctrlKey = (key.mod & KMOD_CTRL) != 0;
    info.shiftKey = (key.mod & KMOD_SHIFT) != 0;
    info.altKey = (key.mod & KMOD_ALT) != 0;
    return info;
}

namespace {

// SDL fills its key table when video starts; the test entry points need it for the US layout's keys.
void ensureKeymap() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
}

KeyInfo translateWithMods(SDL_Keysym key, unsigned mods) {
    Uint16 m = 0;
    if (mods & ModShift) m |= KMOD_LSHIFT;
    if (mods & ModCtrl) m |= KMOD_LCTRL;
    if (mods & ModAlt) m |= KMOD_LALT;
    if (mods & ModCapsLock) m |= KMOD_CAPS;
    if (mods & ModNumLock) m |= KMOD_NUM;
    key.mod = m;
    return translateKey(key);
}

}  // namespace

KeyInfo translateNamedKey(std::string_view scancodeName, unsigned mods, std::string_view keyName) {
    ensureKeymap();
    SDL_Keysym key{};
    key.scancode = SDL_GetScancodeFromName(std::string(scancodeName).c_str());
    key.sym = keyName.empty() ? SDL_GetKeyFromScancode(key.scancode)
                              : SDL_GetKeyFromName(std::string(keyName).c_str());
    return translateWithMods(key, mods);
}

KeyInfo translateScancode(int scancode, unsigned mods) {
    ensureKeymap();
    SDL_Keysym key{};
    key.scancode = static_cast<SDL_Scancode>(scancode);
    key.sym = SDL_GetKeyFromScancode(key.scancode);
    return translateWithMods(key, mods);
}

int scancodeCount() {
    return SDL_NUM_SCANCODES;
}

PadModel modelForController(SDL_GameControllerType type) {
    // The engine has a layout of its own for the DualShock 4; the DualSense has the same buttons.
    if (type == SDL_CONTROLLER_TYPE_PS4 || type == SDL_CONTROLLER_TYPE_PS5) return ModelPS4;
    // SDL presents every other mapped controller with the XInput button set.
    return ModelXInput;
}

int rawButtonFor(PadModel model, SDL_GameControllerButton button) {
    // Raw numbers of the engine's XInput and PS4 layouts, by SDL's button positions.
    static const int xinput[] = {0, 1, 2, 3, 6, 8, 7, 9, 10, 4, 5, 11, 12, 13, 14};
    static const int ps4[] = {1, 2, 0, 3, 8, 12, 9, 10, 11, 4, 5, 18, 17, 15, 16};
    if (button >= 0 && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        return model == ModelPS4 ? ps4[button] : xinput[button];
    if (button == SDL_CONTROLLER_BUTTON_TOUCHPAD && model == ModelPS4) return 13;
    return -1;
}

int axisIndexFor(PadModel model, SDL_GameControllerAxis axis) {
    // leftx, lefty, rightx, righty, triggerleft, triggerright.
    static const int xinput[] = {0, 1, 3, 4, 2, 5};
    static const int ps4[] = {0, 1, 2, 5, 3, 4};
    if (axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return -1;
    return model == ModelPS4 ? ps4[axis] : xinput[axis];
}

double joystickAxisValue(Sint16 raw) {
    return std::clamp(raw / 32767.0, -1.0, 1.0);
}

double axisValueFor(SDL_GameControllerAxis axis, Sint16 raw) {
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return std::clamp(raw / 32767.0, 0.0, 1.0) * 2.0 - 1.0;
    return joystickAxisValue(raw);
}

int rawButtonForNamed(PadModel model, std::string_view sdlButtonName) {
    return rawButtonFor(model, SDL_GameControllerGetButtonFromString(std::string(sdlButtonName).c_str()));
}

int axisIndexForNamed(PadModel model, std::string_view sdlAxisName) {
    return axisIndexFor(model, SDL_GameControllerGetAxisFromString(std::string(sdlAxisName).c_str()));
}

double axisValueForNamed(std::string_view sdlAxisName, int raw) {
    return axisValueFor(SDL_GameControllerGetAxisFromString(std::string(sdlAxisName).c_str()),
                        static_cast<Sint16>(std::clamp(raw, -32768, 32767)));
}

}  // namespace kit::detail

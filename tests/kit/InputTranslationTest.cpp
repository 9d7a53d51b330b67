// SDL keys and game controllers in the kit's numbering: key codes, characters, pad models and raw ids.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/detail/InputTranslation.hpp"

namespace {

using kit::detail::KeyInfo;
using namespace kit::detail;

TEST(KeyTranslation, GivesTheEngineKeyCodesAndCharacters) {
    struct Case {
        const char* scancode;
        unsigned mods;
        // The key code depends on the key alone: C gives 67 under each modifier tried below.
        int keyCode;
        // Zero means that the key types no character.
        int charCode;
    };
    // Shift and Caps Lock cancel each other for letters, so both together give 'c'. Num Lock
    // decides whether a keypad digit has a character: Keypad 0 stays key 96 but types '0' only
    // with the lock on.
    const Case cases[] = {
        {"C", 0, 67, 'c'},
        {"C", ModCtrl, 67, 'c'},  // Ctrl keeps the letter's character
        {"C", ModShift, 67, 'C'},
        {"C", ModCapsLock, 67, 'C'},
        {"C", ModShift | ModCapsLock, 67, 'c'},
        {"A", ModCtrl, 65, 'a'},
        {"Z", ModCtrl | ModAlt, 90, 'z'},
        {"Left", 0, 37, 0},
        {"Up", 0, 38, 0},
        {"Right", 0, 39, 0},
        {"Down", 0, 40, 0},
        {"0", 0, 48, '0'},
        {"1", 0, 49, '1'},
        {"1", ModShift, 49, '!'},
        {"9", 0, 57, '9'},
        {"F1", 0, 112, 0},
        {"F11", 0, 122, 0},
        {"F12", 0, 123, 0},
        {"Keypad 0", ModNumLock, 96, '0'},
        {"Keypad 0", 0, 96, 0},
        {"Keypad 9", ModNumLock, 105, '9'},
        {"Keypad *", 0, 106, '*'},
        {"Keypad +", 0, 107, '+'},
        {"Keypad -", 0, 109, '-'},
        {"Keypad .", ModNumLock, 110, '.'},
        {"Keypad /", 0, 111, '/'},
        {"Keypad Enter", 0, 13, 13},
        {"-", 0, 189, '-'},
        {"=", 0, 187, '='},
        {"=", ModShift, 187, '+'},
        {"[", 0, 219, '['},
        {"]", 0, 221, ']'},
        {"\\", 0, 220, '\\'},
        {";", 0, 186, ';'},
        {"'", 0, 222, '\''},
        {",", 0, 188, ','},
        {".", 0, 190, '.'},
        {"/", 0, 191, '/'},
        {"`", 0, 192, '`'},
        {"Return", 0, 13, 13},
        {"Escape", 0, 27, 27},
        {"Space", 0, 32, ' '},
        {"Backspace", 0, 8, 8},
        {"Tab", 0, 9, 9},
        {"Delete", 0, 46, 127},
        {"Insert", 0, 45, 0},
        {"Home", 0, 36, 0},
        {"End", 0, 35, 0},
        {"PageUp", 0, 33, 0},
        {"PageDown", 0, 34, 0},
        {"CapsLock", 0, 20, 0},
        {"PrintScreen", 0, 301, 0},
        {"Left Shift", ModShift, 16, 0},
        {"Right Ctrl", ModCtrl, 17, 0},
        {"Left Alt", ModAlt, 18, 0},
    };
    for (const auto& c : cases) {
        KeyInfo k = translateNamedKey(c.scancode, c.mods);
        EXPECT_EQ(k.keyCode, c.keyCode) << c.scancode << " mods " << c.mods;
        EXPECT_EQ(k.charCode, c.charCode) << c.scancode << " mods " << c.mods;
        // The flags mirror the modifier mask, not the key pressed: the Left Shift row has shiftKey
        // set because its mods include ModShift.
        EXPECT_EQ(k.ctrlKey, (c.mods & ModCtrl) != 0) << c.scancode;
        EXPECT_EQ(k.shiftKey, (c.mods & ModShift) != 0) << c.scancode;
        EXPECT_EQ(k.altKey, (c.mods & ModAlt) != 0) << c.scancode;
    }
}

TEST(KeyTranslation, LettersFollowTheLayoutOtherKeysTheirPlace) {
    // AZERTY: the key at the US "Q" types "a" and is the A key; a German "ß" sits where "-" is.
    KeyInfo a = translateNamedKey("Q", 0, "A");
    // The third argument is the text the layout gives the key. A letter there decides the key
    // code, so US "Q" labelled "A" is 65 and not 81.
    EXPECT_EQ(a.keyCode, 65);
    EXPECT_EQ(a.charCode, 'a');
    // The bytes are UTF-8 for U+00DF. That is no letter from A to Z, so the key code stays 189
    // from the key's place, while the character follows the layout.
    KeyInfo sz = translateNamedKey("-", 0, "\xc3\x9f");
    EXPECT_EQ(sz.keyCode, 189);
    EXPECT_EQ(sz.charCode, 0xdf);
}

// The engine rewrites a few (charCode, keyCode) pairs into other keys; a real key must never produce one
// of them by accident, whatever modifiers are held.
TEST(KeyTranslation, NoKeyFallsIntoTheEngineCorrectionTable) {
    // Maps a (charCode, keyCode) pair to the key code that replaces it. For example {0, 67}
    // becomes 34, Page Down: if Ctrl+C lost its character and reported 0, it would turn into that
    // key. This is why letters keep their character under Ctrl.
    std::map<std::pair<int, int>, int> corrections = {
        {{0, 64}, 45},   {{0, 65}, 35},     {{0, 67}, 34},     {{0, 69}, -1},     {{0, 73}, 33},
        {{0, 266}, 46},  {{123, 222}, 219}, {{125, 187}, 221}, {{126, 233}, 192}, {{48, 224}, 48},
        {{49, 38}, 49},  {{50, 233}, 50},   {{51, 34}, 51},    {{52, 222}, 52},   {{53, 40}, 53},
        {{54, 189}, 54}, {{55, 232}, 55},   {{56, 95}, 56},    {{57, 231}, 57},   {{43, 75}, 107},
        {{45, 77}, 109}, {{47, 79}, 191},   {{46, 78}, 110},   {{42, 74}, 106}};
    // Character 0 with key codes 80 to 90 becomes 112 to 122, that is F1 to F11, so the letters P
    // to Z need a character as well.
    for (int n = 0; n <= 10; ++n) corrections[{0, 80 + n}] = 112 + n;
    // Digit characters paired with key codes 64 to 73 become the keypad digits: '1' with 65 turns
    // into 97.
    for (int n = 0; n <= 9; ++n) corrections[{48 + n, 64 + n}] = 96 + n;
    // 24 listed pairs, 11 from the first loop and 10 from the second. A pair entered twice would
    // overwrite the earlier one and lower the count.
    ASSERT_EQ(corrections.size(), 45u);
    for (int sc = 0; sc < scancodeCount(); ++sc) {
        // The values 0 to 31 run through each combination of the five lowest modifier bits.
        for (unsigned mods = 0; mods < 32; ++mods) {
            KeyInfo k = translateScancode(sc, mods);
            auto hit = corrections.find({k.charCode, k.keyCode});
            if (hit != corrections.end()) {
                // A pair found in the table passes only if its replacement is the key code it
                // already has.
                EXPECT_EQ(hit->second, k.keyCode) << "scancode " << sc << " mods " << mods << " becomes key "
                                                  << hit->second << " instead of " << k.keyCode;
            }
        }
    }
}

TEST(PadTranslation, ButtonsAndAxesUseTheModelsRawNumbers) {
    struct Button {
        const char* name;
        int xinput;
        int ps4;
    };
    // The value -1 means that the model has no raw number for the button; touchpad has one on the
    // PS4 pad only. The directional pad also differs in order: up, down, left, right is 11 to 14
    // for XInput but 18, 17, 15, 16 for PS4.
    const Button buttons[] = {
        {"a", 0, 1},
        {"b", 1, 2},
        {"x", 2, 0},
        {"y", 3, 3},
        {"leftshoulder", 4, 4},
        {"rightshoulder", 5, 5},
        {"back", 6, 8},
        {"start", 7, 9},
        {"guide", 8, 12},
        {"leftstick", 9, 10},
        {"rightstick", 10, 11},
        {"dpup", 11, 18},
        {"dpdown", 12, 17},
        {"dpleft", 13, 15},
        {"dpright", 14, 16},
        {"touchpad", -1, 13},
        {"misc1", -1, -1},
        {"paddle1", -1, -1},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(rawButtonForNamed(ModelXInput, b.name), b.xinput) << b.name;
        EXPECT_EQ(rawButtonForNamed(ModelPS4, b.name), b.ps4) << b.name;
    }
    struct Axis {
        const char* name;
        int xinput;
        int ps4;
    };
    // Both models use 0 to 5 once each, but the left trigger and right stick x swap places, as do
    // the right trigger and right stick y.
    const Axis axes[] = {{"leftx", 0, 0},  {"lefty", 1, 1},  {"lefttrigger", 2, 3},
                         {"rightx", 3, 2}, {"righty", 4, 5}, {"righttrigger", 5, 4}};
    for (const auto& a : axes) {
        EXPECT_EQ(axisIndexForNamed(ModelXInput, a.name), a.xinput) << a.name;
        EXPECT_EQ(axisIndexForNamed(ModelPS4, a.name), a.ps4) << a.name;
    }
}

TEST(PadTranslation, AxisValuesSpanMinusOneToOne) {
    struct Case {
        const char* axis;
        int raw;
        double value;
    };
    // Sticks divide by 32767, yet raw -32768 must give exactly -1 and not a little less. Triggers
    // have a raw range of 0 to 32767 stretched over -1 to 1, so one at rest reads -1 and raw 16384
    // lands just above 0.
    const Case cases[] = {
        {"leftx", -32768, -1.0},
        {"leftx", 0, 0.0},
        {"leftx", 32767, 1.0},
        {"righty", 16384, 16384 / 32767.0},
        {"lefttrigger", 0, -1.0},
        {"lefttrigger", 32767, 1.0},
        {"righttrigger", 16384, 16384 / 32767.0 * 2 - 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(axisValueForNamed(c.axis, c.raw), c.value) << c.axis << c.raw;
}

}  // namespace

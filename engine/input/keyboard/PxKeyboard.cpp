// PxKeyboard: the key table, the native key-code corrections and the replay record of held keys.
#include "engine/input/keyboard/PxKeyboard.hpp"

#include "engine/input/keyboard/PxKey.hpp"

namespace pxe::input::keyboard {

// Sets up one input per named key, corrects native key codes and saves or restores held keys for
// replays. The correction table is filled once here; the inherited event handling then calls
// resolveKeyCode for each event, so key states and blocked keys work on corrected codes. Recording
// and playback bypass events and deal with the inputs' states directly.
PxKeyboard::PxKeyboard() {
#define PXE_KEY_INPUT(name, code) addKey(code);
    // The order of the name list becomes the key order, so with A and B both held firstPressed()
    // gives A, 65.
    PXE_KEY_CODES(PXE_KEY_INPUT)
#undef PXE_KEY_INPUT

    _nativeCorrection = {
        {"0_64", PxKey::INSERT},      {"0_65", PxKey::END},           {"0_67", PxKey::PAGEDOWN},
        {"0_69", PxKey::NONE},        {"0_73", PxKey::PAGEUP},        {"0_266", PxKey::DELETE},
        {"123_222", PxKey::LBRACKET}, {"125_187", PxKey::RBRACKET},   {"126_233", PxKey::GRAVEACCENT},
        {"48_224", PxKey::ZERO},      {"49_38", PxKey::ONE},          {"50_233", PxKey::TWO},
        {"51_34", PxKey::THREE},      {"52_222", PxKey::FOUR},        {"53_40", PxKey::FIVE},
        {"54_189", PxKey::SIX},       {"55_232", PxKey::SEVEN},       {"56_95", PxKey::EIGHT},
        {"57_231", PxKey::NINE},      {"43_75", PxKey::NUMPADPLUS},   {"45_77", PxKey::NUMPADMINUS},
        {"47_79", PxKey::SLASH},      {"46_78", PxKey::NUMPADPERIOD}, {"42_74", PxKey::NUMPADMULTIPLY},
    };
    // F1 to F11 arrive as key codes 80 to 90 without a character.
    for (int n = 0; n <= 10; ++n) _nativeCorrection["0_" + std::to_string(80 + n)] = PxKey::F1 + n;
    // The numpad digits arrive as their digit character with key codes 64 to 73.
    for (int n = 0; n <= 9; ++n)
        _nativeCorrection[std::to_string(48 + n) + "_" + std::to_string(64 + n)] = PxKey::NUMPADZERO + n;
}

// Character 0 with key code 80 makes "0_80" and gives F1, 112; character 97 with key code 65 has
// no entry and stays 65. "0_69" gives NONE, which has no input, so that event changes no key.
std::int32_t PxKeyboard::resolveKeyCode(const kit::KeyboardEvent& event) {
    const auto it =
        _nativeCorrection.find(std::to_string(event.charCode) + "_" + std::to_string(event.keyCode));
    return it == _nativeCorrection.end() ? event.keyCode : it->second;
}

std::optional<std::vector<system::replay::CodeValuePair>> PxKeyboard::record() const {
    std::vector<system::replay::CodeValuePair> pairs;
    for (const auto& key : _keyListArray)
        if (key->get_pressed()) pairs.emplace_back(key->ID, key->current);
    if (pairs.empty()) return std::nullopt;
    return pairs;
}

// Sets states without press() or release(). Keys missing from the record keep the state they have,
// and a code without an input is skipped.
void PxKeyboard::playback(const std::vector<system::replay::CodeValuePair>& record) {
    for (const auto& pair : record)
        if (const auto key = getKey(pair.code)) key->current = pair.value;
}

}  // namespace pxe::input::keyboard

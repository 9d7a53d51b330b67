// PxKeyboard: the key manager with one input per named key and the correction of native key codes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/keyboard/PxKeyManager.hpp"
#include "engine/system/replay/CodeValuePair.hpp"

namespace pxe::input::keyboard {

class PxKeyboard : public PxKeyManager {
public:
    PxKeyboard();

    // The corrected code of charCode "_" keyCode when the table has one, else keyCode.
    std::int32_t resolveKeyCode(const kit::KeyboardEvent& event) override;
    void onKeyDown(kit::KeyboardEvent& event) override { PxKeyManager::onKeyDown(event); }
    void onKeyUp(kit::KeyboardEvent& event) override { PxKeyManager::onKeyUp(event); }

    // The held keys with their states; none when no key is held.
    std::optional<std::vector<system::replay::CodeValuePair>> record() const;
    // Writes each pair's state into its key (last is left alone); every code must be a key.
    void playback(const std::vector<system::replay::CodeValuePair>& record);

    // Keyed by "charCode_keyCode", as "0_64" for insert.
    std::map<std::string, std::int32_t> _nativeCorrection;
};

}  // namespace pxe::input::keyboard

// PxGamepadInputID: the name table of the gamepad input identifiers.
#include "engine/input/gamepad/PxGamepadInputID.hpp"

#include <cctype>

namespace pxe::input::gamepad {

// Translates gamepad identifiers to names and back with two maps that come from the single
// PXE_GAMEPAD_INPUT_IDS list. The name map is expanded from that macro on first use, and the
// number map is then filled by inverting it, so a new list entry reaches both lookups.
const std::map<std::string, std::int32_t>& PxGamepadInputID::fromStringMap() {
    static const std::map<std::string, std::int32_t> map = {
#define PXE_GAMEPAD_ID_ENTRY(name, value) {#name, value},
        PXE_GAMEPAD_INPUT_IDS(PXE_GAMEPAD_ID_ENTRY)
#undef PXE_GAMEPAD_ID_ENTRY
    };
    return map;
}

const std::map<std::int32_t, std::string>& PxGamepadInputID::toStringMap() {
    static const std::map<std::int32_t, std::string> map = [] {
        std::map<std::int32_t, std::string> m;
        for (const auto& [name, value] : fromStringMap()) m[value] = name;
        return m;
    }();
    return map;
}

std::int32_t PxGamepadInputID::fromString(std::string_view name) {
    std::string upper(name);
    // The unsigned char step matters: std::toupper is undefined for negative values, which a plain
    // char can hold. "dpad_up" becomes "DPAD_UP" and finds 11.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = fromStringMap().find(upper);
    return it == fromStringMap().end() ? NONE : it->second;
}

std::optional<std::string> PxGamepadInputID::toString(std::int32_t id) {
    const auto it = toStringMap().find(id);
    if (it == toStringMap().end()) return std::nullopt;
    return it->second;
}

}  // namespace pxe::input::gamepad

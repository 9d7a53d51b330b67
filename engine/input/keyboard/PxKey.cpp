// PxKey: the two name tables and the conversions through them.
#include "engine/input/keyboard/PxKey.hpp"

#include <cctype>

namespace pxe::input::keyboard {

// Turns key names into codes and back through two tables, built on first use and kept for the rest
// of the run. The code-to-name table is derived from the name-to-code one, so the two cannot
// disagree.
const std::map<std::string, std::int32_t, std::less<>>& PxKey::fromStringMap() {
    static const std::map<std::string, std::int32_t, std::less<>> map = {{"ANY", ANY},
#define PXE_KEY_ENTRY(name, code) {#name, code},
                                                                         PXE_KEY_CODES(PXE_KEY_ENTRY)
#undef PXE_KEY_ENTRY
    };
    return map;
}

const std::map<std::int32_t, std::string>& PxKey::toStringMap() {
    static const std::map<std::int32_t, std::string> map = [] {
        std::map<std::int32_t, std::string> m;
        // emplace keeps the first entry, so if two names ever shared a code, the alphabetically
        // first name would win.
        for (const auto& [name, code] : fromStringMap()) m.emplace(code, name);
        return m;
    }();
    return map;
}

std::int32_t PxKey::fromString(std::string_view name) {
    std::string upper(name);
    // toupper is undefined for negative char values, hence the cast; "space" becomes "SPACE" and
    // finds 32.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto& map = fromStringMap();
    const auto it = map.find(upper);
    return it == map.end() ? NONE : it->second;
}

std::optional<std::string> PxKey::toString(std::int32_t code) {
    const auto& map = toStringMap();
    const auto it = map.find(code);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace pxe::input::keyboard

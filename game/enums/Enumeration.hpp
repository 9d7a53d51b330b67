// What every game enumeration offers: a member's index and name, and the member of a given name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace enums {

// Specialised beside each enumeration: `enumeration` (its name, for messages) and `names` (its members' names
// in index order).
template <class E>
struct Members;

template <class E>
constexpr std::int32_t indexOf(E member) {
    return static_cast<std::int32_t>(member);
}

template <class E>
constexpr std::string_view nameOf(E member) {
    return Members<E>::names[static_cast<std::size_t>(member)];
}

// The member whose name is exactly `name`; any other text is an error that names the enumeration and the text
// (a level file that names an unknown gem colour stops there).
template <class E>
E fromName(std::string_view name) {
    for (std::size_t i = 0; i < Members<E>::names.size(); ++i)
        if (Members<E>::names[i] == name) return static_cast<E>(i);
    throw std::invalid_argument(std::string(Members<E>::enumeration) + " has no member \"" +
                                std::string(name) + "\"");
}

}  // namespace enums

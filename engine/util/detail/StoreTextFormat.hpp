// The pieces of the store text format that its writer and its reader share.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pxe::util::detail {

// A string and the number it was defined with.
// A string and the number it was defined with.
struct Keyed {
    std::string text;
    std::size_t number;
    bool operator==(const Keyed&) const = default;
};

// The 64 characters of a byte array's text, six bits each.
inline constexpr std::string_view BYTES_ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

}  // namespace pxe::util::detail

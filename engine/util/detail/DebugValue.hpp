// Helpers of the type-generic value holders: "given" arguments and values for debug texts.
#pragma once
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

#include "engine/util/LabelValuePair.hpp"

namespace pxe::util::detail {

// An optional argument counts as given when present and, for pointers, not null.
template <class T>
bool given(const std::optional<T>& value) {
    if constexpr (requires(const T& v) { v == nullptr; })
        return value.has_value() && !(*value == nullptr);
    else
        return value.has_value();
}

// Numbers, flags and texts as themselves; objects as their own toString() text; null pointers as null.
template <class T>
LabelValuePair::Value debugValue(const T& value) {
    if constexpr (std::is_constructible_v<LabelValuePair::Value, const T&>)
        return LabelValuePair::Value(value);
    else if constexpr (requires { value->toString(); })
        return value ? LabelValuePair::Value(value->toString()) : LabelValuePair::Value(std::monostate{});
    else
        return LabelValuePair::Value(value.toString());
}

}  // namespace pxe::util::detail

// CodeValuePair: one recorded key of a replay frame, its key code and its input state.
#pragma once

#include <cstdint>

namespace pxe::system::replay {

struct CodeValuePair {
    CodeValuePair(std::int32_t code_ = 0, std::int32_t value_ = 0) : code(code_), value(value_) {}
    bool operator==(const CodeValuePair&) const = default;

    std::int32_t code;
    std::int32_t value;
};

}  // namespace pxe::system::replay

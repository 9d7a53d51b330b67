// PxDebuggerLayout: the arrangements the debugger's windows can take.
#pragma once

#include <cstdint>

namespace pxe::system::debug {

enum class PxDebuggerLayout : std::int32_t { STANDARD = 0, MICRO = 1, BIG = 2, TOP = 3, LEFT = 4, RIGHT = 5 };

}  // namespace pxe::system::debug

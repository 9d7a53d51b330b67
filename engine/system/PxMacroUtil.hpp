// PxMacroUtil: the engine's compile-time helpers, none of which this build needs; it holds nothing.
#pragma once

namespace pxe::system {

class PxMacroUtil {
public:
    PxMacroUtil() = default;
};

}  // namespace pxe::system

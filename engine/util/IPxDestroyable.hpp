// The engine's release interface: destroy() lets go of what an object holds, never of the object itself.
#pragma once

namespace pxe::util {

class IPxDestroyable {
public:
    virtual ~IPxDestroyable() = default;
    virtual void destroy() = 0;
};

}  // namespace pxe::util

// IPxInputManager: what the input front end asks of every input device manager.
#pragma once

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::input {

// update once per update step; reset on state switches, sub-state openings and game resets; the focus
// hooks while auto-pause is on.
class IPxInputManager : public util::IPxDestroyable {
public:
    ~IPxInputManager() override = default;
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

}  // namespace pxe::input

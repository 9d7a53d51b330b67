// PxBaseFSM: what a state machine is whatever its owner type: the part a machine stack drives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::addons::util::fsm {

class PxFSMStack;

class PxBaseFSM : public pxe::util::IPxDestroyable {
public:
    ~PxBaseFSM() override = default;

    // elapsed: seconds, the engine's frame time.
    virtual void update(double elapsed) = 0;

    // Labels for the locks of a machine stack: a name (may be absent) and type bits.
    std::optional<std::string> name;
    std::int32_t type = 0;
    // The stack that holds this machine; it owns the machine, so this link is weak.
    std::weak_ptr<PxFSMStack> stack;
};

}  // namespace pxe::addons::util::fsm

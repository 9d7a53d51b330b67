// Eraser: kills the selection on Delete, and with Shift also takes it out of the state's groups.
#pragma once

#include <memory>

#include "engine/PxBasic.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/system/debug/interaction/tools/Tool.hpp"

namespace pxe::system::debug::interaction::tools {

class Eraser : public Tool {
public:
    Tool& init(Interaction& brain) override;
    void update() override;
    void activate() override;

    void doDeletion(bool remove);
    void findAndDelete(const std::shared_ptr<group::PxBaseTypedGroup>& group, bool remove = false);
    // Empties the object's slot in parent and in every group nested in it (not in sprite groups).
    void removeFromMemory(const std::shared_ptr<PxBasic>& object,
                          const std::shared_ptr<group::PxBaseTypedGroup>& parent);
};

}  // namespace pxe::system::debug::interaction::tools

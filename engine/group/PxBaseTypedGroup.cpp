// PxBaseTypedGroup: seeing a group through an object of any kind.
#include "engine/group/PxBaseTypedGroup.hpp"

namespace pxe::group {

std::shared_ptr<PxBaseTypedGroup> PxBaseTypedGroup::resolveGroup(
    const std::shared_ptr<PxBasic>& objectOrGroup) {
    if (!objectOrGroup) return nullptr;
    if (objectOrGroup->pxeType == 2) return std::dynamic_pointer_cast<PxBaseTypedGroup>(objectOrGroup);
    if (objectOrGroup->pxeType == 4) {
        if (const auto holder = std::dynamic_pointer_cast<IPxGroupHolder>(objectOrGroup))
            return holder->resolvedGroup();
    }
    return nullptr;
}

}  // namespace pxe::group

// PxBaseTypedGroup: what every typed group offers whatever its member type, so that group walks and
// collision can see through nested groups and sprite groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/PxBasic.hpp"

namespace pxe::group {

class PxBaseTypedGroup;

// Implemented by the sprite group (kind code 4): the group that holds its members.
class IPxGroupHolder {
public:
    virtual ~IPxGroupHolder() = default;
    virtual std::shared_ptr<PxBaseTypedGroup> resolvedGroup() const = 0;
};

class PxBaseTypedGroup : public PxBasic {
public:
    PxBaseTypedGroup() { pxeType = 2; }

    // Slots in use, empty ones included (0 once destroyed), and the member in slot index as a
    // PxBasic (null for an empty slot or an index past the end).
    virtual std::size_t slotCount() const = 0;
    virtual std::shared_ptr<PxBasic> basicMember(std::size_t index) const = 0;
    // Empties the slot holding the object (remove without splicing); false when it is no member.
    virtual bool removeBasic(const std::shared_ptr<PxBasic>& object) = 0;

    // Picks a slot for getRandom: an index of a list of count entries between startIndex and endIndex,
    // drawn from the engine's generator as PxG.random.getObject draws it (an index outside the list
    // means none). The global access point installs it; getRandom throws std::logic_error without it.
    static inline std::function<std::int32_t(std::int32_t count, std::int32_t startIndex,
                                             std::int32_t endIndex)>
        randomIndex;

    // The object itself when it is a group (kind 2), a sprite group's own group (kind 4), else null.
    static std::shared_ptr<PxBaseTypedGroup> resolveGroup(const std::shared_ptr<PxBasic>& objectOrGroup);

    // The member-wise overlap test: callback (member, x, y, inScreenSpace, camera) for each member,
    // in slot order, until one returns true. The slot count is read once. A null group gives false.
    template <class Callback>
    static bool overlaps(Callback&& callback, const std::shared_ptr<PxBaseTypedGroup>& group, double x,
                         double y, bool inScreenSpace, const std::shared_ptr<PxCamera>& camera) {
        if (!group) return false;
        const std::size_t count = group->slotCount();
        for (std::size_t i = 0; i < count; ++i) {
            const auto member = group->basicMember(i);
            if (member && callback(member, x, y, inScreenSpace, camera)) return true;
        }
        return false;
    }
};

}  // namespace pxe::group

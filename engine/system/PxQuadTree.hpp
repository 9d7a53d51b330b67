// PxQuadTree: the broad phase behind every overlap and collide call: objects and groups flattened into the
// lists of a quad tree over the world bounds, every candidate pair run through two callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/PxBasic.hpp"
#include "engine/PxObject.hpp"

namespace pxe::system {

// A run builds its tree in flat buffers kept between runs (no allocation once they have grown), runs it and
// empties them. The run state is class-level: a callback that starts another overlap gets a tree of its own,
// and the outer run then goes on without its callbacks (each overlapping pair counts as processed, none is
// notified), as the game's world collision relies on.
class PxQuadTree {
public:
    using NotifyCallback = std::function<void(const PxObjectPtr&, const PxObjectPtr&)>;
    using ProcessCallback = std::function<bool(const PxObjectPtr&, const PxObjectPtr&)>;

    // The driver behind PxG::overlap (and PxG::collide, with PxObject::separate as processCallback), over
    // PxG.worldBounds with PxG.worldDivisions: the first argument defaults to the current state, the same
    // group twice counts once. The first object of each callback pair comes from objectOrGroup1. True when
    // at least one pair was processed.
    static bool overlap(const std::shared_ptr<PxBasic>& objectOrGroup1 = nullptr,
                        const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
                        const NotifyCallback& notifyCallback = nullptr,
                        const ProcessCallback& processCallback = nullptr);

    // Nodes the last finished run built: the root and each quadrant an object was filed into.
    static std::size_t lastNodeCount();
    // Frees the buffers kept between runs (the next run makes them again, in the heap then in use).
    static void clearCache();

    // Smallest size that is still subdivided, in pixels; (width + height) / (2 * divisions) of the root.
    static inline std::int32_t divisions = 6;
    static inline std::int32_t _min = 0;
};

}  // namespace pxe::system

// PxBaseAnimation: the common base of a sprite's animations: its controller, its name and the frame it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::animation {

class PxAnimationController;

// The controller owns its animations and outlives them, so an animation looks back through a plain pointer.
class PxBaseAnimation : public util::IPxDestroyable {
public:
    PxBaseAnimation(PxAnimationController* parent_, std::optional<std::string> name_)
        : parent(parent_), name(std::move(name_)) {}
    ~PxBaseAnimation() override = default;

    // Stores the index; while this is the controller's current animation, the sprite shows that frame.
    virtual std::int32_t set_curIndex(std::int32_t index);
    void destroy() override;
    // elapsed: seconds of the step.
    virtual void update(double elapsed);
    virtual std::shared_ptr<PxBaseAnimation> clone(PxAnimationController* controller);

    PxAnimationController* parent;
    std::optional<std::string> name;
    // Index into the sprite's frame list of the frame shown now.
    std::int32_t curIndex = 0;
};

}  // namespace pxe::animation

// PxAnimationController: a sprite's named animations and the one place its current frame index is set.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe {
class PxSprite;
}

namespace pxe::animation {

class PxAnimation;

// The sprite owns its controller and outlives it, so the controller keeps a plain pointer back. This is the
// face the sprite uses: the frame index, the clearing and copying operations and the per-step update; the
// animation package adds the operations that create, play and advance animations and the pre-rotated
// animation.
class PxAnimationController : public util::IPxDestroyable {
public:
    explicit PxAnimationController(PxSprite* sprite) : _sprite(sprite) {}

    // Index of the sprite's current frame in its collection; -1 until one is chosen.
    std::int32_t frameIndex = -1;
    // Without frames nothing changes. The index is taken modulo the frame count (a negative one stays
    // negative and leaves the sprite on its first frame); returns the stored index.
    std::int32_t set_frameIndex(std::int32_t index);

    const std::shared_ptr<PxAnimation>& get_curAnim() const { return _curAnim; }
    // Makes the animation stored under name current; a name that was never added changes nothing, and a
    // null name stops the current one.
    void play(const std::optional<std::string>& name, bool force = false, bool reversed = false,
              std::int32_t frame = 0);
    // Takes over the other controller's animations and frame index.
    PxAnimationController& copyFrom(const PxAnimationController& other);
    // Makes the sprite's angle choose its frame on a pre-rotated sheet.
    void createPrerotated(PxAnimationController* controller = nullptr);
    // Drops every animation and the pre-rotated one; the sprite calls this whenever its frames change.
    void destroyAnimations();
    // elapsed: seconds of the step; advances the current animation (or turns the pre-rotated one).
    void update(double elapsed);
    void destroy() override;

    // The named animations; the sprite detaches and restores the map to keep it across a change of frames.
    std::map<std::string, std::shared_ptr<PxAnimation>> _animations;

private:
    PxSprite* _sprite;
    std::shared_ptr<PxAnimation> _curAnim;
};

}  // namespace pxe::animation

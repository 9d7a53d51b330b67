// Motion: the base of the tweens that move an object by setting its position from the tween's progress.
#pragma once

#include <memory>

#include "engine/PxObject.hpp"
#include "engine/tweens/PxTween.hpp"

namespace pxe::tweens::motion {

// Positions in pixels. The object is immovable for collisions from setObject until the motion ends.
class Motion : public PxTween {
public:
    explicit Motion(const TweenOptions& options = {},
                    const std::shared_ptr<PxTweenManager>& manager = nullptr);

    Motion& setObject(const std::shared_ptr<PxObject>& object);
    // The base step, then the object to (x, y): the kinds compute their new position after it.
    void update(double elapsed) override;
    // Gives the object back its own immovable flag.
    void onEnd() override;
    // The object keeps the immovable flag it has now.
    void destroy() override;

    double x = 0;
    double y = 0;
    std::shared_ptr<PxObject> _object;
    bool _wasObjectImmovable = false;

protected:
    void postUpdate();
};

}  // namespace pxe::tweens::motion

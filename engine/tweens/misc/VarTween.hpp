// VarTween: moves named numeric fields of an object from their values at its first update to given targets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/PxNamedProperties.hpp"
#include "engine/tweens/misc/PxTweenValues.hpp"

namespace pxe::tweens::misc {

// One moved field: its value when the entry was made, and target minus that value.
struct VarTweenEntry {
    std::string name;
    double startValue = 0;
    double range = 0;
};

// The start values are read once, at the first update past the delay, and kept for the tween's life, so a
// repeating tween always moves between the same two values. The fields are looked up there too: a record
// that is no record, a missing field or a field that is no number throws std::runtime_error then.
class VarTween : public PxTween {
public:
    explicit VarTween(const TweenOptions& options = {},
                      const std::shared_ptr<PxTweenManager>& manager = nullptr);

    // Stores the object, the targets and the duration (seconds), then starts.
    VarTween& tween(PxTweenTarget object, PxTweenValues properties, double duration);
    void update(double elapsed) override;
    // Also lets go of the object and the targets; the entries stay.
    void destroy() override;

    PxTweenTarget _object;
    PxTweenValues _properties = nullptr;
    std::vector<VarTweenEntry> _propertyInfos;

private:
    void initializeVars();
};

}  // namespace pxe::tweens::misc

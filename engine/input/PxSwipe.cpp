// PxSwipe: the distance, angle and duration of a press and release.
#include "engine/input/PxSwipe.hpp"

#include <cmath>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::input {

// Records a finished gesture and derives its measures on request. The end time is taken from the
// game's ticks during construction, or is 0 without a game, so the object has to be built at the
// moment of release. Distance and angle are computed from the two shared points on each call, so
// they change if someone moves those points later.
PxSwipe::PxSwipe(std::int32_t buttonID, std::shared_ptr<math::PxPoint> start,
                 std::shared_ptr<math::PxPoint> end, std::int32_t startTimeInTicks)
    : ID(buttonID),
      startPosition(std::move(start)),
      endPosition(std::move(end)),
      _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(PxG::game ? PxG::game->ticks : 0) {}

double PxSwipe::get_distance() const {
    // From (0, 0) to (30, 40) this is 50.
    return std::hypot(startPosition->x - endPosition->x, startPosition->y - endPosition->y);
}

double PxSwipe::get_angle() const {
    return startPosition->angleBetween(endPosition);
}

double PxSwipe::get_duration() const {
    // Dividing by 1000.0 keeps the fraction: ticks 1250 to 1500 give 0.25.
    return (_endTimeInTicks - _startTimeInTicks) / 1000.0;
}

std::string PxSwipe::toString() const {
    using util::LabelValuePair;
    return util::PxStringUtil::getDebugString({
        LabelValuePair::weak("ID", ID),
        LabelValuePair::weak("start", startPosition->toString()),
        LabelValuePair::weak("end", endPosition->toString()),
        LabelValuePair::weak("distance", get_distance()),
        LabelValuePair::weak("angle", get_angle()),
        LabelValuePair::weak("duration", get_duration()),
    });
}

}  // namespace pxe::input

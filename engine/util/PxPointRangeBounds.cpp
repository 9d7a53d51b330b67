// PxPointRangeBounds: filling, comparing, showing and releasing the four pooled points.
#include "engine/util/PxPointRangeBounds.hpp"

#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::util {

using math::PxPoint;

// Holds four pooled points, a minimum and maximum for both start and end, and fills them from as
// few as one number. The constructor fetches the points before calling set(), which does nothing
// unless all four are there. destroy() gives them back and leaves the fields null, a state the
// other methods check for.
PxPointRangeBounds::PxPointRangeBounds(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY,
                                       Opt endMinX, Opt endMinY, Opt endMaxX, Opt endMaxY)
    : start(PxPoint::get(), PxPoint::get()), end(PxPoint::get(), PxPoint::get()) {
    set(startMinX, startMinY, startMaxX, startMaxY, endMinX, endMinY, endMaxX, endMaxY);
}

PxPointRangeBounds& PxPointRangeBounds::set(double startMinX, Opt startMinY, Opt startMaxX, Opt startMaxY,
                                            Opt endMinX, Opt endMinY, Opt endMaxX, Opt endMaxY) {
    if (!start.min || !start.max || !end.min || !end.max) return *this;
    // The order of these writes matters, as later lines read coordinates set earlier. set(5) puts
    // 5 in all eight.
    start.min->set_x(startMinX);
    start.min->set_y(startMinY.value_or(start.min->x));
    start.max->set_x(startMaxX.value_or(start.min->x));
    start.max->set_y(startMaxY.value_or(start.min->y));
    end.min->set_x(endMinX.value_or(start.min->x));
    end.min->set_y(endMinY.value_or(start.min->y));
    // A missing end maximum follows the end minimum if that was given, otherwise the start
    // maximum. set(1, 2, 3, 4) ends with (1, 2) to (3, 4); adding 10 as endMinX makes it (10, 2)
    // to (10, 4).
    end.max->set_x(endMaxX ? *endMaxX : endMinX ? end.min->x : start.max->x);
    end.max->set_y(endMaxY ? *endMaxY : endMinY ? end.min->y : start.max->y);
    return *this;
}

void PxPointRangeBounds::destroy() {
    // put() returns null, which clears the field, so a second destroy() does not hand the same
    // point back twice.
    start.min = PxDestroyUtil::put(start.min);
    start.max = PxDestroyUtil::put(start.max);
    end.min = PxDestroyUtil::put(end.min);
    end.max = PxDestroyUtil::put(end.max);
}

bool PxPointRangeBounds::equals(const PxPointRangeBounds& other) const {
    const std::shared_ptr<PxPoint> mine[] = {start.min, start.max, end.min, end.max};
    const std::shared_ptr<PxPoint> theirs[] = {other.start.min, other.start.max, other.end.min,
                                               other.end.max};
    // A null on either side means unequal, so even two destroyed objects do not match.
    for (int i = 0; i < 4; ++i)
        if (!mine[i] || !theirs[i] || !mine[i]->equals(theirs[i])) return false;
    return true;
}

std::string PxPointRangeBounds::toString() const {
    auto x = [](const std::shared_ptr<PxPoint>& p) {
        // A point already given back yields a default Value instead of being read.
        return p ? LabelValuePair::Value(p->x) : LabelValuePair::Value();
    };
    auto y = [](const std::shared_ptr<PxPoint>& p) {
        return p ? LabelValuePair::Value(p->y) : LabelValuePair::Value();
    };
    return PxStringUtil::getDebugString({
        LabelValuePair::weak("start.min.x", x(start.min)),
        LabelValuePair::weak("start.min.y", y(start.min)),
        LabelValuePair::weak("start.max.x", x(start.max)),
        LabelValuePair::weak("start.max.y", y(start.max)),
        LabelValuePair::weak("end.min.x", x(end.min)),
        LabelValuePair::weak("end.min.y", y(end.min)),
        LabelValuePair::weak("end.max.x", x(end.max)),
        LabelValuePair::weak("end.max.y", y(end.max)),
    });
}

}  // namespace pxe::util

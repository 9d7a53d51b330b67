// PxPointRangeBounds: start and end spans of points (a particle's launch and travel settings).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/math/PxPoint.hpp"
#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/PxBounds.hpp"

namespace pxe::util {

// The four points come from the point pool and go back there on destroy(); a destroyed object ignores
// set(), equals nothing and shows null coordinates.
class PxPointRangeBounds : public IPxDestroyable {
public:
    using Opt = std::optional<double>;

    explicit PxPointRangeBounds(double startMinX, Opt startMinY = {}, Opt startMaxX = {}, Opt startMaxY = {},
                                Opt endMinX = {}, Opt endMinY = {}, Opt endMaxX = {}, Opt endMaxY = {});

    // A missing coordinate copies the matching one written before it (see the order in the source).
    PxPointRangeBounds& set(double startMinX, Opt startMinY = {}, Opt startMaxX = {}, Opt startMaxY = {},
                            Opt endMinX = {}, Opt endMinY = {}, Opt endMaxX = {}, Opt endMaxY = {});
    void destroy() override;
    // Point by point within 0.0000001; false at the first difference.
    bool equals(const PxPointRangeBounds& other) const;
    std::string toString() const;

    PxBounds<std::shared_ptr<math::PxPoint>> start;
    PxBounds<std::shared_ptr<math::PxPoint>> end;
    bool active = true;
};

}  // namespace pxe::util

// PxPointer: a pointer's position over the whole game area, converted to any camera's screen and world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pxe {
class PxBasic;
class PxCamera;
namespace math {
class PxPoint;
}
}  // namespace pxe

namespace pxe::input {

// Stored positions are whole game pixels, truncated toward zero. x, y, screenX and screenY are for the main
// camera (PxG.camera); every query without a camera uses it too.
class PxPointer {
public:
    virtual ~PxPointer() = default;

    // Into point (a new pooled one when null), which is returned.
    std::shared_ptr<math::PxPoint> getScreenPosition(std::shared_ptr<PxCamera> camera = nullptr,
                                                     std::shared_ptr<math::PxPoint> point = nullptr) const;
    std::shared_ptr<math::PxPoint> getWorldPosition(std::shared_ptr<PxCamera> camera = nullptr,
                                                    std::shared_ptr<math::PxPoint> point = nullptr) const;
    std::shared_ptr<math::PxPoint> getPositionInCameraView(
        std::shared_ptr<PxCamera> camera = nullptr, std::shared_ptr<math::PxPoint> point = nullptr) const;
    // (x, y).
    std::shared_ptr<math::PxPoint> getPosition(std::shared_ptr<math::PxPoint> point = nullptr) const;
    // Over an object, or over any existing member of a group (nested groups included).
    bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup,
                  std::shared_ptr<PxCamera> camera = nullptr) const;
    // x and y in window pixels; divided by the scale mode's scale.
    void setGlobalScreenPositionUnsafe(double x, double y);
    // screenX, screenY, x and y for the main camera; nothing without one.
    void updatePositions();
    std::string toString() const;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    // Game pixels over the whole game area.
    std::int32_t _globalScreenX = 0;
    std::int32_t _globalScreenY = 0;

protected:
    // Scratch for intermediate results; not from the pool.
    static const std::shared_ptr<math::PxPoint>& cachedPoint();
};

}  // namespace pxe::input

// PxPoint: the engine's pooled 2D point in double precision, and PxCallbackPoint, which reports each write.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/util/IPxPooled.hpp"
#include "engine/util/PxPool.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Point.hpp"

namespace pxe::math {

class PxRect;
class PxVector;

// Operations documented to take a "weak" point read it, then call putWeak() on it: a point taken
// with weak() goes back to the pool there, a normal point stays with its owner.
class PxPoint : public util::IPxPooled, public std::enable_shared_from_this<PxPoint> {
public:
    explicit PxPoint(double x = 0, double y = 0);
    ~PxPoint() override = default;

    // The point put back last, or a new one, set to (x, y).
    static std::shared_ptr<PxPoint> get(double x = 0, double y = 0);
    // As get(), marked to go back to the pool after its first use as an argument.
    static std::shared_ptr<PxPoint> weak(double x = 0, double y = 0);
    static util::PxPool<PxPoint>& pool();

    // A second put while in the pool is ignored; a point not held by a shared_ptr is never pooled.
    void put() override;
    void putWeak();
    void destroy() override {}

    virtual PxPoint& set(double x = 0, double y = 0);
    virtual PxPoint& scale(double factor);
    virtual double set_x(double value);
    virtual double set_y(double value);

    PxPoint& add(double x = 0, double y = 0);
    PxPoint& subtract(double x = 0, double y = 0);
    PxPoint& addPoint(const std::shared_ptr<PxPoint>& point);
    PxPoint& subtractPoint(const std::shared_ptr<PxPoint>& point);
    PxPoint& copyFrom(const std::shared_ptr<PxPoint>& point);
    // Writes this point into target (a new point from the pool when null) and returns the target.
    std::shared_ptr<PxPoint> copyTo(std::shared_ptr<PxPoint> target = nullptr) const;

    // Whole numbers through a 32-bit integer: values beyond its range wrap.
    PxPoint& floor();
    PxPoint& ceil();
    PxPoint& round();

    // Turns the point about pivot by degrees (clockwise on screen), through the fast sine.
    PxPoint& rotate(const std::shared_ptr<PxPoint>& pivot, double degrees);

    // set(x*a + y*c + tx, x*b + y*d + ty), both from the old coordinates.
    PxPoint& transform(const kit::Matrix& matrix);

    double distanceTo(const std::shared_ptr<PxPoint>& point) const;
    // Degrees clockwise from straight up, in (-180, 180]; a fast approximation of the arctangent.
    double angleBetween(const std::shared_ptr<PxPoint>& point) const;
    // Within 0.0000001 on both axes.
    bool equals(const std::shared_ptr<PxPoint>& point) const;
    // Edges inclusive.
    bool inCoords(double rectX, double rectY, double rectWidth, double rectHeight) const;
    bool inRect(const std::shared_ptr<PxRect>& rect) const;

    // "(x: 1.235 | y: 2)": coordinates rounded to the debug precision.
    virtual std::string toString() const;

    // A new vector from the vector pool; defined with PxVector.
    std::shared_ptr<PxVector> toVector() const;

    // Exchange with the kit's Point; copyFromFlash writes through the setters, the others write the kit
    // point.
    PxPoint& copyFromFlash(const kit::Point& point);
    kit::Point& copyToFlash(kit::Point& point) const;
    kit::Point copyToFlash() const;
    kit::Point& addToFlash(kit::Point& point) const;
    kit::Point& subtractFromFlash(kit::Point& point) const;

    double x = 0;
    double y = 0;
    bool _weak = false;
};

// A point that calls its owner back after every coordinate write; never pooled.
class PxCallbackPoint : public PxPoint {
public:
    using Callback = std::function<void(PxPoint&)>;

    // One callback given alone serves for x, y and the pair.
    explicit PxCallbackPoint(Callback setXCallback, Callback setYCallback = nullptr,
                             Callback setXYCallback = nullptr);

    PxPoint& set(double x = 0, double y = 0) override;
    double set_x(double value) override;
    double set_y(double value) override;
    void put() override {}
    void destroy() override;

private:
    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;
};

}  // namespace pxe::math

// PxObject: an engine object with a place in the world: position and hitbox, motion, screen and overlap
// queries, and the collision response (separation and touching flags) between two objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/PxBasic.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/PxAxes.hpp"

namespace pxe {

class PxObject;
using PxObjectPtr = std::shared_ptr<PxObject>;

// What an object drives of the path that steers it; the path class implements it and keeps its object
// as a weak reference, since the object owns the path.
class IPxPath {
public:
    virtual ~IPxPath() = default;
    virtual bool get_active() const = 0;
    virtual void set_object(const PxObjectPtr& object) = 0;
    // Writes the object's velocity towards the current node; does not move the object itself.
    virtual void update(double elapsed) = 0;
};

// What collision asks of a tile map (kind code 3): hand a test down to every tile the object covers.
// The tile map class implements it beside PxObject.
class IPxTilemapCollider {
public:
    using Callback = std::function<bool(const PxObjectPtr&, const PxObjectPtr&)>;
    virtual ~IPxTilemapCollider() = default;
    // callback (tile, object), or (object, tile) with flipCallbackParams; position defaults to the map's.
    virtual bool overlapsWithCallback(const PxObjectPtr& object, const Callback& callback = nullptr,
                                      bool flipCallbackParams = false,
                                      const std::shared_ptr<math::PxPoint>& position = nullptr) = 0;
};

class PxObject : public PxBasic {
public:
    static constexpr std::int32_t LEFT = 0x0001;
    static constexpr std::int32_t RIGHT = 0x0010;
    static constexpr std::int32_t UP = 0x0100;
    static constexpr std::int32_t DOWN = 0x1000;
    static constexpr std::int32_t NONE = 0;
    static constexpr std::int32_t CEILING = UP;
    static constexpr std::int32_t FLOOR = DOWN;
    static constexpr std::int32_t WALL = LEFT | RIGHT;
    static constexpr std::int32_t ANY = LEFT | RIGHT | UP | DOWN;
    // Pixels of overlap beyond the two objects' travel that separation still resolves.
    static constexpr double SEPARATE_BIAS = 4.0;

    static inline bool defaultPixelPerfectPosition = false;
    // Scratch rectangles of the overlap computation: the swept hulls of its last two objects.
    static const std::shared_ptr<math::PxRect> _firstSeparatePxRect;
    static const std::shared_ptr<math::PxRect> _secondSeparatePxRect;

    // What objects read of a camera; the camera class installs the hooks. Optional camera arguments default
    // to PxG.camera; without a camera (or these hooks) there is no scroll and nothing is on screen.
    struct CameraView {
        double scrollX = 0;
        double scrollY = 0;
        // The visible part of the world in the camera's own coordinates: left, top, right and bottom edges.
        double viewOffsetX = 0;
        double viewOffsetY = 0;
        double viewOffsetWidth = 0;
        double viewOffsetHeight = 0;
        bool pixelPerfectRender = false;
    };
    static inline std::function<CameraView(const PxCamera&)> cameraView;
    static inline std::function<void(const PxCamera&, math::PxRect&)> cameraTransformRect;

    // The virtual setters run as this class's own here; a subclass that needs its overrides at creation
    // calls them from its own constructor.
    explicit PxObject(double x = 0, double y = 0, double width = 0, double height = 0);
    ~PxObject() override = default;

    // Kind code 1, the pooled points, pixelPerfectPosition from the default.
    virtual void initVars();
    // velocity, acceleration and drag at (0, 0), maxVelocity at (10000, 10000), fresh from the pool.
    void initMotionVars();

    // Gives every point and rectangle back to its pool; the object then reads as destroyed (no motion,
    // no contacts, off screen) instead of failing.
    void destroy() override;
    // elapsed: seconds, 1/60 per step.
    void update(double elapsed) override;
    void updateMotion(double elapsed);
    void draw() override {}

    virtual void reset(double x, double y);
    virtual void setPosition(double x = 0, double y = 0);
    void setSize(double width, double height);
    void hurt(double damage);

    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    virtual double set_width(double value) { return width = value; }
    virtual double set_height(double value) { return height = value; }
    virtual double get_width() const { return width; }
    virtual double get_height() const { return height; }
    virtual double set_angle(double value) { return angle = value; }
    virtual bool set_moves(bool value) { return moves = value; }
    virtual bool set_immovable(bool value) { return immovable = value; }
    virtual std::int32_t set_allowCollisions(std::int32_t value) { return allowCollisions = value; }
    virtual bool set_pixelPerfectRender(bool value) {
        pixelPerfectRender = value;
        return value;
    }
    virtual bool set_solid(bool value);
    bool get_solid() const { return (allowCollisions & ANY) > NONE; }

    // The stored choice, else the camera's (default the main camera; false without one).
    bool isPixelPerfectRender(const std::shared_ptr<PxCamera>& camera = nullptr) const;
    const std::shared_ptr<IPxPath>& set_path(const std::shared_ptr<IPxPath>& value);

    // Into point, or a new pooled point.
    std::shared_ptr<math::PxPoint> getPosition(std::shared_ptr<math::PxPoint> point = nullptr) const;
    std::shared_ptr<math::PxPoint> getMidpoint(std::shared_ptr<math::PxPoint> point = nullptr) const;
    std::shared_ptr<math::PxRect> getHitbox(std::shared_ptr<math::PxRect> rect = nullptr) const;
    // World position minus camera scroll times scroll factor (only the position is snapped to pixels).
    std::shared_ptr<math::PxPoint> getScreenPosition(std::shared_ptr<math::PxPoint> point = nullptr,
                                                     std::shared_ptr<PxCamera> camera = nullptr) const;
    // The object's scratch rectangle set to its screen box through the camera's transform; null once
    // destroyed.
    std::shared_ptr<math::PxRect> getBoundingBox(const std::shared_ptr<PxCamera>& camera);
    virtual bool isOnScreen(std::shared_ptr<PxCamera> camera = nullptr);
    // Against PxG.worldBounds, strictly; false without world bounds.
    bool inWorldBounds() const;

    // Strict on all four edges: objects that only touch edges do not overlap. A group is tested member by
    // member, a tile map tile by tile; a plain PxBasic overlaps nothing.
    virtual bool overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace = false,
                          std::shared_ptr<PxCamera> camera = nullptr);
    // As if this object stood at (x, y); in screen space x and y take no part.
    virtual bool overlapsAt(double x, double y, const std::shared_ptr<PxBasic>& objectOrGroup,
                            bool inScreenSpace = false, std::shared_ptr<PxCamera> camera = nullptr);
    // Left and top edges inside, right and bottom outside. A weak point goes back to its pool.
    virtual bool overlapsPoint(const std::shared_ptr<math::PxPoint>& point, bool inScreenSpace = false,
                               std::shared_ptr<PxCamera> camera = nullptr);
    // The per-member tests handed to the group's member-wise overlap.
    bool overlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double x, double y,
                          bool inScreenSpace, const std::shared_ptr<PxCamera>& camera);
    bool overlapsAtCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double x, double y,
                            bool inScreenSpace, const std::shared_ptr<PxCamera>& camera);

    // Centres the object in the game area (PxG.width x PxG.height) along the axes.
    PxObject& screenCenter(util::PxAxes axes = util::PxAxes::XY);

    bool isTouching(std::int32_t direction) const { return (touching & direction) > NONE; }
    // Touching on one of those sides now and on none of them a step ago.
    bool justTouched(std::int32_t direction) const {
        return (touching & direction) > NONE && (wasTouching & direction) <= NONE;
    }

    std::string toString() const override;

    // Collision response, x pass then y pass; true when either moved something. The process callback of
    // the collide driver.
    static bool separate(const PxObjectPtr& object1, const PxObjectPtr& object2);
    static bool separateX(const PxObjectPtr& object1, const PxObjectPtr& object2);
    static bool separateY(const PxObjectPtr& object1, const PxObjectPtr& object2);
    // Signed overlap (positive when object1 moved into object2's left or top side), 0 for none; sets the
    // touching flags of both when it is not 0. Without checkMaxOverlap any depth counts.
    static double computeOverlapX(PxObject& object1, PxObject& object2, bool checkMaxOverlap = true);
    static double computeOverlapY(PxObject& object1, PxObject& object2, bool checkMaxOverlap = true);
    // Sets touching flags for overlaps of any depth; moves nothing.
    static bool updateTouchingFlags(const PxObjectPtr& object1, const PxObjectPtr& object2);
    static bool updateTouchingFlagsX(const PxObjectPtr& object1, const PxObjectPtr& object2);
    static bool updateTouchingFlagsY(const PxObjectPtr& object1, const PxObjectPtr& object2);

    // Top-left corner of the hitbox and its size, in world pixels; write them through the setters. The
    // fields every pair test of the collision pass reads come first, so that they share cache lines.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // The position at the start of the current step.
    std::shared_ptr<math::PxPoint> last;
    // Direction bits: the sides that may collide, and the contacts of this step and of the previous one.
    std::int32_t allowCollisions = ANY;
    std::int32_t touching = NONE;
    std::int32_t wasTouching = NONE;
    bool moves = true;
    bool immovable = false;
    // Pixels per second; acceleration and drag in pixels per second squared; a maxVelocity of 0 is no limit.
    std::shared_ptr<math::PxPoint> velocity;
    std::shared_ptr<math::PxPoint> acceleration;
    std::shared_ptr<math::PxPoint> drag;
    std::shared_ptr<math::PxPoint> maxVelocity;
    double mass = 1;
    double elasticity = 0;
    // An object standing on a moving immovable object is carried along x.
    bool collisonXDrag = true;
    // Unset: the camera decides.
    std::optional<bool> pixelPerfectRender;
    bool pixelPerfectPosition = false;
    // Degrees, clockwise.
    double angle = 0;
    std::shared_ptr<math::PxPoint> scrollFactor;
    // Degrees per second (squared for acceleration and drag).
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    double health = 1;
    std::shared_ptr<IPxPath> path;

protected:
    std::shared_ptr<math::PxPoint> _point;
    std::shared_ptr<math::PxRect> _rect;

private:
    std::shared_ptr<PxCamera> cameraOrMain(std::shared_ptr<PxCamera> camera) const;
    bool overlapsInScreenSpace(const PxObject& other, const std::shared_ptr<PxCamera>& camera);
    // A tile map's collision face when the object is one (kind code 3), else null.
    static IPxTilemapCollider* asTilemap(const PxObjectPtr& object);
};

}  // namespace pxe

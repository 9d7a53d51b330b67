// PxObject: motion integration, position, screen and overlap queries, and separation of world objects.
#include "engine/PxObject.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/math/PxVelocity.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe {

using math::PxPoint;
using math::PxRect;
using math::PxVelocity;

// The setters run before initVars because initVars copies x and y into last. The other way round,
// last would stay at (0, 0) and a collision before the first update would sweep the object from
// the world origin to its place.
PxObject::PxObject(double x_, double y_, double width_, double height_) {
    PxObject::set_x(x_);
    PxObject::set_y(y_);
    PxObject::set_width(width_);
    PxObject::set_height(height_);
    PxObject::initVars();
}

void PxObject::initVars() {
    // The kind code steers collision: asTilemap, overlaps and overlapsAt treat an object with code
    // 3 as a tile map, and any other PxObject as a plain box.
    pxeType = 1;
    last = PxPoint::get(x, y);
    scrollFactor = PxPoint::get(1, 1);
    // Copied once per object, so a later change of the default reaches just the objects
    // initialised after it.
    pixelPerfectPosition = defaultPixelPerfectPosition;
    _point = PxPoint::get();
    _rect = PxRect::get();
    initMotionVars();
}

void PxObject::initMotionVars() {
    velocity = PxPoint::get(0, 0);
    acceleration = PxPoint::get(0, 0);
    drag = PxPoint::get(0, 0);
    maxVelocity = PxPoint::get(10000, 10000);
}

// Each pointer is nulled after its put, so a second call puts nothing back twice, and the null
// checks in the motion, screen and collision methods can tell that the object is gone.
void PxObject::destroy() {
    PxBasic::destroy();
    for (auto* point : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point}) {
        if (*point) (*point)->put();
        *point = nullptr;
    }
    if (_rect) _rect->put();
    _rect = nullptr;
}

void PxObject::update(double elapsed) {
    // Must come before the path and the motion: separation takes x - last->x and y - last->y as
    // the travel of this step, and with last set after the move that travel would be zero and no
    // collision would be found.
    if (last) last->set(x, y);
    // The path writes velocity, so it runs ahead of updateMotion for the new speed to count in
    // this same step. The local copy keeps the path alive if its own update replaces or clears the
    // field.
    if (const auto steering = path; steering && steering->get_active()) steering->update(elapsed);
    if (moves) updateMotion(elapsed);
    // Contacts move over to wasTouching and start empty, since the separation code only ever adds
    // bits. Collision therefore has to run after this update for touching to describe the current
    // step.
    wasTouching = touching;
    touching = NONE;
}

void PxObject::updateMotion(double elapsed) {
    // Each axis moves by the mean of its old and new speed.
    double delta = 0.5 * (PxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag,
                                                      maxAngular, elapsed) -
                          angularVelocity);
    // Half of the speed change goes in before the move and half after it. If computeVelocity turns
    // a speed of 0 into 10, delta is 5, the object travels at 5 for this step and ends with a
    // speed of 10. This makes the distance under constant acceleration independent of the step
    // length.
    angularVelocity += delta;
    set_angle(angle + angularVelocity * elapsed);
    angularVelocity += delta;

    // A destroyed object stops here with no linear motion; the angular part above uses plain
    // numbers and has already run.
    if (!velocity || !acceleration || !drag || !maxVelocity) return;

    delta =
        0.5 * (PxVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) -
               velocity->x);
    velocity->set_x(velocity->x + delta);
    const double dx = velocity->x * elapsed;
    velocity->set_x(velocity->x + delta);
    // The move goes through the virtual setter, so a subclass that overrides set_x sees motion as
    // well as direct placement.
    set_x(x + dx);

    delta =
        0.5 * (PxVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) -
               velocity->y);
    velocity->set_y(velocity->y + delta);
    const double dy = velocity->y * elapsed;
    velocity->set_y(velocity->y + delta);
    set_y(y + dy);
}

void PxObject::reset(double newX, double newY) {
    touching = NONE;
    wasTouching = NONE;
    setPosition(newX, newY);
    // Last jumps along with the object, so the next collision test sees no travel. Otherwise the
    // swept hull would stretch from the old place to the new one and hit whatever lies between. It
    // reads x and y back instead of the arguments, which also holds when a subclass setter adjusts
    // them.
    if (last) last->set(x, y);
    if (velocity) velocity->set(0, 0);
    revive();
}

void PxObject::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

void PxObject::setSize(double newWidth, double newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

void PxObject::hurt(double damage) {
    // Reaching exactly 0 counts as dead: with the starting health of 1, hurt(1) kills. A negative
    // damage adds health, with no upper limit.
    health -= damage;
    if (health <= 0) kill();
}

bool PxObject::set_solid(bool value) {
    // Overwrites all four side bits, so an object set to collide on its top side alone loses that
    // choice. get_solid, by contrast, is already true with a single side set.
    set_allowCollisions(value ? ANY : NONE);
    return value;
}

std::shared_ptr<PxCamera> PxObject::cameraOrMain(std::shared_ptr<PxCamera> camera) const {
    // The result is still null when there is no main camera either, so callers have to test it.
    if (!camera) camera = PxG::camera;
    return camera;
}

bool PxObject::isPixelPerfectRender(const std::shared_ptr<PxCamera>& camera) const {
    // The optional is tested for presence, not truth: a stored false also overrides the camera.
    if (pixelPerfectRender) return *pixelPerfectRender;
    const auto cam = cameraOrMain(camera);
    return cam && cameraView && cameraView(*cam).pixelPerfectRender;
}

const std::shared_ptr<IPxPath>& PxObject::set_path(const std::shared_ptr<IPxPath>& value) {
    // Setting the same path again must not go through the detach below.
    if (value == path) return path;
    if (path) path->set_object(nullptr);
    // The old path is detached first, so it no longer steers this object. The lock gives null
    // while no shared_ptr owns the object, as during construction, so a path set there would be
    // attached to nothing.
    if (value) value->set_object(std::static_pointer_cast<PxObject>(weak_from_this().lock()));
    path = value;
    return path;
}

std::shared_ptr<PxPoint> PxObject::getPosition(std::shared_ptr<PxPoint> point) const {
    // A point taken from the pool here is the caller's to give back; a point passed in is
    // overwritten and returned.
    if (!point) point = PxPoint::get();
    point->set(x, y);
    return point;
}

std::shared_ptr<PxPoint> PxObject::getMidpoint(std::shared_ptr<PxPoint> point) const {
    if (!point) point = PxPoint::get();
    point->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return point;
}

std::shared_ptr<PxRect> PxObject::getHitbox(std::shared_ptr<PxRect> rect) const {
    if (!rect) rect = PxRect::get();
    rect->set(x, y, get_width(), get_height());
    return rect;
}

std::shared_ptr<PxPoint> PxObject::getScreenPosition(std::shared_ptr<PxPoint> point,
                                                     std::shared_ptr<PxCamera> camera) const {
    if (!point) point = PxPoint::get();
    camera = cameraOrMain(camera);
    point->set(x, y);
    // Snapping happens before the scroll is subtracted, so the result can still be fractional: x
    // 10.7 becomes 10, and a scroll of 3.5 with factor 0.5 gives 8.25.
    if (pixelPerfectPosition) point->floor();
    if (camera && cameraView && scrollFactor) {
        const CameraView view = cameraView(*camera);
        point->subtract(view.scrollX * scrollFactor->x, view.scrollY * scrollFactor->y);
    }
    return point;
}

std::shared_ptr<PxRect> PxObject::getBoundingBox(const std::shared_ptr<PxCamera>& camera) {
    // The returned rectangle stays the object's own: the next call overwrites it, and destroy puts
    // it back in the pool, so a caller should neither keep it nor put it back.
    if (!_point || !_rect) return nullptr;
    const auto cam = cameraOrMain(camera);
    getScreenPosition(_point, cam);
    _rect->set(_point->x, _point->y, get_width(), get_height());
    if (cam && cameraTransformRect) cameraTransformRect(*cam, *_rect);
    // Rounds down after the camera transform, so the box lands on whole pixels of the transformed
    // result.
    if (isPixelPerfectRender(cam)) _rect->floor();
    return _rect;
}

bool PxObject::isOnScreen(std::shared_ptr<PxCamera> camera) {
    camera = cameraOrMain(camera);
    if (!camera || !cameraView || !_point) return false;
    getScreenPosition(_point, camera);
    const CameraView view = cameraView(*camera);
    // viewOffsetWidth and viewOffsetHeight are compared as right and bottom edges, not added to
    // the offsets as sizes. With a left edge of 0, a 16 pixel wide object at screen x -16 is off
    // screen, since -16 + 16 is not above 0.
    return _point->x + get_width() > view.viewOffsetX && _point->x < view.viewOffsetWidth &&
           _point->y + get_height() > view.viewOffsetY && _point->y < view.viewOffsetHeight;
}

bool PxObject::inWorldBounds() const {
    const auto& bounds = PxG::worldBounds;
    if (!bounds) return false;
    // One pixel inside is enough: the object counts as outside once its whole hitbox has left the
    // bounds or just touches them from outside.
    return x + get_width() > bounds->x && x < bounds->x + bounds->width && y + get_height() > bounds->y &&
           y < bounds->y + bounds->height;
}

bool PxObject::overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace,
                        std::shared_ptr<PxCamera> camera) {
    // Groups are resolved before the cast to PxObject. Each member then comes back through
    // overlapsCallback into overlaps, so nested groups and tile maps inside a group take the same
    // route.
    if (const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        return group::PxBaseTypedGroup::overlaps(
            [this](const std::shared_ptr<PxBasic>& member, double mx, double my, bool screen,
                   const std::shared_ptr<PxCamera>& cam) {
                return overlapsCallback(member, mx, my, screen, cam);
            },
            group, 0, 0, inScreenSpace, camera);
    }
    auto* other = dynamic_cast<PxObject*>(objectOrGroup.get());
    if (!other) return false;
    if (other->pxeType == 3) {
        const auto self = weak_from_this().lock();
        // The test is turned round so that the map's own override can check its tiles. It needs a
        // shared_ptr to this object and gives false when none owns it.
        return self && other->overlaps(self, inScreenSpace, camera);
    }
    if (inScreenSpace) return overlapsInScreenSpace(*other, camera);
    return other->x + other->get_width() > x && other->x < x + get_width() &&
           other->y + other->get_height() > y && other->y < y + get_height();
}

bool PxObject::overlapsAt(double atX, double atY, const std::shared_ptr<PxBasic>& objectOrGroup,
                          bool inScreenSpace, std::shared_ptr<PxCamera> camera) {
    if (const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        return group::PxBaseTypedGroup::overlaps(
            [this](const std::shared_ptr<PxBasic>& member, double mx, double my, bool screen,
                   const std::shared_ptr<PxCamera>& cam) {
                return overlapsAtCallback(member, mx, my, screen, cam);
            },
            group, atX, atY, inScreenSpace, camera);
    }
    auto* other = dynamic_cast<PxObject*>(objectOrGroup.get());
    if (!other) return false;
    if (other->pxeType == 3) {
        // The map moves by the opposite offset instead of this object.
        const auto self = weak_from_this().lock();
        // Only the distance between the two matters. With this object at x 10, atX 15 and the map
        // at x 0, the map is tested at -5: from -5 to 10 is the same 15 pixels as from 0 to 15.
        return self &&
               other->overlapsAt(other->x - (atX - x), other->y - (atY - y), self, inScreenSpace, camera);
    }
    if (inScreenSpace) return overlapsInScreenSpace(*other, camera);
    return other->x + other->get_width() > atX && other->x < atX + get_width() &&
           other->y + other->get_height() > atY && other->y < atY + get_height();
}

bool PxObject::overlapsInScreenSpace(const PxObject& other, const std::shared_ptr<PxCamera>& camera) {
    if (!_point) return false;
    const auto cam = cameraOrMain(camera);
    // The other object's position goes into a pooled point of its own, because _point is needed
    // for this object; it is put back below once the result is computed. Each position uses its
    // own object's scroll factor.
    const auto position = other.getScreenPosition(nullptr, cam);
    getScreenPosition(_point, cam);
    const bool result =
        position->x + other.get_width() > _point->x && position->x < _point->x + get_width() &&
        position->y + other.get_height() > _point->y && position->y < _point->y + get_height();
    position->put();
    return result;
}

bool PxObject::overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace,
                             std::shared_ptr<PxCamera> camera) {
    if (!point) return false;
    bool result = false;
    if (!inScreenSpace) {
        result = point->x >= x && point->x < x + get_width() && point->y >= y && point->y < y + get_height();
    } else if (_point) {
        camera = cameraOrMain(camera);
        const CameraView view = camera && cameraView ? cameraView(*camera) : CameraView{};
        // The point loses the full camera scroll, while getScreenPosition scales the scroll by
        // this object's scroll factor. An object with factor 0 is therefore tested where it
        // appears on screen.
        const double px = point->x - view.scrollX;
        const double py = point->y - view.scrollY;
        getScreenPosition(_point, camera);
        result = px >= _point->x && px < _point->x + get_width() && py >= _point->y &&
                 py < _point->y + get_height();
    }
    // Comes after the last read of the point, since a pooled point may be reused once it is back.
    // It also runs when _point is null and the answer is simply false.
    point->putWeak();
    return result;
}

bool PxObject::overlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double, double,
                                bool inScreenSpace, const std::shared_ptr<PxCamera>& camera) {
    // The two unnamed position arguments are ignored here; they exist so that the group can call
    // both callbacks in the same way.
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxObject::overlapsAtCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double atX, double atY,
                                  bool inScreenSpace, const std::shared_ptr<PxCamera>& camera) {
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

PxObject& PxObject::screenCenter(util::PxAxes axes) {
    // Tested by exclusion, so XY passes both conditions. With a game width of 640 and an object
    // width of 32, x becomes 304.
    if (axes != util::PxAxes::Y) set_x(PxG::width * 0.5 - get_width() * 0.5);
    if (axes != util::PxAxes::X) set_y(PxG::height * 0.5 - get_height() * 0.5);
    return *this;
}

std::string PxObject::toString() const {
    using util::LabelValuePair;
    const std::string speed = util::PxStringUtil::toText(velocity);
    return util::PxStringUtil::getDebugString({
        LabelValuePair::weak("x", x),
        LabelValuePair::weak("y", y),
        LabelValuePair::weak("w", width),
        LabelValuePair::weak("h", height),
        LabelValuePair::weak("visible", visible),
        LabelValuePair::weak("velocity", speed),
    });
}

// Separation ------------------------------------------------------------------------------------------

const std::shared_ptr<PxRect> PxObject::_firstSeparatePxRect = PxRect::get();
// Both rectangles are shared by every pair and by the x and y computations. Their contents hold
// only until the next computeOverlapX or computeOverlapY, so nothing may rely on them across
// calls, and two threads can't run the computations at once.
const std::shared_ptr<PxRect> PxObject::_secondSeparatePxRect = PxRect::get();

namespace {

// Strict comparisons: hulls that merely share an edge do not collide, so an object resting exactly
// on another needs some movement into it to register a contact.
bool hullsOverlap(const PxRect& a, const PxRect& b) {
    return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}

// A destroyed object has given its points back and takes no part in collision.
bool collidable(const PxObject& object) {
    return object.last && object.velocity;
}

}  // namespace

IPxTilemapCollider* PxObject::asTilemap(const PxObjectPtr& object) {
    // The integer check comes first, so ordinary pairs skip the dynamic_cast. An object with code
    // 3 that lacks the tile map interface yields null and is then handled as a box.
    if (!object || object->pxeType != 3) return nullptr;
    return dynamic_cast<IPxTilemapCollider*>(object.get());
}

bool PxObject::separate(const PxObjectPtr& object1, const PxObjectPtr& object2) {
    // Both results are stored before they are combined: writing the calls on either side of ||
    // would skip the y pass whenever the x pass had moved something.
    const bool separatedX = separateX(object1, object2);
    const bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

double PxObject::computeOverlapX(PxObject& object1, PxObject& object2, bool checkMaxOverlap) {
    if (!object1.last || !object2.last) return 0;
    const double delta1 = object1.x - object1.last->x;
    const double delta2 = object2.x - object2.last->x;
    // With equal travel there is no relative motion to tell which side was hit, so two objects
    // that overlap at rest, or move together, are left as they are.
    if (delta1 == delta2) return 0;

    const double delta1Abs = std::fabs(delta1);
    const double delta2Abs = std::fabs(delta2);
    PxRect& hull1 = *_firstSeparatePxRect;
    PxRect& hull2 = *_secondSeparatePxRect;
    // The hull covers the whole x travel. From last x 10 to x 16 with width 8 it starts at 16 - 6
    // = 10 and is 14 wide; moving back from 16 to 10 it also spans 10 to 24. It uses the y from
    // before the step, so sinking into a floor during this step isn't mistaken for hitting a wall.
    hull1.set(object1.x - std::max(delta1, 0.0), object1.last->y, object1.get_width() + delta1Abs,
              object1.get_height());
    hull2.set(object2.x - std::max(delta2, 0.0), object2.last->y, object2.get_width() + delta2Abs,
              object2.get_height());
    if (!hullsOverlap(hull1, hull2)) return 0;

    // Limits how deep an overlap may be and still be resolved. A travel of 6 against a resting
    // object allows 6 + 0 + 4 = 10 pixels; a deeper overlap can't come from this step's motion
    // alone and gives 0 instead of a large jump.
    const double maxOverlap = delta1Abs + delta2Abs + SEPARATE_BIAS;
    double overlap = 0;
    if (delta1 > delta2) {
        // Object1 moved right relative to object2: at x 16 with width 8 against an object at x 20,
        // the overlap is 24 - 20 = 4. Subtracting it from object1's x brings the edges together.
        overlap = object1.x + object1.get_width() - object2.x;
        if ((checkMaxOverlap && overlap > maxOverlap) || (object1.allowCollisions & RIGHT) == 0 ||
            (object2.allowCollisions & LEFT) == 0)
            return 0;
        object1.touching |= RIGHT;
        object2.touching |= LEFT;
    } else if (delta1 < delta2) {
        // Negative by design: object1 at x 18 against an object at x 0 with width 20 gives 18 - 20
        // - 0 = -2. Callers subtract the overlap from object1 whichever side was hit, and here
        // that moves it right to 20.
        overlap = object1.x - object2.get_width() - object2.x;
        if ((checkMaxOverlap && -overlap > maxOverlap) || (object1.allowCollisions & LEFT) == 0 ||
            (object2.allowCollisions & RIGHT) == 0)
            return 0;
        object1.touching |= LEFT;
        object2.touching |= RIGHT;
    }
    return overlap;
}

double PxObject::computeOverlapY(PxObject& object1, PxObject& object2, bool checkMaxOverlap) {
    if (!object1.last || !object2.last) return 0;
    const double delta1 = object1.y - object1.last->y;
    const double delta2 = object2.y - object2.last->y;
    if (delta1 == delta2) return 0;

    // The x pass has already run: hulls stand at the current x.
    const double delta1Abs = std::fabs(delta1);
    const double delta2Abs = std::fabs(delta2);
    PxRect& hull1 = *_firstSeparatePxRect;
    PxRect& hull2 = *_secondSeparatePxRect;
    // The sweep runs along y this time: a fall from y 10 to 16 with height 8 gives a hull from 10
    // to 24, so a thin platform passed within the step is still met.
    hull1.set(object1.x, object1.y - std::max(delta1, 0.0), object1.get_width(),
              object1.get_height() + delta1Abs);
    hull2.set(object2.x, object2.y - std::max(delta2, 0.0), object2.get_width(),
              object2.get_height() + delta2Abs);
    if (!hullsOverlap(hull1, hull2)) return 0;

    const double maxOverlap = delta1Abs + delta2Abs + SEPARATE_BIAS;
    double overlap = 0;
    if (delta1 > delta2) {
        overlap = object1.y + object1.get_height() - object2.y;
        // Both facing sides must be allowed. A platform that allows only UP stops an object coming
        // down on it, yet lets one rising from below through, because that case asks for the
        // platform's DOWN bit.
        if ((checkMaxOverlap && overlap > maxOverlap) || (object1.allowCollisions & DOWN) == 0 ||
            (object2.allowCollisions & UP) == 0)
            return 0;
        object1.touching |= DOWN;
        object2.touching |= UP;
    } else if (delta1 < delta2) {
        overlap = object1.y - object2.get_height() - object2.y;
        if ((checkMaxOverlap && -overlap > maxOverlap) || (object1.allowCollisions & UP) == 0 ||
            (object2.allowCollisions & DOWN) == 0)
            return 0;
        object1.touching |= UP;
        object2.touching |= DOWN;
    }
    return overlap;
}

namespace {

// The speeds after two movable objects meet: exchanged by mass about their mean, kept by elasticity.
std::pair<double, double> exchangeSpeeds(const PxObject& object1, double speed1, const PxObject& object2,
                                         double speed2) {
    // Each object takes the speed that carries the other's kinetic energy at its own mass, with
    // the other's direction. The square root loses the sign, so it is put back by hand. Both
    // masses are divisors and must be above 0.
    double new1 = std::sqrt(speed2 * speed2 * object2.mass / object1.mass) * (speed2 > 0 ? 1 : -1);
    double new2 = std::sqrt(speed1 * speed1 * object1.mass / object2.mass) * (speed1 > 0 ? 1 : -1);
    const double average = (new1 + new2) * 0.5;
    new1 -= average;
    new2 -= average;
    // With equal masses and speeds of 100 and 0, the exchanged speeds are 0 and 100 and the mean
    // is 50. Elasticity 0 leaves both at 50; elasticity 1 gives the full exchange, 0 and 100.
    return {average + new1 * object1.elasticity, average + new2 * object2.elasticity};
}

}  // namespace

bool PxObject::separateX(const PxObjectPtr& object1, const PxObjectPtr& object2) {
    if (!object1 || !object2) return false;
    PxObject& o1 = *object1;
    PxObject& o2 = *object2;
    if (o1.immovable && o2.immovable) return false;
    // The map calls separateX again for its tiles, each acting as object1. When the map is the
    // second argument, the flip keeps the tile second, so the sign of the overlap and the touched
    // sides still match the order of the arguments.
    if (auto* map = asTilemap(object1)) return map->overlapsWithCallback(object2, &PxObject::separateX);
    if (auto* map = asTilemap(object2)) return map->overlapsWithCallback(object1, &PxObject::separateX, true);
    if (!collidable(o1) || !collidable(o2)) return false;

    double overlap = computeOverlapX(o1, o2);
    if (overlap == 0) return false;

    const double speed1 = o1.velocity->x;
    const double speed2 = o2.velocity->x;
    if (!o1.immovable && !o2.immovable) {
        // Two movable objects share the correction: an overlap of 4 moves o1 by -2 and o2 by +2,
        // whatever their masses. Mass affects only the speeds.
        overlap *= 0.5;
        o1.set_x(o1.x - overlap);
        o2.set_x(o2.x + overlap);
        const auto [new1, new2] = exchangeSpeeds(o1, speed1, o2, speed2);
        o1.velocity->set_x(new1);
        o2.velocity->set_x(new2);
    } else if (!o1.immovable) {
        o1.set_x(o1.x - overlap);
        // The immovable object's speed is the base and the own speed is reflected by elasticity:
        // 100 against a resting wall becomes -50 at elasticity 0.5. At 0 the object takes on the
        // wall's speed.
        o1.velocity->set_x(speed2 - speed1 * o1.elasticity);
    } else {
        o2.set_x(o2.x + overlap);
        o2.velocity->set_x(speed1 - speed2 * o2.elasticity);
    }
    return true;
}

bool PxObject::separateY(const PxObjectPtr& object1, const PxObjectPtr& object2) {
    if (!object1 || !object2) return false;
    PxObject& o1 = *object1;
    PxObject& o2 = *object2;
    if (o1.immovable && o2.immovable) return false;
    if (auto* map = asTilemap(object1)) return map->overlapsWithCallback(object2, &PxObject::separateY);
    if (auto* map = asTilemap(object2)) return map->overlapsWithCallback(object1, &PxObject::separateY, true);
    if (!collidable(o1) || !collidable(o2)) return false;

    // Taken before any y change: they decide whether a rider is carried.
    const double delta1 = o1.y - o1.last->y;
    const double delta2 = o2.y - o2.last->y;
    double overlap = computeOverlapY(o1, o2);
    if (overlap == 0) return false;

    const double speed1 = o1.velocity->y;
    const double speed2 = o2.velocity->y;
    if (!o1.immovable && !o2.immovable) {
        overlap *= 0.5;
        o1.set_y(o1.y - overlap);
        o2.set_y(o2.y + overlap);
        const auto [new1, new2] = exchangeSpeeds(o1, speed1, o2, speed2);
        o1.velocity->set_y(new1);
        o2.velocity->set_y(new2);
    } else if (!o1.immovable) {
        o1.set_y(o1.y - overlap);
        o1.velocity->set_y(speed2 - speed1 * o1.elasticity);
        // The rider is o1, coming down on o2 from above, as delta1 > delta2 says. It is shifted by
        // o2's x travel in this step, so a platform that went 2 pixels right takes it 2 pixels
        // right. The active and moves checks matter because last is refreshed only by update.
        if (o1.collisonXDrag && o2.active && o2.moves && delta1 > delta2) o1.set_x(o1.x + o2.x - o2.last->x);
    } else {
        o2.set_y(o2.y + overlap);
        o2.velocity->set_y(speed1 - speed2 * o2.elasticity);
        // The mirrored case: o2 is the rider, so the comparison of the travels is reversed.
        if (o2.collisonXDrag && o1.active && o1.moves && delta1 < delta2) o2.set_x(o2.x + o1.x - o1.last->x);
    }
    return true;
}

bool PxObject::updateTouchingFlags(const PxObjectPtr& object1, const PxObjectPtr& object2) {
    // Stored separately for the same reason as in separate: the y flags must be set even when the
    // x test already succeeded.
    const bool touchingX = updateTouchingFlagsX(object1, object2);
    const bool touchingY = updateTouchingFlagsY(object1, object2);
    return touchingX || touchingY;
}

bool PxObject::updateTouchingFlagsX(const PxObjectPtr& object1, const PxObjectPtr& object2) {
    if (!object1 || !object2) return false;
    if (auto* map = asTilemap(object1))
        return map->overlapsWithCallback(object2, &PxObject::updateTouchingFlagsX);
    if (auto* map = asTilemap(object2))
        return map->overlapsWithCallback(object1, &PxObject::updateTouchingFlagsX, true);
    // Passing false drops the depth limit, but the pair still needs relative motion and matching
    // side bits. Unlike separateX, nothing here filters out two immovable objects, so they get
    // flags too.
    return computeOverlapX(*object1, *object2, false) != 0;
}

bool PxObject::updateTouchingFlagsY(const PxObjectPtr& object1, const PxObjectPtr& object2) {
    if (!object1 || !object2) return false;
    if (auto* map = asTilemap(object1))
        return map->overlapsWithCallback(object2, &PxObject::updateTouchingFlagsY);
    if (auto* map = asTilemap(object2))
        return map->overlapsWithCallback(object1, &PxObject::updateTouchingFlagsY, true);
    // The flags are set inside computeOverlapY; the overlap itself serves only as the yes or no
    // answer.
    return computeOverlapY(*object1, *object2, false) != 0;
}

}  // namespace pxe

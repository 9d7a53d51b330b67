// PxTypedSpriteGroup: a sprite that holds a group of sprites and moves, turns, fades, flips, tints, hides
// and kills them as one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/PxSort.hpp"

namespace pxe::group {

// Members keep world coordinates: the group's position is an origin added to a sprite when it joins,
// taken off when it leaves, and every later move of the group reaches the members as a difference.
// Writing a property first passes the change on to the members through their own setters (so nested
// sprite groups pass it on in turn), then stores it in the group. Without the inner group (once
// destroyed) nothing is passed on and the stores still happen. The group draws nothing of its own and
// has no last position, animation controller or drawing helpers. A null sprite given to add, insert or
// remove is ignored and gives null.
template <class T = PxSprite>
class PxTypedSpriteGroup : public PxSprite, public IPxGroupHolder {
    static_assert(std::is_base_of_v<PxSprite, T>, "sprite group members are sprites");

public:
    using Member = std::shared_ptr<T>;
    using Group = PxTypedGroup<T>;
    using Factory = typename Group::Factory;
    // A pass-on of one number (setPosition moves members by x and by y in one walk).
    using NumberTransform = void (PxTypedSpriteGroup::*)(const Member&, double);

    explicit PxTypedSpriteGroup(double x_ = 0, double y_ = 0, std::int32_t maxSize = 0) : PxSprite(x_, y_) {
        releaseBaseHelpers();
        PxTypedSpriteGroup::initVars();
        group = std::make_shared<Group>(maxSize);
        _sprites = &group->members();
    }

    // A point still held elsewhere must not call back into a freed group.
    ~PxTypedSpriteGroup() override {
        for (const auto& point : {offset, origin, scale, scrollFactor})
            if (point) point->destroy();
    }

    // Kind code 4, the four reporting points, and the motion points; nothing else of a sprite.
    void initVars() override {
        pxeType = 4;
        offset = makeCallbackPoint(&PxTypedSpriteGroup::offsetCallback);
        origin = makeCallbackPoint(&PxTypedSpriteGroup::originCallback);
        scale = makeCallbackPoint(&PxTypedSpriteGroup::scaleCallback);
        scrollFactor = makeCallbackPoint(&PxTypedSpriteGroup::scrollFactorCallback);
        scale->set(1, 1);
        scrollFactor->set(1, 1);
        initMotionVars();
    }

    std::shared_ptr<PxBaseTypedGroup> resolvedGroup() const override { return group; }

    // ---- The inner group ------------------------------------------------------------------------------

    const std::vector<Member>& members() const { return _sprites ? *_sprites : noMembers(); }
    std::int32_t length() const { return group ? group->length() : 0; }
    std::int32_t maxSize() const { return group ? group->maxSize() : 0; }
    std::int32_t set_maxSize(std::int32_t size) { return group ? group->set_maxSize(size) : 0; }

    // The sprite joins (shifted by the group's position and so on) even when the group then refuses it.
    Member add(const Member& sprite) {
        if (!sprite) return nullptr;
        preAdd(sprite);
        return group ? group->add(sprite) : sprite;
    }

    Member insert(std::int32_t position, const Member& sprite) {
        if (!sprite) return nullptr;
        preAdd(sprite);
        return group ? group->insert(position, sprite) : sprite;
    }

    // Joining: the group's position is added, its alpha multiplied in, its scroll factor and own camera
    // list (null for the default cameras) copied, and its clip rectangle re-expressed for the member.
    void preAdd(const Member& sprite) {
        if (!sprite) return;
        sprite->set_x(sprite->x + x);
        sprite->set_y(sprite->y + y);
        sprite->set_alpha(sprite->alpha * alpha);
        if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->copyFrom(scrollFactor);
        sprite->set_cameras(_cameras);
        if (clipRect) clipRectTransform(sprite, clipRect);
    }

    // The sprite leaves (back to its own coordinates, default cameras) even when it is no member.
    Member remove(const Member& sprite, bool splice = false) {
        if (!sprite) return nullptr;
        sprite->set_x(sprite->x - x);
        sprite->set_y(sprite->y - y);
        sprite->set_cameras(nullptr);
        return group ? group->remove(sprite, splice) : nullptr;
    }

    // A new or reused member is not shifted by the group's position.
    Member recycle(const Factory& objectFactory = nullptr, bool force = false) {
        return group ? group->recycle(objectFactory, force, true) : nullptr;
    }
    template <class U>
    Member recycle(const Factory& objectFactory = nullptr, bool force = false) {
        return group ? group->template recycle<U>(objectFactory, force, true) : nullptr;
    }

    Member replace(const Member& oldObject, const Member& newObject) {
        return group ? group->replace(oldObject, newObject) : nullptr;
    }
    template <class Compare>
    void sort(Compare&& function, std::int32_t order = util::PxSort::ASCENDING) {
        if (group) group->sort(std::forward<Compare>(function), order);
    }
    Member getFirstAvailable(bool force = false) const {
        return group ? group->getFirstAvailable(force) : nullptr;
    }
    template <class U>
    Member getFirstAvailable(bool force = false) const {
        return group ? group->template getFirstAvailable<U>(force) : nullptr;
    }
    std::int32_t getFirstNull() const { return group ? group->getFirstNull() : -1; }
    Member getFirstExisting() const { return group ? group->getFirstExisting() : nullptr; }
    Member getFirstAlive() const { return group ? group->getFirstAlive() : nullptr; }
    Member getFirstDead() const { return group ? group->getFirstDead() : nullptr; }
    std::int32_t countLiving() const { return group ? group->countLiving() : -1; }
    std::int32_t countDead() const { return group ? group->countDead() : -1; }
    Member getRandom(std::int32_t startIndex = 0, std::int32_t endIndex = 0) const {
        return group ? group->getRandom(startIndex, endIndex) : nullptr;
    }
    PxTypedGroupIterator<T> iterator(typename PxTypedGroupIterator<T>::Filter filter = nullptr) const {
        if (group) return group->iterator(std::move(filter));
        return PxTypedGroupIterator<T>(noMembers(), std::move(filter));
    }
    template <class F>
    void forEach(F&& function, bool recurse = false) {
        if (group) group->forEach(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachAlive(F&& function, bool recurse = false) {
        if (group) group->forEachAlive(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachDead(F&& function, bool recurse = false) {
        if (group) group->forEachDead(std::forward<F>(function), recurse);
    }
    template <class F>
    void forEachExists(F&& function, bool recurse = false) {
        if (group) group->forEachExists(std::forward<F>(function), recurse);
    }
    template <class U, class F>
    void forEachOfType(F&& function, bool recurse = false) {
        if (group) group->template forEachOfType<U>(std::forward<F>(function), recurse);
    }
    void clear() {
        if (group) group->clear();
    }

    // ---- Pass-on machinery ----------------------------------------------------------------------------

    // function (member, value) for every member, in slot order; the slot count is read before each step.
    template <class Function, class Value>
    void transformChildren(Function function, const Value& value) {
        if (!group || !_sprites) return;
        for (std::size_t i = 0; i < _sprites->size(); ++i) {
            const Member sprite = (*_sprites)[i];
            if (sprite) std::invoke(function, this, sprite, value);
        }
    }

    // functions[i] (member, values[i]) for every existing member; nothing when a value is missing.
    void multiTransformChildren(const std::vector<NumberTransform>& functions,
                                const std::vector<double>& values) {
        if (!group || !_sprites || values.size() < functions.size()) return;
        for (std::size_t i = 0; i < _sprites->size(); ++i) {
            const Member sprite = (*_sprites)[i];
            if (!sprite || !sprite->exists) continue;
            for (std::size_t f = 0; f < functions.size(); ++f)
                std::invoke(functions[f], this, sprite, values[f]);
        }
    }

    void xTransform(const Member& sprite, double dx) { sprite->set_x(sprite->x + dx); }
    void yTransform(const Member& sprite, double dy) { sprite->set_y(sprite->y + dy); }
    void angleTransform(const Member& sprite, double dAngle) { sprite->set_angle(sprite->angle + dAngle); }
    void alphaTransform(const Member& sprite, double factor) { sprite->set_alpha(sprite->alpha * factor); }
    void facingTransform(const Member& sprite, std::int32_t value) { sprite->set_facing(value); }
    void flipXTransform(const Member& sprite, bool value) { sprite->set_flipX(value); }
    void flipYTransform(const Member& sprite, bool value) { sprite->set_flipY(value); }
    void movesTransform(const Member& sprite, bool value) { sprite->set_moves(value); }
    void immovableTransform(const Member& sprite, bool value) { sprite->set_immovable(value); }
    void solidTransform(const Member& sprite, bool value) { sprite->set_solid(value); }
    void pixelPerfectTransform(const Member& sprite, bool value) { sprite->set_pixelPerfectRender(value); }
    void gColorTransform(const Member& sprite, util::PxColor value) { sprite->set_color(value); }
    void blendTransform(const Member& sprite, std::optional<kit::BlendMode> value) {
        sprite->set_blend(value);
    }
    void visibleTransform(const Member& sprite, bool value) { sprite->set_visible(value); }
    void activeTransform(const Member& sprite, bool value) { sprite->set_active(value); }
    void existsTransform(const Member& sprite, bool value) { sprite->set_exists(value); }
    void aliveTransform(const Member& sprite, bool value) { sprite->set_alive(value); }
    void camerasTransform(const Member& sprite, const std::shared_ptr<PxCameraList>& value) {
        sprite->set_cameras(value);
    }
    // The member's point becomes equal to the group's.
    void offsetTransform(const Member& sprite, const std::shared_ptr<math::PxPoint>& point) {
        if (sprite->offset) sprite->offset->copyFrom(point);
    }
    void originTransform(const Member& sprite, const std::shared_ptr<math::PxPoint>& point) {
        if (sprite->origin) sprite->origin->copyFrom(point);
    }
    void scaleTransform(const Member& sprite, const std::shared_ptr<math::PxPoint>& point) {
        if (sprite->scale) sprite->scale->copyFrom(point);
    }
    void scrollFactorTransform(const Member& sprite, const std::shared_ptr<math::PxPoint>& point) {
        if (sprite->scrollFactor) sprite->scrollFactor->copyFrom(point);
    }
    // The group's clip rectangle, given relative to the group, re-expressed relative to the member.
    void clipRectTransform(const Member& sprite, const std::shared_ptr<math::PxRect>& rect) {
        if (!rect) {
            sprite->set_clipRect(nullptr);
            return;
        }
        sprite->set_clipRect(
            math::PxRect::get(rect->x - sprite->x + x, rect->y - sprite->y + y, rect->width, rect->height));
    }

    void offsetCallback(math::PxPoint& point) {
        transformChildren(&PxTypedSpriteGroup::offsetTransform, point.shared_from_this());
    }
    void originCallback(math::PxPoint& point) {
        transformChildren(&PxTypedSpriteGroup::originTransform, point.shared_from_this());
    }
    void scaleCallback(math::PxPoint& point) {
        transformChildren(&PxTypedSpriteGroup::scaleTransform, point.shared_from_this());
    }
    void scrollFactorCallback(math::PxPoint& point) {
        transformChildren(&PxTypedSpriteGroup::scrollFactorTransform, point.shared_from_this());
    }

    // ---- Property pass-on -----------------------------------------------------------------------------

    double set_x(double value) override {
        if (!_skipTransformChildren && group && value != x)
            transformChildren(&PxTypedSpriteGroup::xTransform, value - x);
        return x = value;
    }
    double set_y(double value) override {
        if (!_skipTransformChildren && group && value != y)
            transformChildren(&PxTypedSpriteGroup::yTransform, value - y);
        return y = value;
    }
    double set_angle(double value) override {
        if (group && value != angle) transformChildren(&PxTypedSpriteGroup::angleTransform, value - angle);
        return angle = value;
    }
    // Clamped to [0, 1]; members are scaled by new / old (by 0 from an old alpha of 0).
    double set_alpha(double value) override {
        value = std::clamp(value, 0.0, 1.0);
        if (group && value != alpha)
            transformChildren(&PxTypedSpriteGroup::alphaTransform, alpha > 0 ? value / alpha : 0.0);
        return alpha = value;
    }
    std::int32_t set_facing(std::int32_t value) override {
        if (group && value != facing) transformChildren(&PxTypedSpriteGroup::facingTransform, value);
        return facing = value;
    }
    bool set_flipX(bool value) override {
        if (group && value != flipX) transformChildren(&PxTypedSpriteGroup::flipXTransform, value);
        return flipX = value;
    }
    bool set_flipY(bool value) override {
        if (group && value != flipY) transformChildren(&PxTypedSpriteGroup::flipYTransform, value);
        return flipY = value;
    }
    bool set_moves(bool value) override {
        if (group && value != moves) transformChildren(&PxTypedSpriteGroup::movesTransform, value);
        return moves = value;
    }
    bool set_immovable(bool value) override {
        if (group && value != immovable) transformChildren(&PxTypedSpriteGroup::immovableTransform, value);
        return immovable = value;
    }
    bool set_solid(bool value) override {
        if (group && value != get_solid()) transformChildren(&PxTypedSpriteGroup::solidTransform, value);
        return PxSprite::set_solid(value);
    }
    // An unset choice differs from both true and false.
    bool set_pixelPerfectRender(bool value) override {
        if (group && pixelPerfectRender != value)
            transformChildren(&PxTypedSpriteGroup::pixelPerfectTransform, value);
        return PxSprite::set_pixelPerfectRender(value);
    }
    util::PxColor set_color(util::PxColor value) override {
        if (group && value != color) transformChildren(&PxTypedSpriteGroup::gColorTransform, value);
        return color = value;
    }
    std::optional<kit::BlendMode> set_blend(std::optional<kit::BlendMode> value) override {
        if (group && value != blend) transformChildren(&PxTypedSpriteGroup::blendTransform, value);
        return blend = value;
    }
    bool set_visible(bool value) override {
        if (group && value != visible) transformChildren(&PxTypedSpriteGroup::visibleTransform, value);
        return PxSprite::set_visible(value);
    }
    bool set_active(bool value) override {
        if (group && value != active) transformChildren(&PxTypedSpriteGroup::activeTransform, value);
        return PxSprite::set_active(value);
    }
    bool set_exists(bool value) override {
        if (value != exists) transformChildren(&PxTypedSpriteGroup::existsTransform, value);
        return PxSprite::set_exists(value);
    }
    bool set_alive(bool value) override {
        if (value != alive) transformChildren(&PxTypedSpriteGroup::aliveTransform, value);
        return PxSprite::set_alive(value);
    }
    std::shared_ptr<PxCameraList> set_cameras(std::shared_ptr<PxCameraList> value) override {
        if (value != get_cameras()) transformChildren(&PxTypedSpriteGroup::camerasTransform, value);
        return PxSprite::set_cameras(std::move(value));
    }
    // Passed on also when unchanged, so members that moved get a fresh relative rectangle.
    std::shared_ptr<math::PxRect> set_clipRect(const std::shared_ptr<math::PxRect>& rect) override {
        if (group) transformChildren(&PxTypedSpriteGroup::clipRectTransform, rect);
        return PxSprite::set_clipRect(rect);
    }

    // ---- Sprite operations ----------------------------------------------------------------------------

    // Moves only the existing members; a plain write of x or y moves every member.
    void setPosition(double newX = 0, double newY = 0) override {
        const double dx = newX - x;
        const double dy = newY - y;
        multiTransformChildren({&PxTypedSpriteGroup::xTransform, &PxTypedSpriteGroup::yTransform}, {dx, dy});
        _skipTransformChildren = true;
        set_x(newX);
        set_y(newY);
        _skipTransformChildren = false;
    }

    // Every member is reset to the same point (x, y).
    void reset(double newX, double newY) override {
        revive();
        setPosition(newX, newY);
        if (!_sprites) return;
        for (std::size_t i = 0; i < _sprites->size(); ++i) {
            const Member sprite = (*_sprites)[i];
            if (sprite) sprite->reset(newX, newY);
        }
    }

    // elapsed: seconds per step. The members first, then the group's own motion, which they follow.
    void update(double elapsed) override {
        if (group) group->update(elapsed);
        if (moves) updateMotion(elapsed);
    }

    void draw() override {
        if (group) group->draw();
    }

    // The members' extent, existing or not; 0 without members.
    double get_width() const override {
        return extent([](const T& s) { return s.x; }, [](const T& s) { return s.get_width(); });
    }
    double get_height() const override {
        return extent([](const T& s) { return s.y; }, [](const T& s) { return s.get_height(); });
    }
    // The size is the members' extent: writes are ignored.
    double set_width(double value) override { return value; }
    double set_height(double value) override { return value; }

    bool isOnScreen(std::shared_ptr<PxCamera> camera = nullptr) override {
        return anyShown([&](T& sprite) { return sprite.isOnScreen(camera); });
    }

    // Each shown member is asked in turn with the same point; a weak point goes back to its pool once,
    // after the last member has read it.
    bool overlapsPoint(const std::shared_ptr<math::PxPoint>& point, bool inScreenSpace = false,
                       std::shared_ptr<PxCamera> camera = nullptr) override {
        return askWithPoint(point,
                            [&](T& sprite) { return sprite.overlapsPoint(point, inScreenSpace, camera); });
    }
    bool pixelsOverlapPoint(const std::shared_ptr<math::PxPoint>& point, std::int32_t mask = 0xFF,
                            std::shared_ptr<PxCamera> camera = nullptr) override {
        return askWithPoint(point, [&](T& sprite) { return sprite.pixelsOverlapPoint(point, mask, camera); });
    }

    // With fetchPositions, the members' changed positions joined in member order.
    std::optional<std::vector<std::shared_ptr<math::PxPoint>>> replaceColor(
        util::PxColor oldColor, util::PxColor newColor, bool fetchPositions = false) override {
        std::vector<std::shared_ptr<math::PxPoint>> positions;
        if (_sprites) {
            for (std::size_t i = 0; i < _sprites->size(); ++i) {
                const Member sprite = (*_sprites)[i];
                if (!sprite) continue;
                const auto changed = sprite->replaceColor(oldColor, newColor, fetchPositions);
                if (fetchPositions && changed)
                    positions.insert(positions.end(), changed->begin(), changed->end());
            }
        }
        if (!fetchPositions) return std::nullopt;
        return positions;
    }

    // A group at this position with this limit, holding the members' own clones (shifted as they join).
    PxSpritePtr clone() override {
        auto copy = std::make_shared<PxTypedSpriteGroup>(x, y, maxSize());
        if (_sprites) {
            for (std::size_t i = 0; i < _sprites->size(); ++i) {
                const Member sprite = (*_sprites)[i];
                if (sprite) copy->add(std::dynamic_pointer_cast<T>(sprite->clone()));
            }
        }
        return copy;
    }

    // A sprite group has no graphic of its own.
    PxSprite& loadGraphicFromSprite(const PxSprite&) override { return *this; }
    PxSprite& loadGraphic(const graphics::PxGraphicSource&, bool = false, std::int32_t = 0, std::int32_t = 0,
                          bool = false, const std::optional<std::string>& = std::nullopt) override {
        return *this;
    }
    PxSprite& loadRotatedGraphic(const graphics::PxGraphicSource&, std::int32_t = 16, std::int32_t = -1,
                                 bool = false, bool = false,
                                 const std::optional<std::string>& = std::nullopt) override {
        return *this;
    }
    PxSprite& makeGraphic(std::int32_t, std::int32_t, util::PxColor = static_cast<std::int32_t>(0xFFFFFFFF),
                          bool = false, const std::optional<std::string>& = std::nullopt) override {
        return *this;
    }
    std::shared_ptr<kit::BitmapData> get_pixels() const override { return nullptr; }
    std::shared_ptr<kit::BitmapData> set_pixels(const std::shared_ptr<kit::BitmapData>& pixels) override {
        return pixels;
    }
    std::shared_ptr<graphics::frames::PxFrame> set_frame(
        const std::shared_ptr<graphics::frames::PxFrame>& value) override {
        return value;
    }
    std::shared_ptr<graphics::frames::PxFramesCollection> set_frames(
        const std::shared_ptr<graphics::frames::PxFramesCollection>& value) override {
        return value;
    }
    void calcFrame(bool = false) override {}
    void stamp(const PxSpritePtr&, std::int32_t = 0, std::int32_t = 0) override {}
    void updateColorTransform() override {}
    void resetHelpers() override {}

    // ---- Life cycle -----------------------------------------------------------------------------------

    // Members lose alive and exists through their setters; their own kill is not called.
    void kill() override {
        PxSprite::kill();
        if (group) group->kill();
    }
    void revive() override {
        PxSprite::revive();
        if (group) group->revive();
    }
    // Destroys the points and the members; later writes pass nothing on.
    void destroy() override {
        for (auto* point : {&offset, &origin, &scale, &scrollFactor}) {
            if (*point) (*point)->destroy();
            *point = nullptr;
        }
        if (group) group->destroy();
        group = nullptr;
        _sprites = nullptr;
        PxSprite::destroy();
    }

    // Owned; null once destroyed.
    std::shared_ptr<Group> group;

protected:
    // While set, writes of x and y are not passed on.
    bool _skipTransformChildren = false;
    // The inner group's own member list.
    const std::vector<Member>* _sprites = nullptr;

private:
    static const std::vector<Member>& noMembers() {
        static const std::vector<Member> empty;
        return empty;
    }

    std::shared_ptr<math::PxPoint> makeCallbackPoint(void (PxTypedSpriteGroup::*callback)(math::PxPoint&)) {
        return std::make_shared<math::PxCallbackPoint>(
            [this, callback](math::PxPoint& p) { (this->*callback)(p); });
    }

    // What the base constructors made that a sprite group does not keep.
    void releaseBaseHelpers() {
        if (animation) animation->destroy();
        animation = nullptr;
        for (auto* point : {&last, &scrollFactor, &_point, &velocity, &acceleration, &drag, &maxVelocity,
                            &offset, &origin, &scale, &_halfSize}) {
            if (*point) (*point)->put();
            *point = nullptr;
        }
        if (_rect) _rect->put();
        _rect = nullptr;
    }

    template <class Position, class Size>
    double extent(Position position, Size size) const {
        if (length() == 0 || !_sprites) return 0;
        bool any = false;
        double least = 0;
        double most = 0;
        for (const Member& sprite : *_sprites) {
            if (!sprite) continue;
            const double start = position(*sprite);
            const double end = start + size(*sprite);
            least = any ? std::min(least, start) : start;
            most = any ? std::max(most, end) : end;
            any = true;
        }
        return any ? most - least : 0;
    }

    // True when test holds for some member that exists and is visible, asked in slot order.
    template <class Test>
    bool anyShown(Test test) {
        if (!_sprites) return false;
        for (std::size_t i = 0; i < _sprites->size(); ++i) {
            const Member sprite = (*_sprites)[i];
            if (sprite && sprite->exists && sprite->visible && test(*sprite)) return true;
        }
        return false;
    }

    template <class Test>
    bool askWithPoint(const std::shared_ptr<math::PxPoint>& point, Test test) {
        if (!point) return false;
        const bool weak = point->_weak;
        point->_weak = false;
        const bool result = anyShown(test);
        point->_weak = weak;
        point->putWeak();
        return result;
    }
};

}  // namespace pxe::group

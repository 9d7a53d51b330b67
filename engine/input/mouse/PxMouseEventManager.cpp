// PxMouseEventManager: the registry, the per-step hit test and the order of the callbacks.
#include "engine/input/mouse/PxMouseEventManager.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/input/mouse/PxMouseButton.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"

namespace pxe::input::mouse {

using math::PxPoint;
using Listener = util::signal::PxSignalListener<>;

// Turns the mouse's position and button states into callbacks on registered objects. Registrations
// live in a static list that update walks from the front, gathering those under the mouse until
// one with mouseChildren false blocks the rest. Comparing that result with the previous step's
// list yields the over and out calls, and the button states then yield the down and up calls.
// Callbacks may change the registry while a step runs, so update works on copies, and destroying a
// registration empties it so that the copies still holding it fall silent.
ObjectMouseData::ObjectMouseData(std::shared_ptr<PxObject> object_, PxMouseCallback onMouseDown_,
                                 PxMouseCallback onMouseUp_, PxMouseCallback onMouseOver_,
                                 PxMouseCallback onMouseOut_, bool mouseChildren_, bool mouseEnabled_,
                                 bool pixelPerfect_, std::vector<std::int32_t> mouseButtons_)
    : object(std::move(object_)),
      onMouseDown(std::move(onMouseDown_)),
      onMouseUp(std::move(onMouseUp_)),
      onMouseOver(std::move(onMouseOver_)),
      onMouseOut(std::move(onMouseOut_)),
      mouseChildren(mouseChildren_),
      mouseEnabled(mouseEnabled_),
      pixelPerfect(pixelPerfect_),
      sprite(std::dynamic_pointer_cast<PxSprite>(object)),
      mouseButtons(std::move(mouseButtons_)) {}

void ObjectMouseData::destroy() {
    object = nullptr;
    // The sprite is a second owning pointer to the same object, so both must be reset before the
    // registration lets go of it.
    sprite = nullptr;
    onMouseDown = onMouseUp = onMouseOver = onMouseOut = nullptr;
    mouseButtons.clear();
}

namespace {

// Null, non-existing and invisible objects all give false. It is asked again before the callbacks
// because an earlier callback in the same step may have hidden the object.
bool shows(const PxObject* object) {
    return object && object->exists && object->visible;
}

// A button's state this step; none for an ID that names no mouse button.
std::optional<std::int32_t> buttonState(std::int32_t id) {
    const auto button = PxMouseButton::getByID(id);
    if (!button) return std::nullopt;
    return button->current;
}

// Calls the callback once per listed button in that state; re-reads the callback before each call, since a
// callback may destroy the registration.
void callPerButton(const ObjectMouseDataPtr& registration, PxMouseCallback ObjectMouseData::*callback,
                   std::int32_t state) {
    if (!(registration.get()->*callback) || !shows(registration->object.get())) return;
    // Copied because a callback may replace or clear mouseButtons, which would invalidate the
    // iteration.
    const auto buttons = registration->mouseButtons;
    for (const std::int32_t id : buttons) {
        const auto function = registration.get()->*callback;
        if (!function) return;
        // An unknown ID yields an empty optional, which equals no state, so it is skipped. With
        // buttons {-1, -3} both pressed in the same step, the callback runs twice.
        if (buttonState(id) == state) function(registration->object);
    }
}

}  // namespace

PxMouseEventManager::PxMouseEventManager() {
    // The registry is static and can outlast the manager that filled it, so its old registrations
    // are destroyed before new lists replace them.
    if (_registeredObjects) clearRegistry();
    _registeredObjects = std::make_shared<ObjectMouseDataList>();
    _mouseOverObjects = std::make_shared<ObjectMouseDataList>();
    if (PxG::signals) {
        PxG::signals->stateSwitched.add(Listener(&PxMouseEventManager::removeAll));
        _hooked = true;
    }
}

PxMouseEventManager::~PxMouseEventManager() {
    unhook();
}

// Reached from both destroy and the destructor; the flag makes the second call do nothing.
void PxMouseEventManager::unhook() {
    if (_hooked && PxG::signals)
        PxG::signals->stateSwitched.remove(Listener(&PxMouseEventManager::removeAll));
    _hooked = false;
}

// One scratch point shared by the hit tests, fetched on first use. Its contents last only until
// the next test overwrites them, so callers must not keep it.
const std::shared_ptr<PxPoint>& PxMouseEventManager::point() {
    if (!_point) _point = PxPoint::get();
    return _point;
}

void PxMouseEventManager::init() {
    if (!PxG::plugins || PxG::plugins->get<PxMouseEventManager>()) return;
    PxG::plugins->add(std::make_shared<PxMouseEventManager>());
}

std::shared_ptr<PxObject> PxMouseEventManager::add(const std::shared_ptr<PxObject>& object,
                                                   PxMouseCallback onMouseDown, PxMouseCallback onMouseUp,
                                                   PxMouseCallback onMouseOver, PxMouseCallback onMouseOut,
                                                   bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                                                   std::vector<std::int32_t> mouseButtons) {
    // Must come before the insertion: making a manager clears the registry, which would destroy a
    // registration added earlier.
    init();
    // Still absent when there is no plugin list, since init then returns without making a manager.
    if (!_registeredObjects) _registeredObjects = std::make_shared<ObjectMouseDataList>();
    // Later registrations go in front and are therefore tested first. An object added twice gets
    // two separate registrations.
    _registeredObjects->insert(
        _registeredObjects->begin(),
        std::make_shared<ObjectMouseData>(object, std::move(onMouseDown), std::move(onMouseUp),
                                          std::move(onMouseOver), std::move(onMouseOut), mouseChildren,
                                          mouseEnabled, pixelPerfect, std::move(mouseButtons)));
    return object;
}

std::shared_ptr<PxObject> PxMouseEventManager::remove(const std::shared_ptr<PxObject>& object) {
    if (!_registeredObjects) return object;
    auto& list = *_registeredObjects;
    // Walks backwards so that an erase shifts only entries already visited.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i]->object != object) continue;
        // Keeps the registration alive past the erase, so destroy can still empty it for a running
        // update that holds it in its copies.
        const auto registration = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        registration->destroy();
    }
    return object;
}

void PxMouseEventManager::removeAll() {
    if (!_registeredObjects) return;
    // Destroying before clearing matters because a running update may still hold these
    // registrations. The two lists themselves stay allocated, unlike in clearRegistry.
    for (const auto& registration : *_registeredObjects) registration->destroy();
    _registeredObjects->clear();
    if (_mouseOverObjects) _mouseOverObjects->clear();
}

void PxMouseEventManager::clearRegistry() {
    if (_registeredObjects)
        for (const auto& registration : *_registeredObjects) registration->destroy();
    _registeredObjects = nullptr;
    _mouseOverObjects = nullptr;
}

void PxMouseEventManager::reorder() {
    ObjectMouseDataList list;
    if (const auto state = PxG::get_state()) traversePxGroup(*state, list);
    // The traversal lists members in drawing order, bottom first. Members A, a group of B and C,
    // then D are collected as A, B, C, D and become D, C, B, A, so the top-most is tested first.
    std::reverse(list.begin(), list.end());
    // Registrations left out are dropped without destroy. With no current state the registry
    // becomes empty.
    _registeredObjects = std::make_shared<ObjectMouseDataList>(std::move(list));
}

void PxMouseEventManager::traversePxGroup(const group::PxBaseTypedGroup& group, ObjectMouseDataList& list) {
    const std::size_t count = group.slotCount();
    for (std::size_t i = 0; i < count; ++i) {
        const auto member = group.basicMember(i);
        if (!member) continue;
        // Inner members are appended before the group's own registration, so after the reversal in
        // reorder the group comes ahead of its members.
        if (const auto inner = group::PxBaseTypedGroup::resolveGroup(member)) traversePxGroup(*inner, list);
        if (const auto object = std::dynamic_pointer_cast<PxObject>(member))
            if (auto registration = getRegister(object)) list.push_back(std::move(registration));
    }
}

ObjectMouseDataPtr PxMouseEventManager::getRegister(const std::shared_ptr<PxObject>& object,
                                                    const ObjectMouseDataList* list) {
    if (!list) list = _registeredObjects.get();
    // Rejecting null here also keeps destroyed registrations, whose object is null, from matching.
    if (!list || !object) return nullptr;
    for (const auto& registration : *list)
        if (registration->object == object) return registration;
    return nullptr;
}

void PxMouseEventManager::setMouseDownCallback(const std::shared_ptr<PxObject>& object,
                                               PxMouseCallback callback) {
    // Changes just the first registration of the object; further ones keep their callbacks. An
    // unregistered object is ignored, as in the other setters.
    if (const auto registration = getRegister(object)) registration->onMouseDown = std::move(callback);
}

void PxMouseEventManager::setMouseUpCallback(const std::shared_ptr<PxObject>& object,
                                             PxMouseCallback callback) {
    if (const auto registration = getRegister(object)) registration->onMouseUp = std::move(callback);
}

void PxMouseEventManager::setMouseOverCallback(const std::shared_ptr<PxObject>& object,
                                               PxMouseCallback callback) {
    if (const auto registration = getRegister(object)) registration->onMouseOver = std::move(callback);
}

void PxMouseEventManager::setMouseOutCallback(const std::shared_ptr<PxObject>& object,
                                              PxMouseCallback callback) {
    if (const auto registration = getRegister(object)) registration->onMouseOut = std::move(callback);
}

void PxMouseEventManager::setObjectMouseEnabled(const std::shared_ptr<PxObject>& object, bool value) {
    // The hit test reads this flag, so a change made in a callback counts from the next step.
    // Disabling an object under the mouse makes it leave the over list, which triggers its out
    // callback then.
    if (const auto registration = getRegister(object)) registration->mouseEnabled = value;
}

bool PxMouseEventManager::isObjectMouseEnabled(const std::shared_ptr<PxObject>& object) {
    const auto registration = getRegister(object);
    // False can mean disabled or not registered; isObjectMouseChildren throws in the latter case
    // instead.
    return registration && registration->mouseEnabled;
}

void PxMouseEventManager::setObjectMouseChildren(const std::shared_ptr<PxObject>& object, bool value) {
    if (const auto registration = getRegister(object)) registration->mouseChildren = value;
}

bool PxMouseEventManager::isObjectMouseChildren(const std::shared_ptr<PxObject>& object) {
    const auto registration = getRegister(object);
    if (!registration)
        throw std::invalid_argument("PxMouseEventManager , isObjectMouseChildren() : object not found");
    return registration->mouseChildren;
}

void PxMouseEventManager::setObjectMouseButtons(const std::shared_ptr<PxObject>& object,
                                                std::vector<std::int32_t> buttons) {
    // An empty list silences down and up, while over and out go on working.
    if (const auto registration = getRegister(object)) registration->mouseButtons = std::move(buttons);
}

bool PxMouseEventManager::checkOverlap(const ObjectMouseData& registration) {
    const auto& mouse = PxG::mouse;
    if (!registration.object || !mouse) return false;
    auto cameras = registration.object->get_cameras();
    if (!cameras) cameras = PxCamera::getDefaultCameras();
    if (!cameras) return false;
    const auto& at = point();
    for (const auto& camera : *cameras) {
        if (!camera) continue;
        mouse->getPositionInCameraView(camera, at);
        // First checks that the mouse is inside this camera's visible area. The comparisons are
        // strict: with limits 0 and 640, x = 0 is outside and x = 639 inside.
        if (!(camera->viewOffsetX < at->x && at->x < camera->viewOffsetWidth && camera->viewOffsetY < at->y &&
              at->y < camera->viewOffsetHeight))
            continue;
        // Reuses the same point, so the view check must be finished by now. Fetching it anew for
        // each camera also discards the rotation a pixel test may have applied.
        mouse->getWorldPosition(camera, at);
        if (checkOverlapWithPoint(registration, at, camera)) return true;
    }
    return false;
}

bool PxMouseEventManager::checkOverlapWithPoint(const ObjectMouseData& registration,
                                                const std::shared_ptr<PxPoint>& at,
                                                const std::shared_ptr<PxCamera>& camera) {
    // An object that is not a PxSprite has a null sprite and falls through to its own overlap
    // test, even with pixelPerfect set.
    if (registration.pixelPerfect && registration.sprite)
        return checkPixelPerfectOverlap(at, *registration.sprite, camera);
    return registration.object && registration.object->overlapsPoint(at, true, camera);
}

bool PxMouseEventManager::checkPixelPerfectOverlap(const std::shared_ptr<PxPoint>& at, PxSprite& sprite,
                                                   const std::shared_ptr<PxCamera>& camera) {
    // Turns the point back instead of the sprite, changing the caller's point in place. With x
    // 100, origin.x 16 and offset.x 0 the pivot's x is 116, and a sprite at 90 degrees turns the
    // point by -90.
    if (sprite.angle != 0 && sprite.origin && sprite.offset)
        at->rotate(PxPoint::weak(sprite.x + sprite.origin->x - sprite.offset->x,
                                 sprite.y + sprite.origin->y - sprite.offset->y),
                   -sprite.angle);
    return sprite.pixelsOverlapPoint(at, 1, camera);
}

void PxMouseEventManager::update(double elapsed) {
    PxBasic::update(elapsed);
    ObjectMouseDataList current;
    if (_registeredObjects) {
        // A snapshot: the hit tests call into objects, which might register or remove.
        const ObjectMouseDataList registry = *_registeredObjects;
        for (const auto& registration : registry) {
            const auto& object = registration->object;
            if (!object || !object->alive || !shows(object.get()) || !registration->mouseEnabled) continue;
            if (!checkOverlap(*registration)) continue;
            current.push_back(registration);
            // The blocking object itself is already in the list; just those behind it are left
            // out.
            if (!registration->mouseChildren) break;
        }
    }
    // Copied because a callback may empty or drop the shared over list, for example through
    // removeAll.
    const ObjectMouseDataList previous = _mouseOverObjects ? *_mouseOverObjects : ObjectMouseDataList{};

    for (const auto& registration : current) {
        const auto callback = registration->onMouseOver;
        // Compares objects, not registrations, so an object removed and added again while under
        // the mouse gets no second over call.
        if (callback && shows(registration->object.get()) && !getRegister(registration->object, &previous))
            callback(registration->object);
    }
    for (const auto& registration : previous) {
        const auto callback = registration->onMouseOut;
        // The visibility test also covers an object that an over callback has just hidden,
        // although it is still in current.
        if (callback && (!shows(registration->object.get()) || !getRegister(registration->object, &current)))
            callback(registration->object);
    }
    for (const auto& registration : current)
        callPerButton(registration, &ObjectMouseData::onMouseDown, InputState::JUST_PRESSED);
    for (const auto& registration : current)
        callPerButton(registration, &ObjectMouseData::onMouseUp, InputState::JUST_RELEASED);

    // Stored last, since the comparisons above need the previous step's list. It is absent if a
    // callback cleared the registry.
    if (_mouseOverObjects) *_mouseOverObjects = std::move(current);
}

void PxMouseEventManager::destroy() {
    // The lists are static, so destroying one manager drops the registrations for the whole
    // process.
    clearRegistry();
    if (_point) _point->put();
    _point = nullptr;
    unhook();
    PxBasic::destroy();
}

}  // namespace pxe::input::mouse

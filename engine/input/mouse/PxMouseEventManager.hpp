// PxMouseEventManager: a plugin that gives registered objects mouse over, out, down and up callbacks, and
// ObjectMouseData, one registration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/PxObject.hpp"
#include "engine/math/PxPoint.hpp"

namespace pxe {
class PxCamera;
class PxSprite;
namespace group {
class PxBaseTypedGroup;
}
}  // namespace pxe

namespace pxe::input::mouse {

using PxMouseCallback = std::function<void(const std::shared_ptr<PxObject>&)>;

// One registration. destroy clears the object and the callbacks, so a registration destroyed during a step
// gets no further calls in it.
class ObjectMouseData {
public:
    ObjectMouseData(std::shared_ptr<PxObject> object_, PxMouseCallback onMouseDown_,
                    PxMouseCallback onMouseUp_, PxMouseCallback onMouseOver_, PxMouseCallback onMouseOut_,
                    bool mouseChildren_, bool mouseEnabled_, bool pixelPerfect_,
                    std::vector<std::int32_t> mouseButtons_);
    void destroy();

    std::shared_ptr<PxObject> object;
    PxMouseCallback onMouseDown;
    PxMouseCallback onMouseUp;
    PxMouseCallback onMouseOver;
    PxMouseCallback onMouseOut;
    // False: a hit on this object ends the search, so objects registered after it get nothing that step.
    bool mouseChildren = false;
    // False: not tested at all.
    bool mouseEnabled = true;
    // Sprites only: test the frame's pixels (any not fully transparent) instead of the hitbox.
    bool pixelPerfect = true;
    std::shared_ptr<PxSprite> sprite;
    // Button IDs of PxMouseButton (-1 left, -2 middle, -3 right) that trigger down and up.
    std::vector<std::int32_t> mouseButtons;
    std::int32_t currentMouseButton = 0;
};

using ObjectMouseDataPtr = std::shared_ptr<ObjectMouseData>;
using ObjectMouseDataList = std::vector<ObjectMouseDataPtr>;

// The registry is one per process, shared by every instance; a state switch empties it (no out callbacks).
// Within one step the calls come in this order: all overs, all outs, all downs, all ups; the front of the
// registry (the latest registration, or the top-most after reorder) first.
class PxMouseEventManager : public PxBasic {
public:
    // Empties a registry left by an earlier manager.
    PxMouseEventManager();
    ~PxMouseEventManager() override;

    // Installs a manager in PxG.plugins unless one is installed.
    static void init();
    // Installs the plugin and registers object at the front; returns object.
    static std::shared_ptr<PxObject> add(const std::shared_ptr<PxObject>& object,
                                         PxMouseCallback onMouseDown = {}, PxMouseCallback onMouseUp = {},
                                         PxMouseCallback onMouseOver = {}, PxMouseCallback onMouseOut = {},
                                         bool mouseChildren = false, bool mouseEnabled = true,
                                         bool pixelPerfect = true,
                                         std::vector<std::int32_t> mouseButtons = {-1});
    // Destroys every registration of object.
    static std::shared_ptr<PxObject> remove(const std::shared_ptr<PxObject>& object);
    static void removeAll();
    // The registry in the current state's drawing order, top-most first; objects outside the state drop out.
    static void reorder();

    static void setMouseDownCallback(const std::shared_ptr<PxObject>& object, PxMouseCallback callback);
    static void setMouseUpCallback(const std::shared_ptr<PxObject>& object, PxMouseCallback callback);
    static void setMouseOverCallback(const std::shared_ptr<PxObject>& object, PxMouseCallback callback);
    static void setMouseOutCallback(const std::shared_ptr<PxObject>& object, PxMouseCallback callback);
    static void setObjectMouseEnabled(const std::shared_ptr<PxObject>& object, bool value);
    static bool isObjectMouseEnabled(const std::shared_ptr<PxObject>& object);
    static void setObjectMouseChildren(const std::shared_ptr<PxObject>& object, bool value);
    // Throws std::invalid_argument for an object that is not registered.
    static bool isObjectMouseChildren(const std::shared_ptr<PxObject>& object);
    static void setObjectMouseButtons(const std::shared_ptr<PxObject>& object,
                                      std::vector<std::int32_t> buttons);

    // The first registration of object in list (the registry when null), or null.
    static ObjectMouseDataPtr getRegister(const std::shared_ptr<PxObject>& object,
                                          const ObjectMouseDataList* list = nullptr);
    // Appends the registration of every registered object in the group, depth first in member order.
    static void traversePxGroup(const group::PxBaseTypedGroup& group, ObjectMouseDataList& list);
    // The mouse is over the object in one of its cameras (the default ones when it has none).
    static bool checkOverlap(const ObjectMouseData& registration);
    static bool checkOverlapWithPoint(const ObjectMouseData& registration,
                                      const std::shared_ptr<math::PxPoint>& point,
                                      const std::shared_ptr<PxCamera>& camera);
    // point (world) is turned back about the sprite's origin by its angle first.
    static bool checkPixelPerfectOverlap(const std::shared_ptr<math::PxPoint>& point, PxSprite& sprite,
                                         const std::shared_ptr<PxCamera>& camera);
    // Destroys every registration; registry and over list become absent.
    static void clearRegistry();

    void update(double elapsed) override;
    void destroy() override;

    // Absent until a manager is made; the front is tested first.
    static inline std::shared_ptr<ObjectMouseDataList> _registeredObjects;
    // Under the mouse in the previous step.
    static inline std::shared_ptr<ObjectMouseDataList> _mouseOverObjects;
    static inline std::shared_ptr<math::PxPoint> _point;

private:
    static const std::shared_ptr<math::PxPoint>& point();
    void unhook();
    bool _hooked = false;
};

}  // namespace pxe::input::mouse

// PxBasic: the root of every engine object in the frame loop: four life-cycle flags, a kind code and
// an optional own camera list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe {

class PxCamera;

using PxCameraList = std::vector<std::shared_ptr<PxCamera>>;

class PxBasic : public util::IPxDestroyable, public std::enable_shared_from_this<PxBasic> {
public:
    PxBasic() = default;
    ~PxBasic() override = default;

    // The camera front end's default list (PxCamera::defaultCameras); the front end installs this.
    // While it is unset the default list reads as null, so objects without their own list have no camera.
    static inline std::shared_ptr<PxCameraList> (*defaultCameras)() = nullptr;

    // exists false and no own camera list; alive, active and visible stay as they are.
    void destroy() override;
    virtual void kill();
    virtual void revive();
    // elapsed: the step time in seconds, 1/60 at the normal rate.
    virtual void update(double elapsed);
    virtual void draw();

    // The only way kill, revive and destroy write the flags, so subclasses see every change.
    virtual bool set_visible(bool value) { return visible = value; }
    virtual bool set_active(bool value) { return active = value; }
    virtual bool set_exists(bool value) { return exists = value; }
    virtual bool set_alive(bool value) { return alive = value; }

    // The own list when there is one, else the shared default list itself (not a copy).
    std::shared_ptr<PxCameraList> get_cameras() const;
    // null restores the default list.
    virtual std::shared_ptr<PxCameraList> set_cameras(std::shared_ptr<PxCameraList> cameras);
    // The first camera of the own list when it is not empty, else of the default list, else null.
    std::shared_ptr<PxCamera> get_camera() const;
    // Overwrites only the first camera of the own list, making one when there is none.
    std::shared_ptr<PxCamera> set_camera(std::shared_ptr<PxCamera> camera);

    // "(active: true | visible: true | alive: true | exists: true)".
    virtual std::string toString() const;

    std::int32_t ID = -1;
    // The owning group updates the object only while exists and active are both true.
    bool active = true;
    // The owning group draws the object only while exists and visible are both true.
    bool visible = true;
    bool alive = true;
    // The object takes part in update, draw and collision only while this is true.
    bool exists = true;
    // 0 plain object, 1 PxObject, 2 group, 3 tile map, 4 sprite group; set by each constructor.
    std::int32_t pxeType = 0;

protected:
    std::shared_ptr<PxCameraList> _cameras;
};

}  // namespace pxe

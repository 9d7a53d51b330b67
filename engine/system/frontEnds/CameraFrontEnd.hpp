// CameraFrontEnd: the list of cameras (PxG::cameras): adding and removing them in the game object, the
// default camera, the effects and background colour of all cameras, and their passes in the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/PxBasic.hpp"
#include "engine/util/PxAxes.hpp"
#include "engine/util/PxColor.hpp"
#include "engine/util/signal/PxSignal.hpp"

namespace pxe {
class PxCamera;
}

namespace pxe::system::frontEnds {

// Each camera's ID is its index in list. Loops over the list read its length again after every call, so a
// camera added during a loop is visited too. The frame-loop hooks are virtual so that a test can stand in
// for the cameras.
class CameraFrontEnd {
public:
    using CameraSignal = util::signal::PxSignal1<std::shared_ptr<PxCamera>>;
    using Callback = std::function<void()>;

    // An empty list, which becomes the default camera list of every object; objects read the cameras' views
    // from here on.
    CameraFrontEnd();
    virtual ~CameraFrontEnd() = default;

    // Puts the camera's display objects into the game object just below its input layer (above the cameras
    // added before), appends it and numbers it. Returns it.
    std::shared_ptr<PxCamera> add(const std::shared_ptr<PxCamera>& camera);
    // Takes the camera out of the game object and the list and renumbers the rest; nothing for a camera not
    // in the list.
    void remove(const std::shared_ptr<PxCamera>& camera, bool destroy = true);
    // Removes and destroys every camera, then installs newCamera, or a new camera over the game area, as the
    // default camera. A camera made here keeps the background colour of the default camera it replaces.
    void reset(const std::shared_ptr<PxCamera>& newCamera);

    // On every camera; a callback runs once per camera.
    void flash(util::PxColor color = util::PxColor::WHITE, double duration = 1, Callback onComplete = {},
               bool force = false);
    void fade(util::PxColor color = util::PxColor::BLACK, double duration = 1, bool fadeIn = false,
              Callback onComplete = {}, bool force = false);
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = {}, bool force = true,
               util::PxAxes axes = util::PxAxes::XY);

    // Back to one camera over the game area; on every state switch.
    virtual void reset() { reset(nullptr); }
    // elapsed: the step time in seconds; each camera that exists and is active.
    virtual void update(double elapsed);
    // Start of a draw: each visible camera clears its batches and canvas and fills its background.
    virtual void lock();
    // Each visible camera hands its batches to the kit's tile drawing.
    virtual void render();
    // End of a draw: each visible camera draws its flash and fade.
    virtual void unlock();
    // The window changed size.
    virtual void resize();

    // The default camera's background colour (listed or not), else opaque black.
    virtual util::PxColor get_bgColor() const;
    // Every listed camera's.
    virtual util::PxColor set_bgColor(util::PxColor color);

    // In drawing order; also PxCamera::defaultCameras.
    const std::shared_ptr<PxCameraList> list;
    CameraSignal cameraAdded;
    CameraSignal cameraRemoved;
    // A camera's size or zoom changed.
    CameraSignal cameraResized;
};

}  // namespace pxe::system::frontEnds

// CameraFrontEnd: the camera list's hooks in the frame loop (PxG::cameras).
#pragma once

#include "engine/util/PxColor.hpp"

namespace pxe::system::frontEnds {

// Holds only what the frame loop and the states call. The camera package fills these in with the camera
// list (and installs PxBasic::defaultCameras); until then there is no camera and nothing is drawn.
// The hooks are virtual so that a test can stand in for the cameras.
class CameraFrontEnd {
public:
    virtual ~CameraFrontEnd() = default;

    // Back to one camera over the game area; on every state switch.
    virtual void reset() {}
    // elapsed: the step time in seconds; each camera that exists and is active.
    virtual void update(double) {}
    // Start of a draw: each visible camera clears its batches and canvas and fills its background.
    virtual void lock() {}
    // Each visible camera hands its batches to the kit's tile drawing.
    virtual void render() {}
    // End of a draw: each visible camera draws its flash and fade.
    virtual void unlock() {}
    // The window changed size.
    virtual void resize() {}

    // The default camera's background colour.
    virtual util::PxColor get_bgColor() const { return _bgColor; }
    virtual util::PxColor set_bgColor(util::PxColor color) { return _bgColor = color; }

protected:
    util::PxColor _bgColor = util::PxColor::BLACK;
};

}  // namespace pxe::system::frontEnds

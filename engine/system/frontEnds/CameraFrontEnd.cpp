// CameraFrontEnd: the camera list's bookkeeping, the broadcasts to all cameras and the frame passes.
#include "engine/system/frontEnds/CameraFrontEnd.hpp"

#include <algorithm>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/PxObject.hpp"

namespace pxe::system::frontEnds {

namespace {

// Strong references for the length of each call; the list's length is read again after every call.
template <class Action>
void eachCamera(const PxCameraList& cameras, Action action) {
    // An index stays usable when the action changes the list, where an iterator could become
    // invalid. A camera appended by the action is reached in the same pass.
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const auto camera = cameras[i];
        if (camera) action(*camera);
    }
}

}  // namespace

// Besides creating the list, this fills static hooks through which PxCamera, PxBasic and PxObject
// reach the cameras. PxCamera::defaultCameras shares this very list, so later additions and
// removals show there at once. The PxObject hooks capture nothing and work from the camera passed
// to them. Constructing another front end replaces them all.
CameraFrontEnd::CameraFrontEnd() : list(std::make_shared<PxCameraList>()) {
    PxCamera::defaultCameras = list;
    PxBasic::defaultCameras = &PxCamera::getDefaultCameras;
    // What objects read of the cameras for their screen positions and on-screen tests.
    PxObject::cameraView = [](const PxCamera& camera) {
        PxObject::CameraView view;
        // A camera without a scroll point leaves the view's own initial scroll values in place.
        if (camera.scroll) {
            view.scrollX = camera.scroll->x;
            view.scrollY = camera.scroll->y;
        }
        view.viewOffsetX = camera.viewOffsetX;
        view.viewOffsetY = camera.viewOffsetY;
        view.viewOffsetWidth = camera.viewOffsetWidth;
        view.viewOffsetHeight = camera.viewOffsetHeight;
        view.pixelPerfectRender = camera.pixelPerfectRender;
        return view;
    };
    PxObject::cameraTransformRect = [](const PxCamera& camera, math::PxRect& rect) {
        camera.transformRect(rect);
    };
}

std::shared_ptr<PxCamera> CameraFrontEnd::add(const std::shared_ptr<PxCamera>& camera) {
    if (!camera) return camera;
    if (const auto& game = PxG::game; game && camera->flashSprite) {
        const int below = game->getChildIndex(game->_inputContainer);
        // Taking the input container's index puts the flash sprite directly beneath it: with the
        // container at 3, the sprite gets 3 and the container moves to 4. If the container is not
        // a child of the game, the sprite is simply appended.
        if (below >= 0)
            game->addChildAt(camera->flashSprite, below);
        else
            game->addChild(camera->flashSprite);
    }
    list->push_back(camera);
    // An ID equals the camera's index in the list, so the third camera gets 3 - 1 = 2. It is set
    // before the dispatch, so listeners see a listed and numbered camera.
    camera->ID = static_cast<std::int32_t>(list->size()) - 1;
    cameraAdded.dispatch(camera);
    return camera;
}

void CameraFrontEnd::remove(const std::shared_ptr<PxCamera>& given, bool destroy) {
    // A copy: the argument may be the list's own element, which the erase below moves.
    const auto camera = given;
    const auto found = std::find(list->begin(), list->end(), camera);
    // For a camera that is not listed nothing happens: it is not destroyed, even when destroy is
    // true, and no signal is sent.
    if (!camera || found == list->end()) return;
    if (camera->flashSprite) {
        if (const auto parent = camera->flashSprite->parent()) parent->removeChild(camera->flashSprite);
    }
    list->erase(found);
    // Closes the gap in the numbering: after removing ID 1 from 0, 1, 2, the last camera becomes
    // 1.
    for (std::size_t i = 0; i < list->size(); ++i) (*list)[i]->ID = static_cast<std::int32_t>(i);
    if (destroy) camera->destroy();
    // Listeners run after destroy, so with destroy set they must not expect a whole camera.
    cameraRemoved.dispatch(camera);
}

void CameraFrontEnd::reset(const std::shared_ptr<PxCamera>& newCamera) {
    // Read while the old default camera is still listed and whole.
    const util::PxColor carried = get_bgColor();
    // Ends only because add refuses null: remove returns early for a null camera and the list
    // would not shrink. newCamera must not be listed yet, or it is destroyed here before being
    // added.
    while (!list->empty()) {
        const auto oldest = list->front();
        remove(oldest, true);
    }
    auto camera = newCamera;
    if (!camera) {
        camera = std::make_shared<PxCamera>(0, 0, PxG::width, PxG::height, PxCamera::defaultZoom);
        // Only the camera made here takes over the old colour; a given one keeps its own.
        camera->bgColor = carried;
    }
    add(camera);
    // Set after add, so cameraAdded listeners still see the previous default camera in
    // PxG::camera.
    PxG::camera = camera;
    camera->ID = 0;
    PxCamera::defaultCameras = list;
}

void CameraFrontEnd::flash(util::PxColor color, double duration, Callback onComplete, bool force) {
    // Each camera receives the same onComplete; there is no single call for the group as a whole.
    // fade and shake work likewise.
    eachCamera(*list, [&](PxCamera& camera) { camera.flash(color, duration, onComplete, force); });
}

void CameraFrontEnd::fade(util::PxColor color, double duration, bool fadeIn, Callback onComplete,
                          bool force) {
    eachCamera(*list, [&](PxCamera& camera) { camera.fade(color, duration, fadeIn, onComplete, force); });
}

void CameraFrontEnd::shake(double intensity, double duration, Callback onComplete, bool force,
                           util::PxAxes axes) {
    eachCamera(*list, [&](PxCamera& camera) { camera.shake(intensity, duration, onComplete, force, axes); });
}

void CameraFrontEnd::update(double elapsed) {
    eachCamera(*list, [elapsed](PxCamera& camera) {
        // Updating depends on active, the drawing passes on visible, so an inactive camera is
        // still drawn.
        if (camera.exists && camera.active) camera.update(elapsed);
    });
}

void CameraFrontEnd::lock() {
    // Empties the draw stack and canvas and lays down the background, so it has to precede render;
    // unlock then adds the effects.
    eachCamera(*list, [](PxCamera& camera) {
        if (!camera.exists || !camera.visible) return;
        camera.clearDrawStack();
        if (camera.canvas) camera.canvas->graphics().clear();
        // Maps alpha from 0..255 to 0..1: 128 gives about 0.5. The 255.0 keeps the division in
        // floating point.
        camera.fill(camera.bgColor, camera.useBgAlphaBlending, camera.bgColor.get_alpha() / 255.0);
    });
}

void CameraFrontEnd::render() {
    eachCamera(*list, [](PxCamera& camera) {
        if (camera.exists && camera.visible) camera.render();
    });
}

void CameraFrontEnd::unlock() {
    eachCamera(*list, [](PxCamera& camera) {
        if (camera.exists && camera.visible) camera.drawFX();
    });
}

void CameraFrontEnd::resize() {
    // There is no exists or visible test, so hidden cameras are told of the new size too.
    eachCamera(*list, [](PxCamera& camera) { camera.onResize(); });
}

util::PxColor CameraFrontEnd::get_bgColor() const {
    // A default camera taken out of the list still names the colour, so a state that removed it hands its
    // colour on.
    const auto& camera = PxG::camera;
    return camera ? camera->bgColor : util::PxColor::BLACK;
}

util::PxColor CameraFrontEnd::set_bgColor(util::PxColor color) {
    // Writes to listed cameras only, while get_bgColor reads PxG::camera, so a default camera
    // outside the list keeps its colour.
    eachCamera(*list, [color](PxCamera& camera) { camera.bgColor = color; });
    return color;
}

}  // namespace pxe::system::frontEnds

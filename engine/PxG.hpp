// PxG: the engine's static access point: the game object, the game area, step timing, the services and
// the operations on the whole game.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/PxRenderMethod.hpp"
#include "engine/PxState.hpp"
#include "engine/PxVersion.hpp"
#include "engine/system/PxQuadTree.hpp"

namespace kit {
class Stage;
}

namespace pxe {
namespace util {
class PxSave;
}

class PxCamera;
class PxGame;
class PxSprite;
class PxState;

namespace math {
class PxRandom;
class PxRect;
}  // namespace math
namespace input {
class PxSwipe;
namespace keyboard {
class PxKeyboard;
}
namespace mouse {
class PxMouse;
}
namespace gamepad {
class PxGamepadManager;
}
}  // namespace input
namespace system {
class PostProcess;
namespace scaleModes {
class BaseScaleMode;
}
namespace frontEnds {
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class InputFrontEnd;
class LogFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class WatchFrontEnd;
}  // namespace frontEnds
}  // namespace system

// Never instantiated. Values come from the static initial values, from init (once, by the game object's
// construction) and from reset (at the game object's creation and at every game reset).
class PxG {
public:
    PxG() = delete;

    // Gives every static field its initial value, as at program start; a test calls it to begin a new run.
    static void resetStatics();

    // Once, from the game object's construction: the game area, the input managers and the services.
    static void init(const std::shared_ptr<PxGame>& game, std::int32_t width, std::int32_t height,
                     double zoom);
    // The per-run values: a fresh random seed, an empty cache, released inputs, no sounds, default timing.
    static void reset();

    // Every pair of overlapping objects from the two objects or groups (the whole state when both are
    // null) through processCallback, then notifyCallback for the pairs it accepts; over the quad tree.
    static bool overlap(const std::shared_ptr<PxBasic>& objectOrGroup1 = nullptr,
                        const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
                        const system::PxQuadTree::NotifyCallback& notifyCallback = nullptr,
                        const system::PxQuadTree::ProcessCallback& processCallback = nullptr) {
        return system::PxQuadTree::overlap(objectOrGroup1, objectOrGroup2, notifyCallback, processCallback);
    }
    // overlap with PxObject::separate as the process callback, so overlapping objects are pushed apart.
    static bool collide(const std::shared_ptr<PxBasic>& objectOrGroup1 = nullptr,
                        const std::shared_ptr<PxBasic>& objectOrGroup2 = nullptr,
                        const system::PxQuadTree::NotifyCallback& notifyCallback = nullptr) {
        return system::PxQuadTree::overlap(objectOrGroup1, objectOrGroup2, notifyCallback,
                                           &PxObject::separate);
    }
    // Whether the two sprites' frames share a pixel with alpha >= alphaTolerance in both, on the camera's
    // screen (PxG.camera by default); 255 counts only fully opaque pixels.
    static bool pixelPerfectOverlap(const std::shared_ptr<PxSprite>& sprite1,
                                    const std::shared_ptr<PxSprite>& sprite2,
                                    std::int32_t alphaTolerance = 255,
                                    const std::shared_ptr<PxCamera>& camera = nullptr);

    // Requests a switch at the next update step, unless the current state's switchTo refuses. A second
    // request before then replaces the first.
    template <class S>
    static void switchState(const std::shared_ptr<S>& nextState) {
        static_assert(std::is_base_of_v<PxState, S>);
        if constexpr (std::is_default_constructible_v<S>) {
            if (nextState && !nextState->_type && typeid(*nextState) == typeid(S))
                nextState->_type = [] { return std::make_shared<S>(); };
        }
        requestState(nextState);
    }
    // Requests a fresh instance of the current state's type, made without arguments. Throws
    // std::logic_error when that type cannot be made so (it was neither default-constructible nor given
    // by its exact type).
    static void resetState();
    // Requests a game reset at the start of the next step.
    static void resetGame();
    // Measures the scale mode against a window of that size.
    static void resizeGame(std::int32_t width, std::int32_t height);
    static void resizeWindow(std::int32_t width, std::int32_t height);
    static void initRenderMethod();
    // Opens a web page with the desktop's handler; an address without "http://" or "https://" at its start
    // gets "http://" put in front.
    static void openURL(const std::string& url, const std::string& target = "_blank");

    // Appends an effect to the game object's chain and returns it.
    static std::shared_ptr<system::PostProcess> addPostProcess(
        const std::shared_ptr<system::PostProcess>& effect);
    // Takes the effect's first occurrence out of the chain; nothing when it is not in it.
    static void removePostProcess(const std::shared_ptr<system::PostProcess>& effect);
    // Links each effect to the next, the last to none.
    static void chainPostProcesses();

    // The kit's current root stage, or null.
    static kit::Stage* get_stage();
    static std::shared_ptr<PxState> get_state();
    // True in either full-screen display state.
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);
    static bool get_onMobile() { return false; }
    static std::int32_t get_updateFramerate() { return _updateFramerate; }
    // Steps per second: sets the step length, and raises the accumulation cap to one step if below it.
    static std::int32_t set_updateFramerate(std::int32_t rate);
    static std::int32_t get_drawFramerate() { return _drawFramerate; }
    // Frames per second: stores |rate| and sets the stage's frame rate and the accumulation cap (two
    // frames less 1 ms, at least one step). Returns rate as given.
    static std::int32_t set_drawFramerate(std::int32_t rate);
    static std::shared_ptr<system::scaleModes::BaseScaleMode> get_scaleMode() { return _scaleMode; }
    // Stores the mode and measures the current window with it at once.
    static std::shared_ptr<system::scaleModes::BaseScaleMode> set_scaleMode(
        std::shared_ptr<system::scaleModes::BaseScaleMode> mode);
    static std::shared_ptr<input::mouse::PxMouse> get_mouse() { return mouse; }
    // The first mouse is added to the inputs; a later one replaces the listed one, which is destroyed.
    // When the listed mouse cannot be found, nothing changes and the old mouse comes back.
    static std::shared_ptr<input::mouse::PxMouse> set_mouse(std::shared_ptr<input::mouse::PxMouse> newMouse);

    // Pause updating and drawing while the window has lost focus.
    static bool autoPause;
    static bool fixedTimestep;
    static double timeScale;
    // Divisor of the smallest quad-tree node size.
    static std::int32_t worldDivisions;
    static PxVersion VERSION;
    static std::shared_ptr<PxGame> game;
    static PxRenderMethod renderMethod;
    static bool renderBlit;
    static bool renderTile;
    // Seconds of the current update step: 1/60 at the normal rate.
    static double elapsed;
    // Cap of elapsed without a fixed timestep, seconds.
    static double maxElapsed;
    // The game area in game pixels: 416 x 240 here.
    static std::int32_t width;
    static std::int32_t height;
    static std::int32_t initialWidth;
    static std::int32_t initialHeight;
    static double initialZoom;
    // The default camera; the camera front end sets it.
    static std::shared_ptr<PxCamera> camera;
    // Where objects may be: the game area with a 10-pixel margin after a reset.
    static std::shared_ptr<math::PxRect> worldBounds;
    static std::shared_ptr<math::PxRandom> random;
    // The engine save, bound to the store "pxe" by init; holds the sound volume and mute flag.
    static std::shared_ptr<util::PxSave> save;
    // Emptied after every update step.
    static std::vector<std::shared_ptr<input::PxSwipe>> swipes;
    static std::shared_ptr<system::frontEnds::InputFrontEnd> inputs;
    static std::shared_ptr<system::frontEnds::ConsoleFrontEnd> console;
    static std::shared_ptr<system::frontEnds::LogFrontEnd> log;
    static std::shared_ptr<system::frontEnds::BitmapLogFrontEnd> bitmapLog;
    static std::shared_ptr<system::frontEnds::WatchFrontEnd> watch;
    static std::shared_ptr<system::frontEnds::DebuggerFrontEnd> debugger;
    static std::shared_ptr<system::frontEnds::BitmapFrontEnd> bitmap;
    static std::shared_ptr<system::frontEnds::CameraFrontEnd> cameras;
    static std::shared_ptr<system::frontEnds::SignalFrontEnd> signals;
    static std::shared_ptr<input::keyboard::PxKeyboard> keys;
    static std::shared_ptr<input::mouse::PxMouse> mouse;
    static std::shared_ptr<input::gamepad::PxGamepadManager> gamepads;
    static std::shared_ptr<system::frontEnds::PluginFrontEnd> plugins;
    static std::shared_ptr<system::frontEnds::VCRFrontEnd> vcr;
    static std::shared_ptr<system::frontEnds::SoundFrontEnd> sound;

private:
    static void requestState(const std::shared_ptr<PxState>& nextState);

    static std::int32_t _updateFramerate;
    static std::int32_t _drawFramerate;
    static std::shared_ptr<system::scaleModes::BaseScaleMode> _scaleMode;
};

}  // namespace pxe

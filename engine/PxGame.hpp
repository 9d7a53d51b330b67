// PxGame: the root game object on the stage: the fixed-step frame loop, state switches, game resets,
// focus changes and window resizes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/PxState.hpp"
#include "kit/BitmapFilter.hpp"
#include "kit/EventDispatcher.hpp"
#include "kit/Sprite.hpp"

namespace pxe {

namespace system {
class PostProcess;
namespace ui {
class PxFocusLostScreen;
class PxSoundTray;
}  // namespace ui
}  // namespace system

// Made once and added to the stage, which then drives it. Requests (state switch, game reset) are applied at
// the start of the next update step; at 60/60 at most one step runs per drawn frame, so a late frame slows
// the game instead of catching up.
class PxGame : public kit::Sprite {
public:
    // gameWidth, gameHeight: game pixels, 0 takes the stage's size. zoom: the default zoom of new cameras.
    // updateFramerate: steps per second. drawFramerate: stage frames per second.
    explicit PxGame(std::int32_t gameWidth = 0, std::int32_t gameHeight = 0,
                    PxStateType initialState = nullptr, double zoom = 1.0, std::int32_t updateFramerate = 60,
                    std::int32_t drawFramerate = 60, bool skipSplash = false, bool startFullscreen = false);
    ~PxGame() override;

    // "addedToStage": one-time set-up, the first state, then the frame listeners.
    void create();
    // "enterFrame": timing, zero or more update steps, one draw.
    void onEnterFrame();
    // A requested reset, then one update step.
    void step();
    void update();
    void draw();
    // Replaces the current state by the requested one.
    void switchState();
    // Reset signals around a fresh first state and PxG::reset.
    void resetGame();
    void gameStart();
    void updateElapsed();
    void updateInput();
    // "focusIn": ignored the first time in a run.
    void onFocus();
    // "focusOut".
    void onFocusLost();
    // "resize": the stage's size into resizeGame.
    void onResize();
    // A new window size for the scale mode, the state, the cameras and the overlays.
    void resizeGame(std::int32_t width, std::int32_t height);
    // "removedFromStage": the run is over. The state goes as in a switch with nothing to follow, the
    // listeners come off and PxG lets go of this object, so that everything the game made is released
    // while the engine's services are still there (not among the static objects at exit).
    void shutDown();
    // Milliseconds since create.
    std::int32_t getTicks() const { return getTimer() - _startTime; }
    void setFilters(std::optional<std::vector<std::shared_ptr<kit::BitmapFilter>>> filters) {
        _filters = std::move(filters);
    }
    void handleReplayRequests() {}

    // Stage frame rate while focus is lost with auto-pause on.
    std::int32_t focusLostFramerate = 10;
    std::shared_ptr<system::ui::PxSoundTray> soundTray;
    // Milliseconds from create to the start of the current frame.
    std::int32_t ticks = 0;
    bool filtersEnabled = true;
    // The next switch is the first of a (re)started game: it dispatches gameStarted.
    bool _gameJustStarted = false;
    PxStateType _initialState;
    std::shared_ptr<PxState> _state;
    std::int32_t _total = 0;
    std::int32_t _startTime = 0;
    // Milliseconds owed to update steps.
    double _accumulator = 0;
    double _elapsedMS = 0;
    // One step: 16.67 ms at 60 steps per second.
    double _stepMS = 0;
    double _stepSeconds = 0;
    // Cap of the accumulator: 32.33 ms at 60 frames per second.
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    std::optional<std::vector<std::shared_ptr<kit::BitmapFilter>>> _filters;
    bool _onFocusFiredOnce = false;
    std::shared_ptr<system::ui::PxFocusLostScreen> _focusLostScreen;
    // The mouse keeps its cursor here; cameras go just below it.
    std::shared_ptr<kit::Sprite> _inputContainer;
    std::function<std::shared_ptr<system::ui::PxSoundTray>()> _customSoundTray;
    std::function<std::shared_ptr<system::ui::PxFocusLostScreen>()> _customFocusLostScreen;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    // A switch is pending while this differs from _state.
    std::shared_ptr<PxState> _requestedState;
    bool _resetGame = false;
    std::shared_ptr<kit::Sprite> postProcessLayer;
    std::vector<std::shared_ptr<system::PostProcess>> postProcesses;
    // The clock, ms; the kit's by default.
    std::function<std::int32_t()> getTimer;

private:
    // The asset library's "change": the cache reloads asset-backed graphics.
    void onAssetsChanged();
    // Adds a listener to the stage or the asset library that calls back this object while it lives, and
    // remembers how to take it off again when the object goes.
    void listen(kit::EventDispatcher& target, std::weak_ptr<kit::EventDispatcher> owner, const char* type,
                void (PxGame::*handler)());

    kit::EventDispatcher::ListenerId _addedListener = 0;
    std::vector<std::function<void()>> _unlisten;
};

}  // namespace pxe

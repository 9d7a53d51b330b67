// PxGame: construction, the one-time set-up on the stage, the frame loop, state switches and focus handling.
#include "engine/PxGame.hpp"

#include "engine/PxG.hpp"
#include "engine/graphics/tile/PxTilesheet.hpp"
#include "engine/system/PostProcess.hpp"
#include "engine/system/PxSplash.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/system/frontEnds/InputFrontEnd.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/system/frontEnds/VCRFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/system/ui/PxFocusLostScreen.hpp"
#include "engine/system/ui/PxSoundTray.hpp"
#include "kit/Assets.hpp"
#include "kit/Lib.hpp"
#include "kit/Stage.hpp"

namespace pxe {

// Drives the game from construction to removal from the stage. The constructor fills PxG and waits
// for ADDED_TO_STAGE; create then takes ownership through PxG::game, builds the first state and
// subscribes to the stage's events. Every ENTER_FRAME turns elapsed time into update steps
// followed by one draw. Resets and state switches requested through PxG wait in _resetGame and
// _requestedState until a step begins, so they happen between updates. shutDown undoes the set-up
// and gives up PxG's reference.
PxGame::PxGame(std::int32_t gameWidth, std::int32_t gameHeight, PxStateType initialState, double zoom,
               std::int32_t updateFramerate, std::int32_t drawFramerate, bool skipSplash,
               bool startFullscreen) {
    postProcessLayer = std::make_shared<kit::Sprite>();
    _customFocusLostScreen = [] { return std::make_shared<system::ui::PxFocusLostScreen>(); };
    _customSoundTray = [] { return std::make_shared<system::ui::PxSoundTray>(); };
    getTimer = [] { return kit::Lib::getTimer(); };
    _startFullscreen = startFullscreen;
    // Has to exist before PxG::init, which hands it to the mouse.
    _inputContainer = std::make_shared<kit::Sprite>();

    if (const kit::Stage* stage = PxG::get_stage()) {
        // Zero means the stage's size, decided for width and height separately.
        if (gameWidth == 0) gameWidth = stage->stageWidth();
        if (gameHeight == 0) gameHeight = stage->stageHeight();
    }
    // Not owned yet: shared_from_this is not available before construction ends. create() hands PxG the
    // owning reference once the game object is on the stage.
    PxG::init(std::shared_ptr<PxGame>(std::shared_ptr<PxGame>(), this), gameWidth, gameHeight, zoom);
    // Both setters write through PxG::game, so they follow init. The update rate goes first
    // because the draw rate's cap is compared with the step length it sets.
    PxG::set_updateFramerate(updateFramerate);
    PxG::set_drawFramerate(drawFramerate);
    // Starting with a full step makes the first processed frame update at least once, even if no
    // time has passed.
    _accumulator = _stepMS;

    _skipSplash = skipSplash;
    // A missing factory is replaced by one that makes a plain PxState, so resetGame can call it
    // unchecked.
    _initialState =
        initialState ? std::move(initialState) : PxStateType([] { return std::make_shared<PxState>(); });
    _addedListener = addEventListener(kit::Event::ADDED_TO_STAGE, [this](kit::Event&) { create(); });
}

PxGame::~PxGame() {
    for (const auto& unlisten : _unlisten) unlisten();
    // Leaves PxG::game alone when another game object has been installed since.
    if (PxG::game.get() == this) PxG::game.reset();
}

// Subscribes a handler without letting the listener keep this object alive: it holds a weak
// pointer and locks it for the length of the call. shared_from_this needs an existing owner, so
// this is called from create and not from the constructor. For a living owner, the matching
// removal is queued in _unlisten.
void PxGame::listen(kit::EventDispatcher& target, std::weak_ptr<kit::EventDispatcher> owner, const char* type,
                    void (PxGame::*handler)()) {
    std::weak_ptr<PxGame> weakSelf = std::static_pointer_cast<PxGame>(shared_from_this());
    const auto id = target.addEventListener(type, [weakSelf, handler](kit::Event&) {
        if (const auto game = weakSelf.lock()) ((*game).*handler)();
    });
    // Without an owner (the asset library, which may be gone by the time this object goes at exit) the
    // listener stays; it does nothing once this object is gone.
    if (owner.expired()) return;
    // The owner is held weakly too, so running the removal after the stage has gone does nothing.
    // The type is copied into a string to outlive the caller's pointer.
    _unlisten.push_back([owner, type = std::string(type), id] {
        if (const auto held = owner.lock()) held->removeEventListener(type, id);
    });
}

void PxGame::create() {
    kit::Stage* stage = PxG::get_stage();
    // Returning here leaves the ADDED_TO_STAGE listener in place, so a later addition tries again.
    if (!stage || !onStage()) return;
    removeEventListener(kit::Event::ADDED_TO_STAGE, _addedListener);
    // Replaces the constructor's non-owning pointer. From here PxG keeps this object alive until
    // shutDown lets go.
    PxG::game = std::static_pointer_cast<PxGame>(shared_from_this());
    addEventListener(kit::Event::REMOVED_FROM_STAGE, [this](kit::Event&) { shutDown(); });

    _startTime = getTimer();
    // Sets the time base, so the first frame measures from here and not from the timer's zero.
    _total = getTimer() - _startTime;
    PxG::set_fullscreen(_startFullscreen);
    stage->setScaleMode(kit::StageScaleMode::NO_SCALE);
    stage->setAlign(kit::StageAlign::TOP_LEFT);
    // The constructor ran off the stage and could only store this rate.
    stage->setFrameRate(PxG::get_drawFramerate());

    addChild(_inputContainer);
    addChild(postProcessLayer);
    soundTray = _customSoundTray();
    addChild(soundTray);
    _focusLostScreen = _customFocusLostScreen();
    addChild(_focusLostScreen);

    const std::weak_ptr<kit::EventDispatcher> stageOwner = stage->weak_from_this();
    listen(*stage, stageOwner, kit::Event::FOCUS_OUT, &PxGame::onFocusLost);
    listen(*stage, stageOwner, kit::Event::FOCUS_IN, &PxGame::onFocus);

    resetGame();
    // Called directly because update returns early while _state is null and would never reach its
    // own switch.
    switchState();

    // Subscribed after the first state exists, so no frame arrives before there is something to
    // update and draw.
    listen(*stage, stageOwner, kit::Event::ENTER_FRAME, &PxGame::onEnterFrame);
    listen(*stage, stageOwner, kit::Event::RESIZE, &PxGame::onResize);
    resizeGame(stage->stageWidth(), stage->stageHeight());
    // Passed without an owner, so no removal is queued and the weak pointer inside the listener
    // does the work.
    listen(kit::Assets::events(), {}, kit::Event::CHANGE, &PxGame::onAssetsChanged);
}

void PxGame::onAssetsChanged() {
    PxG::bitmap->onAssetsReload();
}

// Chooses the next state and restores PxG's per-run values, but leaves the swap to switchState.
// The new state's constructor therefore runs before PxG::reset and its create() after it.
void PxGame::resetGame() {
    PxG::signals->preGameReset.dispatch();
    if (_skipSplash || system::PxSplash::nextState) {
        _requestedState = _initialState();
        // Lets PxG::resetState build the initial state again.
        _requestedState->_type = _initialState;
        if (!system::PxSplash::nextState) _gameJustStarted = true;
    } else {
        // First start with a splash: the real initial state is parked in PxSplash::nextState, and
        // _skipSplash sends later resets straight to it.
        system::PxSplash::nextState = _initialState;
        _requestedState = std::make_shared<system::PxSplash>();
        _skipSplash = true;
    }
    PxG::reset();
    PxG::signals->postGameReset.dispatch();
}

void PxGame::onEnterFrame() {
    ticks = getTimer() - _startTime;
    _elapsedMS = ticks - _total;
    // Updated before the early returns below, so time spent paused is not delivered as one long
    // frame on resuming.
    _total = ticks;

    // Runs ahead of the focus and pause checks, so an active sound tray keeps updating during
    // both.
    if (const auto tray = soundTray; tray && tray->active) tray->update(_elapsedMS);
    if (_lostFocus && PxG::autoPause) return;

    const auto& vcr = PxG::vcr;
    if (vcr->paused) {
        // While paused, a frame passes for a requested single step, which is used up here, or for
        // a pending state switch.
        if (vcr->stepRequested)
            vcr->stepRequested = false;
        else if (_state == _requestedState)
            return;
    }

    if (PxG::fixedTimestep) {
        _accumulator += _elapsedMS;
        // After a 100 ms stall at 60 updates and 60 draws, the accumulator is cut to 32.33 ms: one
        // step runs and 15.67 ms carry over. The lost time is dropped instead of being caught up
        // in a burst.
        if (_accumulator > _maxAccumulation) _accumulator = _maxAccumulation;
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

void PxGame::step() {
    if (_resetGame) {
        resetGame();
        // Cleared after the reset, so a request made while it runs is dropped with it. The update
        // that follows switches to the state just chosen.
        _resetGame = false;
    }
    update();
}

void PxGame::update() {
    {
        const auto state = _state;
        // An inactive or non-existent state stops the whole step, including a pending switch.
        if (!state || !state->active || !state->exists) return;
    }
    // Done first, so the rest of the step works on the new state. The copy above is already out of
    // scope and does not hold the old one.
    if (_state != _requestedState) switchState();
    updateElapsed();
    PxG::signals->preUpdate.dispatch();
    updateInput();
    if (!postProcesses.empty()) {
        const auto first = postProcesses.front();
        first->update(PxG::elapsed);
    }
    PxG::sound->update(PxG::elapsed);
    PxG::plugins->update(PxG::elapsed);
    {
        // Read again because switchState may have replaced it; the local copy keeps the state
        // alive during its update.
        const auto state = _state;
        state->tryUpdate(PxG::elapsed);
    }
    // Follows the state's update, so cameras work with this step's positions.
    PxG::cameras->update(PxG::elapsed);
    PxG::signals->postUpdate.dispatch();
    // Cleared after postUpdate, whose listeners can still read the step's swipes.
    PxG::swipes.clear();
    kit::DisplayObject::setFilters(filtersEnabled
                                       ? _filters.value_or(std::vector<std::shared_ptr<kit::BitmapFilter>>{})
                                       : std::vector<std::shared_ptr<kit::BitmapFilter>>{});
}

void PxGame::draw() {
    const auto state = _state;
    if (!state || !state->visible || !state->exists) return;
    PxG::signals->preDraw.dispatch();
    // Zeroed for every draw, so the count covers a single frame.
    graphics::tile::PxTilesheet::_DRAWCALLS = 0;
    if (!postProcesses.empty()) {
        const auto first = postProcesses.front();
        // Comes before any camera drawing, and goes to the front effect alone.
        first->capture();
    }
    PxG::cameras->lock();
    PxG::plugins->draw();
    state->draw();
    PxG::cameras->render();
    PxG::cameras->unlock();
    PxG::signals->postDraw.dispatch();
}

void PxGame::switchState() {
    PxG::cameras->reset();
    PxG::inputs->onStateSwitch();
    PxG::sound->destroy(false);
    // Listeners still find the old state in _state, not yet destroyed.
    PxG::signals->stateSwitched.dispatch();
    if (const auto old = _state) old->destroy();
    // Sits between the old state's destroy and the new one's create(), so what create() loads is
    // not swept away.
    PxG::bitmap->clearCache();
    _state = _requestedState;
    const auto state = _state;
    PxG::signals->preStateCreate.dispatch(state);
    state->create();
    // Follows create(), so gameStarted listeners meet a finished state.
    if (_gameJustStarted) gameStart();
}

void PxGame::shutDown() {
    // A second removal finds PxG::game already cleared and does nothing.
    if (PxG::game.get() != this) return;
    for (const auto& unlisten : _unlisten) unlisten();
    _unlisten.clear();
    PxG::cameras->reset();
    PxG::inputs->onStateSwitch();
    PxG::sound->destroy(true);
    PxG::signals->stateSwitched.dispatch();
    const auto old = _state;
    const auto requested = _requestedState;
    // Both members are emptied before destroying, so code called from destroy finds no current
    // state.
    _state = nullptr;
    _requestedState = nullptr;
    if (old) old->destroy();
    // Normally the two are the same object, which must be destroyed once; they differ when a
    // switch was pending.
    if (requested && requested != old) requested->destroy();
    PxG::bitmap->clearCache();
    // Must stay last: this may release the final reference, and no member can be used afterwards.
    PxG::game.reset();
}

void PxGame::gameStart() {
    PxG::signals->gameStarted.dispatch();
    _gameJustStarted = false;
}

void PxGame::updateElapsed() {
    if (PxG::fixedTimestep) {
        PxG::elapsed = PxG::timeScale * _stepSeconds;
    } else {
        PxG::elapsed = PxG::timeScale * _elapsedMS / 1000.0;
        // The cap scales with timeScale as well. A 250 ms frame at half speed gives 0.125 s, cut
        // to 0.5 * 0.1 = 0.05 s.
        const double cap = PxG::timeScale * PxG::maxElapsed;
        if (PxG::elapsed > cap) PxG::elapsed = cap;
    }
}

void PxGame::updateInput() {
    PxG::inputs->update();
}

void PxGame::onFocusLost() {
    // Recorded even with autoPause off, so turning it on while unfocused stops the next frames.
    _lostFocus = true;
    PxG::signals->focusLost.dispatch();
    if (const auto state = _state) state->onFocusLost();
    if (!PxG::autoPause) return;
    _focusLostScreen->setVisible(true);
    if (kit::Stage* stage = PxG::get_stage()) stage->setFrameRate(focusLostFramerate);
    PxG::sound->onFocusLost();
    PxG::inputs->onFocusLost();
}

void PxGame::onFocus() {
    // The first focus event is swallowed entirely; signals and state hear of focus from the second
    // on.
    if (!_onFocusFiredOnce) {
        _onFocusFiredOnce = true;
        return;
    }
    _lostFocus = false;
    PxG::signals->focusGained.dispatch();
    if (const auto state = _state) state->onFocus();
    if (!PxG::autoPause) return;
    _focusLostScreen->setVisible(false);
    if (kit::Stage* stage = PxG::get_stage()) stage->setFrameRate(PxG::get_drawFramerate());
    PxG::sound->onFocus();
    PxG::inputs->onFocus();
}

void PxGame::onResize() {
    const kit::Stage* stage = PxG::get_stage();
    if (!stage) return;
    const std::int32_t width = stage->stageWidth();
    const std::int32_t height = stage->stageHeight();
    if (PxG::renderTile) PxG::bitmap->onContext();
    resizeGame(width, height);
}

void PxGame::resizeGame(std::int32_t width, std::int32_t height) {
    // Measured first, so the state, cameras and listeners told below react to the new scale.
    PxG::get_scaleMode()->onMeasure(width, height);
    if (const auto state = _state) state->onResize(width, height);
    PxG::cameras->resize();
    PxG::signals->gameResized.dispatch(width, height);
    // A resize can arrive through PxG::set_scaleMode before create has built the screen and tray,
    // hence the null checks.
    if (_focusLostScreen) _focusLostScreen->draw();
    if (soundTray) soundTray->screenCenter();
    for (std::size_t i = 0; i < postProcesses.size(); ++i) {
        const auto effect = postProcesses[i];
        effect->rebuild();
    }
}

}  // namespace pxe

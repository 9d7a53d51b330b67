// PxG: static initial values, init, reset, state requests, frame rates and the post-process chain.
#include "engine/PxG.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/PxCamera.hpp"
#include "engine/PxGame.hpp"
#include "engine/graphics/PxGraphicsHost.hpp"
#include "engine/input/gamepad/PxGamepadManager.hpp"
#include "engine/input/keyboard/PxKeyboard.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxMath.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/PostProcess.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/system/frontEnds/BitmapLogFrontEnd.hpp"
#include "engine/system/frontEnds/CameraFrontEnd.hpp"
#include "engine/system/frontEnds/ConsoleFrontEnd.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "engine/system/frontEnds/InputFrontEnd.hpp"
#include "engine/system/frontEnds/LogFrontEnd.hpp"
#include "engine/system/frontEnds/PluginFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/system/frontEnds/VCRFrontEnd.hpp"
#include "engine/system/frontEnds/WatchFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/system/scaleModes/RatioScaleMode.hpp"
#include "engine/tweens/PxTweenManager.hpp"
#include "engine/util/PxCollision.hpp"
#include "engine/util/PxSave.hpp"
#include "engine/util/PxTimerManager.hpp"
#include "kit/Lib.hpp"
#include "kit/Stage.hpp"

namespace pxe {

using namespace system::frontEnds;

// Keeps the engine's shared state in static fields and carries out operations on the whole game.
// Values arrive in three stages: resetStatics builds what needs no game object, init adds the game
// area, input devices and sound, and reset restores the per-run values. State and reset requests
// are merely recorded in the game object, which acts on them at its next step. The frame-rate
// setters write the game object's step length and accumulation cap, and the post-process functions
// keep its effects linked in order, so both need init to have run.
bool PxG::autoPause;
bool PxG::fixedTimestep;
double PxG::timeScale;
std::int32_t PxG::worldDivisions;
PxVersion PxG::VERSION{4, 3, 0};
std::shared_ptr<PxGame> PxG::game;
PxRenderMethod PxG::renderMethod = PxRenderMethod::DRAW_TILES;
bool PxG::renderBlit = false;
bool PxG::renderTile = true;
double PxG::elapsed;
double PxG::maxElapsed;
std::int32_t PxG::width;
std::int32_t PxG::height;
std::int32_t PxG::initialWidth;
std::int32_t PxG::initialHeight;
double PxG::initialZoom;
std::shared_ptr<PxCamera> PxG::camera;
std::shared_ptr<math::PxRect> PxG::worldBounds;
std::shared_ptr<math::PxRandom> PxG::random;
std::vector<std::shared_ptr<input::PxSwipe>> PxG::swipes;
std::shared_ptr<InputFrontEnd> PxG::inputs;
std::shared_ptr<ConsoleFrontEnd> PxG::console;
std::shared_ptr<LogFrontEnd> PxG::log;
std::shared_ptr<BitmapLogFrontEnd> PxG::bitmapLog;
std::shared_ptr<WatchFrontEnd> PxG::watch;
std::shared_ptr<DebuggerFrontEnd> PxG::debugger;
std::shared_ptr<BitmapFrontEnd> PxG::bitmap;
std::shared_ptr<CameraFrontEnd> PxG::cameras;
std::shared_ptr<SignalFrontEnd> PxG::signals;
std::shared_ptr<input::keyboard::PxKeyboard> PxG::keys;
std::shared_ptr<input::mouse::PxMouse> PxG::mouse;
std::shared_ptr<input::gamepad::PxGamepadManager> PxG::gamepads;
std::shared_ptr<PluginFrontEnd> PxG::plugins;
std::shared_ptr<VCRFrontEnd> PxG::vcr;
std::shared_ptr<SoundFrontEnd> PxG::sound;
std::shared_ptr<util::PxSave> PxG::save;
std::int32_t PxG::_updateFramerate;
std::int32_t PxG::_drawFramerate;
// Field definitions must stay above staticsReady. Dynamic initialisation within one translation
// unit follows definition order, so a field with a dynamic initialiser placed below it would
// overwrite what resetStatics assigned.
std::shared_ptr<system::scaleModes::BaseScaleMode> PxG::_scaleMode;

namespace {
// The program's static initial values, before anything else of the engine runs.
const bool staticsReady = (PxG::resetStatics(), true);
}  // namespace

void PxG::resetStatics() {
    // The values init and the game object set are cleared first, so a new run starts from nothing.
    game = nullptr;
    // The pointers from here to sound stay null until init or, for the camera, the camera front
    // end fills them.
    camera = nullptr;
    keys = nullptr;
    // set_mouse chooses between adding and replacing by this pointer. A mouse left from an earlier
    // run would be looked up in the new input list, which does not hold it.
    mouse = nullptr;
    math::PxMath::mousePosition = nullptr;
    gamepads = nullptr;
    plugins = nullptr;
    // The plugins' global managers go with them.
    util::PxTimer::globalManager = nullptr;
    tweens::PxTween::globalManager = nullptr;
    vcr = nullptr;
    sound = nullptr;
    width = height = 0;
    _updateFramerate = _drawFramerate = 0;
    renderMethod = PxRenderMethod::DRAW_TILES;
    renderBlit = false;
    renderTile = true;

    autoPause = true;
    timeScale = 1.0;
    fixedTimestep = true;
    worldDivisions = 6;
    VERSION = PxVersion(4, 3, 0);
    elapsed = 0;
    maxElapsed = 0.1;
    // Must exist before init, which measures the stage with it straight away.
    _scaleMode = std::make_shared<system::scaleModes::RatioScaleMode>();
    worldBounds = math::PxRect::get();
    random = std::make_shared<math::PxRandom>();
    save = std::make_shared<util::PxSave>();
    // The volume is saved in play (the sound tray): its syncs are the kit's store writer's, not a frame's.
    save->inBackground = true;
    swipes.clear();
    inputs = std::make_shared<InputFrontEnd>();
    console = std::make_shared<ConsoleFrontEnd>();
    log = std::make_shared<LogFrontEnd>();
    bitmapLog = std::make_shared<BitmapLogFrontEnd>();
    watch = std::make_shared<WatchFrontEnd>();
    debugger = std::make_shared<DebuggerFrontEnd>();
    bitmap = std::make_shared<BitmapFrontEnd>();
    // The graphics package reaches the cache and the render method only through these.
    graphics::PxGraphicsHost::bitmap = []() -> graphics::IPxBitmapCache* { return bitmap.get(); };
    // Reads the static at call time, so a later change by initRenderMethod is seen without
    // installing the function again.
    graphics::PxGraphicsHost::renderTile = [] { return renderTile; };
    // Gives 0 x 0 until init stores the game area.
    graphics::PxGraphicsHost::gameArea = [] { return std::pair<std::int32_t, std::int32_t>{width, height}; };
    cameras = std::make_shared<CameraFrontEnd>();
    initialZoom = 0;
    initialHeight = 0;
    initialWidth = 0;
    signals = std::make_shared<SignalFrontEnd>();

    // Groups draw their random members from the engine's generator.
    group::PxBaseTypedGroup::randomIndex = [](std::int32_t count, std::int32_t startIndex,
                                              std::int32_t endIndex) {
        // A negative count becomes an empty list; converted directly to size_t it would ask for an
        // enormous one.
        std::vector<std::int32_t> indices(static_cast<std::size_t>(std::max(count, 0)));
        // The list holds its own positions, so the object drawn from it is already the index: a
        // count of 4 gives 0, 1, 2, 3.
        std::iota(indices.begin(), indices.end(), 0);
        return random->getObject(indices, std::nullopt, startIndex, endIndex);
    };
}

void PxG::init(const std::shared_ptr<PxGame>& gameObject, std::int32_t gameWidth, std::int32_t gameHeight,
               double zoom) {
    // On the call from PxGame's constructor this pointer owns nothing; PxGame::create later puts
    // an owning one in its place.
    game = gameObject;
    width = std::abs(gameWidth);
    height = std::abs(gameHeight);
    initRenderMethod();
    // Copied before onMeasure runs, so the initial size stays the requested one whatever the scale
    // mode does to width and height. A requested -416 is stored as 416.
    initialWidth = width;
    initialHeight = height;
    PxCamera::defaultZoom = zoom;
    initialZoom = zoom;
    // Without a stage the measuring is left to PxGame::create, which ends up in resizeGame.
    if (const kit::Stage* stage = get_stage())
        _scaleMode->onMeasure(stage->stageWidth(), stage->stageHeight());
    keys = inputs->add(std::make_shared<input::keyboard::PxKeyboard>());
    // Reads the game object's input container, which its constructor must therefore have created
    // before calling init.
    set_mouse(std::make_shared<input::mouse::PxMouse>(game->_inputContainer));
    // The maths helpers read the mouse through this, whichever mouse is installed then.
    math::PxMath::mousePosition = [] {
        // Before the first mouse, or after resetStatics, callers get a default position.
        if (!mouse) return math::PxMousePosition{};
        return math::PxMousePosition{mouse->x, mouse->y, mouse->screenX, mouse->screenY};
    };
    gamepads = inputs->add(std::make_shared<input::gamepad::PxGamepadManager>());
    // The save is bound and published before the sound front end is constructed below, so it is
    // reachable from that constructor on.
    save->bind("pxe");
    SoundFrontEnd::engineSave = [] { return PxG::save; };
    plugins = std::make_shared<PluginFrontEnd>();
    vcr = std::make_shared<VCRFrontEnd>();
    sound = std::make_shared<SoundFrontEnd>();
}

// Works on services that init creates, so it cannot run earlier. The timing defaults repeat those
// in resetStatics; change both together.
void PxG::reset() {
    random->resetInitialSeed();
    bitmap->reset();
    inputs->reset();
    sound->destroy(true);
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1.0;
    worldDivisions = 6;
    elapsed = 0;
    maxElapsed = 0.1;
    // For a 416 x 240 game this gives x -10, y -10, width 436, height 260. The size grows by 20
    // because the margin lies on both sides.
    worldBounds->set(-10, -10, width + 20, height + 20);
}

// Storing the request is all that happens here. PxGame::update notices that _requestedState
// differs from _state and swaps them at the start of a step, so a state asking for a switch from
// its own update is not destroyed while still running. With no current state there is nobody to
// refuse. Requesting the current state itself cancels a pending switch.
void PxG::requestState(const std::shared_ptr<PxState>& nextState) {
    const auto current = game ? game->_state : nullptr;
    if (current && !current->switchTo(nextState)) return;
    game->_requestedState = nextState;
}

void PxG::resetState() {
    const auto current = get_state();
    if (!current) return;
    if (!current->_type)
        throw std::logic_error("PxG::resetState: the current state's type cannot be made without arguments");
    auto fresh = current->_type();
    // The factory call bypasses switchState, which normally fills _type. Without this copy a
    // second resetState would throw.
    fresh->_type = current->_type;
    requestState(fresh);
}

bool PxG::pixelPerfectOverlap(const std::shared_ptr<PxSprite>& sprite1,
                              const std::shared_ptr<PxSprite>& sprite2, std::int32_t alphaTolerance,
                              const std::shared_ptr<PxCamera>& onCamera) {
    return util::PxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, onCamera);
}

void PxG::resetGame() {
    // A flag, because the caller may be inside the running state's update; PxGame::step does the
    // reset before updating.
    game->_resetGame = true;
}

void PxG::resizeGame(std::int32_t newWidth, std::int32_t newHeight) {
    // Nothing but the scale mode hears of this size; PxGame::resizeGame is the one that also tells
    // the state, cameras and effects.
    _scaleMode->onMeasure(newWidth, newHeight);
}

void PxG::resizeWindow(std::int32_t newWidth, std::int32_t newHeight) {
    if (kit::Stage* stage = get_stage()) stage->resize(newWidth, newHeight);
}

void PxG::initRenderMethod() {
    renderMethod = PxRenderMethod::DRAW_TILES;
    // Both flags are derived from renderMethod and must be set again whenever it changes.
    renderBlit = renderMethod == PxRenderMethod::BLITTING;
    renderTile = renderMethod == PxRenderMethod::DRAW_TILES;
    // Objects' default pixel-perfect positioning follows renderBlit once the moving object exists.
}

std::shared_ptr<system::PostProcess> PxG::addPostProcess(const std::shared_ptr<system::PostProcess>& effect) {
    auto& chain = game->postProcesses;
    // With A and B in the chain, adding C links B to C. The game object updates and captures just
    // the front effect, so the others depend on these links.
    if (!chain.empty()) chain.back()->set_to(effect);
    game->postProcessLayer->addChild(effect);
    chain.push_back(effect);
    return effect;
}

void PxG::removePostProcess(const std::shared_ptr<system::PostProcess>& effect) {
    auto& chain = game->postProcesses;
    const auto it = std::find(chain.begin(), chain.end(), effect);
    if (it == chain.end()) return;
    chain.erase(it);
    // Relinking has to follow the erase: removing B from A, B, C then gives A to C and C to none.
    chainPostProcesses();
    // The removed effect still points at its old successor, so that link is cut separately.
    effect->set_to(nullptr);
    game->postProcessLayer->removeChild(effect);
}

void PxG::chainPostProcesses() {
    auto& chain = game->postProcesses;
    // Guards chain.back(), which is undefined on an empty vector.
    if (chain.empty()) return;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty chain.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->set_to(chain[i + 1]);
    chain.back()->set_to(nullptr);
}

kit::Stage* PxG::get_stage() {
    return kit::Stage::current();
}

std::shared_ptr<PxState> PxG::get_state() {
    return game ? game->_state : nullptr;
}

bool PxG::get_fullscreen() {
    const kit::Stage* stage = get_stage();
    if (!stage) return false;
    const auto state = stage->displayState();
    return state == kit::StageDisplayState::FULL_SCREEN ||
           state == kit::StageDisplayState::FULL_SCREEN_INTERACTIVE;
}

bool PxG::set_fullscreen(bool value) {
    if (kit::Stage* stage = get_stage())
        stage->setDisplayState(value ? kit::StageDisplayState::FULL_SCREEN : kit::StageDisplayState::NORMAL);
    // Returns the requested value even without a stage; get_fullscreen reports the actual display
    // state.
    return value;
}

std::int32_t PxG::set_updateFramerate(std::int32_t rate) {
    _updateFramerate = rate;
    // A rate of 60 gives 16.67 ms, or 0.01667 s.
    game->_stepMS = std::abs(1000.0 / rate);
    game->_stepSeconds = game->_stepMS / 1000.0;
    // The frame loop clamps its accumulator to this cap. With a cap below one step the accumulator
    // could never reach a step and updating would stop.
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    return rate;
}

std::int32_t PxG::set_drawFramerate(std::int32_t rate) {
    // The magnitude of any 32-bit value, through 64 bits so that the lowest one does not overflow.
    _drawFramerate = static_cast<std::int32_t>(std::llabs(static_cast<long long>(rate)));
    // Off the stage the rate is just stored; PxGame::create applies it to the stage later.
    if (game->onStage()) {
        if (kit::Stage* stage = get_stage()) stage->setFrameRate(_drawFramerate);
    }
    // At 60 frames per second the cap is 33.33 - 1 = 32.33 ms, which holds one 16.67 ms step but
    // not two. At 30 it is 65.67 ms, enough for three.
    game->_maxAccumulation = 2000.0 / _drawFramerate - 1;
    // Drawing at 240 with 60 updates would give 7.33 ms, so the cap is raised to 16.67. This
    // relies on _stepMS being set already.
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    return rate;
}

std::shared_ptr<system::scaleModes::BaseScaleMode> PxG::set_scaleMode(
    std::shared_ptr<system::scaleModes::BaseScaleMode> mode) {
    // Stored before onResize, which measures through get_scaleMode. Without a stage onResize
    // returns early and the mode waits for a later resize.
    _scaleMode = std::move(mode);
    game->onResize();
    return _scaleMode;
}

std::shared_ptr<input::mouse::PxMouse> PxG::set_mouse(std::shared_ptr<input::mouse::PxMouse> newMouse) {
    if (!mouse) {
        mouse = inputs->add(newMouse);
        return mouse;
    }
    const auto replaced = inputs->replace(mouse, newMouse);
    // The new mouse is neither installed nor destroyed in this case.
    if (!replaced) return mouse;
    // The local reference keeps the old mouse alive once the static moves on, so it is destroyed
    // after mouse already points to its successor.
    const auto old = mouse;
    mouse = newMouse;
    old->destroy();
    return newMouse;
}

void PxG::openURL(const std::string& url, const std::string& target) {
    // rfind with position 0 can match nowhere but at the start, which makes it a prefix test.
    const bool hasScheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    kit::Lib::getURL(hasScheme ? url : "http://" + url, target);
}

}  // namespace pxe

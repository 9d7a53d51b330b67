// ReplayRunner: the headless game behind a replay: a fresh run, the level, injected keys, the outcome.
#include "tools/replay/ReplayRunner.hpp"

#include <bit>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/effects/PxFlicker.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/math/PxVector.hpp"
#include "engine/system/PxQuadTree.hpp"
#include "engine/util/LabelValuePair.hpp"
#include "engine/util/PxBitmapDataPool.hpp"
#include "engine/util/PxSave.hpp"
#include "game/InitState.hpp"
#include "game/Reg.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/Player.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/LevelMapSource.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/EmptyState.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Files.hpp"
#include "kit/HeadlessStage.hpp"
#include "kit/Png.hpp"
#include "localisation/Lingo.hpp"
#include "pikon_assets.hpp"
#include "tools/replay/MemoryStore.hpp"

namespace replay {

namespace {

using pxe::input::keyboard::PxKey;

// The default bindings of each input, in bit order.
constexpr std::int32_t KEYS[] = {helpers::Controller::DEFAULT_JUMP,
                                 helpers::Controller::DEFAULT_PIKON,
                                 helpers::Controller::DEFAULT_RESET,
                                 PxKey::LEFT,
                                 PxKey::RIGHT,
                                 PxKey::UP,
                                 PxKey::DOWN};

struct Hasher {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void bytes(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xFF;
            value *= 0x100000001b3ull;
        }
    }
    // -0 and 0 hash alike: both are the same position.
    void number(double v) { bytes(v == 0 ? 0 : std::bit_cast<std::uint64_t>(v)); }
    void object(const pxe::PxBasic* basic) {
        if (!basic) {
            bytes(0);
            return;
        }
        bytes((basic->exists ? 1u : 0u) | (basic->alive ? 2u : 0u));
        if (const auto* o = dynamic_cast<const pxe::PxObject*>(basic)) {
            number(o->x);
            number(o->y);
            number(o->velocity->x);
            number(o->velocity->y);
        }
    }
};

// Every pool and cache the engine keeps across its runs, replaced by new empty ones (made in the heap in
// use).
void freshPools() {
    pxe::math::PxPoint::pool() = pxe::util::PxPool<pxe::math::PxPoint>();
    pxe::math::PxRect::pool() = pxe::util::PxPool<pxe::math::PxRect>();
    pxe::math::PxVector::pool() = pxe::util::PxPool<pxe::math::PxVector>();
    pxe::util::LabelValuePair::pool() = pxe::util::PxPool<pxe::util::LabelValuePair>();
    pxe::effects::PxFlicker::_pool = pxe::util::PxPool<pxe::effects::PxFlicker>();
    pxe::effects::PxFlicker::_boundObjects = {};
    pxe::system::PxQuadTree::clearCache();
    pxe::system::PxLinkedList::clearCache();
    pxe::util::PxBitmapDataPool::clear();
    pxe::math::PxRandom::_arrayFloatHelper = std::vector<double>();
}

}  // namespace

const char* outcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::PLAYING:
            return "playing";
        case Outcome::GOAL:
            return "goal";
        case Outcome::DIED:
            return "died";
        case Outcome::OUT_OF_INPUT:
            return "out of input";
    }
    return "?";
}

Session::Session(RunOptions options) : _options(std::move(options)) {
    if (_options.snapshots && _options.frameEvery > 0)
        throw std::invalid_argument("a session with snapshots draws no frames");
}

Session::~Session() {
    finish();
}

void Session::finish() {
    heap::Scope inHeap(_options.snapshots);
    if (_live->game && _live->stage) _live->stage->removeChild(_live->game);
    _live->game = nullptr;
    _live->state = nullptr;
    _live->screen = nullptr;
    Reg::resetStatics();
    helpers::Controller::resetStatics();
    pxe::PxG::resetStatics();
    states::PlayState::hasBeenReset = false;
    _live->stage = nullptr;
}

void Session::start(const std::string& level) {
    const bool sampler = level == SAMPLER;
    const auto [world, num] = indicesOf(sampler ? SAMPLER_SLOT : level);
    open();
    heap::Scope inHeap(_options.snapshots);
    try {
        Reg::levelManager->loadWorldLevel(world, num);
    } catch (const std::out_of_range&) {
        throw std::runtime_error("no level " + level + " in the catalogue");
    }
    if (sampler) Reg::levelManager->currentLevel->path = SAMPLER_MAP;
    if (!_options.map.empty()) Reg::levelManager->currentLevel->path = _options.map;
    _live->record = std::make_shared<helpers::LevelRecord>(*Reg::levelManager->currentLevel);
    _live->held = 0;
    enterLevel();
}

void Session::open() {
    finish();
    heap::Scope inHeap(_options.snapshots);
    if (_options.snapshots) {
        // The session's own view of the game lives in the snapshot heap as well; so do the engine's
        // process-wide pools, which an earlier game in this process may have filled from the system heap.
        _live = std::make_unique<Live>();
        freshPools();
    }
    if (!kit::Assets::exists("assets/images/player.png")) kit::Assets::registerLibrary(pikon_assets_files());
    pxe::util::PxSave::setDefaultStore(_options.store ? _options.store
                                                      : std::make_shared<replay::MemoryStore>());
    Reg::resetStatics();
    helpers::Controller::resetStatics();
    pxe::PxG::resetStatics();
    _live->stage = kit::HeadlessStage::create(832, 480);
    _live->game = std::make_shared<pxe::PxGame>(
        416, 240, [] { return std::make_shared<states::EmptyState>(); }, 2.0, 60, 60, true);
    _live->stage->addChild(_live->game);
    _live->game->step();
    // The game hides the engine's mouse cursor from its splash screen on; a replay starts past it.
    pxe::PxG::mouse->set_visible(false);

    Reg::soundBank = std::make_shared<helpers::SoundBank>();
    Reg::levelManager = std::make_shared<helpers::LevelManager>(helpers::EmbeddedLevelMaps());
    if (_options.gameScreens) {
        InitState::provideScreens(*Reg::levelManager);
        Reg::statBox = std::make_shared<helpers::StatBox>();
    } else {
        Reg::levelManager->nextStates.levelState = [] { return std::make_shared<states::EmptyState>(); };
        Reg::levelManager->nextStates.menuState = [] { return std::make_shared<states::EmptyState>(); };
    }
    Reg::ft = std::make_shared<lingo::Lingo>();
    Reg::ft->init(Reg::locale);
}

void Session::enterCurrentLevel() {
    if (!_live->game) throw std::logic_error("Session::enterCurrentLevel before open");
    heap::Scope inHeap(_options.snapshots);
    setKeys(0);
    enterLevel();
}

void Session::advance(Held held) {
    if (!_live->game) throw std::logic_error("Session::advance before open");
    heap::Scope inHeap(_options.snapshots);
    setKeys(held);
    _live->game->step();
    // A state switch releases every key: the held ones go down again in the next step.
    if (pxe::PxG::get_state() != _live->screen) _live->held = 0;
    _live->screen = pxe::PxG::get_state();
    _live->state = play();
}

void Session::restartLevel() {
    if (!_live->game) throw std::logic_error("Session::restartLevel before start");
    heap::Scope inHeap(_options.snapshots);
    setKeys(0);
    // Reaching the goal marked the level beaten and maybe its coin taken: a coin taken is not built again.
    *Reg::levelManager->currentLevel = *_live->record;
    enterLevel();
}

void Session::enterLevel() {
    states::PlayState::hasBeenReset = true;
    pxe::PxG::random->set_initialSeed(_options.seed);
    pxe::PxG::switchState(std::make_shared<states::PlayState>());
    // The set-up step: the switch to the play state (which releases every key) and its first update.
    _live->game->step();
    _live->state = play();
    _live->held = 0;
    _live->steps = 0;
    _live->outcome = Outcome::PLAYING;
}

void Session::setKeys(Held held) {
    for (int bit = 0; bit < 7; ++bit) {
        // Written as a test of the changed bits: GCC 12 at -O2 and above turned the comparison of the two
        // bits as bools into "skip unless it was held", sending each press one step late and again every
        // step.
        const unsigned mask = 1u << bit;
        if (((held ^ _live->held) & mask) == 0) continue;
        const bool now = (held & mask) != 0;
        const int key = KEYS[bit];
        // Letters carry their character, as a keyboard sends them.
        const int character = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : 0;
        if (now)
            _live->stage->keyDown(key, character);
        else
            _live->stage->keyUp(key, character);
    }
    _live->held = held;
}

Outcome Session::step(Held held) {
    if (!_live->game) throw std::logic_error("Session::step before start");
    heap::Scope inHeap(_options.snapshots);
    if (_live->outcome == Outcome::GOAL || _live->outcome == Outcome::DIED) return _live->outcome;
    setKeys(held);
    _live->game->step();
    ++_live->steps;
    const auto state = play();
    // A restart switched states, which released every key: the held ones go down again in the next step.
    if (state != _live->state) _live->held = 0;
    _live->state = state;
    if (state && state->player) {
        if (state->player->inGoal)
            _live->outcome = Outcome::GOAL;
        else if (!state->player->alive)
            _live->outcome = Outcome::DIED;
    }
    if (_options.frameEvery > 0 && _live->steps % _options.frameEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/%05d.png", _live->steps);
        // Through the kit's file path: a link already bearing the frame's name is replaced, never followed.
        std::string error;
        const auto png = kit::Png::encode(*frame(), &error);
        if (png.empty() || !kit::replaceFile(_options.frameDir + name,
                                             {reinterpret_cast<const char*>(png.data()), png.size()}, error))
            throw std::runtime_error("frame not written: " + error);
    }
    return _live->outcome;
}

std::shared_ptr<states::PlayState> Session::play() const {
    return std::dynamic_pointer_cast<states::PlayState>(pxe::PxG::get_state());
}

std::uint64_t Session::stateHash() const {
    Hasher hash;
    hash.bytes(static_cast<std::uint64_t>(_live->steps));
    if (pxe::PxG::random) hash.bytes(static_cast<std::uint64_t>(pxe::PxG::random->get_currentSeed()));
    const auto state = play();
    if (!state) return hash.value;
    hash.number(state->_levelTime);
    hash.object(state->player.get());
    if (state->player) hash.bytes(state->player->inGoal ? 1 : 0);
    hash.object(state->pikon.get());
    if (state->pikon) hash.bytes(state->pikon->stuck ? 1 : 0);
    for (const auto& group : {state->grpPlayerColliders, state->grpPikonColliders, state->grpWorldColliders})
        for (const auto& member : group->members()) hash.object(member.get());
    return hash.value;
}

std::shared_ptr<kit::BitmapData> Session::frame() {
    // Drawing fills the raster's per-thread tables, which no snapshot carries.
    if (_options.snapshots) throw std::logic_error("Session::frame of a session with snapshots");
    _live->game->draw();
    const kit::BitmapData& screen = _live->stage->framebuffer();
    auto small =
        std::make_shared<kit::BitmapData>(screen.width() / 2, screen.height() / 2, false, 0xFF000000);
    for (int y = 0; y < small->height(); ++y)
        for (int x = 0; x < small->width(); ++x) small->setPixel32(x, y, screen.getPixel32(2 * x, 2 * y));
    return small;
}

Result run(const Replay& replay, const RunOptions& options) {
    Session session(options);
    session.start(replay.level);
    Outcome outcome = Outcome::PLAYING;
    for (const Held held : replay.steps) {
        outcome = session.step(held);
        if (outcome != Outcome::PLAYING) break;
    }
    if (outcome == Outcome::PLAYING) outcome = Outcome::OUT_OF_INPUT;
    return {outcome, session.steps(), session.stateHash()};
}

}  // namespace replay

// PlaySimulation: the replay session behind the solver's interface; and maps made assets for it to play.
#include "tools/levels/solver/PlaySimulation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <typeinfo>

#include "engine/math/PxPoint.hpp"
#include "game/Reg.hpp"
#include "game/entities/Balloon.hpp"
#include "game/entities/BarrierPlayer.hpp"
#include "game/entities/BigCoin.hpp"
#include "game/entities/Breakwall.hpp"
#include "game/entities/ChargeBlock.hpp"
#include "game/entities/ConWall.hpp"
#include "game/entities/Door.hpp"
#include "game/entities/DoubleSpikes.hpp"
#include "game/entities/FlickSwitch.hpp"
#include "game/entities/Goal.hpp"
#include "game/entities/Pikon.hpp"
#include "game/entities/Player.hpp"
#include "game/entities/SpikeBlock.hpp"
#include "game/entities/StickSwitch.hpp"
#include "game/entities/enemies/Platformer.hpp"
#include "game/entities/enemies/Turret.hpp"
#include "game/entities/virtual/Switch.hpp"
#include "game/helpers/CollisionArray.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/states/PlayState.hpp"
#include "kit/Assets.hpp"
#include "kit/Int32.hpp"

namespace levels::solver {

namespace {

struct KeyHasher {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(std::int64_t word) {
        value ^= static_cast<std::uint64_t>(word);
        value *= 0x100000001b3ull;
        value ^= value >> 29;
    }
    // v in steps of quantum: positions a pixel or two apart are one situation.
    void add(double v, double quantum) { add(static_cast<std::int64_t>(std::floor(v / quantum))); }
};

Point centre(const pxe::PxObject& o) {
    return {o.x + o.width / 2, o.y + o.height / 2};
}

replay::RunOptions optionsFor(const std::string& map, bool snapshots) {
    replay::RunOptions options;
    options.map = map;
    options.snapshots = snapshots;
    return options;
}

// The game's memory, with what the simulation counts beside it.
struct PlaySaved : Saved {
    replay::heap::Image image;
    std::vector<bool> switchOn;
    std::int32_t switchHits = 0;
    std::size_t bytes() const override { return image.bytes() + sizeof *this; }
};

}  // namespace

PlaySimulation::PlaySimulation(std::string level, const std::string& map, bool snapshots)
    : _level(std::move(level)), _snapshots(snapshots), _session(optionsFor(map, snapshots)) {
    _session.start(_level);
    // The track is decoded anew for every play state and plays no part in the level.
    if (Reg::soundBank) Reg::soundBank->musicOn = false;
    if (_snapshots) {
        // Everything the game makes once and keeps (tables built on first use, the stores) is made by a
        // first attempt, before any snapshot is taken.
        for (int i = 0; i < 30; ++i) _session.step(0);
        _session.restartLevel();
        countSwitchHits();
        // A restart puts this image back: far cheaper than building the level again, and no play state is
        // ever replaced while saved images name its objects.
        _base = std::make_shared<const replay::heap::Image>(_session.snapshot());
        // Saves and restores then touch only the pages the game writes as it plays.
        replay::heap::track(_base);
        auto start = std::make_shared<PlaySaved>();
        start->image.base = _base;
        start->image.regionSize = _base->region.size();
        start->switchOn = _switchOn;
        _start = start;
    }
    const auto state = _session.play();
    if (state && state->_theGoal) _goal = centre(*state->_theGoal);
    if (state && state->grpCollectibles)
        for (const auto& member : state->grpCollectibles->members())
            if (const auto coin = std::dynamic_pointer_cast<entities::BigCoin>(member)) _coin = centre(*coin);
    if (const auto* solid = state ? state->solidCells() : nullptr)
        for (std::int32_t row = 0; row < solid->h; ++row) {
            _cells.emplace_back(static_cast<std::size_t>(solid->w), '.');
            for (std::int32_t col = 0; col < solid->w; ++col)
                if (solid->isSolid(col, row)) _cells.back()[static_cast<std::size_t>(col)] = '#';
        }
}

void PlaySimulation::restart() {
    if (_start) {
        restore(*_start);
        return;
    }
    _session.restartLevel();
    _switchOn.clear();
    _switchHits = 0;
    countSwitchHits();
}

void PlaySimulation::step(Input input) {
    _session.step(input);
    countSwitchHits();
}

void PlaySimulation::countSwitchHits() {
    const auto state = _session.play();
    if (!state || !state->grpSwitches) return;
    const auto& members = state->grpSwitches->members();
    std::vector<bool> on;
    on.reserve(members.size());
    for (const auto& member : members) {
        const auto* s = dynamic_cast<const entities::virtuals::Switch*>(member.get());
        on.push_back(s && s->_on);
    }
    if (_switchOn.size() == on.size()) {
        // A hit on a flick switch turns the others of its name with it: one hit per name and step.
        std::vector<std::string> flicked;
        for (std::size_t i = 0; i < on.size(); ++i) {
            if (on[i] == _switchOn[i]) continue;
            const auto* s = dynamic_cast<const entities::virtuals::Switch*>(members[i].get());
            if (dynamic_cast<const entities::StickSwitch*>(s)) {
                if (on[i]) ++_switchHits;
            } else if (std::find(flicked.begin(), flicked.end(), s->_switchID) == flicked.end()) {
                flicked.push_back(s->_switchID);
                ++_switchHits;
            }
        }
    }
    _switchOn = std::move(on);
}

std::shared_ptr<const Saved> PlaySimulation::save() const {
    if (!_snapshots) return nullptr;
    auto saved = std::make_shared<PlaySaved>();
    saved->image = _session.snapshot(_base);
    saved->switchOn = _switchOn;
    saved->switchHits = _switchHits;
    return saved;
}

void PlaySimulation::restore(const Saved& saved) {
    const auto& play = dynamic_cast<const PlaySaved&>(saved);
    _session.restore(play.image);
    _switchOn = play.switchOn;
    _switchHits = play.switchHits;
}

std::int32_t PlaySimulation::switchHits() const {
    return _switchHits;
}

std::int32_t PlaySimulation::feetRow() const {
    const auto state = _session.play();
    if (!state || !state->player) return 0;
    const auto& p = *state->player;
    return static_cast<std::int32_t>(std::floor((p.y + p.height - 1) / 16));
}

bool PlaySimulation::carrying() const {
    const auto state = _session.play();
    return state && state->player && state->player->get__carryingItem();
}

bool PlaySimulation::standing() const {
    const auto state = _session.play();
    if (!state || !state->player) return false;
    const auto& p = *state->player;
    return p.alive && !p.inAir && !p._controlsLocked && p.velocity->y == 0;
}

Status PlaySimulation::status() const {
    switch (_session.outcome()) {
        case replay::Outcome::GOAL:
            return Status::goal;
        case replay::Outcome::DIED:
            return Status::died;
        default:
            return Status::playing;
    }
}

bool PlaySimulation::hasCoin() const {
    const auto state = _session.play();
    return state && state->_gotBigCoin;
}

Point PlaySimulation::player() const {
    const auto state = _session.play();
    return state && state->player ? centre(*state->player) : Point{};
}

std::optional<Point> PlaySimulation::stuckWeapon() const {
    const auto state = _session.play();
    if (!state || !state->pikon) return std::nullopt;
    const auto& w = *state->pikon;
    if (!w.exists || !w.stuck || w.onIce) return std::nullopt;
    return Point{w.x, w.y};
}

std::string PlaySimulation::describe() const {
    const auto state = _session.play();
    if (!state || !state->player) return "";
    const auto& p = *state->player;
    char text[160];
    std::snprintf(text, sizeof text, "vy %6.1f %s%s", p.velocity->y, p.inAir ? "air" : "ground",
                  p.get__carryingItem() ? " carrying" : "");
    std::string out = text;
    if (const auto& w = state->pikon; w && !w->exists) {
        out += w->ready ? "  weapon ready" : "  weapon gone";
    } else if (w) {
        std::snprintf(text, sizeof text, "  weapon %6.1f %6.1f %s", w->x, w->y,
                      w->stuck ? "stuck" : "flying");
        out += text;
    }
    for (const auto& member : state->grpPikonColliders->members()) {
        const auto* o = dynamic_cast<const pxe::PxObject*>(member.get());
        if (!o || !o->exists) continue;
        std::snprintf(text, sizeof text, "  item %6.1f %6.1f", o->x, o->y);
        out += text;
    }
    return out;
}

namespace {

// Seconds as whole steps of 1/60 s: a timer's phase.
std::int64_t inSteps(double seconds) {
    return static_cast<std::int64_t>(std::lround(seconds * 60));
}

// What decides where an object goes from here: its place to 2 px, its velocity to 10 px/s, the timers of the
// objects that act on a beat (a spike block's or a turret's countdown, a stunned creature's time left, a
// balloon's bob), and the states that decide what passes (a switch on, a door or barrier open, a charge block
// charged, a conveyor's way, a breakable wall's hits left). A bullet and the platform creature's spikes are
// objects of their own.
void addObject(KeyHasher& key, const pxe::PxObject& o) {
    key.add(std::int64_t{o.exists});
    if (!o.exists) return;
    key.add(o.x, 2);
    key.add(o.y, 2);
    if (o.velocity) {
        key.add(o.velocity->x, 10);
        key.add(o.velocity->y, 10);
    }
    const auto& type = typeid(o);
    if (type == typeid(entities::SpikeBlock) || type == typeid(entities::Turret)) {
        const auto& timed = static_cast<const entities::virtuals::TimedBlock&>(o);
        key.add(std::int64_t{timed._ticking});
        key.add(inSteps(timed._counter));
        if (type == typeid(entities::SpikeBlock))
            key.add(std::int64_t{static_cast<const entities::SpikeBlock&>(o)._out});
    } else if (type == typeid(entities::enemies::Platformer)) {
        const auto& creature = static_cast<const entities::enemies::Platformer&>(o);
        key.add(std::int64_t{creature._stunned});
        if (creature._stunned && creature._stunTimer) key.add(inSteps(creature._stunTimer->get_timeLeft()));
    } else if (type == typeid(entities::Balloon)) {
        const auto& balloon = static_cast<const entities::Balloon&>(o);
        key.add(inSteps(balloon._floatTimer));
        key.add(std::int64_t{balloon._floatFlip} | std::int64_t{balloon._bursting} << 1);
    } else if (type == typeid(entities::DoubleSpikes)) {
        key.add(std::int64_t{static_cast<const entities::DoubleSpikes&>(o)._falling});
    } else if (type == typeid(entities::FlickSwitch) || type == typeid(entities::StickSwitch)) {
        key.add(std::int64_t{static_cast<const entities::virtuals::Switch&>(o)._on});
    } else if (type == typeid(entities::Door)) {
        key.add(std::int64_t{static_cast<const entities::Door&>(o).isOpen});
    } else if (type == typeid(entities::BarrierPlayer)) {
        key.add(std::int64_t{static_cast<const entities::BarrierPlayer&>(o).isOpen});
    } else if (type == typeid(entities::ChargeBlock)) {
        key.add(std::int64_t{static_cast<const entities::ChargeBlock&>(o)._charged});
    } else if (type == typeid(entities::ConWall)) {
        const auto& wall = static_cast<const entities::ConWall&>(o);
        key.add(std::int64_t{wall._up} | std::int64_t{wall._hasPikon} << 1);
    } else if (type == typeid(entities::Breakwall)) {
        key.add(std::int64_t{static_cast<const entities::Breakwall&>(o)._hits});
    }
}

// Every object but the player, once each, in the play state's order: the groups that collide with the
// player, the weapon or the world, the solids (turrets, platform creatures) and the balloons.
template <class Visit>
void eachObject(const states::PlayState& state, Visit&& visit) {
    const pxe::PxObject* weapon = state.pikon.get();
    for (const auto& group : {state.grpPlayerColliders, state.grpPikonColliders, state.grpWorldColliders,
                              state.grpSolids, state.grpBalloons}) {
        if (!group) continue;
        for (const auto& member : group->members()) {
            const auto* o = dynamic_cast<const pxe::PxObject*>(member.get());
            if (o && o != state.player.get() && o != weapon) visit(*o);
        }
    }
}

}  // namespace

std::uint64_t PlaySimulation::place() const {
    KeyHasher key;
    const auto state = _session.play();
    if (!state || !state->player) return key.value;
    const auto& p = *state->player;
    // Until the entrance lets the player go, every step is a situation of its own.
    if (p._controlsLocked) key.add(std::int64_t{_session.steps()});
    key.add(p.x, 2);
    key.add(p.y, 2);
    key.add(p.velocity->y, 25);
    key.add(std::int64_t{p._dir});
    key.add(std::int64_t{p.inAir} | std::int64_t{p.get__carryingItem()} << 1 | std::int64_t{p.alive} << 2);
    if (const auto& w = state->pikon) {
        key.add(std::int64_t{w->exists} | std::int64_t{w->stuck} << 1 | std::int64_t{w->ready} << 2);
        if (w->exists) {
            key.add(w->x, w->stuck ? 2 : 8);
            key.add(w->y, w->stuck ? 2 : 8);
            key.add(std::int64_t{w->dir});
        }
    }
    // The objects the weapon and the world collide with, to 4 px: barrels, blocks, creatures where they
    // stand or patrol.
    for (const auto& group : {state->grpPikonColliders, state->grpWorldColliders}) {
        if (!group) continue;
        for (const auto& member : group->members()) {
            const auto* o = dynamic_cast<const pxe::PxObject*>(member.get());
            if (!o || o == state->player.get()) continue;
            key.add(std::int64_t{o->exists});
            if (!o->exists) continue;
            key.add(o->x, 4);
            key.add(o->y, 4);
        }
    }
    key.add(std::int64_t{state->_gotBigCoin});
    return key.value;
}

std::uint64_t PlaySimulation::key() const {
    KeyHasher key;
    key.add(static_cast<std::int64_t>(place()));
    key.add(static_cast<std::int64_t>(phase()));
    return key.value;
}

std::uint64_t PlaySimulation::phase() const {
    KeyHasher key;
    const auto state = _session.play();
    if (!state) return key.value;
    eachObject(*state, [&](const pxe::PxObject& o) { addObject(key, o); });
    return key.value;
}

namespace {

// Maps made here, kept for the process's life: the asset table points into them.
struct Registered {
    std::deque<std::string> ids, texts;
    std::deque<std::array<kit::EmbeddedFile, 1>> tables;
};

}  // namespace

std::string registerMapAsset(const std::string& tmx) {
    static Registered registered;
    auto& id = registered.ids.emplace_back("made/" + std::to_string(registered.ids.size()) + ".tmx");
    auto& text = registered.texts.emplace_back(tmx);
    auto& table = registered.tables.emplace_back();
    table[0] = {id.c_str(), reinterpret_cast<const unsigned char*>(text.c_str()), text.size()};
    kit::Assets::registerLibrary(table);
    return id;
}

}  // namespace levels::solver

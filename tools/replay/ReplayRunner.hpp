// ReplayRunner: plays a level headless from a fresh play state, one update step per held-input entry, and
// reports how the level ended and a hash of the final state. A search can drive a Session step by step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "tools/replay/Replay.hpp"
#include "tools/replay/SnapshotHeap.hpp"

namespace kit {
class BitmapData;
class HeadlessStage;
}  // namespace kit
namespace pxe {
class PxGame;
class PxState;
}  // namespace pxe
namespace states {
class PlayState;
}
namespace helpers {
struct LevelRecord;
}
namespace pxe::util {
class IPxStoreBackend;
}

namespace replay {

enum class Outcome {
    PLAYING,       // the level goes on
    GOAL,          // the player touched the goal
    DIED,          // the player was defeated
    OUT_OF_INPUT,  // every step ran without goal or death
};
const char* outcomeName(Outcome outcome);

struct Result {
    Outcome outcome = Outcome::PLAYING;
    // Steps run: for GOAL and DIED the 1-based step in which it happened.
    std::int32_t step = 0;
    // Hash of the play state after the last step run (see Session::stateHash).
    std::uint64_t hash = 0;
};

struct RunOptions {
    // The generator's seed at the level's start; the same seed and inputs give the same run.
    std::int32_t seed = 1;
    // A map asset id played in place of the level's own (tests play small fixture maps).
    std::string map;
    // Writes every frameEvery-th step (1-based) as "<frameDir>/NNNNN.png" at zoom 1; 0 writes none.
    std::int32_t frameEvery = 0;
    std::string frameDir;
    // The game runs in the snapshot heap, so that snapshot and restore can copy it (see SnapshotHeap).
    bool snapshots = false;
    // The game's stores; empty keeps them in memory, new for each start.
    std::shared_ptr<pxe::util::IPxStoreBackend> store;
    // The game's own screens after a level (stage select, credits, title and unlock screens) and its play
    // statistics; without, the screens are empty states and no statistics are kept.
    bool gameScreens = false;
};

// One headless game. Every start begins a new run of the engine and the game (their static state is
// process-wide, so one Session at a time). The game's stores are kept in memory: nothing is written to disk
// but the frames asked for.
class Session {
public:
    explicit Session(RunOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A fresh play state of the level ("1-1", or SAMPLER: its map in the place of SAMPLER_SLOT), play
    // starting at once (as after a restart: no level-start overlay). Throws std::runtime_error for an unknown
    // level or a map that cannot be built.
    void start(const std::string& level);
    // A new run of the game with its catalogue and no level yet: start's first half.
    void open();
    // The catalogue's current level in a fresh play state, entered as start enters it (replacing a switch
    // the game requested); the step count and outcome begin anew.
    void enterCurrentLevel();
    // One update step of whatever state runs, with these inputs held, outside the level's bookkeeping: for
    // the overlays and screens between levels.
    void advance(Held held);
    // The same level from its start again in this game: a fresh play state, the generator reseeded and the
    // level's record as start left it. Far cheaper than start, for a search that restarts a level thousands
    // of times; a replay is still proved by run.
    void restartLevel();
    // One update step with these inputs held; GOAL and DIED are final (later steps run nothing).
    Outcome step(Held held);
    Outcome outcome() const { return _live->outcome; }
    std::int32_t steps() const { return _live->steps; }
    // FNV-1a over the step count, the generator and the position, motion and life flags of the player, the
    // weapon and every object of the level's collision groups.
    std::uint64_t stateHash() const;
    // The game drawn now, 416 x 240 (zoom 1); not for a session with snapshots.
    std::shared_ptr<kit::BitmapData> frame();
    // The running game as it stands, and back to it: playing on from a restored snapshot runs exactly as
    // playing on from where it was taken. Only for a session made with snapshots; one session at a time.
    // With a base (a whole snapshot of this session), only what differs from it. Defined here, so that only
    // the programs that take snapshots link the snapshot heap (the snapshot_heap library).
    heap::Image snapshot(const std::shared_ptr<const heap::Image>& base = nullptr) const {
        if (!_options.snapshots) throw std::logic_error("Session::snapshot without snapshots");
        if (!_live->game) throw std::logic_error("Session::snapshot before start");
        return heap::save(base);
    }
    void restore(const heap::Image& image) {
        if (!_options.snapshots) throw std::logic_error("Session::restore without snapshots");
        heap::restore(image);
    }
    // The current play state (a held reset replaces it with a fresh one).
    std::shared_ptr<states::PlayState> play() const;
    // The running game and its stage (832 x 480), for a caller that steps or draws them itself.
    const std::shared_ptr<pxe::PxGame>& game() const { return _live->game; }
    const std::shared_ptr<kit::HeadlessStage>& stage() const { return _live->stage; }

private:
    void setKeys(Held held);
    void enterLevel();
    void finish();

    // What the session knows of its game; with snapshots it lives in the snapshot heap, so that a restore
    // puts it back with the game.
    struct Live {
        std::shared_ptr<kit::HeadlessStage> stage;
        std::shared_ptr<pxe::PxGame> game;
        std::shared_ptr<states::PlayState> state;
        // The state advance last stepped, whatever its kind.
        std::shared_ptr<pxe::PxState> screen;
        Held held = 0;
        std::int32_t steps = 0;
        std::shared_ptr<helpers::LevelRecord> record;
        Outcome outcome = Outcome::PLAYING;
    };

    RunOptions _options;
    std::unique_ptr<Live> _live = std::make_unique<Live>();
};

// Plays the replay from the level's start until its goal, a death or the end of its steps.
Result run(const Replay& replay, const RunOptions& options = {});

}  // namespace replay

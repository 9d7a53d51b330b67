// ReplayRunner: plays a level headless from a fresh play state, one update step per held-input entry, and
// reports how the level ended and a hash of the final state. A search can drive a Session step by step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/replay/Replay.hpp"

namespace kit {
class BitmapData;
class HeadlessStage;
}  // namespace kit
namespace pxe {
class PxGame;
}
namespace states {
class PlayState;
}
namespace helpers {
struct LevelRecord;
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

    // A fresh play state of the level ("1-1"), play starting at once (as after a restart: no level-start
    // overlay). Throws std::runtime_error for an unknown level or a map that cannot be built.
    void start(const std::string& level);
    // The same level from its start again in this game: a fresh play state, the generator reseeded and the
    // level's record as start left it. Far cheaper than start, for a search that restarts a level thousands
    // of times; a replay is still proved by run.
    void restartLevel();
    // One update step with these inputs held; GOAL and DIED are final (later steps run nothing).
    Outcome step(Held held);
    Outcome outcome() const { return _outcome; }
    std::int32_t steps() const { return _steps; }
    // FNV-1a over the step count, the generator and the position, motion and life flags of the player, the
    // weapon and every object of the level's collision groups.
    std::uint64_t stateHash() const;
    // The game drawn now, 416 x 240 (zoom 1).
    std::shared_ptr<kit::BitmapData> frame();
    // The current play state (a held reset replaces it with a fresh one).
    std::shared_ptr<states::PlayState> play() const;
    // The running game and its stage (832 x 480), for a caller that steps or draws them itself.
    const std::shared_ptr<pxe::PxGame>& game() const { return _game; }
    const std::shared_ptr<kit::HeadlessStage>& stage() const { return _stage; }

private:
    void setKeys(Held held);
    void enterLevel();
    void finish();

    RunOptions _options;
    std::shared_ptr<kit::HeadlessStage> _stage;
    std::shared_ptr<pxe::PxGame> _game;
    std::shared_ptr<states::PlayState> _state;
    Held _held = 0;
    std::int32_t _steps = 0;
    std::shared_ptr<helpers::LevelRecord> _record;
    Outcome _outcome = Outcome::PLAYING;
};

// Plays the replay from the level's start until its goal, a death or the end of its steps.
Result run(const Replay& replay, const RunOptions& options = {});

}  // namespace replay

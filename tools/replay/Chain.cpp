// Chain: one game through many levels: each replay played from its level's start, the goal path left to the
// game, the screens between levels walked through as a player would, and the end state checked.
#include "tools/replay/Chain.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/PxG.hpp"
#include "engine/PxGame.hpp"
#include "engine/util/PxFileStore.hpp"
#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/CreditState.hpp"
#include "game/states/LevelState.hpp"
#include "game/states/MenuState.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/UnlockState.hpp"
#include "kit/Assets.hpp"
#include "kit/Files.hpp"
#include "tools/replay/ChainCheck.hpp"
#include "tools/replay/ReplayRunner.hpp"

namespace replay {
namespace {

namespace fs = std::filesystem;

// Steps an end overlay may take to request what follows (the world-end one takes about 7 s).
constexpr int OVERLAY_STEPS = 900;
// Steps the screens after the last regular level may take: credits, title, two announcements, title.
constexpr int ENDING_STEPS = 3000;
// Zero-based: the last level of a regular world, the last regular world, the bonus world and its last level.
constexpr std::int32_t LAST_IN_WORLD = 24;
constexpr std::int32_t LAST_WORLD = 3;
constexpr std::int32_t BONUS_WORLD_INDEX = 4;
constexpr std::int32_t LAST_IN_BONUS_WORLD = 4;
// Steps the title screen runs at the end without requesting anything else.
constexpr int TITLE_STEPS = 60;

// Runs with the working directory in dir (the statistics report is written there) and back.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : _previous(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() {
        std::error_code error;
        fs::current_path(_previous, error);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    fs::path _previous;
};

// The engine's default store, put back when the chain's game is done with its own.
class KeepDefaultStore {
public:
    KeepDefaultStore() : _previous(pxe::util::PxSave::defaultStore()) {}
    ~KeepDefaultStore() { pxe::util::PxSave::setDefaultStore(_previous); }
    KeepDefaultStore(const KeepDefaultStore&) = delete;
    KeepDefaultStore& operator=(const KeepDefaultStore&) = delete;

private:
    std::shared_ptr<pxe::util::IPxStoreBackend> _previous;
};

bool isCatalogueLabel(const std::string& label) {
    const auto labels = ChainCheck::allLabels();
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

bool isBonusLabel(const std::string& label) {
    return indicesOf(label).first == BONUS_WORLD_INDEX;
}

std::int32_t catalogueIndex(const std::string& label) {
    const auto [world, num] = indicesOf(label);
    return world * (LAST_IN_WORLD + 1) + num;
}

template <class S>
bool is(const std::shared_ptr<pxe::PxState>& state) {
    return std::dynamic_pointer_cast<S>(state) != nullptr;
}

std::string screenName(const std::shared_ptr<pxe::PxState>& state) {
    if (is<states::PlayState>(state)) return "play state";
    if (is<states::LevelState>(state)) return "stage select";
    if (is<states::CreditState>(state)) return "credits";
    if (is<states::MenuState>(state)) return "title screen";
    if (is<states::UnlockState>(state)) return "unlock screen";
    return state ? "another screen" : "no screen";
}

// The state the game will switch to at its next step, or none.
std::shared_ptr<pxe::PxState> pending(const Session& session) {
    const auto& requested = session.game()->_requestedState;
    return requested && requested != pxe::PxG::get_state() ? requested : nullptr;
}

// Far above any report the chain's game writes.
constexpr std::size_t MAX_REPORT_BYTES = 16 << 20;

std::string readReport(const fs::path& file) {
    return kit::readRegularFile(file, MAX_REPORT_BYTES).value_or("");
}

// What a chain writes in its folder: its mark, the statistics report, and each store with its backup.
std::vector<std::string> chainFiles() {
    std::vector<std::string> files = {Chain::CHAIN_FILE, helpers::StatBox::REPORT_FILE};
    for (const std::string store : {"pikon", "options", helpers::StatBox::STORE_NAME}) {
        files.push_back(pxe::util::PxSave::fileName(store));
        files.push_back(pxe::util::PxSave::backupName(store));
    }
    return files;
}

// One of the names the chain writes. A damaged store set aside ("pikon.sol.corrupt-2") or a temporary file
// (".stats.log.a1B2c3") may as well be a player's ("pikon.sol.corrupt-7", ".stats.log.backup"): never the
// chain's to remove.
bool madeByChain(const std::string& name) {
    const auto files = chainFiles();
    return std::find(files.begin(), files.end(), name) != files.end();
}

// Runs the game with nothing held until it requests another state; none when it does not in time.
std::shared_ptr<pxe::PxState> runUntilRequest(Session& session, int steps) {
    for (int i = 0; i < steps; ++i) {
        if (auto next = pending(session)) return next;
        session.advance(0);
    }
    return pending(session);
}

// The first level not among the played ones, else the first level: the latest level the game offers (its
// search runs on into the bonus world, locked or not, and starts again at 1-1 once every level is beaten).
std::string firstUnplayed(const std::vector<std::string>& played) {
    for (const auto& label : ChainCheck::allLabels())
        if (std::find(played.begin(), played.end(), label) == played.end()) return label;
    return "1-1";
}

RunOptions chainOptions(const fs::path& dir) {
    RunOptions options;
    options.store = std::make_shared<pxe::util::PxFileStore>(dir);
    options.gameScreens = true;
    return options;
}

// After the last regular level: the credits (left with the weapon control), the title screen, which
// announces time attack and then the bonus world (each dismissed with jump once its prompt shows), and
// the title screen again. The screens met, in order.
std::vector<std::string> walkEnding(Session& session) {
    std::vector<std::string> screens;
    std::shared_ptr<pxe::PxState> seen = pxe::PxG::get_state();
    int quiet = 0;
    for (int i = 0; i < ENDING_STEPS && quiet < TITLE_STEPS; ++i) {
        const auto state = pxe::PxG::get_state();
        Held held = 0;
        // Pressed every other step, so that each press is a new one.
        if (i % 2 == 0 && is<states::CreditState>(state)) held = WEAPON;
        if (i % 2 == 0 && is<states::UnlockState>(state)) held = JUMP;
        session.advance(held);
        const auto now = pxe::PxG::get_state();
        if (now != seen) {
            screens.push_back(screenName(now));
            seen = now;
        }
        quiet = is<states::MenuState>(now) && !pending(session) ? quiet + 1 : 0;
    }
    return screens;
}

}  // namespace

Chain::Chain(fs::path dir) : _dir(std::move(dir)) {}

std::vector<ChainLevel> Chain::committedLevels(const fs::path& folder, std::vector<std::string>& faults) {
    std::vector<ChainLevel> levels;
    for (const auto& label : ChainCheck::allLabels()) {
        const fs::path file = folder / (label + ".replay");
        const bool mapped = kit::Assets::exists("assets/data/s" + label + ".tmx");
        if (!kit::entryExists(file)) {
            if (mapped) faults.push_back(label + " has a map but no replay");
            continue;
        }
        try {
            auto parsed = load(file);
            if (parsed.level != label) throw ReplayError(file.string() + ": plays " + parsed.level);
            levels.push_back({std::move(parsed), ""});
        } catch (const std::exception& error) {
            faults.push_back(error.what());
        }
    }
    return levels;
}

std::optional<std::string> Chain::prepareFolder(const fs::path& dir) {
    const std::string where = dir.string() + ": ";
    const std::string use =
        "; the chain keeps its stores in a new or empty folder, or in one an earlier chain left";
    if (kit::entryExists(dir)) {
        const auto names = kit::listFolder(dir);
        if (!names) return where + "not a folder that can be read";
        const bool marked = std::find(names->begin(), names->end(), CHAIN_FILE) != names->end();
        for (const auto& name : *names) {
            if (!marked) return where + "holds " + name + " but no " + CHAIN_FILE + use;
            if (!madeByChain(name) || kit::listFolder(dir / name))
                return where + "holds " + name + ", which the chain does not write" + use;
        }
        // The mark goes last, replaced rather than removed, so that a run stopped part-way leaves a folder
        // the next run still knows as the chain's.
        for (const auto& name : *names)
            if (name != CHAIN_FILE && !kit::removeEntry(dir / name)) return where + "cannot remove " + name;
    }
    std::string error;
    if (!kit::writeFileAtomically(dir / CHAIN_FILE, "", error)) return where + error;
    return std::nullopt;
}

ChainResult Chain::run(const std::vector<ChainLevel>& levels) {
    ChainResult result;
    InDirectory inDir(_dir);
    KeepDefaultStore keepStore;
    Session session(chainOptions(_dir));
    session.open();
    auto& catalogue = *Reg::levelManager;
    // What the title screen does before any play: the progress store read (empty on a first start).
    catalogue.loadFirstLevel();
    Reg::loadGame();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto& label = levels[i].replay.level;
        if (!isCatalogueLabel(label) ||
            (i > 0 && catalogueIndex(label) <= catalogueIndex(levels[i - 1].replay.level)))
            throw std::invalid_argument("the chain's levels are not levels of the catalogue in its order: " +
                                        label);
    }
    for (const auto& level : levels)
        if (!level.map.empty()) {
            const auto [world, num] = indicesOf(level.replay.level);
            catalogue.grabWorldLevel(world, num)->path = level.map;
        }
    auto fault = [&result](const std::string& label, const std::string& text) {
        result.faults.push_back(label + ": " + text);
    };

    // Plays level i of the chain from its start to its goal and checks what the game makes of it; true when
    // the chain can go on. next is the state the game requests after the level's end overlay.
    std::shared_ptr<pxe::PxState> next;
    auto playLevel = [&](std::size_t i) {
        const std::string& label = levels[i].replay.level;
        const auto [world, num] = indicesOf(label);
        if (catalogue.getCurrentWorldLevelString() != label) catalogue.loadWorldLevel(world, num);
        session.enterCurrentLevel();
        Outcome outcome = Outcome::PLAYING;
        for (const Held held : levels[i].replay.steps)
            if ((outcome = session.step(held)) != Outcome::PLAYING) break;
        if (outcome != Outcome::GOAL) {
            fault(label, std::string("the replay ends in ") +
                             (outcome == Outcome::PLAYING ? outcomeName(Outcome::OUT_OF_INPUT)
                                                          : outcomeName(outcome)) +
                             " after " + std::to_string(session.steps()) + " steps");
            return false;
        }
        result.played.push_back(label);
        const auto& record = *catalogue.currentLevel;
        if (!record.beat) fault(label, "not marked beaten at its goal");
        if (!record.gotCoin) fault(label, "finished without its coin");

        next = runUntilRequest(session, OVERLAY_STEPS);
        if (!next) {
            fault(label, "the end overlay never moves on");
            return false;
        }
        // The game's own answer to the end of this level: the next level of the world; at the end of a
        // regular world the stage select, after the last regular level the credits; after the last bonus
        // level the title screen.
        const bool bonus = world == BONUS_WORLD_INDEX;
        const bool lastInWorld = num == (bonus ? LAST_IN_BONUS_WORLD : LAST_IN_WORLD);
        const std::string following = lastInWorld ? std::to_string(world + 2) + "-1"
                                                  : std::to_string(world + 1) + "-" + std::to_string(num + 2);
        if (!lastInWorld && !is<states::PlayState>(next))
            fault(label, "followed by the " + screenName(next) + ", not the next level");
        if (!lastInWorld && catalogue.getCurrentWorldLevelString() != following)
            fault(label, "followed by " + catalogue.getCurrentWorldLevelString() + ", not " + following);
        if (lastInWorld && world < LAST_WORLD && !is<states::LevelState>(next))
            fault(label, "followed by the " + screenName(next) + ", not the stage select");
        if (lastInWorld && world == LAST_WORLD && !is<states::CreditState>(next))
            fault(label, "followed by the " + screenName(next) + ", not the credits");
        if (lastInWorld && bonus && !is<states::MenuState>(next))
            fault(label, "followed by the " + screenName(next) + ", not the title screen");
        // Progress unlocks the first level not beaten yet, as the stage select offers it.
        const auto latest = catalogue.getLatestLevel();
        const std::string offered = latest ? helpers::LevelManager::getWorldLevelStringOf(*latest) : "";
        if (offered != firstUnplayed(result.played))
            fault(label, "the latest level is now " + offered + ", not " + firstUnplayed(result.played));
        return true;
    };
    // The stage select the game shows (or is about to), asked to start the level it offers; false when
    // it does not offer that level.
    auto startFromStageSelect = [&](const std::string& label) {
        for (int i = 0; i < OVERLAY_STEPS && !is<states::LevelState>(pxe::PxG::get_state()); ++i)
            session.advance(0);
        const auto select = std::dynamic_pointer_cast<states::LevelState>(pxe::PxG::get_state());
        const auto [world, num] = indicesOf(label);
        if (!select || select->_latestBeat.x != num || select->_latestBeat.y != world) return false;
        select->startLevel({num, world});
        return true;
    };

    std::size_t firstBonus = 0;
    while (firstBonus < levels.size() && !isBonusLabel(levels[firstBonus].replay.level)) ++firstBonus;
    for (std::size_t i = 0; i < firstBonus; ++i) {
        if (!playLevel(i)) break;
        if (i + 1 == firstBonus) break;
        // The next level of the chain is entered from the stage select at the end of a world; a level
        // whose map does not exist yet is passed over by making the chain's next level current.
        const std::string& label = levels[i].replay.level;
        const auto [world, num] = indicesOf(label);
        const std::string following = std::to_string(world + 2) + "-1";
        const std::string& successor = levels[i + 1].replay.level;
        if (num == LAST_IN_WORLD && successor == following && successor == firstUnplayed(result.played) &&
            is<states::LevelState>(next) && !startFromStageSelect(successor)) {
            fault(label, "the stage select does not offer " + successor);
            break;
        }
    }

    result.wholeGame = ChainCheck::coversRegularGame(result.played) && result.faults.empty();
    if (result.wholeGame) {
        const auto screens = walkEnding(session);
        const std::vector<std::string> expected = {"credits",      "title screen",  "unlock screen",
                                                   "title screen", "unlock screen", "title screen"};
        if (screens != expected) {
            std::string met;
            for (const auto& screen : screens) met += (met.empty() ? "" : ", ") + screen;
            result.faults.push_back("after the last level the screens were: " + met);
        }
    }
    // The bonus world, opened by the whole regular game: from the title screen to the stage select, which
    // offers its first level; then level after level, and after its last level the title screen again.
    if (result.wholeGame && result.faults.empty() && firstBonus < levels.size()) {
        const std::string& first = levels[firstBonus].replay.level;
        const auto title = std::dynamic_pointer_cast<states::MenuState>(pxe::PxG::get_state());
        if (title) title->levelSelect("");
        if (first == "5-1" && (!title || !startFromStageSelect(first)))
            result.faults.push_back("the stage select does not offer " + first + " after the regular game");
        for (std::size_t i = firstBonus; i < levels.size() && result.faults.empty(); ++i)
            if (!playLevel(i)) break;
        if (ChainCheck::coversWholeGame(result.played) && result.faults.empty()) {
            result.bonusWorld = true;
            session.advance(0);
            const auto end = pxe::PxG::get_state();
            for (int i = 0; i < TITLE_STEPS && !pending(session); ++i) session.advance(0);
            if (!is<states::MenuState>(end) || pending(session))
                result.faults.push_back("after the last bonus level the title screen does not stay");
        }
    }
    for (auto& text : ChainCheck::progressFaults(catalogue, result.played, result.wholeGame))
        result.faults.push_back(std::move(text));
    for (auto& text : ChainCheck::reportFaults(readReport(_dir / helpers::StatBox::REPORT_FILE),
                                               catalogue.getAllWorldLevelStrings(), result.played))
        result.faults.push_back("stats.log: " + std::move(text));
    result.progress = ChainCheck::progressText(catalogue);
    return result;
}

ChainResult Chain::reload(const std::vector<std::string>& played) {
    ChainResult result;
    result.played = played;
    result.wholeGame = ChainCheck::coversRegularGame(played);
    InDirectory inDir(_dir);
    KeepDefaultStore keepStore;
    Session session(chainOptions(_dir));
    session.open();
    auto& catalogue = *Reg::levelManager;
    catalogue.loadFirstLevel();
    Reg::loadGame();
    result.faults = ChainCheck::progressFaults(catalogue, played, result.wholeGame);
    for (auto& text :
         ChainCheck::reportFaults(Reg::statBox->reportText(), catalogue.getAllWorldLevelStrings(), played))
        result.faults.push_back("statistics store: " + std::move(text));
    result.progress = ChainCheck::progressText(catalogue);
    return result;
}

}  // namespace replay

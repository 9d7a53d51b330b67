// pikon_solve: searches levels for replays to the goal by way of the big coin and writes them to the replays
// folder; or plays every committed replay of the level sources and writes (or checks) the difficulty table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/Files.hpp"
#include "kit/Png.hpp"
#include "tools/levels/LevelSources.hpp"
#include "tools/levels/checks/CheckCommands.hpp"
#include "tools/levels/checks/Figures.hpp"
#include "tools/levels/checks/Table.hpp"
#include "tools/levels/solver/Branches.hpp"
#include "tools/levels/solver/ForkExpander.hpp"
#include "tools/levels/solver/PlaySimulation.hpp"
#include "tools/levels/solver/Solver.hpp"
#include "tools/replay/Replay.hpp"

namespace {

namespace fs = std::filesystem;
using namespace levels::solver;
using namespace levels::checks;

// Returns 2 so that a caller can write return usage(). The other statuses set in this program are
// 0 for success, 1 for a failure or a search that finds nothing, and 3 for shortcuts found.
int usage() {
    std::cerr
        << "usage: pikon_solve [--goal-only] [--budget N] [--fork] [--out DIR] [--map ASSET] LEVEL...\n"
           "         searches each level (\"1-4\") for a replay to the goal that takes the big coin on "
           "the way\n"
           "         (--goal-only: to the goal alone) within N situations (default 20000) and writes\n"
           "         DIR/LEVEL.replay (default: the replays folder); --fork expands each situation in "
           "forked\n"
           "         copies of the game instead of replaying it from the start for every macro\n"
           "       pikon_solve --trace FILE.replay     where the player is after each line of a replay\n"
           "       pikon_solve --adopt FILE.replay     proves a replay written by hand and writes it to the "
           "replays\n"
           "                                           folder, cut at its goal, its needless presses "
           "dropped\n"
           "       pikon_solve --overview FILE.png W   the levels of world W as thumbnails drawn by the "
           "game\n"
           "       pikon_solve --window FILE.replay   each press of the replay and the steps its start may "
           "move\n"
           "                                           sooner and later with the replay still finishing\n"
           "       pikon_solve [--budget N] [--every S] [--steps A-B] [--max-wait W] [--out DIR] "
           "[--from-start] --shortcuts LEVEL\n"
           "         searches from the committed replay's start and from each change of its held inputs "
           "(every S\n"
           "         steps) for a route to the goal, and one by way of the big coin, with fewer throws "
           "than the\n"
           "         replay's rest (in all, or before the coin) or under 70 % of its steps (N situations "
           "each,\n"
           "         default 2000); prints a line\n"
           "         for each shortcut (exit status 3) with its replay in DIR (default ./shortcuts) and a "
           "summary\n"
           "         line; --from-start first searches from the start alone for each kind (N default "
           "100000);\n"
           "         each search first waits 1 to W steps (default 360; 0: no waits) over one beat of what "
           "moves;\n"
           "         --steps: only the branch points at steps A to B (A-: from A on)\n"
           "       pikon_solve --table [--check] [--windows] [--world W]\n"
           "         plays the replay of every level source and rewrites each world's difficulty table in\n"
           "         docs/levels.md, working out the timing windows of a replay whose stored windows\n"
           "         (replays/W-L.windows) are missing or stale (--windows: of every replay); --check fails\n"
           "         when a replay misses its goal or coin, its windows are missing or stale, or a table "
           "differs;\n"
           "         --world: world W alone; the tables also give each level's shared walls and open share,\n"
           "         and the whole-game figures are made from the tables\n"
           "       pikon_solve --idle [--world W]\n"
           "         stands still at every level's entrance for 20 s and reports the levels that kill\n"
           "       pikon_solve --entrance [--world W]\n"
           "         jumps in place at every level's entrance at 61 moments of its first 10 s and reports "
           "the\n"
           "         levels where a jump kills\n"
           "       pikon_solve [--budget N] --reach LEVEL...|all\n"
           "         the standing places reached from the entrance by walking and plain jumps alone\n";
    return 2;
}

// Far above any level source, replay, timing window file or the levels document (tens of kilobytes).
constexpr std::size_t MAX_READ_BYTES = 16 << 20;

// Turns a failed read into an exception that carries the path and the reason; main catches it,
// prints it and ends with status 1. Callers therefore need no check of their own. The size limit
// is passed to the reader, so a file named by mistake on the command line does not fill the
// memory.
std::string readFile(const fs::path& path) {
    std::string why;
    auto text = kit::readRegularFile(path, MAX_READ_BYTES, why);
    if (!text) throw std::runtime_error(path.string() + ": cannot be read: " + why);
    return std::move(*text);
}

// Written beside and renamed into place, so that a failed write leaves the old file whole.
void writeFile(const fs::path& path, const std::string& text) {
    std::string error;
    if (!kit::writeFileAtomically(path, text, error)) throw std::runtime_error(error);
}

// Filled by main while it reads the arguments and then handed unchanged to the command. A command
// reads the fields that concern it and ignores the others.
struct Options {
    bool withCoin = true;
    // Situations solve may expand for one level. --budget sets this, shortcutBudget and
    // branches.budget to the same number, so their different defaults hold just while the option
    // is absent.
    std::int64_t budget = 20'000;
    fs::path out = REPLAYS_DIR;
    // Handed to the simulation that searches and to the runner that proves the result, so that
    // both play the same map.
    std::string map;
    // Forked copies instead of saved copies: only where a fork is cheap.
    bool fork = false;
    // Situations each shortcut search may expand.
    std::int64_t shortcutBudget = 100'000;
    BranchOptions branches;
    // out has a default, so its value alone can't tell whether --out was given. shortcuts needs to
    // know, as without the option it writes to ./shortcuts and not among the committed replays.
    bool outGiven = false;
    // The shortcut check's separate searches from the level's start, besides the searches from the branches.
    bool fromStart = false;
};

// "1-4  goal+coin  412 steps  2 throws  3 jumps  (1830 situations, 912345 steps simulated)"
bool solveLevel(const std::string& level, const Options& options) {
    // Searches one level, shortens what it finds, has it proved by the runner and only then writes
    // it. Returns false when the search finds nothing; a file already in the folder is then left
    // as it is. A route the runner does not confirm is an exception, which ends the whole run.
    PlaySimulation sim(level, options.map, !options.fork);
    SnapshotExpander snapshots(sim);
    ForkExpander forks(sim);
    // The two expanders are different types, so one side of the choice is cast to their common
    // base for the expression to compile. Both stand over the same simulation, and just the chosen
    // one is given to solve.
    Expander& expander = options.fork ? static_cast<Expander&>(forks) : snapshots;
    SearchOptions search;
    search.withCoin = options.withCoin;
    search.maxExpanded = options.budget;
    const auto result = solve(sim, expander, playerMacros(), search);
    // A level that has no big coin is reported as a search for the goal alone, even though the
    // coin was asked for.
    const char* aim = options.withCoin && sim.coin() ? "goal+coin" : "goal";
    if (!result.found) {
        std::cout << level << "  " << aim << "  none found "
                  << (result.exhausted ? "(every situation visited)" : "within the budget") << "  ("
                  << result.expanded << " situations, " << result.simulated << " steps simulated)"
                  << std::endl;
        return false;
    }
    // minimise gets the same demand for the coin as the search had, so that the presses it drops
    // can't cost the route its coin.
    const auto inputs = minimise(sim, result.inputs, options.withCoin);
    replay::RunOptions run;
    run.map = options.map;
    const auto checked = replay::run({level, inputs}, run);
    // The goal must come exactly at the last input: a route of 412 inputs has to finish at step
    // 412. Finishing at 411 is refused as well, since the file would then hold an input that is
    // not played. The test must stay before writeFile, so that an unproved route does not replace
    // a good replay.
    if (checked.outcome != replay::Outcome::GOAL || checked.step != static_cast<std::int32_t>(inputs.size()))
        throw std::runtime_error(level + ": the runner does not finish the found replay at its last step");
    const auto d = measure(inputs);
    char line[160];
    std::snprintf(line, sizeof line, "%s  %s  %d steps  %d throws  %d jumps", level.c_str(), aim, d.steps,
                  d.throws, d.jumps);
    auto text = replay::format({level, inputs});
    // Puts the remark on a line of its own right below the level line. In "a\nlevel 1-4\nx" the
    // inner find gives 1, and 1 more is the start of "level"; the next line break is at 11, so the
    // text goes in at 12, before the x. The remark needs its own line break at the end, or it
    // would swallow the first line of inputs.
    text.insert(text.find('\n', text.find("\nlevel ") + 1) + 1,
                std::string("# found by pikon_solve: ") + line + "\n");
    writeFile(options.out / (level + ".replay"), text);
    std::cout << line << "  (" << result.expanded << " situations, " << result.simulated
              << " steps simulated)" << std::endl;
    return true;
}

// Plays a replay and prints where the player and the weapon are at the end of each of its lines: the aid for
// writing a replay by hand.
int trace(const fs::path& file) {
    // Works from the steps the parser gives and not from the file's text. Two neighbouring lines
    // that hold the same inputs therefore print as one.
    const auto replayed = replay::parse(readFile(file), file.string());
    PlaySimulation sim(replayed.level);
    sim.restart();
    std::int32_t step = 0;
    std::size_t i = 0;
    while (i < replayed.steps.size() && sim.status() == Status::playing) {
        const auto held = replayed.steps[i];
        std::int32_t count = 0;
        // Takes one run of equal inputs. The status is tested before each step too, so a run in
        // which the player dies or finishes shows the steps really played: of 30 steps held with
        // the end at the 12th, count is 12. The outer loop has made sure that at least one step is
        // played, so i moves on each time round.
        for (; i < replayed.steps.size() && replayed.steps[i] == held && sim.status() == Status::playing;
             ++i, ++count)
            sim.step(held);
        step += count;
        const auto p = sim.player();
        std::printf("%5d  %3d %-18s player %6.1f %6.1f  coin %d  %s\n", step, count,
                    replay::heldName(held).c_str(), p.x, p.y, sim.hasCoin() ? 1 : 0, sim.describe().c_str());
    }
    // Indexed by the number of the Status value, so the order here has to follow the enum's. A new
    // status needs its name here, or the index runs past the end.
    const char* names[] = {"playing", "goal", "died"};
    std::printf("%s at step %d\n", names[static_cast<int>(sim.status())], step);
    return sim.status() == Status::goal ? 0 : 1;
}

// A replay written by hand: played, its needless presses dropped, cut at its goal, proved by the runner and
// written to the replays folder.
int adopt(const fs::path& file, const Options& options) {
    // Follows the same path as solveLevel after its search: minimise, proof by the runner, remark
    // below the level line, file. The replay is first played as it was written, so that one which
    // misses its aim is reported and returns 1 before anything is changed on disk.
    const auto replayed = replay::parse(readFile(file), file.string());
    PlaySimulation sim(replayed.level);
    const auto outcome = play(sim, replayed.steps);
    // A missing coin counts against the replay just where the level has one and --goal-only was
    // not given.
    if (outcome.status != Status::goal || (options.withCoin && sim.coin() && !outcome.coin)) {
        std::cout << replayed.level << "  does not reach the goal"
                  << (options.withCoin ? " with the big coin\n" : "\n");
        return 1;
    }
    const auto inputs = minimise(sim, replayed.steps, options.withCoin);
    replay::RunOptions run;
    const auto checked = replay::run({replayed.level, inputs}, run);
    // The file may go on past the goal, but what is written may not: the inputs left after
    // minimise must end on the very step that reaches the goal.
    if (checked.outcome != replay::Outcome::GOAL || checked.step != static_cast<std::int32_t>(inputs.size()))
        throw std::runtime_error(replayed.level + ": the runner does not finish the replay at its last step");
    const auto d = measure(inputs);
    char line[160];
    std::snprintf(line, sizeof line, "%s  %s  %d steps  %d throws  %d jumps", replayed.level.c_str(),
                  options.withCoin && sim.coin() ? "goal+coin" : "goal", d.steps, d.throws, d.jumps);
    auto text = replay::format({replayed.level, inputs});
    text.insert(text.find('\n', text.find("\nlevel ") + 1) + 1,
                std::string("# written by hand, proved by pikon_solve: ") + line + "\n");
    // Replaces a replay of the same level in that folder. The name comes from the level inside the
    // replay, not from the name of the file that was read.
    writeFile(options.out / (replayed.level + ".replay"), text);
    std::cout << line << '\n';
    return 0;
}

// The level sources of one world, by level number.
std::vector<levels::LevelSourceFile> worldSources(int world) {
    auto sources = levels::levelSources(LEVEL_SOURCES_DIR);
    std::erase_if(sources, [world](const levels::LevelSourceFile& source) { return source.world != world; });
    return sources;
}

// A world's levels as thumbnails in one image, drawn by the game itself: each level a second after its
// start (the entrance open, the player in it), halved, five to a row.
int overview(const fs::path& file, int world) {
    constexpr int COLUMNS = 5, GAP = 4, SETTLE = 60;
    // The size of a thumbnail, half the part of the frame it shows: the loop below reads up to
    // pixel (2 * 207, 2 * 119) = (414, 238), so a frame must be at least 415 by 239.
    constexpr int W = 208, H = 120;
    const auto sources = worldSources(world);
    if (sources.empty()) throw std::runtime_error("world " + std::to_string(world) + " has no level sources");
    // Rounds up, so that a last row that isn't full still gets its place: 12 levels give (12 + 4)
    // / 5 = 3 rows. The sheet is then 5 * 212 + 4 = 1064 px wide and 3 * 124 + 4 = 376 px high,
    // with a gap on every side.
    const int levels = static_cast<int>(sources.size()), rows = (levels + COLUMNS - 1) / COLUMNS;
    kit::BitmapData sheet(COLUMNS * (W + GAP) + GAP, rows * (H + GAP) + GAP, false, 0xFF1D2B53);
    for (int i = 0; i < levels; ++i) {
        // A new session for each level, so nothing of the level before shows in its picture. The
        // steps that follow hold no input.
        replay::Session session;
        session.start(sources[i].level());
        for (int s = 0; s < SETTLE; ++s) session.step(0);
        const auto frame = session.frame();
        // The place of a level by its index: for i = 7 the column is 2 and the row 1, which gives
        // left = 4 + 2 * 212 = 428 and top = 4 + 124 = 128.
        const int left = GAP + (i % COLUMNS) * (W + GAP), top = GAP + (i / COLUMNS) * (H + GAP);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) sheet.setPixel32(left + x, top + y, frame->getPixel32(2 * x, 2 * y));
    }
    std::string error;
    const auto png = kit::Png::encode(sheet, &error);
    // An empty result means the encoding failed, and the file is then not touched, since the
    // second test is skipped. Either failure leaves its reason in the same error text.
    if (png.empty() ||
        !kit::replaceFile(file, {reinterpret_cast<const char*>(png.data()), png.size()}, error))
        throw std::runtime_error(file.string() + ": " + error);
    std::cout << "wrote " << file.string() << '\n';
    return 0;
}

// The route's windows as a designer reads them, one press a line.
void printWindows(const std::vector<PressWindow>& presses, std::int32_t limit) {
    // A plus stands beside a margin that has reached the limit, to be read as "at least this many
    // steps". limit must therefore be the one the windows were worked out with; window passes
    // o.limit for that reason.
    for (const auto& press : presses) {
        std::printf("%5d  %-9s  %2d%s sooner  %2d%s later  window %d\n", press.step, pressName(press.kind),
                    press.earlier, press.earlier >= limit ? "+" : " ", press.later,
                    press.later >= limit ? "+" : " ", press.window());
    }
    const auto summary = summarise(presses);
    std::printf("tightest window %d steps; %d presses with a window of 3 steps or less\n", summary.tightest,
                summary.tight);
}

// pikon_solve --window FILE.replay
int window(const fs::path& file, const Options& options) {
    // Prints the windows of one replay and stores nothing; the stored windows of the committed
    // replays are kept by playWorld.
    const auto replayed = replay::parse(readFile(file), file.string());
    PlaySimulation sim(replayed.level, options.map, true);
    WindowOptions o;
    o.withCoin = options.withCoin;
    const auto presses = windows(sim, replayed.steps, o);
    // An empty list is taken to mean that the replay misses its aim, so there is no separate play
    // of it before.
    if (presses.empty()) {
        std::cout << replayed.level << "  the replay does not finish"
                  << (options.withCoin && sim.coin() ? " with the big coin\n" : "\n");
        return 1;
    }
    printWindows(presses, o.limit);
    return 0;
}

// A shortcut's line, and its route as a replay in out to watch.
void keepShortcut(const std::string& level, const BranchShortcut& shortcut, const fs::path& out) {
    // Used for both sources of shortcuts: those found from the start, once their searches are
    // over, and those of the branches, as they are reported. The inputs are written as they come,
    // so a caller has to minimise them first where that is wanted.
    const auto name = shortcutFileName(level, shortcut);
    auto text = replay::format({level, shortcut.inputs});
    text.insert(text.find('\n', text.find("\nlevel ") + 1) + 1,
                "# shortcut found by pikon_solve: " + describe(level, shortcut) + "\n");
    writeFile(out / name, text);
    std::cout << describe(level, shortcut) << "  -> " << (out / name).string() << std::endl;
}

// pikon_solve --shortcuts LEVEL: a generous search for a much shorter route, and for one with fewer throws,
// to the goal and by way of the coin, beside the committed replay.
int shortcuts(const std::string& level, const Options& options) {
    // First come the optional searches from the level's start, then the searches from the branches
    // of the committed route. Both are measured against that route, and what they find is gathered
    // in found, which decides the summary line and the exit status.
    const auto file = fs::path(REPLAYS_DIR) / (level + ".replay");
    const auto committed = replay::parse(readFile(file), file.string());
    PlaySimulation sim(level, options.map, true);
    const auto outcome = play(sim, committed.steps);
    if (outcome.status != Status::goal) throw std::runtime_error(file.string() + ": does not reach the goal");
    // Cuts the replay at the step where it reached the goal. Inputs after it would make the
    // committed route look longer than it is, and so make a shortcut too easy to find.
    std::vector<Input> route(committed.steps.begin(), committed.steps.begin() + outcome.steps);
    const auto d = measure(route);
    std::printf("%s  committed: %d steps, %d throws%s\n", level.c_str(), d.steps, d.throws,
                outcome.coin ? ", with the big coin" : "");
    // The clock starts after the committed replay has been played and covers both kinds of search.
    const auto began = std::chrono::steady_clock::now();
    std::vector<BranchShortcut> found;
    // Up to four searches: for the goal and for goal and coin, each for a shorter route and for
    // one with fewer throws. Without --from-start the loop ends at once, and found stays empty
    // until the branches are searched.
    for (const bool withCoin : {false, true}) {
        if (withCoin && !sim.coin()) continue;
        if (!options.fromStart) break;
        for (const auto kind : {Shortcut::shorter, Shortcut::fewerThrows}) {
            const auto search = shortcutSearch(route, kind, withCoin, options.shortcutBudget);
            // shortcutSearch may give no search for a kind; that kind is then passed over without
            // a line.
            if (!search) continue;
            const char* aim = withCoin ? "goal+coin" : "goal";
            char what[96];
            // maxRoute is the longest route still accepted, so the text adds one to say "under": a
            // maxRoute of 279 prints as "under 280 steps".
            if (kind == Shortcut::shorter)
                std::snprintf(what, sizeof what, "under %d steps", search->maxRoute + 1);
            else
                std::snprintf(what, sizeof what, "with at most %d throws", search->maxThrows);
            SnapshotExpander expander(sim);
            const auto result = solve(sim, expander, playerMacros(), *search);
            if (!result.found) {
                std::printf("%s  %s %s: none found %s (%lld situations)\n", level.c_str(), aim, what,
                            result.exhausted ? "(every situation visited)" : "within budget",
                            static_cast<long long>(result.expanded));
                continue;
            }
            // The figures are taken after minimise, so that needless presses the search left in
            // count neither as throws nor as jumps.
            const auto lean = minimise(sim, result.inputs, withCoin);
            const auto f = measure(lean);
            std::printf("%s  %s %s: FOUND, %d steps, %d throws, %d jumps:\n", level.c_str(), aim, what,
                        f.steps, f.throws, f.jumps);
            std::cout << replay::format({level, lean});
            found.push_back({0, withCoin, f, d, lean});
            // The kinds are worked out from the figures of the shortened route and not copied from
            // the search that found it: a route sought for its length may have fewer throws as
            // well.
            found.back().kinds = shortcutKinds(f, -1, d, -1, options.branches.ratio);
        }
    }
    // The lines above may still wait in the output buffer when the output goes to a file or a
    // pipe. They are sent out here, before the long search of the branches begins.
    std::fflush(stdout);
    const auto out = options.outGiven ? options.out : fs::path("shortcuts");
    for (const auto& shortcut : found) keepShortcut(level, shortcut, out);
    BranchStats stats;
    // The callback writes a shortcut as soon as it is reported, so a run that is stopped halfway
    // keeps the replays found until then. The returned list is used for the summary alone and is
    // not written a second time.
    const auto branched = searchBranches(
        sim, route, options.branches,
        [&](const BranchShortcut& shortcut) { keepShortcut(level, shortcut, out); }, &stats);
    found.insert(found.end(), branched.begin(), branched.end());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    std::cout << describe(level, stats) << std::endl;
    std::cout << summaryLine(level, found, took.count()) << std::endl;
    // A status of its own lets a script tell a shortcut found from a failure, which ends with 1.
    return found.empty() ? 0 : 3;
}

// An outcome together with what the table needs to know of the way there. Rows count downwards, so
// the top row is the smallest number.
struct Played {
    Outcome outcome;
    std::int32_t topRow = 0, bottomRow = 0, switchUses = 0;
};

// Plays a replay, watching the rows the player's feet visit and the switch hits.
Played playWatched(PlaySimulation& sim, const std::vector<Input>& inputs) {
    Played played;
    sim.restart();
    // Both ends start at the row of the entrance, so they hold real rows even when there are no
    // inputs. Feet that go from row 12 to 9 and then to 14 give a top row of 9 and a bottom row of
    // 14.
    played.topRow = played.bottomRow = sim.feetRow();
    for (const auto input : inputs) {
        // Inputs after the goal or a death are not played, so steps counts just the ones that had
        // an effect on the game.
        if (sim.status() != Status::playing) break;
        sim.step(input);
        ++played.outcome.steps;
        played.topRow = std::min(played.topRow, sim.feetRow());
        played.bottomRow = std::max(played.bottomRow, sim.feetRow());
    }
    played.outcome.status = sim.status();
    played.outcome.coin = sim.hasCoin();
    played.switchUses = sim.switchHits();
    return played;
}

// Plays the replay of every level source of one world in order, checking goal and coin; false when one
// misses either. Its rows go to rows. The windows come from the replays' stored windows; refresh (or a
// missing or stale file) works them out and writes them, check only reports a missing or stale one.
bool playWorld(int world, std::vector<TableRow>& rows, bool check, bool refresh) {
    // Turns false at the first problem and stays so, but the loop goes on, so that one run reports
    // the problems of all the levels. A file that can't be read or parsed is different: its
    // exception ends the run.
    bool sound = true;
    for (const auto& source : worldSources(world)) {
        const auto level = source.level();
        const auto name = levels::readLevelSource(source.path).name;
        const auto file = fs::path(REPLAYS_DIR) / (level + ".replay");
        // A level without a replay does not count as a failure, not even with --check. Its row has
        // no difficulty, and the steps below, which need a replay, are skipped.
        if (!kit::entryExists(file)) {
            // Not proven yet: the table says so rather than leaving the level out.
            std::cout << level << "  no replay yet\n";
            TableRow row;
            row.level = level;
            row.name = name;
            rows.push_back(row);
            continue;
        }
        const auto replayed = replay::parse(readFile(file), file.string());
        // Guards against a replay saved under the wrong name, whose figures would otherwise land
        // in another level's row.
        if (replayed.level != level)
            throw std::runtime_error(file.string() + ": plays level " + replayed.level);
        PlaySimulation sim(level, "", true);
        const auto played = playWatched(sim, replayed.steps);
        // True also where the level has no big coin, so that such a level can pass.
        const bool coin = !sim.coin() || played.outcome.coin;
        const bool goal = played.outcome.status == Status::goal;
        if (!goal || !coin) {
            std::cout << level << (goal ? "  misses the big coin\n" : "  does not reach the goal\n");
            // The row is still made and added below, so a replay that fails keeps its level in the
            // table; the return value carries the failure.
            sound = false;
        }
        // The replay as committed: a build whose floating point differs may reach the goal a step sooner.
        TableRow row;
        row.level = level;
        row.name = name;
        row.difficulty = measure(replayed.steps);
        row.switchUses = played.switchUses;
        row.topRow = played.topRow;
        row.bottomRow = played.bottomRow;

        const auto windowFile = fs::path(REPLAYS_DIR) / (level + ".windows");
        std::optional<StoredWindows> stored;
        if (kit::entryExists(windowFile)) stored = parseWindows(readFile(windowFile), windowFile.string());
        // Made from the text of the level source, so any edit of that file makes its windows
        // stale, even while the replay stays the same.
        const auto levelKey = levelHash(readFile(source.path));
        // Stored windows hold for one replay on one state of the level, so both hashes must agree.
        // It is asked twice: to decide whether they are stale, and again after a possible renewal.
        const auto fits = [&](const StoredWindows& kept) {
            return kept.replayHash == replayHash(replayed.steps) && kept.levelHash == levelKey;
        };
        const bool stale = !stored || !fits(*stored);
        if (check) {
            // With --check nothing is written here: missing or stale windows are reported and fail
            // the run.
            if (stale) {
                std::cout << level << "  its timing windows are " << (stored ? "stale" : "missing")
                          << ": run pikon_solve --table\n";
                sound = false;
            }
        } else if ((stale || refresh) && goal && coin) {
            // Comes about when the windows are stale or --windows asks for them, and just for a
            // replay that reached its goal and coin, as windows are measured on a replay that
            // finishes. Windows that still fit are otherwise reused, which spares working them out
            // again.
            StoredWindows fresh{replayHash(replayed.steps), windows(sim, replayed.steps, WindowOptions{}),
                                levelKey};
            // Compares the texts that would be written, so a renewal that gives the same windows
            // leaves the file and its time of change alone and prints nothing.
            if (!stored || formatWindows(*stored) != formatWindows(fresh)) {
                writeFile(windowFile, formatWindows(fresh));
                std::cout << level << "  wrote " << windowFile.filename().string() << '\n';
            }
            stored = fresh;
        }
        // Asked again because stored may be the fresh windows by now. Stale ones, kept under
        // --check or with a replay that fails, do not reach the row, which then has no windows.
        if (stored && fits(*stored)) row.windows = summarise(stored->presses);
        rows.push_back(row);
    }
    return sound;
}

// Plays the replay of every level source, world by world (or of world only), and writes (or checks) each
// world's table.
int table(bool check, bool refresh, int only) {
    // main accepts worlds 1 to 5 in --world and --overview, so a sixth world needs a change there
    // as well.
    constexpr int WORLDS = 5;
    const fs::path docPath = DOCS_DIR "/levels.md";
    // Kept as it was read. The changes go into a copy, and comparing the two at the end decides
    // whether there is something to write or, with --check, to report.
    const auto doc = readFile(docPath);
    auto fresh = doc;
    bool sound = true;
    const auto grids = levelGrids(LEVEL_SOURCES_DIR);
    // Each world's rows: played now, or as the document gives them.
    std::vector<std::vector<TableRow>> tables(WORLDS);
    for (int world = 1; world <= WORLDS; ++world) {
        auto& rows = tables[static_cast<std::size_t>(world - 1)];
        if (only != 0 && world != only) {
            // A world that isn't played takes its rows from the document. The whole-game figures
            // are made from all five worlds, so they would be wrong with these rows left empty.
            rows = parseTable(doc, world);
            continue;
        }
        // playWorld stands before && on purpose: the other way round, a failure in world 1 would
        // keep worlds 2 to 5 from being played. The call to reportWallFindings below has the same
        // order for the same reason.
        sound = playWorld(world, rows, check, refresh) && sound;
        addWallFigures(rows, grids);
        // A world without level sources has no rows, and its place in the document is left as it
        // is.
        if (!rows.empty()) fresh = replaceTable(fresh, difficultyTable(rows), world);
    }
    sound = reportWallFindings(grids, only) && sound;
    // Has to come after the loop, since it needs the rows of every world, with the wall figures
    // already added to those played now.
    fresh = replaceFigures(fresh, gameFigures(tables));
    if (check) {
        if (fresh != doc) {
            std::cout << docPath.string()
                      << ": a difficulty table or the whole-game figures differ from the replays\n";
            sound = false;
        }
        if (sound) std::cout << "every replay reaches its goal with the big coin; the tables match\n";
    } else if (fresh != doc) {
        writeFile(docPath, fresh);
        std::cout << "rewrote the difficulty tables in " << docPath.string() << '\n';
    }
    return sound ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a value the user has set, so a run can still be watched in a
    // window. These settings must stand before the first simulation or session is made, as SDL
    // reads them when it starts up.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A long search must stop at Ctrl-C or a kill.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    Options options;
    bool makeTable = false, check = false, refresh = false, idle = false, entrance = false, reach = false;
    int onlyWorld = 0;
    std::vector<std::string> levelNames;
    // Commands that take options run once every argument is read, so options may stand on either side.
    std::optional<std::string> adoptFile, windowFile, shortcutLevel, traceFile, overviewFile;
    int overviewWorld = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--goal-only") {
            options.withCoin = false;
        } else if (arg == "--fork") {
            options.fork = true;
        } else if (arg == "--trace" && i + 1 < argc) {
            // Ends the reading of arguments: whatever follows the file name is ignored. --overview
            // does the same after its world.
            traceFile = argv[++i];
            break;
        } else if (arg == "--adopt" && i + 1 < argc) {
            adoptFile = argv[++i];
        } else if (arg == "--overview" && i + 2 < argc) {
            overviewFile = argv[++i];
            overviewWorld = std::atoi(argv[++i]);
            // atoi gives 0 for text that is no number, so the test of the range turns that away as
            // well.
            if (overviewWorld < 1 || overviewWorld > 5) return usage();
            break;
        } else if (arg == "--table") {
            makeTable = true;
        } else if (arg == "--idle") {
            idle = true;
        } else if (arg == "--entrance") {
            entrance = true;
        } else if (arg == "--reach") {
            reach = true;
        } else if (arg == "--windows") {
            refresh = true;
        } else if (arg == "--window" && i + 1 < argc) {
            windowFile = argv[++i];
        } else if (arg == "--shortcuts" && i + 1 < argc) {
            shortcutLevel = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--world" && i + 1 < argc) {
            onlyWorld = std::atoi(argv[++i]);
            if (onlyWorld < 1 || onlyWorld > 5) return usage();
        } else if (arg == "--budget" && i + 1 < argc) {
            options.budget = std::atoll(argv[++i]);
            // One number for the three budgets, whichever command is run; the options may come in
            // any order, so it isn't known yet which one it will be.
            options.shortcutBudget = options.budget;
            options.branches.budget = options.budget;
            if (options.budget <= 0) return usage();
        } else if (arg == "--from-start") {
            options.fromStart = true;
        } else if (arg == "--every" && i + 1 < argc) {
            options.branches.every = std::atoi(argv[++i]);
            if (options.branches.every <= 0) return usage();
        } else if (arg == "--steps" && i + 1 < argc) {
            const std::string range = argv[++i];
            const auto dash = range.find('-');
            // "120-300" gives first 120 and last 300. "120-" and "120" set first alone and leave
            // last at its default. "-50" is read as the number -50 and refused below, as is a
            // range that runs backwards, such as "300-120".
            options.branches.first = std::atoi(range.c_str());
            if (dash != std::string::npos && dash + 1 < range.size())
                options.branches.last = std::atoi(range.c_str() + dash + 1);
            if (options.branches.first < 0 || options.branches.last < options.branches.first) return usage();
        } else if (arg == "--max-wait" && i + 1 < argc) {
            options.branches.maxWait = std::atoi(argv[++i]);
            if (options.branches.maxWait < 0) return usage();
        } else if (arg == "--out" && i + 1 < argc) {
            options.out = argv[++i];
            options.outGiven = true;
        } else if (arg == "--map" && i + 1 < argc) {
            options.map = argv[++i];
        } else if (arg.empty() || arg[0] == '-') {
            // An option that lacks its value ends here too: its branch above asks for a further
            // argument, fails, and the word still begins with a dash.
            return usage();
        } else {
            levelNames.push_back(arg);
        }
    }
    // These three commands would each take the run for themselves, so two of them together are
    // refused rather than one being dropped without a word.
    if (int(adoptFile.has_value()) + int(windowFile.has_value()) + int(shortcutLevel.has_value()) > 1)
        return usage();
    try {
        // A file that cannot be read ends the run with its name and the reason.
        if (traceFile) return trace(*traceFile);
        if (overviewFile) return overview(*overviewFile, overviewWorld);
        if (adoptFile) return adopt(*adoptFile, options);
        if (windowFile) return window(*windowFile, options);
        if (shortcutLevel) return shortcuts(*shortcutLevel, options);
        // The first command that matches in this order is run. The table, idle and entrance
        // commands work on whole worlds, so a level name beside them is taken as a mistake.
        if (makeTable) return levelNames.empty() ? table(check, refresh, onlyWorld) : usage();
        if (idle) return levelNames.empty() ? idleCommand(LEVEL_SOURCES_DIR, onlyWorld) : usage();
        if (entrance) return levelNames.empty() ? entranceCommand(LEVEL_SOURCES_DIR, onlyWorld) : usage();
        if (reach)
            return levelNames.empty() ? usage() : reachCommand(LEVEL_SOURCES_DIR, levelNames, options.budget);
        // What is left is the search of the named levels. --check and --world belong to other
        // commands, so finding them here means that the command itself was left out.
        if (levelNames.empty() || check || onlyWorld != 0) return usage();
        bool all = true;
        // solveLevel stands before &&, so a level with no route found doesn't stop the search of
        // the levels after it. The status is 0 just when every one was solved.
        for (const auto& level : levelNames) all = solveLevel(level, options) && all;
        return all ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "pikon_solve: " << error.what() << '\n';
        return 1;
    }
}

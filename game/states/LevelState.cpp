// LevelState: the screen's layout, the squares' colours and enabled states, the panel and the choices.
#include "game/states/LevelState.hpp"

#include <algorithm>

#include "engine/PxG.hpp"
#include "engine/addons/display/PxBackdrop.hpp"
#include "game/Reg.hpp"
#include "game/enums/Actions.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/HUD.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/Prompt.hpp"
#include "game/helpers/SoundBank.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/detail/SwitchTo.hpp"
#include "kit/Stage.hpp"

namespace states {

namespace {

using entities::levelselect::GridBox;
using entities::levelselect::SquareCoords;
using helpers::detail::localised;
using pxe::PxG;

// Lays out the stage select and keeps it in step with the level catalogue in Reg::levelManager.
// create builds the grid, connects its highlight and select signals to updateInfo and startLevel,
// marks the squares and puts the highlight on the latest level. A highlighted level becomes the
// catalogue's current level, and the panel text is generated from that. In grid coordinates x is
// the position within a world and y the world index, so catalogue calls take y first.
constexpr double SQUARE_SIZE = 8;

std::shared_ptr<pxe::addons::display::PxBackdrop> drifting(const std::string& image, double speed) {
    auto backdrop = std::make_shared<pxe::addons::display::PxBackdrop>(image);
    backdrop->velocity->set(speed, 0);
    return backdrop;
}

std::shared_ptr<pxe::PxSprite> separator(double y) {
    auto line = std::make_shared<pxe::PxSprite>(0, y);
    line->makeGraphic(128, 2, static_cast<std::int32_t>(0xFFFFFFFFu));
    line->screenCenter(pxe::util::PxAxes::X);
    return line;
}

}  // namespace

void LevelState::create() {
    PxState::create();
    // Added first so that the rest is drawn over them; both layers drift left, the second at twice
    // the speed, which gives an impression of depth.
    add(drifting("assets/images/space_b.png", -5));
    add(drifting("assets/images/space_f.png", -10));
    Reg::soundBank->stopMusic();

    _title = std::make_shared<pxe::text::PxText>(0, 16, PxG::width, localised("$ML_TITLE"), 16);
    _title->set_alignment("center");
    _title->screenCenter(pxe::util::PxAxes::X);
    _title->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, Reg::COL_PINK, 2, 2);
    add(_title);
    set_bgColor(static_cast<std::int32_t>(0xFF000000u));

    auto& levels = *Reg::levelManager;
    _grid = std::make_shared<GridBox>(levels.get_numLevels(), 8, _title->y + _title->get_height() + 16, *this,
                                      SQUARE_SIZE);
    // The grid works out its own width from the levels, so it can be centred only once it exists.
    _grid->set_x(PxG::width * 0.5 - _grid->get_width() * 0.5);
    // The state owns the grid and the grid's signals own these handlers, so a shared pointer in
    // them would keep the state alive for good.
    const std::weak_ptr<LevelState> weak = std::static_pointer_cast<LevelState>(shared_from_this());
    _grid->sigHighlight.add([weak](SquareCoords coords) {
        if (auto self = weak.lock()) self->updateInfo(coords);
    });
    _grid->sigSelect.add([weak](SquareCoords coords) {
        if (auto self = weak.lock()) self->startLevel(coords);
    });
    add(_grid);
    markSquares();

    _info = std::make_shared<pxe::text::PxText>(0, _grid->y + _grid->get_height() + 24, PxG::width,
                                                generateInfoString());
    _info->set_alignment("center");
    _info->screenCenter(pxe::util::PxAxes::X);
    add(_info);
    add(separator(_info->y - 8));
    add(separator(_info->y + _info->get_height() + 8));

    const auto prompt = std::make_shared<helpers::Prompt>(enums::Actions::PIKON, localised("$M_BACK"));
    prompt->setPosition(PxG::width * 0.5 - prompt->get_width() * 0.5, PxG::height - 32);
    add(prompt);

    // Needs markSquares to have run, since that fills _latestBeat; the row is passed before the
    // column.
    _grid->placeHighlightAt(_latestBeat.y, _latestBeat.x);
    if (auto* stage = PxG::get_stage()) stage->setColor(0x000000);
}

// Playable: every beaten level, every skipped level and the latest level; the rest is dimmed.
void LevelState::markSquares() {
    const auto& levels = *Reg::levelManager;
    const std::int32_t latest = levels.getLatestLevelIndex();
    for (std::size_t i = 0; i < levels.worldArray.size(); ++i) {
        for (std::size_t j = 0; j < levels.worldArray[i].size(); ++j) {
            const auto& level = *levels.worldArray[i][j];
            const auto row = static_cast<std::int32_t>(i);
            const auto column = static_cast<std::int32_t>(j);
            // Unbeaten squares are disabled first, and the branches below enable the skipped and
            // the latest ones again, so this has to stay ahead of them.
            if (!level.beat) _grid->disableSquare(row, column);
            if (levels.wasLevelSkipped(level)) {
                _grid->enableSquare(row, column);
                _grid->colorSquare(row, column, Reg::COL_GEMYELLOW);
                // A skipped level is finished with here: it stays yellow and cannot become
                // _latestBeat.
                continue;
            }
            if (level.beat)
                _grid->colorSquare(row, column, level.gotCoin ? Reg::COL_GEMGREEN : Reg::COL_PINK);
            // Compares by object identity. A level that is still in the list although
            // wasLevelSkipped says no gets past the branch above, and this keeps it from being
            // taken for the latest one.
            const bool listedSkipped =
                std::any_of(levels.skippedLevels.begin(), levels.skippedLevels.end(),
                            [&level](const auto& skipped) { return skipped.get() == &level; });
            if (level.index == latest && !listedSkipped) {
                _grid->enableSquare(row, column);
                // The order is column, then row: worldArray[1][3] gives x 3 and y 1.
                _latestBeat = {column, row};
            }
        }
    }
}

std::string LevelState::generateInfoString() const {
    if (!Reg::levelManager->currentLevel) return "";
    const auto& current = *Reg::levelManager->currentLevel;
    const std::string coin = localised(current.gotCoin ? "$GEN_YES" : "$GEN_NO");
    std::string info =
        std::to_string(current.world) + "-" + std::to_string(current.num) + ": " + current.name + "\n";
    // The time line is optional, so the panel has two or three lines.
    if (Reg::unlockedTimeattack)
        info += localised("$ML_TIME") + ": " + helpers::HUD::formatBestTime(current.time) + "\n";
    return info + localised("$ML_COIN") + ": " + coin;
}

void LevelState::updateInfo(SquareCoords coords) {
    auto& levels = *Reg::levelManager;
    // A square with no level behind it changes neither the current level nor the panel.
    if (!levels.grabWorldLevel(coords.y, coords.x)) return;
    levels.loadWorldLevel(coords.y, coords.x);
    // The handler is connected before create makes the panel, so a highlight signalled in between
    // finds _info still null.
    if (_info && levels.currentLevel) _info->set_text(generateInfoString());
}

void LevelState::startLevel(SquareCoords coords) {
    auto& levels = *Reg::levelManager;
    // Loaded again here so that the level played is the one chosen, whatever the last highlight
    // loaded; the state factory below takes no argument that could carry it.
    levels.loadWorldLevel(coords.y, coords.x);
    detail::switchTo(levels.nextStates.playState, "play state");
}

void LevelState::update(double elapsed) {
    if (helpers::Controller::justPressedCancel())
        detail::switchTo(Reg::levelManager->nextStates.menuState, "title screen");
    PxState::update(elapsed);
}

}  // namespace states

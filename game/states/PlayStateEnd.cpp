// PlayState, death, restart and the end of the level: the help offer after repeated deaths, the restart,
// the goal with its stats and save, and the reset prompt.
#include "engine/PxG.hpp"
#include "engine/tweens/PxTween.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/StatBox.hpp"
#include "game/states/AssistSubState.hpp"
#include "game/states/LevelEndSubState.hpp"
#include "game/states/PlayState.hpp"
#include "game/states/WorldEndSubState.hpp"

namespace states {

namespace {

using entities::virtuals::QelSprite;
using pxe::PxG;

constexpr double GOAL_RISE = 16;  // px the player rises into the goal
constexpr double GOAL_RISE_SECONDS = 0.6;
constexpr std::int32_t DEATHS_PER_HELP = 5;

}  // namespace

// Adds the failed attempt's time to the running total, then either offers help or restarts. On a
// level not yet beaten, 5, 10 or 15 deaths open _subHelp and skip the restart; 4 or 6 restart at
// once, as does a missing statBox, which counts as 0 deaths.
void PlayState::onPlayerKilled(const std::shared_ptr<QelSprite>&) {
    if (_trackingTime && Reg::statBox) Reg::statBox->totalStagePlayTime += _levelTime;
    const auto& level = Reg::levelManager->currentLevel;
    const auto deaths = Reg::statBox ? Reg::statBox->_currentDeaths : 0;
    if (level && !level->beat && deaths > 0 && deaths % DEATHS_PER_HELP == 0) {
        openSubState(_subHelp);
        return;
    }
    restart();
}

void PlayState::restart() {
    hasBeenReset = true;
    PxG::resetState();
}

// The goal overlap calls this again on each step the player stays inside; inGoal lets only the
// first call through, so time, stats and save are not written twice.
void PlayState::endCurrentStage() {
    if (player->inGoal) return;
    _trackingTime = false;
    player->inGoal = true;
    _canPause = false;
    // Keeps this state updating beneath the overlay opened below.
    persistentUpdate = true;
    auto& levels = *Reg::levelManager;
    if (levels.isCurrentLevelLastInWorld())
        openSubState(_subWorldEndSubState);
    else
        openSubState(_subEnd);
    auto& level = *levels.currentLevel;
    if (Reg::get_timeAttackOn()) {
        Reg::totalTime += _levelTime;
        // A stored time of 0 means none yet: a run of 11 s replaces 0 or 12.5 but not 10.
        if (level.time > _levelTime || level.time == 0) level.time = _levelTime;
    }
    if (Reg::statBox) {
        Reg::statBox->totalStagePlayTime += _levelTime;
        Reg::statBox->registerStats(Reg::statBox->totalStagePlayTime, true);
    }
    levels.unskipCurentLevel();
    // Set before get_allRegularLevelsBeat is asked, so that this win can count; saveGame comes
    // after all of these writes.
    level.beat = true;
    level.gotCoin = level.gotCoin || _gotBigCoin;
    if (levels.get_allRegularLevelsBeat()) Reg::unlockedTimeattack = true;
    Reg::saveGame();
    pxe::tweens::PxTween::tween(player, {{"y", player->y - GOAL_RISE}}, GOAL_RISE_SECONDS,
                                {.onComplete = [](pxe::tweens::PxTween&) {}});
}

void PlayState::goToNext() {
    Reg::levelManager->loadNextLevel();
}

void PlayState::showResetPrompt(std::int32_t x, std::int32_t y) {
    _resetPrompt->set_x(x);
    _resetPrompt->set_y(y);
    _resetMsg->set_x(_resetPrompt->x + _resetPrompt->width + 2);
    // Centres the message on the prompt: heights 16 and 10 put it 3 px below the prompt's top.
    _resetMsg->set_y(_resetPrompt->y + _resetPrompt->height * 0.5 - _resetMsg->height * 0.5);
    _resetPrompt->set_visible(true);
    _resetMsg->set_visible(true);
}

void PlayState::hideResetPrompt() {
    _resetPrompt->set_visible(false);
    _resetMsg->set_visible(false);
}

}  // namespace states

// HUD: the level label, the timer, the best time and the total time.
#include "game/helpers/HUD.hpp"

#include <utility>

#include "engine/PxG.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "game/helpers/detail/Localised.hpp"

namespace helpers {

namespace {

// Colours are alpha, red, green, blue from the top byte down, so FF in front means opaque. The
// cast wraps the unsigned value into the signed type: white becomes −1.
constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);
constexpr std::int32_t BLACK = static_cast<std::int32_t>(0xFF000000u);
// Pixels from the right edge of the screen to the best-time text.
constexpr double RIGHT_COLUMN = 96;

// Null without a level manager or a current level; the label is then empty and the best time shows
// as dashes.
std::shared_ptr<LevelRecord> currentLevel() {
    return Reg::levelManager ? Reg::levelManager->currentLevel : nullptr;
}

}  // namespace

HUD::HUD(std::shared_ptr<Group> group_) : group(std::move(group_)) {}

std::string HUD::formatTime(double seconds) {
    return pxe::util::PxStringUtil::formatTime(seconds, true);
}

std::string HUD::formatBestTime(double seconds) {
    return seconds > 0 ? formatTime(seconds) : "-:--.--";
}

// With white false the text keeps its default colour. The caller stores the text and adds it to
// group.
std::shared_ptr<pxe::text::PxText> HUD::makeText(double x, double y, const std::string& text, bool white) {
    auto sprite = std::make_shared<pxe::text::PxText>(x, y, 0, text, 8);
    if (white) sprite->set_color(WHITE);
    sprite->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, BLACK, 1, 1);
    return sprite;
}

void HUD::createLevelDisplay() {
    if (_levelDisplay) return;
    std::string label;
    if (const auto level = currentLevel()) {
        label = std::to_string(level->world) + "-" + std::to_string(level->num);
        if (!level->name.empty()) label += ": " + level->name;
    }
    _levelDisplay = makeText(0, 0, label, false);
    group->add(_levelDisplay);
}

void HUD::createTimer() {
    if (_time) return;
    _time = makeText(0, 2, "", true);
    // The text must be set before the centring below, which uses its width: on a 320 pixel screen
    // a 60 pixel text gets x = 130. updateTimer works on _time, so that is assigned first.
    updateTimer(0);
    _time->set_x((pxe::PxG::width - _time->get_width()) / 2);
    group->add(_time);
}

void HUD::updateTimer(double seconds) {
    if (!_time) return;
    _time->set_text(detail::localised("$HUD_TIME") + ":\n" + formatTime(seconds));
}

// The record's time is read once, here; a better time reached later does not change this text.
void HUD::createBestTime() {
    if (_bestTime) return;
    const auto level = currentLevel();
    // "Best" is fixed text, not looked up.
    _bestTime = makeText(pxe::PxG::width - RIGHT_COLUMN, _time ? _time->y : 2,
                         "Best:\n" + formatBestTime(level ? level->time : 0), true);
    group->add(_bestTime);
}

// Likewise a snapshot: Reg::totalTime is read at creation and no update follows. Without a timer
// the text sits at y = 2, the height createTimer uses.
void HUD::createTotalTimer() {
    if (_totalTime) return;
    _totalTime = makeText(pxe::PxG::width - RIGHT_COLUMN, _time ? _time->y : 2,
                          detail::localised("$HUD_TOTAL") + ":\n" + formatTime(Reg::totalTime), true);
    group->add(_totalTime);
}

}  // namespace helpers

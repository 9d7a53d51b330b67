// LevelStartSubState: the letter layout, the drop-in, the cover's fade and the close.
#include "game/states/LevelStartSubState.hpp"

#include <cmath>

#include "engine/PxG.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "game/Reg.hpp"
#include "game/helpers/LevelManager.hpp"
#include "kit/Int32.hpp"

namespace states {

namespace {

using pxe::tweens::PxTween;

// The UTF-8 sequences of text, one per character.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a sequence gives its length. A character that starts with 0xC3, for
        // instance, falls in the 0xC0 branch and takes two bytes, so it becomes one letter instead
        // of two broken halves.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // substr stops at the end of the text, so a sequence cut short there gives a shorter
        // piece, and i then passes the size and ends the loop.
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

}  // namespace

LevelStartSubState::LevelStartSubState(pxe::util::PxColor bgColor) : PxSubState(bgColor) {}

std::vector<std::shared_ptr<pxe::text::PxText>> LevelStartSubState::layOutLetters(const std::string& text) {
    constexpr double OVERLAP = 4;  // pixels shared by neighbouring letter sprites
    std::vector<std::shared_ptr<pxe::text::PxText>> letters;
    const double y = kit::toInt32(std::floor(pxe::PxG::height * 0.5 - 8));
    // The first pass makes the letters and adds up their advance, which is the width less the
    // overlap. Three letters 12 wide give 3 * 8 = 24, so the row starts 12 pixels left of the
    // middle and the others follow in steps of 8.
    double total = 0;
    for (const auto& character : characters(text)) {
        letters.push_back(std::make_shared<pxe::text::PxText>(0, y, 0, character, 16));
        total += letters.back()->get_width() - OVERLAP;
    }
    // Must run from left to right, since each position is taken from the letter before it. Empty
    // text skips both loops and returns an empty list.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const double x = i == 0 ? kit::toInt32(std::floor(pxe::PxG::width * 0.5 - total * 0.5))
                                : letters[i - 1]->x + letters[i - 1]->get_width() - OVERLAP;
        letters[i]->set_x(x);
    }
    return letters;
}

void LevelStartSubState::create() {
    PxSubState::create();
    const auto& levels = *Reg::levelManager;
    // Without a current level the name is empty, but the label still contains ": ", so there is at
    // least one letter to carry the callback set in tweenInLetters.
    const std::string name = levels.currentLevel ? levels.currentLevel->name : "";
    const std::string label = levels.getCurrentWorldLevelString() + ": " + name;

    _letters = layOutLetters(label);
    for (const auto& letter : _letters)
        letter->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, static_cast<std::int32_t>(0xFF000000u),
                               2, 2);

    _title = std::make_shared<pxe::text::PxText>(0, 0, 0, label, 16);
    _title->screenCenter();
    _title->set_y(-_title->get_height());

    _screenCover = std::make_shared<pxe::PxSprite>();
    _screenCover->makeGraphic(pxe::PxG::width, pxe::PxG::height, Reg::COL_PINK);
    add(_screenCover);
    add(_title);
    // Runs last because it adds the letters, which must be drawn above the cover.
    tweenInLetters();
}

void LevelStartSubState::tweenInLetters() {
    std::weak_ptr<LevelStartSubState> weak = std::static_pointer_cast<LevelStartSubState>(shared_from_this());
    for (std::size_t i = 0; i < _letters.size(); ++i) {
        const auto& letter = _letters[i];
        // The laid-out y is the tween's target and has to be read before the letter is moved above
        // the screen.
        const double laidOut = letter->y;
        letter->set_y(-20);
        add(letter);
        pxe::tweens::TweenOptions options{.type = PxTween::PINGPONG,
                                          .ease = pxe::tweens::PxEase::quadOut,
                                          .startDelay = static_cast<double>(i) * 0.05,
                                          .loopDelay = 2.5};
        // The letters share their durations and the last one starts last, so its end marks the end
        // of the whole row. The tween goes back and forth and calls this after each way, which is
        // why fadeOut runs twice.
        if (i + 1 == _letters.size())
            options.onComplete = [weak](PxTween& tween) {
                if (auto self = weak.lock()) self->fadeOut(tween);
            };
        // The tweens are kept because a back-and-forth tween would go on repeating; fadeOut
        // cancels them.
        _letterTweens.push_back(PxTween::tween(letter, {{"y", laidOut}}, 0.4, options));
    }
}

void LevelStartSubState::fadeOut(PxTween&) {
    // The flag tells the two calls apart. The cover takes 1 s from the landing, while the letter
    // waits 2.5 s and flies for 0.4 s, so finishUp signals about 1.9 s before the overlay closes.
    if (!_fadingOut) {
        _fadingOut = true;
        std::weak_ptr<LevelStartSubState> weak =
            std::static_pointer_cast<LevelStartSubState>(shared_from_this());
        PxTween::tween(_screenCover, {{"alpha", 0}}, 1.0, {.onComplete = [weak](PxTween& tween) {
                           if (auto self = weak.lock()) self->finishUp(tween);
                       }});
        return;
    }
    // The tween pass holds each tween it is finishing, so the one calling this survives its own cancel.
    const auto tweens = std::move(_letterTweens);
    _letterTweens.clear();
    for (const auto& tween : tweens) {
        tween->cancel();
        tween->destroy();
    }
    close();
}

void LevelStartSubState::finishUp(PxTween&) {
    sigAlmostDone.dispatch();
}

}  // namespace states

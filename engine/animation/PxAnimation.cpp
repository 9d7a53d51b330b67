// PxAnimation: playing, stepping and the control operations of a named frame sequence.
#include "engine/animation/PxAnimation.hpp"

#include <algorithm>

#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxRandom.hpp"

namespace pxe::animation {

// Steps through a list of sprite frame indices on a timer and hands the chosen index to the base
// class. play sets direction, timer and starting position, and update turns elapsed time into
// steps; both go through set_curFrame, as do reset and finish, and there a one-shot run that
// passes its end is stopped and reported. curFrame counts in list order in both directions;
// reversed only decides which end is the start.
PxAnimation::PxAnimation(PxAnimationController* parent_, std::optional<std::string> name_, FrameList frames_,
                         std::int32_t frameRate_, bool looped_, bool flipX_, bool flipY_)
    : PxBaseAnimation(parent_, std::move(name_)),
      looped(looped_),
      flipX(flipX_),
      flipY(flipY_),
      frames(std::move(frames_)) {
    set_frameRate(frameRate_);
}

std::int32_t PxAnimation::get_numFrames() const {
    return frames ? static_cast<std::int32_t>(frames->size()) : 0;
}

std::int32_t PxAnimation::set_frameRate(std::int32_t rate) {
    delay = 0;
    frameRate = rate;
    // A rate of 0 or less leaves delay at 0, the mark by which play and update know an animation
    // that does not advance.
    if (rate > 0) delay = 1.0 / rate;
    return rate;
}

void PxAnimation::sendFinish() {
    if (parent && parent->finishCallback) parent->finishCallback(name.value_or(std::string()));
}

void PxAnimation::play(bool force, bool reversed_, std::int32_t frame) {
    // A run still under way in the same direction keeps its position and timer, so calling play
    // again and again does not restart it; frame is ignored then.
    if (!force && !finished && reversed_ == reversed) {
        paused = false;
        finished = false;
        return;
    }
    reversed = reversed_;
    paused = false;
    _frameTimer = 0;
    finished = delay == 0;

    const std::int32_t last = get_numFrames() - 1;
    if (frame < 0) {
        frame = PxG::random->int_(0, std::max(last, 0));
    } else {
        frame = std::min(frame, last);
        // Turns a count from the playing start into a list position: with 6 frames reversed, 1
        // becomes 4, and 9 is first cut to 5 and becomes 0.
        if (reversed) frame = last - frame;
    }
    set_curFrame(frame);
    if (finished) sendFinish();
}

void PxAnimation::restart() {
    play(true, reversed);
}

void PxAnimation::stop() {
    finished = true;
    paused = true;
}

void PxAnimation::reset() {
    stop();
    // stop has already set finished, so set_curFrame also sends the finish callback here, as it
    // does in finish.
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void PxAnimation::finish() {
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void PxAnimation::reverse() {
    reversed = !reversed;
    // A running animation just turns round where it is; a finished one starts again from its new
    // starting end.
    if (finished) play(false, reversed);
}

std::int32_t PxAnimation::set_curFrame(std::int32_t frame) {
    const std::int32_t last = get_numFrames() - 1;
    // Progress in playing order, so that one test finds the end both ways. With 6 frames, forward
    // 6 and reversed -1 both give 6, past the last position 5, and a one-shot run ends on 5 or 0.
    const std::int32_t position = reversed ? last - frame : frame;
    if (position < 0) {
        curFrame = PxG::random->int_(0, std::max(last, 0));
    } else if (!looped && position > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else {
        curFrame = frame;
    }
    // A position outside the list (an empty or destroyed list, or a looped overshoot) shows frame index 0.
    const bool inside = curFrame >= 0 && curFrame <= last;
    set_curIndex(inside ? (*frames)[static_cast<std::size_t>(curFrame)] : 0);
    if (finished) sendFinish();
    return frame;
}

void PxAnimation::update(double elapsed) {
    if (delay == 0 || finished || paused) return;
    _frameTimer += elapsed;
    // A long frame takes several steps: at 4 frames per second, 0.6 seconds gives two and leaves
    // 0.1 for the next call.
    while (_frameTimer > delay && !finished) {
        _frameTimer -= delay;
        std::int32_t next;
        if (reversed) {
            // A loop has to wrap here, as set_curFrame does not do it. A one-shot run steps past
            // its end on purpose, which is how set_curFrame notices that it is over.
            next = looped && curFrame == 0 ? get_numFrames() - 1 : curFrame - 1;
        } else {
            next = looped && curFrame == get_numFrames() - 1 ? 0 : curFrame + 1;
        }
        set_curFrame(next);
        // A callback may have destroyed the animation or zeroed its rate.
        if (delay == 0) break;
    }
}

std::shared_ptr<PxBaseAnimation> PxAnimation::clone(PxAnimationController* controller) {
    return std::make_shared<PxAnimation>(controller, name, frames, frameRate, looped, flipX, flipY);
}

void PxAnimation::destroy() {
    frames = nullptr;
    name.reset();
    PxBaseAnimation::destroy();
}

}  // namespace pxe::animation

// PxAnimation: one named sequence of frame indices played at a frame rate, once or looped, either way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/PxBaseAnimation.hpp"

namespace pxe::animation {

using FrameList = std::shared_ptr<std::vector<std::int32_t>>;

// Advances in whole frame steps: one step for every full delay the accumulated time exceeds.
class PxAnimation : public PxBaseAnimation {
public:
    // The frame list is kept as given, not copied (copies of a sprite share it).
    PxAnimation(PxAnimationController* parent = nullptr, std::optional<std::string> name = std::nullopt,
                FrameList frames = nullptr, std::int32_t frameRate = 0, bool looped = true,
                bool flipX = false, bool flipY = false);

    // Goes on from where it is when not forced, running and in the same direction; otherwise restarts at
    // frame (counted from the playing start; negative picks a random position).
    void play(bool force = false, bool reversed = false, std::int32_t frame = 0);
    void restart();
    void stop();
    void pause() { paused = true; }
    void resume() { paused = false; }
    // To the first frame in playing order, stopped.
    void reset();
    // To the last frame in playing order, stopped.
    void finish();
    void reverse();
    void update(double elapsed) override;
    // Returns the argument, not the position stored.
    std::int32_t set_curFrame(std::int32_t frame);
    std::int32_t set_frameRate(std::int32_t rate);
    std::int32_t get_numFrames() const;
    std::shared_ptr<PxBaseAnimation> clone(PxAnimationController* controller) override;
    void destroy() override;

    // Frames per second; 0 never advances.
    std::int32_t frameRate = 0;
    // Position in frames shown now.
    std::int32_t curFrame = 0;
    // Seconds per frame, 1 / frameRate (0.0333 at 30 fps), 0 without a rate.
    double delay = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    // Flips added to the sprite's own while this animation is current.
    bool flipX = false;
    bool flipY = false;
    FrameList frames;

private:
    void sendFinish();
    // Seconds accumulated towards the next frame.
    double _frameTimer = 0;
};

}  // namespace pxe::animation

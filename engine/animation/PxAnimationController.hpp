// PxAnimationController: a sprite's named animations and the one place its current frame index is set.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe {
class PxSprite;
}

namespace pxe::graphics::frames {
class PxFrame;
}

namespace pxe::animation {

class PxAnimation;
class PxPrerotatedAnimation;

using FrameList = std::shared_ptr<std::vector<std::int32_t>>;

// The sprite owns its controller and outlives it, so the controller keeps a plain pointer back. Optional
// arguments: frame rate 30 frames per second, looped, no flips.
class PxAnimationController : public util::IPxDestroyable {
public:
    using FrameCallback = std::function<void(const std::optional<std::string>& name, std::int32_t frameNumber,
                                             std::int32_t frameIndex)>;
    using FinishCallback = std::function<void(const std::string& name)>;

    explicit PxAnimationController(PxSprite* sprite) : _sprite(sprite) {}

    // Index of the sprite's current frame in its collection; -1 until one is chosen.
    std::int32_t frameIndex = -1;
    // Called after every frame-index change with (animation name or null, its curFrame or the index, index).
    FrameCallback callback;
    FinishCallback finishCallback;

    // Without frames nothing changes. The index is taken modulo the frame count (a negative one stays
    // negative and leaves the sprite on its first frame); returns the stored index.
    std::int32_t set_frameIndex(std::int32_t index);

    // Indices at or beyond the sprite's frame count are dropped (from a copy: the caller's list is kept);
    // with none left nothing is stored. An animation of the same name is replaced.
    void add(const std::string& name, const FrameList& frames, std::int32_t frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    void add(const std::string& name, const std::vector<std::int32_t>& frames, std::int32_t frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                    std::int32_t frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
    void addByStringIndices(const std::string& name, const std::string& prefix,
                            const std::vector<std::string>& indices, const std::string& postfix,
                            std::int32_t frameRate = 30, bool looped = true, bool flipX = false,
                            bool flipY = false);
    void addByIndices(const std::string& name, const std::string& prefix,
                      const std::vector<std::int32_t>& indices, const std::string& postfix,
                      std::int32_t frameRate = 30, bool looped = true, bool flipX = false,
                      bool flipY = false);
    // Frames whose names start with prefix, ordered by the number after it (run1, run2, run10).
    void addByPrefix(const std::string& name, const std::string& prefix, std::int32_t frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);
    void append(const std::string& name, const std::vector<std::int32_t>& frames);
    void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
    void appendByStringIndices(const std::string& name, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix);
    void appendByIndices(const std::string& name, const std::string& prefix,
                         const std::vector<std::int32_t>& indices, const std::string& postfix);
    void appendByPrefix(const std::string& name, const std::string& prefix);
    void remove(const std::string& name);
    std::shared_ptr<PxAnimation> getByName(const std::string& name) const;

    // A name that was never added changes nothing; a null name stops the current animation.
    void play(const std::optional<std::string>& name, bool force = false, bool reversed = false,
              std::int32_t frame = 0);
    void reset();
    void finish();
    void stop();
    void pause();
    void resume();
    void reverse();
    void randomFrame();
    std::int32_t getFrameIndex(const std::shared_ptr<graphics::frames::PxFrame>& frame) const;
    // Position of the first of the first numFrames frames named prefix + number + postfix, or -1.
    std::int32_t findSpriteFrame(const std::string& prefix, std::int32_t index,
                                 const std::string& postfix) const;

    const std::shared_ptr<PxAnimation>& get_curAnim() const { return _curAnim; }
    void set_curAnim(const std::shared_ptr<PxAnimation>& value);
    std::optional<std::string> get_name() const;
    void set_name(const std::optional<std::string>& value) { play(value); }
    std::optional<std::string> get_frameName() const;
    std::optional<std::string> set_frameName(const std::optional<std::string>& value);
    bool get_paused() const;
    void set_paused(bool value);
    bool get_finished() const;
    void set_finished(bool value);
    std::int32_t get_frames() const;
    PxSprite* get_sprite() const { return _sprite; }
    const std::shared_ptr<PxPrerotatedAnimation>& get_prerotated() const { return _prerotated; }

    // Takes over the other controller's animations, pre-rotation, current name and frame index.
    PxAnimationController& copyFrom(const PxAnimationController& other);
    // Makes the sprite's angle choose its frame on a pre-rotated sheet (controller: this by default).
    void createPrerotated(PxAnimationController* controller = nullptr);
    void clearPrerotated();
    void clearAnimations();
    // Drops every animation and the pre-rotated one; the sprite calls this whenever its frames change.
    void destroyAnimations();
    // elapsed: seconds of the step; advances the current animation (or turns the pre-rotated one).
    void update(double elapsed);
    void fireCallback();
    void fireFinishCallback(const std::string& name);
    void destroy() override;

    // The named animations; the sprite detaches and restores the map to keep it across a change of frames.
    std::map<std::string, std::shared_ptr<PxAnimation>> _animations;

private:
    void store(const std::string& name, const FrameList& frames, std::int32_t frameRate, bool looped,
               bool flipX, bool flipY);
    void byNames(std::vector<std::int32_t>& target, const std::vector<std::string>& names) const;
    void byStringIndices(std::vector<std::int32_t>& target, const std::string& prefix,
                         const std::vector<std::string>& indices, const std::string& postfix) const;
    void byIndices(std::vector<std::int32_t>& target, const std::string& prefix,
                   const std::vector<std::int32_t>& indices, const std::string& postfix) const;
    void byPrefix(std::vector<std::int32_t>& target, const std::string& prefix) const;
    bool hasFrames() const;

    PxSprite* _sprite;
    std::shared_ptr<PxAnimation> _curAnim;
    std::shared_ptr<PxPrerotatedAnimation> _prerotated;
};

}  // namespace pxe::animation

// PxAnimationController: adding, playing and clearing a sprite's animations, and its frame-index setter.
#include "engine/animation/PxAnimationController.hpp"

#include <cctype>
#include <cstdint>
#include <limits>

#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/animation/PxAnimation.hpp"
#include "engine/animation/PxPrerotatedAnimation.hpp"
#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"
#include "engine/math/PxRandom.hpp"

namespace pxe::animation {

namespace {

// Leading spaces and sign, then decimal digits (hexadecimal after 0x) up to the first other character;
// empty when the text does not start with a digit or the number leaves the 32-bit range.
std::optional<std::int64_t> readInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Only one sign is taken; it is applied to the finished number on return.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // The 0x counts only with a hexadecimal digit behind it: "0x1F" reads as 31, while "0xg" is
    // read as decimal and gives 0, stopping at the x.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        base = 16;
        i += 2;
    }
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c))
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = std::tolower(c) - 'a' + 10;
        else
            break;
        value = value * base + digit;
        // Checked after each digit, so the value going into the next step is at most 4294967295,
        // and that times 16 plus a digit stays far inside 64 bits.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        any = true;
    }
    // Tells a real zero from text without a number: "000" gives 0, "" gives nothing.
    if (!any) return std::nullopt;
    return negative ? -value : value;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& postfix) {
    return text.size() >= postfix.size() &&
           text.compare(text.size() - postfix.size(), postfix.size(), postfix) == 0;
}

}  // namespace

// The guard for what reads the sprite's frames. byNames and byPrefix dereference them without a
// test, so their callers have to ask here first.
bool PxAnimationController::hasFrames() const {
    return _sprite && _sprite->frames;
}

std::int32_t PxAnimationController::set_frameIndex(std::int32_t index) {
    if (!hasFrames() || _sprite->numFrames <= 0) return frameIndex;
    // An index past the end wraps round: with 8 frames, 10 shows frame 2.
    index = index % _sprite->numFrames;
    _sprite->set_frame(_sprite->frames->getByIndex(index));
    frameIndex = index;
    // Called last, so the callback finds the sprite and frameIndex already changed. The middle
    // argument is the position within the current animation, or the frame index itself when there
    // is none.
    if (callback) callback(get_name(), _curAnim ? _curAnim->curFrame : index, index);
    return index;
}

// ---- Adding -------------------------------------------------------------------------------------------

void PxAnimationController::store(const std::string& name, const FrameList& frames, std::int32_t frameRate,
                                  bool looped, bool flipX, bool flipY) {
    // A replaced animation that is current stays current (and alive) through _curAnim.
    _animations[name] = std::make_shared<PxAnimation>(this, name, frames, frameRate, looped, flipX, flipY);
}

void PxAnimationController::add(const std::string& name, const FrameList& frames, std::int32_t frameRate,
                                bool looped, bool flipX, bool flipY) {
    if (!_sprite || !frames) return;
    FrameList kept = frames;
    // Runs from the back because erasing entry i moves only the entries behind it, which have been
    // dealt with; the positions still to come stay the same in both lists.
    for (std::size_t i = frames->size(); i-- > 0;) {
        if ((*frames)[i] < _sprite->numFrames) continue;
        // Copied at the first index that does not fit, so the caller's list is left alone; a list
        // without such an index is kept and shared as given. With 4 sprite frames, {0, 5, 2, 9}
        // becomes a new {0, 2}.
        if (kept == frames) kept = std::make_shared<std::vector<std::int32_t>>(*frames);
        kept->erase(kept->begin() + static_cast<std::ptrdiff_t>(i));
    }
    // With no usable index nothing is stored, and an earlier animation of that name stays as it
    // was.
    if (kept->empty()) return;
    store(name, kept, frameRate, looped, flipX, flipY);
}

void PxAnimationController::add(const std::string& name, const std::vector<std::int32_t>& frames,
                                std::int32_t frameRate, bool looped, bool flipX, bool flipY) {
    // A list of its own, so a later append does not change the caller's vector.
    add(name, std::make_shared<std::vector<std::int32_t>>(frames), frameRate, looped, flipX, flipY);
}

void PxAnimationController::byNames(std::vector<std::int32_t>& target,
                                    const std::vector<std::string>& names) const {
    const auto& collection = *_sprite->frames;
    for (const auto& frameName : names) {
        const auto found = collection.framesHash.find(frameName);
        // A name the collection does not know is passed over, so the result can be shorter than
        // the list of names.
        if (found != collection.framesHash.end()) target.push_back(collection.getFrameIndex(found->second));
    }
}

void PxAnimationController::byStringIndices(std::vector<std::int32_t>& target, const std::string& prefix,
                                            const std::vector<std::string>& indices,
                                            const std::string& postfix) const {
    std::vector<std::string> names;
    // The index is text and is joined as written, so leading zeros count: "walk", "01" and ".png"
    // look for exactly "walk01.png".
    for (const auto& index : indices) names.push_back(prefix + index + postfix);
    byNames(target, names);
}

void PxAnimationController::byIndices(std::vector<std::int32_t>& target, const std::string& prefix,
                                      const std::vector<std::int32_t>& indices,
                                      const std::string& postfix) const {
    for (const std::int32_t index : indices) {
        // Here the index is compared as a number, so 1 finds "walk0001.png" as well as
        // "walk1.png". Each index searches the list anew, and one without a frame is left out.
        const std::int32_t position = findSpriteFrame(prefix, index, postfix);
        if (position != -1) target.push_back(position);
    }
}

void PxAnimationController::byPrefix(std::vector<std::int32_t>& target, const std::string& prefix) const {
    const auto& collection = *_sprite->frames;
    std::vector<std::shared_ptr<graphics::frames::PxFrame>> found;
    for (const auto& frame : collection.frames)
        if (frame && frame->name && startsWith(*frame->name, prefix)) found.push_back(frame);
    // The first match is read next, so an empty result has to leave here.
    if (found.empty()) return;
    const std::string& first = *found.front()->name;
    // The ending runs from the first dot behind the prefix, so dots inside the prefix do not
    // count. For "walk0001.png" with prefix "walk" the dot is at 8 and the ending is 4 long;
    // without a dot it is 0. The first match sets this length for the whole group.
    const auto dot = first.find('.', prefix.size());
    const auto postfixLength = dot == std::string::npos ? 0 : static_cast<std::int32_t>(first.size() - dot);
    graphics::frames::PxFrame::sort(found, static_cast<std::int32_t>(prefix.size()), postfixLength);
    for (const auto& frame : found) target.push_back(collection.getFrameIndex(frame));
}

std::int32_t PxAnimationController::findSpriteFrame(const std::string& prefix, std::int32_t index,
                                                    const std::string& postfix) const {
    if (!hasFrames()) return -1;
    const auto& list = _sprite->frames->frames;
    // Bounded by the list and by the sprite's own count, with a negative count taken as 0, so the
    // loop stays inside both.
    const std::size_t count =
        std::min(list.size(), static_cast<std::size_t>(std::max(_sprite->numFrames, 0)));
    for (std::size_t i = 0; i < count; ++i) {
        if (!list[i] || !list[i]->name) continue;
        const std::string& name = *list[i]->name;
        // Keeps prefix and ending from overlapping: "abc" would otherwise match "ab" and "bc"
        // together, and the unsigned length of the middle part below would wrap to a huge number.
        if (name.size() < prefix.size() + postfix.size()) continue;
        if (!startsWith(name, prefix) || !endsWith(name, postfix)) continue;
        // The text between the two ends: "walk0012.png" with "walk" and ".png" leaves "0012",
        // which is 12. If several frames carry the same number, the first in list order wins.
        const auto number = readInt(name.substr(prefix.size(), name.size() - prefix.size() - postfix.size()));
        if (number && *number == index) return static_cast<std::int32_t>(i);
    }
    return -1;
}

void PxAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                       std::int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<std::int32_t>>();
    byNames(*list, frameNames);
    // Stored without the range filter of add, since the indices come from the sprite's own
    // collection. If no name was found, an earlier animation of this name is left in place; the
    // other three lookups below follow the same pattern.
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               const std::vector<std::string>& indices,
                                               const std::string& postfix, std::int32_t frameRate,
                                               bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<std::int32_t>>();
    byStringIndices(*list, prefix, indices, postfix);
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                         const std::vector<std::int32_t>& indices, const std::string& postfix,
                                         std::int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<std::int32_t>>();
    byIndices(*list, prefix, indices, postfix);
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PxAnimationController::addByPrefix(const std::string& name, const std::string& prefix,
                                        std::int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<std::int32_t>>();
    byPrefix(*list, prefix);
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void PxAnimationController::append(const std::string& name, const std::vector<std::int32_t>& frames) {
    const auto anim = getByName(name);
    if (!anim || !anim->frames || !_sprite) return;
    // The list grows in place, so an animation that is playing gets the new frames at once, and so
    // does whoever shares the list, such as a copied controller. Indices beyond the sprite's
    // frames are dropped.
    for (const std::int32_t index : frames)
        if (index < _sprite->numFrames) anim->frames->push_back(index);
}

void PxAnimationController::appendByNames(const std::string& name,
                                          const std::vector<std::string>& frameNames) {
    const auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    byNames(*anim->frames, frameNames);
}

void PxAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) {
    const auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    byStringIndices(*anim->frames, prefix, indices, postfix);
}

void PxAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                            const std::vector<std::int32_t>& indices,
                                            const std::string& postfix) {
    const auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    byIndices(*anim->frames, prefix, indices, postfix);
}

void PxAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    const auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    // Only the frames added here are sorted among themselves; those already in the list keep their
    // places in front.
    byPrefix(*anim->frames, prefix);
}

void PxAnimationController::remove(const std::string& name) {
    const auto found = _animations.find(name);
    if (found == _animations.end()) return;
    // This reference keeps the animation alive once the map entry and _curAnim are gone. Both are
    // cleared before destroy, so the controller does not point at a destroyed animation.
    const auto anim = found->second;
    _animations.erase(found);
    if (anim == _curAnim) _curAnim = nullptr;
    anim->destroy();
}

std::shared_ptr<PxAnimation> PxAnimationController::getByName(const std::string& name) const {
    const auto found = _animations.find(name);
    return found == _animations.end() ? nullptr : found->second;
}

// ---- Playing ------------------------------------------------------------------------------------------

void PxAnimationController::play(const std::optional<std::string>& name, bool force, bool reversed,
                                 std::int32_t frame) {
    if (!name) {
        // Without a name playback just ends: the sprite keeps the frame it shows.
        if (_curAnim) _curAnim->stop();
        _curAnim = nullptr;
        return;
    }
    const auto requested = getByName(*name);
    // An unknown name changes nothing, and the current animation plays on.
    if (!requested) return;
    bool oldFlipX = false;
    bool oldFlipY = false;
    // Only a change to another name stops the old animation. For the same name it must keep its
    // state, or the unforced play below would find it finished and restart it.
    if (_curAnim && _curAnim->name != name) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        _curAnim->stop();
    }
    // Set before play, which can run the finish callback at once; a callback that asks for the
    // current name then gets the new one.
    _curAnim = requested;
    requested->play(force, reversed, frame);
    // An animation's flips are added to the sprite's own, so the sprite is marked when they differ
    // from those of the animation just left. Coming from no animation counts as unflipped.
    if (oldFlipX != requested->flipX || oldFlipY != requested->flipY) {
        if (_sprite) _sprite->dirty = true;
    }
}

void PxAnimationController::reset() {
    // A reference is held here, and in finish and reverse, because these can run the finish
    // callback, which may drop or replace the animation in mid-call. stop, pause and resume only
    // set flags and need none.
    if (auto anim = _curAnim) anim->reset();
}
void PxAnimationController::finish() {
    if (auto anim = _curAnim) anim->finish();
}
void PxAnimationController::stop() {
    if (_curAnim) _curAnim->stop();
}
void PxAnimationController::pause() {
    if (_curAnim) _curAnim->pause();
}
void PxAnimationController::resume() {
    if (_curAnim) _curAnim->resume();
}
void PxAnimationController::reverse() {
    if (auto anim = _curAnim) anim->reverse();
}

void PxAnimationController::randomFrame() {
    if (_curAnim) _curAnim->stop();
    // Cleared before the frame is set, so that the next update does not step an animation over it
    // and the callback receives the frame index as its position.
    _curAnim = nullptr;
    const std::int32_t count = _sprite ? _sprite->numFrames : 0;
    set_frameIndex(PxG::random->int_(0, count - 1));
}

std::int32_t PxAnimationController::getFrameIndex(
    const std::shared_ptr<graphics::frames::PxFrame>& frame) const {
    return hasFrames() ? _sprite->frames->getFrameIndex(frame) : -1;
}

void PxAnimationController::set_curAnim(const std::shared_ptr<PxAnimation>& value) {
    // Assigning the animation that is already current leaves it running undisturbed. A null value
    // stops the old one and leaves none.
    if (value != _curAnim) {
        if (_curAnim) _curAnim->stop();
        if (value) value->play();
    }
    _curAnim = value;
}

std::optional<std::string> PxAnimationController::get_name() const {
    return _curAnim ? _curAnim->name : std::nullopt;
}

std::optional<std::string> PxAnimationController::get_frameName() const {
    return _sprite && _sprite->frame ? _sprite->frame->name : std::nullopt;
}

std::optional<std::string> PxAnimationController::set_frameName(const std::optional<std::string>& value) {
    if (value && hasFrames()) {
        const auto found = _sprite->frames->framesHash.find(*value);
        // The animation is given up only once the name is found, so an unknown name does not
        // interrupt playback. The argument is returned either way.
        if (found != _sprite->frames->framesHash.end()) {
            if (_curAnim) _curAnim->stop();
            _curAnim = nullptr;
            set_frameIndex(getFrameIndex(found->second));
        }
    }
    return value;
}

bool PxAnimationController::get_paused() const {
    return _curAnim ? _curAnim->paused : false;
}

void PxAnimationController::set_paused(bool value) {
    if (!_curAnim) return;
    if (value)
        _curAnim->pause();
    else
        _curAnim->resume();
}

bool PxAnimationController::get_finished() const {
    // With no animation the controller counts as finished but not as paused, so code waiting for
    // the end does not wait for ever.
    return _curAnim ? _curAnim->finished : true;
}

void PxAnimationController::set_finished(bool value) {
    // True jumps to the last frame in playing order and stops there; false is ignored and does not
    // restart anything.
    if (value) finish();
}

std::int32_t PxAnimationController::get_frames() const {
    return _sprite ? _sprite->numFrames : 0;
}

// ---- Copying, pre-rotation, clearing ------------------------------------------------------------------

PxAnimationController& PxAnimationController::copyFrom(const PxAnimationController& other) {
    // Copying onto itself would destroy the source animations on the next line.
    if (&other == this) return *this;
    destroyAnimations();
    // Through add, so the lists are checked against this sprite's frame count and are shared with
    // the source unless an index has to go.
    for (const auto& [name, anim] : other._animations)
        add(name, anim->frames, anim->frameRate, anim->looped, anim->flipX, anim->flipY);
    if (other._prerotated) createPrerotated(this);
    if (other._curAnim && other._curAnim->name) play(other._curAnim->name);
    // Comes after play so that the source's shown frame has the last word over the starting frame
    // of the animation.
    set_frameIndex(other.frameIndex);
    return *this;
}

void PxAnimationController::createPrerotated(PxAnimationController* controller) {
    if (!controller) controller = this;
    // Done before the angle is looked at, so the named animations are gone even when no
    // pre-rotated one is made.
    destroyAnimations();
    const double baked = controller->_sprite ? controller->_sprite->bakedRotationAngle : 0;
    if (baked <= 0) return;
    _prerotated = std::make_shared<PxPrerotatedAnimation>(controller, baked);
    // Set at once, so the sprite does not have to wait for the next update to match its angle.
    if (_sprite) _prerotated->set_angle(_sprite->angle);
}

void PxAnimationController::clearPrerotated() {
    if (_prerotated) _prerotated->destroy();
    _prerotated = nullptr;
}

void PxAnimationController::clearAnimations() {
    // The map and _curAnim are emptied first, while old keeps the animations alive, so nothing
    // looked up through the controller during the loop is half destroyed.
    auto old = std::exchange(_animations, {});
    _curAnim = nullptr;
    for (auto& [name, anim] : old) anim->destroy();
}

void PxAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void PxAnimationController::update(double elapsed) {
    // Held for the call: a callback may drop the animation from the controller.
    if (auto anim = _curAnim) {
        anim->update(elapsed);
    } else if (auto prerotated = _prerotated) {
        // Follows the sprite's angle only while no named animation is current; a playing one takes
        // precedence.
        if (_sprite) prerotated->set_angle(_sprite->angle);
    }
}

void PxAnimationController::fireCallback() {
    // Reports the present frame again without changing it, with the same arguments that
    // set_frameIndex passes.
    if (callback) callback(get_name(), _curAnim ? _curAnim->curFrame : frameIndex, frameIndex);
}

void PxAnimationController::fireFinishCallback(const std::string& name) {
    if (finishCallback) finishCallback(name);
}

void PxAnimationController::destroy() {
    destroyAnimations();
    callback = nullptr;
    finishCallback = nullptr;
    // From here on hasFrames is false, so the frame setter and the lookups return without touching
    // a sprite.
    _sprite = nullptr;
}

}  // namespace pxe::animation

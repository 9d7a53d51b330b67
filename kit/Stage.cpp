// The stage's shared part: frame schedule, focus, resize and the input events both back ends send.
#include "kit/Stage.hpp"

#include <algorithm>
#include <vector>

#include "kit/KeyboardEvent.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sound.hpp"
#include "kit/TextField.hpp"
#include "kit/detail/InputTranslation.hpp"
#include "kit/detail/StoreWriter.hpp"
#include "kit/detail/Upscale.hpp"

namespace kit {
namespace {
// Every stage alive, oldest first; the current one is the last (stages may die in any order).
std::vector<Stage*>& liveStages() {
    // Built on first use, so a stage constructed during static initialisation finds it ready.
    static std::vector<Stage*> stages;
    return stages;
}

// What the search below finds under the pointer: an object that takes the event, or a bitmap or shape
// drawn there, which hands the event to its container.
struct Hit {
    std::shared_ptr<DisplayObject> target;
    // True with a null target: something drawn was hit, and the container around it decides who
    // gets the event.
    bool leaf = false;
};

// Searches depth first, last child first because later children lie on top, and stops at the first
// object or leaf that settles the matter. An empty Hit lets the caller go on to what lies beneath.
Hit findTarget(const std::shared_ptr<DisplayObject>& object, const Point& stagePoint) {
    if (!object->visible()) return {};
    const Matrix m = object->concatenatedMatrix();
    if (m.determinant() == 0.0) return {};  // scaled to nothing: nothing of it is under the pointer
    const Point local = object->globalToLocal(stagePoint);
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
    if (!container) {
        if (!object->contentBounds().contains(local.x, local.y)) return {};
        if (!std::dynamic_pointer_cast<TextField>(object)) return {nullptr, true};
        // A text field with the mouse disabled lets the search pass through to what is under it,
        // unlike a bitmap or shape, which ends it.
        return object->mouseEnabled() ? Hit{object} : Hit{};
    }
    // The answer whenever the container itself takes the event; empty when its mouse is disabled,
    // so the event then falls to objects below the container.
    const Hit self = container->mouseEnabled() ? Hit{object} : Hit{};
    const auto& children = container->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Hit hit = findTarget(*it, stagePoint);
        // With mouseChildren off, the container stands in for whatever was hit inside it.
        if (hit.target) return container->mouseChildren() ? hit : self;
        // The drawn leaf covers its lower siblings, so they are not searched.
        if (hit.leaf) return self;
    }
    // The container's own drawing lies under its children, hence tested last.
    return container->contentBounds().contains(local.x, local.y) ? self : Hit{};
}
}  // namespace

Stage::Stage(int width, int height) : _width(std::max(1, width)), _height(std::max(1, height)) {
    liveStages().push_back(this);
}

Stage::~Stage() {
    auto& stages = liveStages();
    stages.erase(std::remove(stages.begin(), stages.end(), this), stages.end());
}

Stage* Stage::current() {
    const auto& stages = liveStages();
    return stages.empty() ? nullptr : stages.back();
}

void Stage::setFrameRate(double fps) {
    if (!(fps == fps)) return;  // NaN
    fps = std::clamp(fps, 0.01, 1000.0);
    if (fps == _frameRate) return;
    _frameRate = fps;
    // Restarts the schedule at the last frame, so frames run at the old rate do not count at the
    // new one. With the last frame at 2000 ms and a new rate of 50, the next is due at 2000 + 1 *
    // 1000 / 50 = 2020 ms. Before any frame has run, the base stays as it is.
    if (_ranFrame) {
        _frameBase = _lastFrameTime;
        _frameCount = 1;
    }
}

void Stage::setDisplayState(StageDisplayState state) {
    if (state == _displayState) return;
    _displayState = state;
    applyDisplayState(state);
}

void Stage::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    applyWindowSize(width, height);
}

void Stage::setCursorVisible(bool visible) {
    _cursorVisible = visible;
    applyCursor(visible);
}

void Stage::close(int status) {
    _closed = true;
    _exitStatus = status;
}

void Stage::endRun() {
    // Quitting right after a save loses nothing, and a failed write is still reported: the writes land first
    // and their results reach the program while it is all there, so that its take-down can try once more what
    // did not land. The waits are bounded together: on a hung disk the run ends anyway, saying what was lost.
    const auto deadline = detail::StoreWriter::Clock::now() + detail::StoreWriter::quitWaitLimit();
    detail::StoreWriter::drainUntil(deadline);
    detail::StoreWriter::dispatchResults();
    removeChildren();
    detail::StoreWriter::drainUntil(deadline);
    detail::StoreWriter::dispatchResults();
}

void Stage::begin(double now) {
    if (_begun) return;
    _begun = true;
    _frameBase = now;
    // Count 0 makes the first frame due at now itself.
    _frameCount = 0;
    focusChanged(true);
}

double Stage::nextFrameTime() const {
    // Computed from the base each time, not by adding periods, so rounding does not pile up: at 60
    // fps with a count of 3, the frame is due 50 ms after the base.
    return _frameBase + static_cast<double>(_frameCount) * 1000.0 / _frameRate;
}

void Stage::rebaseFrames(double now) {
    _frameBase = now;
    _frameCount = 0;
}

void Stage::runFrame(double now) {
    _lastFrameTime = now;
    _ranFrame = true;
    // Counted before the listeners run: a setFrameRate call from one of them sets the count to 1
    // for this very frame, and a later increment would skip a period.
    ++_frameCount;
    SoundChannel::dispatchCompletions();
    detail::StoreWriter::dispatchResults();
    Event enter(Event::ENTER_FRAME);
    dispatchEvent(enter);
}

void Stage::sizeFramebuffer() {
    if (!_framebuffer || _framebuffer->width() != _width || _framebuffer->height() != _height)
        _framebuffer = std::make_unique<BitmapData>(_width, _height, false, 0xFF000000 | _color);
}

void Stage::composite() {
    if (drawPicture()) {
        enlargeIntoFramebuffer();
        return;
    }
    sizeFramebuffer();
    Renderer::renderOver(0xFF000000 | _color, *this, *_framebuffer);
}

void Stage::enlargeIntoFramebuffer() {
    sizeFramebuffer();
    enlargePicture(_framebuffer->data(), _width);
    // The pixels were written through the raw pointer, so the change has to be announced
    // separately.
    _framebuffer->markChanged();
}

bool Stage::drawPicture() {
    // Returning false leaves an earlier enlargement in place, so callers must go by the result
    // before using drawnPicture or enlargePicture.
    if (!_picture || !_picture->enlarges()) return false;
    // Kept from frame to frame while size and picture fit; replacing it also drops the record of
    // shown pixels, which forces a full write in enlargePictureChanges.
    if (!_enlargement || !_enlargement->fits(_width, _height, *_picture))
        _enlargement = std::make_unique<detail::Enlargement>(_width, _height, *_picture);
    const Matrix m = detail::upscaleMatrix(_enlargement->x, _enlargement->y);
    Renderer::renderOver(0xFF000000 | _color, *this, _enlargement->drawn, &m);
    return true;
}

const BitmapData& Stage::drawnPicture() const {
    static const BitmapData none(0, 0, false);
    return _enlargement ? _enlargement->drawn : none;
}

Rectangle Stage::drawnPictureRect() const {
    if (!_enlargement) return {};
    const auto& x = _enlargement->x;
    const auto& y = _enlargement->y;
    // Drawn pixel b covers window pixels from (b - translate) / scale on.
    return {-x.translate / x.scale, -y.translate / y.scale, x.drawn() / x.scale, y.drawn() / y.scale};
}

void Stage::enlargePicture(std::uint32_t* target, std::ptrdiff_t pitch) const {
    if (_enlargement)
        detail::upscale(_enlargement->drawn, _enlargement->x, _enlargement->y, target, pitch,
                        _enlargement->row);
}

void Stage::enlargePictureChanges(std::uint32_t* target, std::ptrdiff_t pitch, bool holdsLast) {
    if (!_enlargement) return;
    auto& e = *_enlargement;
    const std::size_t size = std::size_t(e.drawn.width()) * std::size_t(e.drawn.height());
    // A new enlargement has shown nothing yet.
    if (holdsLast && e.shown.size() == size) {
        detail::upscaleChanges(e.drawn, e.shown, e.x, e.y, target, pitch, e.row);
        return;
    }
    detail::upscale(e.drawn, e.x, e.y, target, pitch, e.row);
    // Records what the target now holds, as the baseline for the next call with holdsLast.
    e.shown.assign(e.drawn.data(), e.drawn.data() + size);
}

void Stage::windowResized(int width, int height) {
    // A minimised window reports 0 x 0; the game keeps its last real size.
    if (width <= 0 || height <= 0) return;
    if (width == _width && height == _height) return;
    // Both sizes are stored before the event, so "resize" listeners read the new ones.
    _width = width;
    _height = height;
    Event resized(Event::RESIZE);
    dispatchEvent(resized);
}

void Stage::focusChanged(bool in) {
    // Repeated reports send nothing; begin relies on this when focus was already reported.
    if (in == _focused) return;
    _focused = in;
    Event focus(in ? Event::FOCUS_IN : Event::FOCUS_OUT);
    dispatchEvent(focus);
}

void Stage::sendKey(bool down, const detail::KeyInfo& key) {
    KeyboardEvent event(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, key.charCode, key.keyCode,
                        key.ctrlKey, key.altKey, key.shiftKey);
    dispatchEvent(event);
}

void Stage::sendMouse(const char* type, double x, double y, int delta) {
    _mouse = Point(x, y);
    std::string_view t(type);
    // Updated before any event is built, so the mouse-out and mouse-over sent first carry the new
    // button state too.
    if (t == MouseEvent::MOUSE_DOWN) _leftButtonDown = true;
    if (t == MouseEvent::MOUSE_UP) _leftButtonDown = false;
    // This shared pointer keeps the target alive even if a mouse-out or mouse-over listener
    // removes it from the display list.
    const auto target = pointerTarget(x, y);
    moveOver(target, x, y);
    MouseEvent event(type, x, y, _leftButtonDown, delta);
    if (target) {
        target->dispatchEvent(event);
    } else {
        dispatchEvent(event);
    }
}

std::shared_ptr<DisplayObject> Stage::pointerTarget(double x, double y) {
    const Point at(x, y);
    const auto& list = children();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto hit = findTarget(*it, at).target) return hit;
    // Null stands for the stage itself, in sendMouse and moveOver alike.
    return nullptr;
}

void Stage::moveOver(const std::shared_ptr<DisplayObject>& target, double x, double y) {
    const auto previous = _over.lock();
    const bool wasOverStage = _overStage;
    // Two nulls are not enough to stop: without _overStage the pointer has just entered, or the
    // object it was over is gone, and the stage still needs its mouse-over.
    if (previous == target && (target || wasOverStage)) return;
    // Stored before the events go out, so a mouse event sent from a listener is compared with the
    // new target.
    _over = target;
    _overStage = !target;
    MouseEvent out(MouseEvent::MOUSE_OUT, x, y, _leftButtonDown);
    if (previous) {
        previous->dispatchEvent(out);
    } else if (wasOverStage) {
        dispatchEvent(out);
    }
    MouseEvent over(MouseEvent::MOUSE_OVER, x, y, _leftButtonDown);
    if (target) {
        target->dispatchEvent(over);
    } else {
        dispatchEvent(over);
    }
}

void Stage::sendMouseLeave() {
    // Leaving brings no position of its own, so the last known one is used.
    MouseEvent out(MouseEvent::MOUSE_OUT, _mouse.x, _mouse.y, _leftButtonDown);
    if (const auto previous = _over.lock()) {
        previous->dispatchEvent(out);
    } else if (_overStage) {
        dispatchEvent(out);
    }
    // With both cleared, the next mouse event sends a fresh mouse-over, even to the same object.
    _over.reset();
    _overStage = false;
    Event event(MouseEvent::MOUSE_LEAVE);
    dispatchEvent(event);
}

void Stage::sendJoystick(JoystickEvent& event) {
    dispatchEvent(event);
}

}  // namespace kit

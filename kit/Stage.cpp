// The stage's shared part: frame schedule, focus, resize and the input events both back ends send.
#include "kit/Stage.hpp"

#include <algorithm>

#include "kit/KeyboardEvent.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Renderer.hpp"
#include "kit/Sound.hpp"
#include "kit/detail/InputTranslation.hpp"

namespace kit {
namespace {
Stage* currentStage = nullptr;
}

Stage::Stage(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)), _previous(currentStage) {
    currentStage = this;
}

Stage::~Stage() {
    if (currentStage == this) currentStage = _previous;
}

Stage* Stage::current() {
    return currentStage;
}

void Stage::setFrameRate(double fps) {
    if (!(fps == fps)) return;  // NaN
    fps = std::clamp(fps, 0.01, 1000.0);
    if (fps == _frameRate) return;
    _frameRate = fps;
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

void Stage::begin(double now) {
    if (_begun) return;
    _begun = true;
    _frameBase = now;
    _frameCount = 0;
    focusChanged(true);
}

double Stage::nextFrameTime() const {
    return _frameBase + static_cast<double>(_frameCount) * 1000.0 / _frameRate;
}

void Stage::rebaseFrames(double now) {
    _frameBase = now;
    _frameCount = 0;
}

void Stage::runFrame(double now) {
    _lastFrameTime = now;
    _ranFrame = true;
    ++_frameCount;
    SoundChannel::dispatchCompletions();
    Event enter(Event::ENTER_FRAME);
    dispatchEvent(enter);
}

void Stage::composite() {
    if (!_framebuffer || _framebuffer->width() != _width || _framebuffer->height() != _height)
        _framebuffer = std::make_unique<BitmapData>(_width, _height, false, 0xFF000000 | _color);
    Renderer::renderOver(0xFF000000 | _color, *this, *_framebuffer);
}

void Stage::windowResized(int width, int height) {
    // A minimised window reports 0 x 0; the game keeps its last real size.
    if (width <= 0 || height <= 0) return;
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    Event resized(Event::RESIZE);
    dispatchEvent(resized);
}

void Stage::focusChanged(bool in) {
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
    if (t == MouseEvent::MOUSE_DOWN) _leftButtonDown = true;
    if (t == MouseEvent::MOUSE_UP) _leftButtonDown = false;
    MouseEvent event(type, x, y, _leftButtonDown, delta);
    dispatchEvent(event);
}

void Stage::sendMouseLeave() {
    Event event(MouseEvent::MOUSE_LEAVE);
    dispatchEvent(event);
}

void Stage::sendJoystick(JoystickEvent& event) {
    dispatchEvent(event);
}

}  // namespace kit

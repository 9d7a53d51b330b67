// The test stage: fake clock, frames on demand, injected events, silent sound in step with the clock.
#include "kit/HeadlessStage.hpp"

#include "kit/Int32.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/detail/InputTranslation.hpp"
#include "kit/detail/Mixer.hpp"

namespace kit {
namespace {
// Lets make_shared reach the protected constructor.
struct MadeHeadlessStage : HeadlessStage {
    MadeHeadlessStage(int w, int h) : HeadlessStage(w, h) {}
};
}  // namespace

std::shared_ptr<HeadlessStage> HeadlessStage::create(int width, int height) {
    return std::make_shared<MadeHeadlessStage>(width, height);
}

HeadlessStage::HeadlessStage(int width, int height)
    : Stage(width, height), _windowWidth(stageWidth()), _windowHeight(stageHeight()) {
    detail::Mixer::instance().setManual(true);
}

// The mixer is shared beyond this stage, so sounds still playing are stopped here and do not carry
// on into the next stage.
HeadlessStage::~HeadlessStage() {
    detail::Mixer::instance().stopAll();
}

std::int32_t HeadlessStage::getTimer() const {
    return toInt32(_time);
}

// Runs ahead of every clock move and input, so tests need no explicit start and begin has to
// accept repeated calls.
void HeadlessStage::start() {
    begin(_time);
}

void HeadlessStage::moveClock(double to) {
    _time = to;
    // Only time not yet played goes to the mixer: from 40 to 100 it advances by 60. Were the clock
    // set back, sounds would wait until it passed _mixedTo again.
    if (_time > _mixedTo) {
        detail::Mixer::instance().advance(_time - _mixedTo);
        _mixedTo = _time;
    }
}

int HeadlessStage::advance(double ms) {
    start();
    // Negative and NaN steps count as 0, which still runs a frame that is already due.
    const double target = _time + (ms > 0 ? ms : 0);
    int count = 0;
    // The due time is read again after each frame, so the loop needs runFrame to move it on. With
    // frames due at 40 and 80, advancing 100 from 0 runs both at those times, ends at 100 and
    // returns 2.
    while (nextFrameTime() <= target) {
        moveClock(std::max(_time, nextFrameTime()));
        runFrame(_time);
        ++count;
    }
    moveClock(target);
    return count;
}

void HeadlessStage::nextFrame() {
    start();
    // An overdue frame runs at the current time, so the clock does not go back to meet it.
    moveClock(std::max(_time, nextFrameTime()));
    runFrame(_time);
}

int HeadlessStage::frames(int count) {
    for (int i = 0; i < count; ++i) nextFrame();
    return count;
}

void HeadlessStage::keyDown(int keyCode, int charCode, bool ctrlKey, bool shiftKey, bool altKey) {
    start();
    sendKey(true, {keyCode, charCode, ctrlKey, shiftKey, altKey});
}

void HeadlessStage::keyUp(int keyCode, int charCode, bool ctrlKey, bool shiftKey, bool altKey) {
    start();
    sendKey(false, {keyCode, charCode, ctrlKey, shiftKey, altKey});
}

void HeadlessStage::mouseMove(double x, double y) {
    start();
    sendMouse(MouseEvent::MOUSE_MOVE, x, y);
}

namespace {
const char* buttonType(MouseButton b, bool down) {
    switch (b) {
        case MouseButton::MIDDLE:
            return down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
        case MouseButton::RIGHT:
            return down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
        default:
            return down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
    }
}
}  // namespace

void HeadlessStage::mouseDown(double x, double y, MouseButton button) {
    start();
    sendMouse(buttonType(button, true), x, y);
}

void HeadlessStage::mouseUp(double x, double y, MouseButton button) {
    start();
    sendMouse(buttonType(button, false), x, y);
}

void HeadlessStage::mouseWheel(int delta) {
    start();
    // The wheel call carries no position, so the event uses the stage's present mouse position.
    sendMouse(MouseEvent::MOUSE_WHEEL, stageMousePosition().x, stageMousePosition().y, delta);
}

void HeadlessStage::mouseLeave() {
    start();
    sendMouseLeave();
}

void HeadlessStage::joystick(JoystickEvent& event) {
    start();
    sendJoystick(event);
}

void HeadlessStage::focusOut() {
    start();
    focusChanged(false);
}

void HeadlessStage::focusIn() {
    start();
    focusChanged(true);
}

// Only stores the size; a stage already in full screen keeps its size until the display state is
// applied again.
void HeadlessStage::setScreenSize(int width, int height) {
    _screenWidth = width;
    _screenHeight = height;
}

const BitmapData& HeadlessStage::framebuffer() {
    composite();
    // This is the stage's own image, so copy it before compositing again if two pictures are to be
    // compared.
    return *_framebuffer;
}

void HeadlessStage::applyDisplayState(StageDisplayState state) {
    if (state == StageDisplayState::NORMAL)
        Stage::windowResized(_windowWidth, _windowHeight);
    else
        Stage::windowResized(_screenWidth, _screenHeight);
}

void HeadlessStage::applyWindowSize(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
    // In full screen the new size is only remembered, and applyDisplayState uses it on the return
    // to NORMAL.
    if (displayState() == StageDisplayState::NORMAL) Stage::windowResized(width, height);
}

}  // namespace kit

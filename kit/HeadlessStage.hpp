// A stage without a window for tests: a hand-driven clock, injected input and an on-demand framebuffer.
#pragma once
#include <memory>

#include "kit/Stage.hpp"

namespace kit {

enum class MouseButton { LEFT, MIDDLE, RIGHT };

// Time stands still until a test moves it; frames run at their due times on the way, and sounds play in
// step with the clock (silently). The first move sends the stage's first "focusIn".
class HeadlessStage : public Stage {
public:
    static std::shared_ptr<HeadlessStage> create(int width = 832, int height = 480);
    ~HeadlessStage() override;

    std::int32_t getTimer() const override;
    // The exact clock, ms.
    double time() const { return _time; }

    // Moves the clock by ms, running every frame that falls due on the way at its own time. Returns the
    // number of frames run.
    int advance(double ms);
    // Moves the clock to the next frame's due time and runs that one frame.
    void nextFrame();
    // Runs count frames one after another, each at its due time.
    int frames(int count);

    // Input, sent at the current time as the window would send it.
    void keyDown(int keyCode, int charCode = 0, bool ctrlKey = false, bool shiftKey = false,
                 bool altKey = false);
    void keyUp(int keyCode, int charCode = 0, bool ctrlKey = false, bool shiftKey = false,
               bool altKey = false);
    void mouseMove(double x, double y);
    void mouseDown(double x, double y, MouseButton button = MouseButton::LEFT);
    void mouseUp(double x, double y, MouseButton button = MouseButton::LEFT);
    void mouseWheel(int delta);
    void mouseLeave();
    void joystick(JoystickEvent& event);
    void focusOut();
    void focusIn();
    // The window took this size (a user drag); 0 x 0 (minimised) is never passed on.
    void windowResized(int width, int height) { Stage::windowResized(width, height); }
    // The size the stage takes in full screen.
    void setScreenSize(int width, int height);
    // The end of a window's run, as after its close request: the display list comes down.
    using Stage::endRun;

    // Composites the display list now and returns the result.
    const BitmapData& framebuffer() override;

protected:
    explicit HeadlessStage(int width, int height);
    void applyDisplayState(StageDisplayState state) override;
    void applyWindowSize(int width, int height) override;
    void applyCursor(bool) override {}

private:
    void start();
    void moveClock(double to);

    double _time = 0;
    double _mixedTo = 0;  // the time the sounds have been played to
    int _windowWidth;
    int _windowHeight;
    int _screenWidth = 1920;
    int _screenHeight = 1080;
};

}  // namespace kit

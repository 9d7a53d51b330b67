// The stage: root of the display list, the window's size and frame rate, and the source of input events.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "kit/BitmapData.hpp"
#include "kit/DisplayObjectContainer.hpp"
#include "kit/JoystickEvent.hpp"
#include "kit/StagePicture.hpp"

namespace kit {

namespace detail {
struct KeyInfo;
struct Enlargement;
}  // namespace detail

enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };
// Stored for the engine; the stage always shows its content unscaled (NO_SCALE) at the top left.
enum class StageScaleMode { SHOW_ALL, EXACT_FIT, NO_BORDER, NO_SCALE };
enum class StageAlign { CENTER, TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

// Events sent to the stage: "enterFrame" once per frame at the frame rate, "resize" when the window changes
// size (never to 0 x 0), "focusIn" once before the first frame and whenever the window regains focus,
// "focusOut" when it loses it, key, mouse and joystick events as they arrive, between frames. Mouse events
// go to the topmost visible, mouse-enabled object under the pointer (a bitmap or shape hands them to its
// container; the stage takes those over nothing) and bubble up to the stage. Two forms
// share this class: WindowStage (a real SDL window) and HeadlessStage (driven by tests).
class Stage : public DisplayObjectContainer {
public:
    ~Stage() override;

    // The stage that Lib, Mouse and the sounds' completion events belong to (the newest one alive).
    static Stage* current();

    bool isStage() const override { return true; }
    Point stageMousePosition() const override { return _mouse; }

    int stageWidth() const { return _width; }
    int stageHeight() const { return _height; }
    // Background colour, 0xRRGGBB; the frame is filled with it before the display list is drawn.
    std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t rgb) { _color = rgb & 0xFFFFFF; }
    double frameRate() const { return _frameRate; }
    // Frames per second, kept within 0.01..1000; the next frame comes one new period after the last one.
    void setFrameRate(double fps);
    StageScaleMode scaleMode() const { return _scaleMode; }
    void setScaleMode(StageScaleMode m) { _scaleMode = m; }
    StageAlign align() const { return _align; }
    void setAlign(StageAlign a) { _align = a; }
    StageDisplayState displayState() const { return _displayState; }
    // Switches the window between windowed and full screen; the resize that follows is reported as usual.
    void setDisplayState(StageDisplayState state);
    // Asks for a window of that size; the stage takes it (and sends "resize") once the window has it.
    void resize(int width, int height);
    bool cursorVisible() const { return _cursorVisible; }
    void setCursorVisible(bool visible);

    // Milliseconds since the stage started.
    virtual std::int32_t getTimer() const = 0;

    // Ends the run: WindowStage::run returns this status after the current frame.
    void close(int status = 0);
    bool closed() const { return _closed; }
    int exitStatus() const { return _exitStatus; }

    // The framebuffer: the display list composited over the background colour, stage-sized (with a picture
    // that enlarges, the picture drawn and enlarged to the window).
    virtual const BitmapData& framebuffer() = 0;

    // How the frame reaches the window: none (the default) draws the display list at the window's size; a
    // picture that enlarges (StagePicture::enlarges) draws it at the picture's scale and enlarges it, so that
    // a big window costs little more than the picture. What the display list sees (stage size, positions,
    // mouse events) is the same either way.
    void setPicture(const std::optional<StagePicture>& picture) { _picture = picture; }
    const std::optional<StagePicture>& picture() const { return _picture; }

protected:
    Stage(int width, int height);

    virtual void applyDisplayState(StageDisplayState state) = 0;
    virtual void applyWindowSize(int width, int height) = 0;
    virtual void applyCursor(bool visible) = 0;

    // Sends the first "focusIn" (once) and starts the frame clock at now.
    void begin(double now);
    bool begun() const { return _begun; }
    // The time the next frame is due, ms on the stage clock.
    double nextFrameTime() const;
    // Moves the schedule so that the next frame is due at now (after a stall).
    void rebaseFrames(double now);
    // One frame at now: sound completions, then "enterFrame".
    void runFrame(double now);
    // Draws the display list into the framebuffer.
    void composite();
    // With a picture that enlarges, draws the display list at the picture's scale over the whole window
    // (see drawnPicture) and returns true; otherwise draws nothing and returns false.
    bool drawPicture();
    // What drawPicture drew: the picture's pixels that the window shows, and the window rectangle they
    // cover (its edges between window pixels where the enlargement is not whole).
    const BitmapData& drawnPicture() const;
    Rectangle drawnPictureRect() const;
    // Writes the window's pixels (rows of pitch pixels) from what drawPicture drew.
    void enlargePicture(std::uint32_t* target, std::ptrdiff_t pitch) const;
    // The same into pixels that keep what is written to them: when they still hold what the last call wrote
    // (holdsLast), only the pixels of the picture pixels that changed since are written again.
    void enlargePictureChanges(std::uint32_t* target, std::ptrdiff_t pitch, bool holdsLast);
    // The same into the framebuffer.
    void enlargeIntoFramebuffer();
    // The run is over: the store writer's writes land and their results are handed back; then the display
    // list comes down while the whole program is still there, so what hangs on it gets its
    // "removedFromStage" and lets go of what it holds now, not among the static objects at exit; what it
    // writes as it goes lands and is answered too. The waits are bounded (a few seconds in all): past that,
    // stderr names the files not saved and the run ends.
    void endRun();

    void windowResized(int width, int height);
    void focusChanged(bool in);
    void sendKey(bool down, const detail::KeyInfo& key);
    void sendMouse(const char* type, double x, double y, int delta = 0);
    void sendMouseLeave();
    void sendJoystick(JoystickEvent& event);

    bool _leftButtonDown = false;

private:
    // Makes the framebuffer stage-sized (new, in the background colour, when it is not).
    void sizeFramebuffer();
    // The object mouse events at the stage point go to: the stage when nothing else takes them.
    std::shared_ptr<DisplayObject> pointerTarget(double x, double y);
    // Sends mouse-out to the object the pointer was over and mouse-over to target, when they differ.
    void moveOver(const std::shared_ptr<DisplayObject>& target, double x, double y);

    int _width;
    int _height;
    std::uint32_t _color = 0x000000;
    double _frameRate = 60;
    StageScaleMode _scaleMode = StageScaleMode::NO_SCALE;
    StageAlign _align = StageAlign::TOP_LEFT;
    StageDisplayState _displayState = StageDisplayState::NORMAL;
    bool _cursorVisible = true;
    bool _closed = false;
    int _exitStatus = 0;
    bool _begun = false;
    bool _focused = false;
    double _frameBase = 0;         // time of frame 0 of the current schedule
    std::int64_t _frameCount = 0;  // frames run since _frameBase
    double _lastFrameTime = 0;
    bool _ranFrame = false;
    Point _mouse;
    std::weak_ptr<DisplayObject> _over;  // the target of the last mouse event, empty for the stage
    bool _overStage = false;             // the last mouse event went to the stage itself
    std::unique_ptr<BitmapData> _framebuffer;
    std::optional<StagePicture> _picture;
    std::unique_ptr<detail::Enlargement> _enlargement;  // the last drawPicture's axes and drawn pixels

    friend class HeadlessStage;
    friend class WindowStage;
};

}  // namespace kit

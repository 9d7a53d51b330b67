// The stage in a real SDL window: its event loop, frame pacing and presentation of the framebuffer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "kit/Stage.hpp"

namespace kit {

struct WindowOptions {
    std::string title = "Pikon";
    int width = 832;
    int height = 480;
    double frameRate = 60;
    std::uint32_t background = 0x000000;
    bool resizable = true;
    bool vsync = true;  // only where the window has no surface of its own and frames go through a renderer
};

class WindowStage : public Stage {
public:
    // Opens the window (hidden until run); null, with the reason on standard error, when SDL has no video.
    static std::shared_ptr<WindowStage> open(const WindowOptions& options = {});
    // A plain message box with an OK button, left behind where a window can be shown (not under the
    // offscreen or dummy video drivers, nor without a display): a process of its own shows it once this one
    // has ended, so nothing waits for the click and the box holds nothing of this process (the data folder
    // is free before it appears). A later call adds its text to the same box. Nothing is shown when the
    // process ends on SIGTERM, SIGINT or SIGHUP (nobody is to be waited for then, the console has it all).
    static void showMessageAfterExit(const std::string& title, const std::string& text);
    ~WindowStage() override;

    std::int32_t getTimer() const override;

    // Shows the window and runs the loop: events as they arrive, a frame whenever one is due (the display
    // list composited and presented). Returns the status given to close, 0 for the window's close button
    // (and for SIGTERM, SIGINT and SIGHUP, each unless it is ignored or has a handler of the program's own);
    // before it returns, the window is hidden and the run ends (Stage::endRun: the store writes land, the
    // stage's children are removed, so they receive "removedFromStage"); when the disk did not finish within
    // the bound, what was not saved is said on stderr and, unless a signal ended the run, left in a message
    // box for after the process (showMessageAfterExit), one file a line. A signal's end keeps its bound
    // whatever the main thread waits in (a file call on a disk that does not answer keeps the loop from its
    // end): the kit takes those signals on a thread of its own that makes no file call, and when the run's
    // end is not over by the quit wait limit rounded up to whole seconds plus 1 s (31 s) after the first of
    // them since the window opened, it says on stderr "Pikon: ended 31 s after SIGTERM with its quit
    // unfinished; each store keeps its previous content or its new one, whole." (naming the signal that came)
    // and the process dies of that signal: status 128 + its number in a shell (143 for SIGTERM, 130 for
    // SIGINT, 129 for SIGHUP). A thread in a wait of the kernel that not even SIGKILL ends holds that death
    // until its call returns.
    // An exception escaping a listener is written to standard error with the stack it was thrown from,
    // and the process exits with status 1 (the window hidden, the writes waited for and reported the same).
    int run();

    const BitmapData& framebuffer() override;

    struct Impl;

protected:
    explicit WindowStage(std::unique_ptr<Impl> impl, const WindowOptions& options);
    void applyDisplayState(StageDisplayState state) override;
    void applyWindowSize(int width, int height) override;
    void applyCursor(bool visible) override;

private:
    void handle(const void* sdlEvent);
    void present();

    std::unique_ptr<Impl> _impl;
};

}  // namespace kit

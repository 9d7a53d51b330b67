// A window that asks for full screen, then for a new size, then for windowed again and for a new size once
// more, one second apart, and a second after each request writes the stage's size beside the size the X
// server gave the window ("fullscreen STAGE_W STAGE_H WINDOW_W WINDOW_H", then "resize", "windowed",
// "granted"); the last, granted, once the X server has given the window its new size (the stage takes it
// from the next frame's events), however late a busy server is. It ends on the close request. Before all
// that it sends an event to a window already gone.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "kit/Event.hpp"
#include "kit/WindowStage.hpp"

namespace {

// The window titled name below window, or 0.
Window find(Display* display, Window window, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, window, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = find(display, children[i], name);
    if (children) XFree(children);
    return found;
}

}  // namespace

int main() {
    kit::WindowOptions options;
    options.title = "Pikon";
    const auto stage = kit::WindowStage::open(options);
    if (!stage) return 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    // An event sent to a window that is already gone, as SDL's wake-up send can be when the window closes:
    // the error that comes back must not end the program.
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent stray{};
    stray.xclient.type = ClientMessage;
    stray.xclient.window = gone;
    stray.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &stray);
    XSync(display, False);
    int frame = 0;
    kit::WindowStage& window = *stage;
    const auto serverSize = [display] {
        XWindowAttributes attributes{};
        if (const Window x = find(display, DefaultRootWindow(display), "Pikon"))
            XGetWindowAttributes(display, x, &attributes);
        return attributes;
    };
    const auto report = [&window, &serverSize](const char* what) {
        const XWindowAttributes attributes = serverSize();
        std::printf("%s %d %d %d %d\n", what, window.stageWidth(), window.stageHeight(), attributes.width,
                    attributes.height);
        std::fflush(stdout);
    };
    // The frame that reports the granted size: 0 until the X server has given it, -1 once reported.
    int grantedAt = 0;
    stage->addEventListener(kit::Event::ENTER_FRAME, [&](kit::Event&) {
        switch (++frame) {
            case 1:
                window.setDisplayState(kit::StageDisplayState::FULL_SCREEN);
                break;
            case 60:
                report("fullscreen");
                window.resize(640, 360);
                break;
            case 120:
                report("resize");
                window.setDisplayState(kit::StageDisplayState::NORMAL);
                break;
            case 180:
                report("windowed");
                window.resize(640, 360);
                break;
            default:
                if (frame < 240 || grantedAt < 0) break;
                if (grantedAt == frame) {
                    report("granted");
                    grantedAt = -1;
                } else if (const XWindowAttributes a = serverSize();
                           grantedAt == 0 && a.width == 640 && a.height == 360) {
                    grantedAt = frame + 1;
                }
                break;
        }
    });
    const int status = stage->run();
    XCloseDisplay(display);
    return status;
}

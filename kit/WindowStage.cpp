// The SDL window: event loop, frame pacing, framebuffer presentation, keyboard, mouse and pads.
#include "kit/WindowStage.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <execinfo.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/Int32.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/detail/EndSignals.hpp"
#include "kit/detail/MessageAfterExit.hpp"
#include "kit/detail/Mixer.hpp"
#include "kit/detail/SdlInput.hpp"
#include "kit/detail/SdlTestEvents.hpp"
#include "kit/detail/StoreWriter.hpp"

namespace kit {

namespace {

struct Pad {
    int device = 0;
    detail::PadModel model = detail::ModelUnknown;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // plain joysticks only
    std::vector<double> axes;
};

// The window of the run under way, hidden by an end that waits for the disk.
SDL_Window* runningWindow = nullptr;

// What a quit that gave up on the disk left unsaved, also in a box where one can be shown (the console has
// had it already), unless the disk has caught up since.
void showUnsaved() {
    const auto unsaved = detail::StoreWriter::unsavedFiles();
    if (!unsaved.empty() && detail::StoreWriter::pending())
        WindowStage::showMessageAfterExit(
            "Pikon", detail::StoreWriter::describe(unsaved, detail::StoreWriter::Wording::FILE_A_LINE));
}

// Writes an exception that nothing caught with the stack it was thrown from (with no handler found, the
// stack is never unwound) and ends the process with status 1, once the writes already handed to the store
// writer have landed (within the bound of any end, the window hidden meanwhile; without waiting on the
// writer's lock, which the exception may have left held). Frames of the executable show as offsets:
// `addr2line -f -C -e pikon OFFSET` names them.
[[noreturn]] void reportUncaught() {
    void* frames[64];
    const int depth = backtrace(frames, 64);
    std::fputs("Uncaught exception", stderr);
    if (const auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, ": %s", ex.what());
        } catch (...) {
        }
    }
    std::fputs("\nCall stack:\n", stderr);
    std::fflush(stderr);
    backtrace_symbols_fd(frames, depth, 2);
    if (runningWindow) SDL_HideWindow(runningWindow);
    if (!detail::StoreWriter::drainWithoutLockUntil(detail::StoreWriter::Clock::now() +
                                                    detail::StoreWriter::quitWaitLimit()))
        showUnsaved();
    std::_Exit(1);
}

// SIGTERM (a logout, a shutdown), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) end the run as the window's
// close does, but wait for nobody: no message box is left for them. Their own thread notes them and drops a
// box already started; the loop closes the stage within a frame. Past the bound, the quit wait limit rounded
// up plus 1 s (so that the run's own end, which names what it did not save, comes first whenever the loop is
// free), that thread ends the process whatever the loop is stuck in.
int quitBoundSeconds() {
    const auto limit = std::chrono::ceil<std::chrono::seconds>(detail::StoreWriter::quitWaitLimit());
    return static_cast<int>(limit.count()) + 1;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL wakes its own wait for events by sending the window an event over a second connection to the X server.
// When the window closes at that moment, the server may take the window down before it reads the send, and
// Xlib's default handler ends the whole program (status 1) on the error that comes back, at the latest when
// SDL closes that connection. An event sent to a window that is gone changes nothing, so that error alone is
// dropped; every other goes on to the handler this one replaced.
XErrorHandler replacedXErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return replacedXErrorHandler ? replacedXErrorHandler(display, error) : 0;
}

// Installed once, before SDL starts its video: SDL puts back the handler it found when it stops.
void dropStraySendErrors() {
    static const bool installed = [] {
        replacedXErrorHandler = XSetErrorHandler(onXError);
        return true;
    }();
    (void)installed;
}
#endif

}  // namespace

struct WindowStage::Impl {
    SDL_Window* window = nullptr;
    // Set only when the window has no surface of its own: the frame then goes through a streaming texture.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    // The last frame went from the picture straight to the window, not through the framebuffer.
    bool framebufferBehind = false;
    // The window surface's pixels the last picture was written to; the surface itself is marked with this
    // object in its user data (SDL makes a new surface, with none, whenever the window's size may change).
    const void* pictureIn = nullptr;
    int picturePitch = 0;
    Uint64 start = 0;
    // Under X11 the window's size is taken from the X server's own reports: SDL reports the size it asked
    // for (the whole screen after a fullscreen request) even when nothing granted it.
    bool x11 = false;
    unsigned long x11Window = 0;
    std::map<SDL_JoystickID, Pad> pads;
    std::set<int> devices;

    double now() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    int freeDevice() {
        int n = 0;
        while (devices.count(n)) ++n;
        devices.insert(n);
        return n;
    }
    ~Impl() {
        for (auto& [id, pad] : pads) {
            if (pad.controller) SDL_GameControllerClose(pad.controller);
            if (pad.joystick) SDL_JoystickClose(pad.joystick);
        }
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

namespace {
struct MadeWindowStage : WindowStage {
    MadeWindowStage(std::unique_ptr<Impl> impl, const WindowOptions& o) : WindowStage(std::move(impl), o) {}
};
}  // namespace

std::shared_ptr<WindowStage> WindowStage::open(const WindowOptions& options) {
#if defined(SDL_VIDEO_DRIVER_X11)
    dropStraySendErrors();
#endif
    detail::EndSignals::take();
    // The end signals are the kit's: SDL would otherwise put its own handlers in their place.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Cannot start the video system: %s\n", SDL_GetError());
        return nullptr;
    }
    // Pads are optional: a machine without the joystick system still plays with the keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    auto impl = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_HIDDEN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        return nullptr;
    }
    // The frame is drawn on the CPU, so the window's own surface shows it with one copy and no GL at all;
    // SDL would otherwise back that surface with its accelerated renderer, a software GL rasteriser where
    // there is no GPU. The environment variable SDL_FRAMEBUFFER_ACCELERATION still overrides this.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (!SDL_GetWindowSurface(impl->window)) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        impl->renderer = SDL_CreateRenderer(impl->window, -1, rflags);
        if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
        if (!impl->renderer) {
            std::fprintf(stderr, "Cannot draw into the window: %s\n", SDL_GetError());
            return nullptr;
        }
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(impl->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        impl->x11 = true;
        impl->x11Window = info.info.x11.window;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
#endif
    impl->start = SDL_GetPerformanceCounter();
    detail::EndSignals::arm(quitBoundSeconds());
    return std::make_shared<MadeWindowStage>(std::move(impl), options);
}

namespace {
std::vector<std::string>* capturedMessages = nullptr;
}  // namespace

void testing::captureMessages(std::vector<std::string>* into) {
    capturedMessages = into;
}

void WindowStage::showMessageAfterExit(const std::string& title, const std::string& text) {
    if (capturedMessages) {
        capturedMessages->push_back(title + ": " + text);
        return;
    }
    // The offscreen and dummy drivers show nothing, and neither does a box under them.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) return;
    // Nor does a session without a display (a box there could wait on a helper program).
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return;
    if (!detail::MessageAfterExit::show(title, text))
        std::fprintf(stderr, "No message box: its process could not be started.\n");
}

WindowStage::WindowStage(std::unique_ptr<Impl> impl, const WindowOptions& options)
    : Stage(options.width, options.height), _impl(std::move(impl)) {
    setColor(options.background);
    setFrameRate(options.frameRate);
    detail::Mixer::instance().setManual(false);
}

WindowStage::~WindowStage() {
    detail::Mixer::instance().stopAll();
    _impl.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::int32_t WindowStage::getTimer() const {
    return toInt32(_impl->now());
}

int WindowStage::run() {
    SDL_ShowWindow(_impl->window);
    runningWindow = _impl->window;
    // Not caught here: catching would unwind the stack that the report shows.
    const std::terminate_handler previous = std::set_terminate(reportUncaught);
    begin(_impl->now());
    while (!closed()) {
        if (detail::EndSignals::noted()) {
            close(0);
            break;
        }
        SDL_Event e;
        double wait = nextFrameTime() - _impl->now();
        if (wait > 0 && SDL_WaitEventTimeout(&e, ceilInt32(wait))) handle(&e);
        while (!closed() && SDL_PollEvent(&e)) handle(&e);
        if (closed()) break;
        double t = _impl->now();
        if (t < nextFrameTime()) continue;
        // More than a frame late (a stall, a dragged window): start the schedule afresh, no burst.
        if (t - nextFrameTime() > 1000.0 / frameRate()) rebaseFrames(t);
        runFrame(t);
        if (!closed()) present();
    }
    // The window goes first: the end may wait for the disk, and a window left up would look frozen.
    SDL_HideWindow(_impl->window);
    SDL_PumpEvents();
    endRun();
    showUnsaved();
    // The run's end is done: what the program does after it (the exit's own bounded wait) is not cut short.
    detail::EndSignals::disarm();
    runningWindow = nullptr;
    std::set_terminate(previous);
    return exitStatus();
}

const BitmapData& WindowStage::framebuffer() {
    if (_impl->framebufferBehind) {
        enlargeIntoFramebuffer();
        _impl->framebufferBehind = false;
    }
    if (!_framebuffer) composite();
    return *_framebuffer;
}

namespace {

// Copies the frame into pixels of the given SDL format and pitch, w x h of it from the top left.
void copyFrame(const BitmapData& fb, int w, int h, void* pixels, int pitch, Uint32 format) {
    // The frame is opaque, so XRGB reads it as it stands.
    const Uint32 from = format == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    SDL_ConvertPixels(w, h, from, fb.data(), fb.width() * 4, format, pixels, pitch);
}

}  // namespace

void WindowStage::present() {
    // A picture that enlarges is drawn small and written to the window's pixels in one pass.
    const bool enlarged = drawPicture();
    if (!_impl->renderer) {
        // The surface has the window's size, which the stage takes before each frame; any part the frame
        // does not reach (a resize not yet seen) shows the background.
        SDL_Surface* surface = SDL_GetWindowSurface(_impl->window);
        if (!surface || SDL_LockSurface(surface) != 0) return;
        const Uint32 format = surface->format->format;
        if (enlarged && surface->w == stageWidth() && surface->h == stageHeight() &&
            (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)) {
            // The frame is opaque, so XRGB takes its pixels as they stand. The surface keeps its pixels from
            // one frame to the next, so while it holds the last picture only what changed is written.
            const bool holdsLast = surface->userdata == _impl.get() && surface->pixels == _impl->pictureIn &&
                                   surface->pitch == _impl->picturePitch;
            enlargePictureChanges(static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                                  holdsLast);
            surface->userdata = _impl.get();
            _impl->pictureIn = surface->pixels;
            _impl->picturePitch = surface->pitch;
            _impl->framebufferBehind = true;
        } else {
            surface->userdata = nullptr;  // written whole below
            _impl->framebufferBehind = false;
            if (enlarged)
                enlargeIntoFramebuffer();
            else
                composite();
            const BitmapData& fb = *_framebuffer;
            const int w = std::min(surface->w, fb.width()), h = std::min(surface->h, fb.height());
            if (w < surface->w || h < surface->h)
                SDL_FillRect(
                    surface, nullptr,
                    SDL_MapRGB(surface->format, Uint8(color() >> 16), Uint8(color() >> 8), Uint8(color())));
            copyFrame(fb, w, h, surface->pixels, surface->pitch, format);
        }
        SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(_impl->window);
        return;
    }
    // Through the renderer the texture holds the picture as drawn and the renderer enlarges it.
    _impl->framebufferBehind = enlarged;
    if (!enlarged) composite();
    const BitmapData& fb = enlarged ? drawnPicture() : *_framebuffer;
    if (!_impl->texture || _impl->textureWidth != fb.width() || _impl->textureHeight != fb.height()) {
        if (_impl->texture) SDL_DestroyTexture(_impl->texture);
        _impl->texture = SDL_CreateTexture(_impl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, fb.width(), fb.height());
        if (_impl->texture) SDL_SetTextureScaleMode(_impl->texture, SDL_ScaleModeNearest);
        _impl->textureWidth = fb.width();
        _impl->textureHeight = fb.height();
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!_impl->texture || SDL_LockTexture(_impl->texture, nullptr, &pixels, &pitch) != 0) return;
    copyFrame(fb, fb.width(), fb.height(), pixels, pitch, SDL_PIXELFORMAT_ARGB8888);
    SDL_UnlockTexture(_impl->texture);
    // The frame covers the whole output unless the window has grown since; only then is there more to clear.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_impl->renderer, &outW, &outH);
    if (outW > stageWidth() || outH > stageHeight() ||
        (!enlarged && (outW > fb.width() || outH > fb.height()))) {
        SDL_SetRenderDrawColor(_impl->renderer, Uint8(color() >> 16), Uint8(color() >> 8), Uint8(color()),
                               255);
        SDL_RenderClear(_impl->renderer);
    }
    if (enlarged) {
        const Rectangle r = drawnPictureRect();
        const SDL_FRect dst{float(r.x), float(r.y), float(r.width), float(r.height)};
        SDL_RenderCopyF(_impl->renderer, _impl->texture, nullptr, &dst);
    } else {
        const SDL_Rect dst{0, 0, fb.width(), fb.height()};
        SDL_RenderCopy(_impl->renderer, _impl->texture, nullptr, &dst);
    }
    SDL_RenderPresent(_impl->renderer);
}

void WindowStage::applyDisplayState(StageDisplayState state) {
    SDL_SetWindowFullscreen(_impl->window,
                            state == StageDisplayState::NORMAL ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowStage::applyWindowSize(int width, int height) {
    SDL_SetWindowSize(_impl->window, width, height);
}

void WindowStage::applyCursor(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {

const char* mouseType(Uint8 button, bool down) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
        case SDL_BUTTON_MIDDLE:
            return down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
        case SDL_BUTTON_RIGHT:
            return down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
        default:
            return nullptr;
    }
}

double hatX(Uint8 v) {
    return (v & SDL_HAT_RIGHT) ? 1 : (v & SDL_HAT_LEFT) ? -1 : 0;
}
double hatY(Uint8 v) {
    return (v & SDL_HAT_DOWN) ? 1 : (v & SDL_HAT_UP) ? -1 : 0;
}

}  // namespace

void WindowStage::handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    auto& pads = _impl->pads;
    auto padOf = [&](SDL_JoystickID id) -> Pad* {
        auto it = pads.find(id);
        return it == pads.end() ? nullptr : &it->second;
    };
    switch (e.type) {
        case SDL_QUIT:
            close(0);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!_impl->x11) windowResized(e.window.data1, e.window.data2);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusChanged(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focusChanged(false);
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    sendMouseLeave();
                    break;
                default:
                    break;
            }
            break;
#if defined(SDL_VIDEO_DRIVER_X11)
        case SDL_SYSWMEVENT:
            // The size the X server really gave the window, granted or not, after any request.
            if (_impl->x11 && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
                const XEvent& x = e.syswm.msg->msg.x11.event;
                if (x.type == ConfigureNotify && x.xconfigure.window == _impl->x11Window)
                    windowResized(x.xconfigure.width, x.xconfigure.height);
            }
            break;
#endif
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            sendKey(e.type == SDL_KEYDOWN, detail::translateKey(e.key.keysym));
            break;
        case SDL_MOUSEMOTION:
            sendMouse(MouseEvent::MOUSE_MOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const char* type = mouseType(e.button.button, e.type == SDL_MOUSEBUTTONDOWN))
                sendMouse(type, e.button.x, e.button.y);
            break;
        case SDL_MOUSEWHEEL: {
            int delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (delta != 0)
                sendMouse(MouseEvent::MOUSE_WHEEL, stageMousePosition().x, stageMousePosition().y, delta);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (!gc) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            if (pads.count(id)) {
                SDL_GameControllerClose(gc);
                break;
            }
            Pad pad;
            pad.controller = gc;
            pad.model = detail::modelForController(SDL_GameControllerGetType(gc));
            pad.axes.assign(detail::CONTROLLER_AXES, 0.0);
            // Triggers at rest read -1.
            pad.axes[detail::axisIndexFor(pad.model, SDL_CONTROLLER_AXIS_TRIGGERLEFT)] = -1;
            pad.axes[detail::axisIndexFor(pad.model, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)] = -1;
            pad.device = _impl->freeDevice();
            pads[id] = pad;
            JoystickEvent added(JoystickEvent::DEVICE_ADDED, pad.device, 0, pad.model);
            sendJoystick(added);
            break;
        }
        case SDL_JOYDEVICEADDED: {
            if (SDL_IsGameController(e.jdevice.which)) break;  // reported as a controller
            SDL_Joystick* js = SDL_JoystickOpen(e.jdevice.which);
            if (!js) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(js);
            if (pads.count(id)) {
                SDL_JoystickClose(js);
                break;
            }
            Pad pad;
            pad.joystick = js;
            pad.model = detail::ModelUnknown;
            pad.axes.assign(static_cast<std::size_t>(std::max(0, SDL_JoystickNumAxes(js))), 0.0);
            pad.device = _impl->freeDevice();
            pads[id] = pad;
            JoystickEvent added(JoystickEvent::DEVICE_ADDED, pad.device, 0, pad.model);
            sendJoystick(added);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEREMOVED: {
            SDL_JoystickID id = e.type == SDL_JOYDEVICEREMOVED ? e.jdevice.which : e.cdevice.which;
            Pad* pad = padOf(id);
            if (!pad) break;
            int device = pad->device;
            if (pad->controller) SDL_GameControllerClose(pad->controller);
            if (pad->joystick) SDL_JoystickClose(pad->joystick);
            pads.erase(id);
            _impl->devices.erase(device);
            JoystickEvent removed(JoystickEvent::DEVICE_REMOVED, device);
            sendJoystick(removed);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = padOf(e.cbutton.which);
            if (!pad || !pad->controller) break;
            int raw =
                detail::rawButtonFor(pad->model, static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (raw < 0) break;
            JoystickEvent ev(
                e.type == SDL_CONTROLLERBUTTONDOWN ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP,
                pad->device, raw);
            sendJoystick(ev);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = padOf(e.caxis.which);
            if (!pad || !pad->controller) break;
            auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
            int index = detail::axisIndexFor(pad->model, axis);
            if (index < 0) break;
            pad->axes[static_cast<std::size_t>(index)] = detail::axisValueFor(axis, e.caxis.value);
            JoystickEvent ev(JoystickEvent::AXIS_MOVE, pad->device, index, 0, 0, pad->axes);
            sendJoystick(ev);
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            Pad* pad = padOf(e.jbutton.which);
            if (!pad || !pad->joystick) break;
            JoystickEvent ev(
                e.type == SDL_JOYBUTTONDOWN ? JoystickEvent::BUTTON_DOWN : JoystickEvent::BUTTON_UP,
                pad->device, e.jbutton.button);
            sendJoystick(ev);
            break;
        }
        case SDL_JOYAXISMOTION: {
            Pad* pad = padOf(e.jaxis.which);
            if (!pad || !pad->joystick || e.jaxis.axis >= pad->axes.size()) break;
            pad->axes[e.jaxis.axis] = detail::joystickAxisValue(e.jaxis.value);
            JoystickEvent ev(JoystickEvent::AXIS_MOVE, pad->device, e.jaxis.axis, 0, 0, pad->axes);
            sendJoystick(ev);
            break;
        }
        case SDL_JOYHATMOTION: {
            Pad* pad = padOf(e.jhat.which);
            if (!pad || !pad->joystick) break;
            JoystickEvent ev(JoystickEvent::HAT_MOVE, pad->device, e.jhat.hat, hatX(e.jhat.value),
                             hatY(e.jhat.value));
            sendJoystick(ev);
            break;
        }
        case SDL_JOYBALLMOTION: {
            Pad* pad = padOf(e.jball.which);
            if (!pad || !pad->joystick) break;
            JoystickEvent ev(JoystickEvent::BALL_MOVE, pad->device, e.jball.ball, e.jball.xrel, e.jball.yrel);
            sendJoystick(ev);
            break;
        }
        default:
            break;
    }
}

}  // namespace kit

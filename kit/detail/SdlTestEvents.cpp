// Real SDL events and virtual controllers for WindowStage tests.
#include "kit/detail/SdlTestEvents.hpp"

#include <SDL.h>

#include <cstring>
#include <map>
#include <string>

#include "kit/detail/InputTranslation.hpp"

namespace kit::testing {
namespace {
// One attached pad. The joystick stays open from attach to detach because SDL's virtual setters
// take the open joystick, not an index.
struct Virtual {
    int deviceIndex;
    SDL_Joystick* joystick;
};
// Keyed by the SDL instance id, which is also the handle given to the tests.
std::map<int, Virtual>& virtuals() {
    static std::map<int, Virtual> v;
    return v;
}
}  // namespace

void useSoftwareRendering() {
    // SDL reads both hints when it sets up drawing for a window, so call this before opening one.
    // The second keeps SDL_GetWindowSurface from putting an accelerated renderer behind the
    // surface.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

namespace {

SDL_Window* newestWindow() {
    SDL_Window* newest = nullptr;
    // SDL numbers windows upwards from 1 and returns null for closed ones, so the last hit is the
    // newest. Ids from 4096 on are not looked at.
    for (Uint32 id = 1; id < 4096; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) newest = w;
    return newest;
}

}  // namespace

bool windowShown() {
    SDL_Window* window = newestWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) == 0;
}

WindowShot shootWindow() {
    WindowShot shot;
    SDL_Window* newest = newestWindow();
    SDL_Surface* s = newest ? SDL_GetWindowSurface(newest) : nullptr;
    // Without a window, a surface or the lock, the shot stays 0 x 0 with no pixels.
    if (!s || SDL_LockSurface(s) != 0) return shot;
    shot.width = s->w;
    shot.height = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = 0;
            // Copies just the pixel's own bytes, since a format may use fewer than four; p starts
            // at zero so the rest stay clear. Rows are stepped by pitch, in bytes, which can
            // exceed the width's worth of pixels.
            std::memcpy(&p,
                        static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            Uint8 r, g, b;
            SDL_GetRGB(p, s->format, &r, &g, &b);
            // Red 0x12, green 0x34 and blue 0x56 become 0x123456, whatever the surface's own
            // format.
            shot.rgb.push_back(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b);
        }
    SDL_UnlockSurface(s);
    return shot;
}

void pushKey(std::string_view scancodeName, unsigned mods, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_GetScancodeFromName(std::string(scancodeName).c_str());
    // The symbol comes from SDL's current key table, and unlike translateNamedKey nothing here
    // starts video to fill it.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    // Only shift, ctrl and alt are carried over, as their left-hand keys; the lock bits in mods
    // are ignored.
    Uint16 m = 0;
    if (mods & detail::ModShift) m |= KMOD_LSHIFT;
    if (mods & detail::ModCtrl) m |= KMOD_LCTRL;
    if (mods & detail::ModAlt) m |= KMOD_LALT;
    e.key.keysym.mod = m;
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Only queues the event: the real window keeps its size, and the event's window id stays 0.
void pushWindowSize(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    SDL_PushEvent(&e);
}

void pushFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

int attachVirtualController(int vendorId, int productId) {
    // The offscreen window never has focus, and SDL drops pad input of unfocused windows by default.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = static_cast<Uint16>(vendorId);
    desc.product_id = static_cast<Uint16>(productId);
    desc.name = "Kit test pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    SDL_Joystick* js = SDL_JoystickOpen(index);
    if (!js) return -1;
    // The instance id stays the same while the pad is attached, so it can serve as the handle
    // where a device index could not.
    int handle = static_cast<int>(SDL_JoystickInstanceID(js));
    virtuals()[handle] = {index, js};
    return handle;
}

// An unknown handle is ignored. SDL turns the new state into events at its next joystick update,
// not during this call.
void setVirtualButton(int handle, std::string_view button, bool down) {
    auto it = virtuals().find(handle);
    if (it == virtuals().end()) return;
    SDL_JoystickSetVirtualButton(it->second.joystick,
                                 SDL_GameControllerGetButtonFromString(std::string(button).c_str()),
                                 down ? 1 : 0);
}

void setVirtualAxis(int handle, std::string_view axis, int value) {
    auto it = virtuals().find(handle);
    if (it == virtuals().end()) return;
    // The pad has SDL's full axis set, so SDL's axis number is also the virtual one. The cast does
    // not clamp: keep value within -32768..32767.
    SDL_JoystickSetVirtualAxis(it->second.joystick,
                               SDL_GameControllerGetAxisFromString(std::string(axis).c_str()),
                               static_cast<Sint16>(value));
}

void detachVirtualController(int handle) {
    auto it = virtuals().find(handle);
    if (it == virtuals().end()) return;
    SDL_JoystickClose(it->second.joystick);
    // Device indices shift as pads come and go: find this one's by its instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == handle)
            SDL_JoystickDetachVirtual(i);
    virtuals().erase(it);
}

}  // namespace kit::testing

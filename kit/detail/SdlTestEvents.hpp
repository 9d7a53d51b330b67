// Test entry points of the window stage: real SDL events (and a virtual game controller) queued for it to
// read, and its message boxes seen as text; SDL-free so tests can call them. With the offscreen video driver
// no display is needed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {

// Makes windows opened afterwards draw with SDL's software renderer (no GL driver is loaded, so the
// sanitizers see only our own allocations).
void useSoftwareRendering();

// A key as SDL names its scancode ("C", "Left"), with KeyMod bits (kit/detail/InputTranslation.hpp).
void pushKey(std::string_view scancodeName, unsigned mods, bool down);
void pushQuit();
// The window reports a new size (0 x 0 when minimised).
void pushWindowSize(int width, int height);
void pushFocus(bool gained);

// Tests see the message boxes the window stage would show (under any video driver) as "title: text" lines
// in into, instead of a box; null shows them again.
void captureMessages(std::vector<std::string>* into);

// What the newest open window shows on its surface, 0xRRGGBB per pixel, row by row; empty when no window
// has a surface.
struct WindowShot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};
WindowShot shootWindow();
// Whether the newest open window is shown (not hidden); false when there is none.
bool windowShown();

// Attaches a virtual game controller with SDL's full button and axis set; the USB ids choose the kind SDL
// reports (0x054c, 0x05c4: a DualShock 4; 0, 0: a generic pad). Returns a handle, -1 on failure.
int attachVirtualController(int vendorId, int productId);
// Buttons and axes named as SDL names them ("a", "dpup"; "leftx", "lefttrigger").
void setVirtualButton(int handle, std::string_view button, bool down);
void setVirtualAxis(int handle, std::string_view axis, int value);
void detachVirtualController(int handle);

}  // namespace kit::testing

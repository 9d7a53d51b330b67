// window_pixels: for each line on standard input, takes the X window's image and answers the questions given
// on its command line about regions of it, all on one output line, so that a test polling a window pays a
// few milliseconds a look instead of an image tool's start-up.
//   mean:WxH+X+Y            the region's mean colour, "R G B" (0-255, rounded down)
//   box:WxH+X+Y:RRGGBB:TOL  the bounding box "W H X Y" (within the region) of the pixels whose channels are
//                           each within TOL of the colour; "0 0 0 0" when there are none
// PIXEL is the size of the picture's pixels in the window (2 for the game at zoom 2): one window pixel of
// each such square is read, and the regions start on the squares' corners. The line is "none" while the
// window cannot be read (not mapped yet, or gone). Usage: window_pixels WINDOW_ID PIXEL QUESTION...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int pixelSize = 1;

struct Region {
    int w = 0, h = 0, x = 0, y = 0;
};

bool parseRegion(const std::string& text, const XImage& image, Region& r) {
    return std::sscanf(text.c_str(), "%dx%d+%d+%d", &r.w, &r.h, &r.x, &r.y) == 4 && r.w > 0 && r.h > 0 &&
           r.x >= 0 && r.y >= 0 && r.x + r.w <= image.width && r.y + r.h <= image.height;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Bits of a TrueColor pixel under a channel's mask, as 0-255.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & 1UL)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
}

Rgb at(XImage* image, int x, int y) {
    // The usual 32-bit pixel is read in place; XGetPixel is the general way.
    const unsigned long p = image->bits_per_pixel == 32 && image->byte_order == LSBFirst
                                ? reinterpret_cast<const std::uint32_t*>(
                                      image->data + static_cast<long>(y) * image->bytes_per_line)[x]
                                : XGetPixel(image, x, y);
    return {channel(p, image->red_mask), channel(p, image->green_mask), channel(p, image->blue_mask)};
}

bool mean(XImage* image, const std::string& spec) {
    Region r;
    if (!parseRegion(spec, *image, r)) return false;
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = r.y; y < r.y + r.h; y += pixelSize)
        for (int x = r.x; x < r.x + r.w; x += pixelSize) {
            const Rgb c = at(image, x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
            ++n;
        }
    std::printf(" %ld %ld %ld", sum[0] / n, sum[1] / n, sum[2] / n);
    return true;
}

bool box(XImage* image, const std::string& spec) {
    const auto colon = spec.find(':');
    Region r;
    unsigned colour = 0;
    int tolerance = 0;
    if (colon == std::string::npos || !parseRegion(spec.substr(0, colon), *image, r) ||
        std::sscanf(spec.c_str() + colon + 1, "%6x:%d", &colour, &tolerance) != 2)
        return false;
    const Rgb want{static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>(colour & 0xFF)};
    int left = r.w, top = r.h, right = -1, bottom = -1;
    for (int y = 0; y < r.h; y += pixelSize)
        for (int x = 0; x < r.w; x += pixelSize) {
            const Rgb c = at(image, r.x + x, r.y + y);
            if (std::abs(c.r - want.r) > tolerance || std::abs(c.g - want.g) > tolerance ||
                std::abs(c.b - want.b) > tolerance)
                continue;
            left = std::min(left, x);
            right = std::max(right, std::min(x + pixelSize, r.w) - 1);
            top = std::min(top, y);
            bottom = std::max(bottom, std::min(y + pixelSize, r.h) - 1);
        }
    if (right < 0)
        std::printf(" 0 0 0 0");
    else
        std::printf(" %d %d %d %d", right - left + 1, bottom - top + 1, left, top);
    return true;
}

bool answer(XImage* image, const std::string& question) {
    if (question.rfind("mean:", 0) == 0) return mean(image, question.substr(5));
    if (question.rfind("box:", 0) == 0) return box(image, question.substr(4));
    return false;
}

// A window that goes between the look-up and the read makes a "none", not the end of the program.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

// The window's whole image, or null while it cannot be read.
XImage* take(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return nullptr;
    return XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                     static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (pixelSize = std::atoi(argv[2])) < 1) {
        std::fprintf(stderr, "usage: window_pixels WINDOW_ID PIXEL QUESTION...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_pixels: cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
    const Window window = std::strtoul(argv[1], nullptr, 0);
    for (std::string line; std::getline(std::cin, line);) {
        XImage* image = take(display, window);
        if (!image) {
            std::printf("none\n");
            std::fflush(stdout);
            continue;
        }
        for (int i = 3; i < argc; ++i)
            if (!answer(image, argv[i])) {
                std::fprintf(stderr, "\nwindow_pixels: cannot answer %s\n", argv[i]);
                return 2;
            }
        std::printf("\n");
        std::fflush(stdout);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return 0;
}

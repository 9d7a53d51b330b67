// GLContext: an OpenGL ES 2.0 context of the platform on a hidden window, with the kit's GL interface bound
// to its functions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/GL.hpp"

namespace kit {

class GLContext {
public:
    // A context of width x height pixels, made current and installed as GL::current(); null when the
    // platform gives no OpenGL ES 2.0 context (no display, no driver).
    static std::unique_ptr<GLContext> create(int width, int height);
    // Uninstalls its GL interface if it is still the current one.
    ~GLContext();

    GL& gl();
    // RGBA bytes of the framebuffer bound now, bottom row first, as OpenGL reads them.
    std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

    struct Impl;

private:
    explicit GLContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace kit

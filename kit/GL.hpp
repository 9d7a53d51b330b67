// GL: the kit's narrow OpenGL ES 2.0-style interface (the calls and constants the post-processing pass
// draws with), implemented over a real context by GLContext and by recording fakes in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Object names as OpenGL gives them; 0 is "null" (for a framebuffer: the screen).
using GLFramebuffer = std::uint32_t;
using GLRenderbuffer = std::uint32_t;
using GLTexture = std::uint32_t;
using GLBuffer = std::uint32_t;
using GLProgram = std::uint32_t;
using GLShader = std::uint32_t;

// Calls go through virtual methods named after their OpenGL counterparts, and callers reach the
// implementation through current(). As in OpenGL, most calls act on what was bound or put in use
// before, not on an object they are given, so the order of calls matters: bind a texture before
// giving it storage, use a program before setting its uniforms.
class GL {
public:
    // These constants bear OpenGL's own values, because an implementation may hand them to the
    // driver unconverted, as DriverGL does. The two buffer bits are a mask for clear and may be
    // joined: 0x4000 | 0x0100 = 0x4100 clears colour and depth together.
    static constexpr std::uint32_t DEPTH_BUFFER_BIT = 0x0100;
    static constexpr std::uint32_t COLOR_BUFFER_BIT = 0x4000;
    static constexpr std::uint32_t TRIANGLES = 0x0004;
    static constexpr std::uint32_t TEXTURE_2D = 0x0DE1;
    static constexpr std::uint32_t UNSIGNED_BYTE = 0x1401;
    static constexpr std::uint32_t FLOAT = 0x1406;
    static constexpr std::uint32_t RGB = 0x1907;
    static constexpr std::uint32_t RGBA = 0x1908;
    static constexpr std::uint32_t LINEAR = 0x2601;
    static constexpr std::uint32_t TEXTURE_MAG_FILTER = 0x2800;
    static constexpr std::uint32_t TEXTURE_MIN_FILTER = 0x2801;
    static constexpr std::uint32_t TEXTURE_WRAP_S = 0x2802;
    static constexpr std::uint32_t TEXTURE_WRAP_T = 0x2803;
    static constexpr std::uint32_t CLAMP_TO_EDGE = 0x812F;
    static constexpr std::uint32_t DEPTH_COMPONENT16 = 0x81A5;
    // The first texture unit; the others follow it by number, so unit 1 is TEXTURE0 + 1 = 0x84C1.
    static constexpr std::uint32_t TEXTURE0 = 0x84C0;
    static constexpr std::uint32_t ARRAY_BUFFER = 0x8892;
    static constexpr std::uint32_t STATIC_DRAW = 0x88E4;
    static constexpr std::uint32_t FRAGMENT_SHADER = 0x8B30;
    static constexpr std::uint32_t VERTEX_SHADER = 0x8B31;
    static constexpr std::uint32_t COMPILE_STATUS = 0x8B81;
    static constexpr std::uint32_t COLOR_ATTACHMENT0 = 0x8CE0;
    static constexpr std::uint32_t DEPTH_ATTACHMENT = 0x8D00;
    static constexpr std::uint32_t FRAMEBUFFER = 0x8D40;
    static constexpr std::uint32_t RENDERBUFFER = 0x8D41;

    // Virtual, so that an implementation can be destroyed through a pointer to GL.
    virtual ~GL() = default;

    // The interface of the context that is current, or null when there is none.
    static GL* current() { return _current; }
    // Stores the pointer only: it neither takes ownership nor makes a context current in the
    // driver. Whoever sets it must set another, or null, before the object goes away.
    static void setCurrent(GL* gl) { _current = gl; }

    virtual GLFramebuffer createFramebuffer() = 0;
    virtual void bindFramebuffer(std::uint32_t target, GLFramebuffer framebuffer) = 0;
    virtual void framebufferTexture2D(std::uint32_t target, std::uint32_t attachment, std::uint32_t textarget,
                                      GLTexture texture, std::int32_t level) = 0;
    virtual void framebufferRenderbuffer(std::uint32_t target, std::uint32_t attachment,
                                         std::uint32_t renderbuffertarget, GLRenderbuffer renderbuffer) = 0;
    virtual GLRenderbuffer createRenderbuffer() = 0;
    virtual void bindRenderbuffer(std::uint32_t target, GLRenderbuffer renderbuffer) = 0;
    // Sizes the renderbuffer bound last, so bindRenderbuffer comes first.
    virtual void renderbufferStorage(std::uint32_t target, std::uint32_t internalformat, std::int32_t width,
                                     std::int32_t height) = 0;
    virtual void deleteRenderbuffer(GLRenderbuffer renderbuffer) = 0;
    virtual GLTexture createTexture() = 0;
    virtual void bindTexture(std::uint32_t target, GLTexture texture) = 0;
    // Without pixels: the texture's storage only.
    virtual void texImage2D(std::uint32_t target, std::int32_t level, std::int32_t internalformat,
                            std::int32_t width, std::int32_t height, std::int32_t border,
                            std::uint32_t format, std::uint32_t type) = 0;
    // A new texture's minifying filter expects mipmaps, so one with level 0 alone cannot be
    // sampled properly until TEXTURE_MIN_FILTER is set to LINEAR.
    virtual void texParameteri(std::uint32_t target, std::uint32_t pname, std::int32_t param) = 0;
    virtual void deleteTexture(GLTexture texture) = 0;
    virtual void activeTexture(std::uint32_t texture) = 0;
    virtual GLBuffer createBuffer() = 0;
    virtual void bindBuffer(std::uint32_t target, GLBuffer buffer) = 0;
    virtual void bufferData(std::uint32_t target, const std::vector<float>& data, std::uint32_t usage) = 0;
    virtual GLProgram createProgram() = 0;
    virtual GLShader createShader(std::uint32_t type) = 0;
    virtual void shaderSource(GLShader shader, const std::string& source) = 0;
    virtual void compileShader(GLShader shader) = 0;
    // For COMPILE_STATUS, 0 means that the shader did not compile.
    virtual std::int32_t getShaderParameter(GLShader shader, std::uint32_t pname) = 0;
    virtual void attachShader(GLProgram program, GLShader shader) = 0;
    // A shader still attached to a program is only marked, and goes once it is attached to none,
    // so it may be deleted right after linking.
    virtual void deleteShader(GLShader shader) = 0;
    virtual void linkProgram(GLProgram program) = 0;
    virtual void useProgram(GLProgram program) = 0;
    // -1 when the program has no active attribute of that name. Check before passing it on: the
    // vertex attribute calls take an unsigned index, and -1 would become 4294967295.
    virtual std::int32_t getAttribLocation(GLProgram program, const std::string& name) = 0;
    // -1 when the program has no active uniform of that name.
    virtual std::int32_t getUniformLocation(GLProgram program, const std::string& name) = 0;
    virtual void enableVertexAttribArray(std::uint32_t index) = 0;
    virtual void disableVertexAttribArray(std::uint32_t index) = 0;
    // Stride and offset count bytes, size counts components. With x, y, u, v as floats for each
    // vertex, the stride is 16 and u, v start at offset 8. The data is read from the buffer bound
    // to ARRAY_BUFFER at the time of this call.
    virtual void vertexAttribPointer(std::uint32_t index, std::int32_t size, std::uint32_t type,
                                     bool normalized, std::int32_t stride, std::int32_t offset) = 0;
    // Sets a value in the program in use; location -1 is ignored. A sampler takes the unit's
    // number, 0 for TEXTURE0, not the constant.
    virtual void uniform1i(std::int32_t location, std::int32_t value) = 0;
    virtual void uniform1f(std::int32_t location, double value) = 0;
    virtual void uniform2f(std::int32_t location, double x, double y) = 0;
    virtual void enable(std::uint32_t capability) = 0;
    virtual void disable(std::uint32_t capability) = 0;
    virtual void viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void clear(std::uint32_t mask) = 0;
    // Count is in vertices: two separate TRIANGLES need 6.
    virtual void drawArrays(std::uint32_t mode, std::int32_t first, std::int32_t count) = 0;

private:
    // One pointer for the whole process, not one per thread.
    static inline GL* _current = nullptr;
};

}  // namespace kit

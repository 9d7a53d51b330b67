// GLContext: the hidden window and OpenGL ES 2.0 context from SDL, and GL's calls bound to the functions
// that SDL looks up in the driver.
#include "kit/GLContext.hpp"

#include <SDL.h>

#include <utility>

namespace kit {

namespace {

// The driver's entry points, with the C types of the OpenGL ES 2.0 calls.
struct Functions {
    // Every pointer is null until load has run, and load must have returned true before any is
    // called. The types are plain C ones in place of OpenGL's own names, so each must match its
    // call in number, order and width of parameters: nothing checks them against the driver.
    void (*genFramebuffers)(int, unsigned*) = nullptr;
    void (*bindFramebuffer)(unsigned, unsigned) = nullptr;
    void (*framebufferTexture2D)(unsigned, unsigned, unsigned, unsigned, int) = nullptr;
    void (*framebufferRenderbuffer)(unsigned, unsigned, unsigned, unsigned) = nullptr;
    void (*genRenderbuffers)(int, unsigned*) = nullptr;
    void (*bindRenderbuffer)(unsigned, unsigned) = nullptr;
    void (*renderbufferStorage)(unsigned, unsigned, int, int) = nullptr;
    // The gen and delete calls take a count and an array of names; DriverGL passes a count of 1
    // and the address of a single name.
    void (*deleteRenderbuffers)(int, const unsigned*) = nullptr;
    void (*genTextures)(int, unsigned*) = nullptr;
    void (*bindTexture)(unsigned, unsigned) = nullptr;
    void (*texImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
    void (*texParameteri)(unsigned, unsigned, int) = nullptr;
    void (*deleteTextures)(int, const unsigned*) = nullptr;
    void (*activeTexture)(unsigned) = nullptr;
    void (*genBuffers)(int, unsigned*) = nullptr;
    void (*bindBuffer)(unsigned, unsigned) = nullptr;
    // The size is in bytes and as wide as a pointer, as OpenGL's own size type is.
    void (*bufferData)(unsigned, std::ptrdiff_t, const void*, unsigned) = nullptr;
    unsigned (*createProgram)() = nullptr;
    unsigned (*createShader)(unsigned) = nullptr;
    void (*shaderSource)(unsigned, int, const char* const*, const int*) = nullptr;
    void (*compileShader)(unsigned) = nullptr;
    void (*getShaderiv)(unsigned, unsigned, int*) = nullptr;
    void (*attachShader)(unsigned, unsigned) = nullptr;
    void (*deleteShader)(unsigned) = nullptr;
    void (*linkProgram)(unsigned) = nullptr;
    void (*useProgram)(unsigned) = nullptr;
    int (*getAttribLocation)(unsigned, const char*) = nullptr;
    int (*getUniformLocation)(unsigned, const char*) = nullptr;
    void (*enableVertexAttribArray)(unsigned) = nullptr;
    void (*disableVertexAttribArray)(unsigned) = nullptr;
    // The unsigned char is OpenGL's one-byte boolean, and the last pointer carries a byte offset
    // when a buffer is bound.
    void (*vertexAttribPointer)(unsigned, int, unsigned, unsigned char, int, const void*) = nullptr;
    void (*uniform1i)(int, int) = nullptr;
    void (*uniform1f)(int, float) = nullptr;
    void (*uniform2f)(int, float, float) = nullptr;
    void (*enable)(unsigned) = nullptr;
    void (*disable)(unsigned) = nullptr;
    void (*viewport)(int, int, int, int) = nullptr;
    void (*clear)(unsigned) = nullptr;
    void (*drawArrays)(unsigned, int, int) = nullptr;
    // Not part of the GL interface: GLContext::readPixels calls it directly.
    void (*readPixels)(int, int, int, int, unsigned, unsigned, void*) = nullptr;
    unsigned (*getError)() = nullptr;

    // False when the driver lacks one of them.
    bool load() {
        // Turns false at the first missing function and stays so, while the remaining ones are
        // still looked up.
        bool all = true;
        // Takes the member by reference, so the cast below gets its target type from the member
        // itself. The reference has to be stripped first, since decltype of the parameter is a
        // reference to the pointer, not the pointer.
        const auto bind = [&all](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_GL_GetProcAddress(name));
            all = all && function != nullptr;
        };
        // The name must be that of the member's own call. The cast accepts any address, so a
        // mismatched pair compiles, loads and then calls a driver function with the wrong
        // parameters.
        bind(genFramebuffers, "glGenFramebuffers");
        bind(bindFramebuffer, "glBindFramebuffer");
        bind(framebufferTexture2D, "glFramebufferTexture2D");
        bind(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        bind(genRenderbuffers, "glGenRenderbuffers");
        bind(bindRenderbuffer, "glBindRenderbuffer");
        bind(renderbufferStorage, "glRenderbufferStorage");
        bind(deleteRenderbuffers, "glDeleteRenderbuffers");
        bind(genTextures, "glGenTextures");
        bind(bindTexture, "glBindTexture");
        bind(texImage2D, "glTexImage2D");
        bind(texParameteri, "glTexParameteri");
        bind(deleteTextures, "glDeleteTextures");
        bind(activeTexture, "glActiveTexture");
        bind(genBuffers, "glGenBuffers");
        bind(bindBuffer, "glBindBuffer");
        bind(bufferData, "glBufferData");
        bind(createProgram, "glCreateProgram");
        bind(createShader, "glCreateShader");
        bind(shaderSource, "glShaderSource");
        bind(compileShader, "glCompileShader");
        bind(getShaderiv, "glGetShaderiv");
        bind(attachShader, "glAttachShader");
        bind(deleteShader, "glDeleteShader");
        bind(linkProgram, "glLinkProgram");
        bind(useProgram, "glUseProgram");
        bind(getAttribLocation, "glGetAttribLocation");
        bind(getUniformLocation, "glGetUniformLocation");
        bind(enableVertexAttribArray, "glEnableVertexAttribArray");
        bind(disableVertexAttribArray, "glDisableVertexAttribArray");
        bind(vertexAttribPointer, "glVertexAttribPointer");
        bind(uniform1i, "glUniform1i");
        bind(uniform1f, "glUniform1f");
        bind(uniform2f, "glUniform2f");
        bind(enable, "glEnable");
        bind(disable, "glDisable");
        bind(viewport, "glViewport");
        bind(clear, "glClear");
        bind(drawArrays, "glDrawArrays");
        bind(readPixels, "glReadPixels");
        bind(getError, "glGetError");
        return all;
    }
};

// GL over the loaded functions. Each call goes straight to the driver and acts on the context
// current on the calling thread, whichever that is; errors are not looked at here. It keeps
// nothing but a reference to the table, so bindings and objects live in the driver's context and
// vanish with it.
class DriverGL : public GL {
public:
    explicit DriverGL(const Functions& f) : _f(f) {}

    GLFramebuffer createFramebuffer() override { return generate(_f.genFramebuffers); }
    void bindFramebuffer(std::uint32_t target, GLFramebuffer framebuffer) override {
        _f.bindFramebuffer(target, framebuffer);
    }
    void framebufferTexture2D(std::uint32_t target, std::uint32_t attachment, std::uint32_t textarget,
                              GLTexture texture, std::int32_t level) override {
        _f.framebufferTexture2D(target, attachment, textarget, texture, level);
    }
    void framebufferRenderbuffer(std::uint32_t target, std::uint32_t attachment,
                                 std::uint32_t renderbuffertarget, GLRenderbuffer renderbuffer) override {
        _f.framebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
    }
    GLRenderbuffer createRenderbuffer() override { return generate(_f.genRenderbuffers); }
    void bindRenderbuffer(std::uint32_t target, GLRenderbuffer renderbuffer) override {
        _f.bindRenderbuffer(target, renderbuffer);
    }
    void renderbufferStorage(std::uint32_t target, std::uint32_t internalformat, std::int32_t width,
                             std::int32_t height) override {
        _f.renderbufferStorage(target, internalformat, width, height);
    }
    void deleteRenderbuffer(GLRenderbuffer renderbuffer) override {
        // The driver wants an array, and the address of the parameter serves as an array of one.
        // Deleting name 0 does nothing in OpenGL.
        _f.deleteRenderbuffers(1, &renderbuffer);
    }
    GLTexture createTexture() override { return generate(_f.genTextures); }
    void bindTexture(std::uint32_t target, GLTexture texture) override { _f.bindTexture(target, texture); }
    void texImage2D(std::uint32_t target, std::int32_t level, std::int32_t internalformat, std::int32_t width,
                    std::int32_t height, std::int32_t border, std::uint32_t format,
                    std::uint32_t type) override {
        // The null pointer asks for storage without an upload: the texels are undefined until
        // something is drawn or cleared into them.
        _f.texImage2D(target, level, internalformat, width, height, border, format, type, nullptr);
    }
    void texParameteri(std::uint32_t target, std::uint32_t pname, std::int32_t param) override {
        _f.texParameteri(target, pname, param);
    }
    void deleteTexture(GLTexture texture) override { _f.deleteTextures(1, &texture); }
    void activeTexture(std::uint32_t texture) override { _f.activeTexture(texture); }
    GLBuffer createBuffer() override { return generate(_f.genBuffers); }
    void bindBuffer(std::uint32_t target, GLBuffer buffer) override { _f.bindBuffer(target, buffer); }
    void bufferData(std::uint32_t target, const std::vector<float>& data, std::uint32_t usage) override {
        // OpenGL wants bytes, not elements: 12 floats give 12 * 4 = 48. The driver copies the data
        // during the call, so the vector may go afterwards.
        _f.bufferData(target, static_cast<std::ptrdiff_t>(data.size() * sizeof(float)), data.data(), usage);
    }
    GLProgram createProgram() override { return _f.createProgram(); }
    GLShader createShader(std::uint32_t type) override { return _f.createShader(type); }
    void shaderSource(GLShader shader, const std::string& source) override {
        const char* text = source.c_str();
        const int length = static_cast<int>(source.size());
        // One string with its length given, so the driver does not look for a terminator. It
        // copies the source before returning, so the pointer to the local text need not last.
        _f.shaderSource(shader, 1, &text, &length);
    }
    void compileShader(GLShader shader) override { _f.compileShader(shader); }
    std::int32_t getShaderParameter(GLShader shader, std::uint32_t pname) override {
        // Starts at 0 because the driver writes nothing when it refuses the call; a bad shader
        // name then reads as not compiled.
        int value = 0;
        _f.getShaderiv(shader, pname, &value);
        return value;
    }
    void attachShader(GLProgram program, GLShader shader) override { _f.attachShader(program, shader); }
    void deleteShader(GLShader shader) override { _f.deleteShader(shader); }
    void linkProgram(GLProgram program) override { _f.linkProgram(program); }
    void useProgram(GLProgram program) override { _f.useProgram(program); }
    std::int32_t getAttribLocation(GLProgram program, const std::string& name) override {
        return _f.getAttribLocation(program, name.c_str());
    }
    std::int32_t getUniformLocation(GLProgram program, const std::string& name) override {
        return _f.getUniformLocation(program, name.c_str());
    }
    void enableVertexAttribArray(std::uint32_t index) override { _f.enableVertexAttribArray(index); }
    void disableVertexAttribArray(std::uint32_t index) override { _f.disableVertexAttribArray(index); }
    void vertexAttribPointer(std::uint32_t index, std::int32_t size, std::uint32_t type, bool normalized,
                             std::int32_t stride, std::int32_t offset) override {
        // With a buffer bound, OpenGL reads this pointer as a byte offset into it, so offset 8 is
        // passed as the address 8 and never dereferenced here. Widening to intptr_t first gives
        // the integer the size of a pointer.
        _f.vertexAttribPointer(index, size, type, normalized ? 1 : 0, stride,
                               reinterpret_cast<const void*>(static_cast<std::intptr_t>(offset)));
    }
    void uniform1i(std::int32_t location, std::int32_t value) override { _f.uniform1i(location, value); }
    void uniform1f(std::int32_t location, double value) override {
        // The interface takes doubles, the driver floats, so precision beyond about seven digits
        // is lost here.
        _f.uniform1f(location, static_cast<float>(value));
    }
    void uniform2f(std::int32_t location, double x, double y) override {
        _f.uniform2f(location, static_cast<float>(x), static_cast<float>(y));
    }
    // TEXTURE_2D is no capability in OpenGL ES 2.0: the call is skipped there rather than raising an error.
    void enable(std::uint32_t capability) override {
        if (capability != TEXTURE_2D) _f.enable(capability);
    }
    // Leaves out the same capability as enable, so that a pair of calls stays balanced.
    void disable(std::uint32_t capability) override {
        if (capability != TEXTURE_2D) _f.disable(capability);
    }
    void viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override {
        _f.viewport(x, y, width, height);
    }
    void clear(std::uint32_t mask) override { _f.clear(mask); }
    void drawArrays(std::uint32_t mode, std::int32_t first, std::int32_t count) override {
        _f.drawArrays(mode, first, count);
    }

private:
    // Makes one object name with whichever gen function it is given; framebuffers, renderbuffers,
    // textures and buffers all come through here. The name starts as 0, so a call that generates
    // nothing yields the null name rather than a random one.
    static GLFramebuffer generate(void (*gen)(int, unsigned*)) {
        unsigned name = 0;
        gen(1, &name);
        return name;
    }
    // A reference, not a copy: the table must outlive this object and stay at its address. Impl
    // holds both, and moving the unique_ptr to an Impl does not move the Impl.
    const Functions& _f;
};

}  // namespace

// Owns everything a context needs, and also cleans up after a create that gave up halfway, since
// the destructor skips what was not made yet. The members' order matters: gl is declared after
// functions, so it is destroyed before the table it refers to.
struct GLContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Functions functions;
    std::unique_ptr<DriverGL> gl;

    ~Impl() {
        // The context goes before the window it was made for. This body runs before the members
        // are destroyed, so gl still exists here but must not be called any more.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

// Goes from video subsystem to driver, window, context and functions, each step needing the one
// before, and returns null as soon as one fails. On success the new context is current on the
// calling thread and GL::current() gives its interface; a failed call leaves GL::current() as it
// was.
std::unique_ptr<GLContext> GLContext::create(int width, int height) {
    // Video is started only when the program has not done so already.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    // One extra load keeps the driver in memory for the whole run: unloading it with the last context would
    // strand the driver's own allocations (and reloading it costs more than keeping it).
    static const bool driverKept = SDL_GL_LoadLibrary(nullptr) == 0;
    // The load is tried once per process and its outcome kept, so after a failure every later
    // create returns null as well.
    if (!driverKept) return nullptr;
    // Set before the window is made, because SDL chooses the window's pixel format and the
    // context's version from these attributes. They are global to SDL and stay set for OpenGL
    // windows and contexts made later.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    auto impl = std::make_unique<Impl>();
    // Never shown; it is there because SDL makes a context for a window. Its size is that of
    // framebuffer 0, the one drawn to when no other is bound.
    impl->window = SDL_CreateWindow("kit-gl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!impl->window) return nullptr;
    impl->context = SDL_GL_CreateContext(impl->window);
    // Made current before load, since SDL can look up the driver's functions only with a current
    // context.
    if (!impl->context || SDL_GL_MakeCurrent(impl->window, impl->context) != 0) return nullptr;
    if (!impl->functions.load()) return nullptr;
    // Made only once the table is complete, so no DriverGL ever holds a null function.
    impl->gl = std::make_unique<DriverGL>(impl->functions);
    // Replaces the interface of a context created earlier, just as the new context has replaced
    // that one as the current one.
    GL::setCurrent(impl->gl.get());
    return std::unique_ptr<GLContext>(new GLContext(std::move(impl)));
}

GLContext::GLContext(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

GLContext::~GLContext() {
    // Only its own interface is withdrawn: when A is created, then B, destroying A leaves B's in
    // place. This comes before _impl is released, so GL::current() does not point to a destroyed
    // object. An earlier context's interface is not put back.
    if (GL::current() == _impl->gl.get()) GL::setCurrent(nullptr);
}

// The reference is good for as long as this GLContext lives.
GL& GLContext::gl() {
    return *_impl->gl;
}

// Reads the framebuffer bound at the time, from the current context, so this one must be current.
// x and y name the lower left corner, and rows come bottom first, the reverse of most image
// formats. The call waits until the drawing before it is done.
std::vector<std::uint8_t> GLContext::readPixels(int x, int y, int width, int height) {
    // Four bytes a pixel: 2 by 3 pixels give 24. The factors are widened before they are
    // multiplied, so a large area does not overflow int. Rows of four-byte pixels already meet
    // OpenGL's default alignment of 4, so no padding has to be counted.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    _impl->functions.readPixels(x, y, width, height, GL::RGBA, GL::UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace kit

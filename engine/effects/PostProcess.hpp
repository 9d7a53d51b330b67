// PostProcess: a pass that draws the finished frame once more through a fragment shader, into the next pass
// or onto the screen; with Shader, the OpenGL program it draws with, and the caller's float uniforms.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/PostProcess.hpp"
#include "kit/GL.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::effects {

// One source of a program: its text and whether it is a fragment (else a vertex) shader.
struct ShaderSource {
    std::string src;
    bool fragment = false;
};

// A program built from its sources in order. A source that fails to compile ends the build there: the
// program stays unlinked. Nothing reads the link status.
class Shader {
public:
    Shader(kit::GL& gl, const std::vector<ShaderSource>& sources);

    // type: GL::FRAGMENT_SHADER or GL::VERTEX_SHADER; 0 when compilation failed.
    kit::GLShader compile(const std::string& source, std::uint32_t type);
    std::int32_t attribute(const std::string& name);
    // -1 when the program has no such uniform.
    std::int32_t uniform(const std::string& name);
    void bind();

    kit::GLProgram program = 0;

private:
    kit::GL& _gl;
};

// A float uniform the pass sends on every draw.
struct Uniform {
    Uniform(std::int32_t id_, double value_) : id(id_), value(value_) {}
    std::int32_t id;
    double value;
};

// Draws through kit::GL::current(), which must be set when the pass is made. Sizes are the stage's, in
// window pixels.
class PostProcess : public system::PostProcess {
public:
    static const std::string VERTEX_SHADER;
    // Six vertices (x, y, u, v) of two triangles over the whole clip space; a new list on every call.
    static std::vector<float> get_vertices();

    // fragmentShader: the asset id of the fragment shader's text. Throws std::logic_error without a GL.
    explicit PostProcess(const std::string& fragmentShader);

    std::shared_ptr<system::PostProcess> set_to(const std::shared_ptr<system::PostProcess>& next) override;
    // New colour texture and depth buffer at the stage's current size, on the same framebuffer.
    void rebuild() override;
    void createTexture(std::int32_t width, std::int32_t height);
    void createRenderbuffer(std::int32_t width, std::int32_t height);
    // Binds and clears this pass's framebuffer, so that the rest of the frame lands in its texture.
    void capture() override;
    // elapsed: seconds, added to time.
    void update(double elapsed) override;
    // Throws std::logic_error when the program has no uniform of that name.
    void setUniform(const std::string& uniform, double value);
    // The view's render callback: draws the texture through the shader into renderTo.
    void render(const kit::Rectangle& rect);

    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    kit::GLFramebuffer framebuffer = 0;
    kit::GLRenderbuffer renderbuffer = 0;
    kit::GLTexture texture = 0;
    std::shared_ptr<Shader> postProcessShader;
    kit::GLBuffer buffer = 0;
    kit::GLFramebuffer renderTo = 0;
    // The screen.
    kit::GLFramebuffer defaultFramebuffer = 0;
    // Seconds.
    double time = 0;
    std::int32_t vertexSlot = 0;
    std::int32_t texCoordSlot = 0;
    std::int32_t imageUniform = 0;
    std::int32_t resolutionUniform = 0;
    std::int32_t timeUniform = 0;
    std::map<std::string, Uniform> uniforms;

private:
    kit::GL& _gl;
};

}  // namespace pxe::effects

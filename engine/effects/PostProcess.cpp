// PostProcess: building the pass (framebuffer, quad, program), rebuilding at a new size, capturing a frame,
// drawing it through the shader, and the program wrapper.
#include "engine/effects/PostProcess.hpp"

#include <stdexcept>

#include "kit/Assets.hpp"
#include "kit/Stage.hpp"

namespace pxe::effects {

using kit::GL;

namespace {
// Runs a full-screen shader pass over a captured picture. The constructor builds an offscreen
// framebuffer, a quad and a program; capture then directs drawing into that framebuffer, and
// render draws its texture through the program into the target chosen by set_to, either another
// pass's framebuffer or the default one. Values from update and setUniform wait in members until
// render uploads them. The calls share OpenGL's binding state, so their order matters, and a
// context must be current at construction or this throws.
kit::GL& requireGL() {
    if (GL* gl = GL::current()) return *gl;
    throw std::logic_error("PostProcess needs an OpenGL context");
}
}  // namespace

const std::string PostProcess::VERTEX_SHADER =
    "\r\n#ifdef GL_ES\r\n\tprecision mediump float;\r\n#endif\r\n\r\nattribute vec2 aVertex;\r\nattribute "
    "vec2 "
    "aTexCoord;\r\nvarying vec2 vTexCoord;\r\n\r\nvoid main() {\r\n\tvTexCoord = aTexCoord;\r\n\tgl_Position "
    "= "
    "vec4(aVertex, 0.0, 1.0);\r\n}";

// Two triangles covering clip space, each vertex being x, y, u, v; corner (-1, -1) takes texture
// coordinate (0, 0) and (1, 1) takes (1, 1).
std::vector<float> PostProcess::get_vertices() {
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

PostProcess::PostProcess(const std::string& fragmentShader) : _gl(requireGL()) {
    // The callback holds a plain this, so it must not be called once the pass is gone.
    renderCallback = [this](const kit::Rectangle& rect) { render(rect); };
    framebuffer = _gl.createFramebuffer();
    // The framebuffer has to exist by now, because rebuild attaches the texture and depth storage
    // to it.
    rebuild();
    buffer = _gl.createBuffer();
    _gl.bindBuffer(GL::ARRAY_BUFFER, buffer);
    _gl.bufferData(GL::ARRAY_BUFFER, get_vertices(), GL::STATIC_DRAW);
    _gl.bindBuffer(GL::ARRAY_BUFFER, 0);
    // A missing asset compiles as an empty text, which fails and leaves the program unlinked.
    const std::string fragment = kit::Assets::getText(fragmentShader).value_or("");
    postProcessShader =
        std::make_shared<Shader>(_gl, std::vector<ShaderSource>{{VERTEX_SHADER, false}, {fragment, true}});
    imageUniform = postProcessShader->uniform("uImage0");
    timeUniform = postProcessShader->uniform("uTime");
    resolutionUniform = postProcessShader->uniform("uResolution");
    vertexSlot = postProcessShader->attribute("aVertex");
    texCoordSlot = postProcessShader->attribute("aTexCoord");
}

std::shared_ptr<system::PostProcess> PostProcess::set_to(const std::shared_ptr<system::PostProcess>& next) {
    to = next;
    // The cast gives null both for no next pass and for one of another type; either way the output
    // goes to defaultFramebuffer.
    const auto* pass = dynamic_cast<const PostProcess*>(next.get());
    renderTo = pass ? pass->framebuffer : defaultFramebuffer;
    return next;
}

// Replaces the attachments but keeps the framebuffer name, so a renderTo copied by an earlier pass
// in the chain still holds after a size change. Without a stage the size is 0 by 0.
void PostProcess::rebuild() {
    // Must stay bound through both create calls, which attach to whichever framebuffer is bound.
    _gl.bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    if (texture != 0) _gl.deleteTexture(texture);
    if (renderbuffer != 0) _gl.deleteRenderbuffer(renderbuffer);
    const kit::Stage* stage = kit::Stage::current();
    screenWidth = stage ? stage->stageWidth() : 0;
    screenHeight = stage ? stage->stageHeight() : 0;
    createTexture(screenWidth, screenHeight);
    createRenderbuffer(screenWidth, screenHeight);
    _gl.bindFramebuffer(GL::FRAMEBUFFER, 0);
}

void PostProcess::createTexture(std::int32_t width, std::int32_t height) {
    texture = _gl.createTexture();
    _gl.bindTexture(GL::TEXTURE_2D, texture);
    _gl.texImage2D(GL::TEXTURE_2D, 0, GL::RGB, width, height, 0, GL::RGB, GL::UNSIGNED_BYTE);
    _gl.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_S, GL::CLAMP_TO_EDGE);
    _gl.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_T, GL::CLAMP_TO_EDGE);
    // The default minifying filter expects mipmaps; with just level 0 defined, the texture would
    // be incomplete without this.
    _gl.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::LINEAR);
    _gl.texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER, GL::LINEAR);
    _gl.framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, texture, 0);
}

void PostProcess::createRenderbuffer(std::int32_t width, std::int32_t height) {
    renderbuffer = _gl.createRenderbuffer();
    _gl.bindRenderbuffer(GL::RENDERBUFFER, renderbuffer);
    _gl.renderbufferStorage(GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, width, height);
    _gl.framebufferRenderbuffer(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, renderbuffer);
}

// Leaves the framebuffer bound, so what is drawn next lands in the texture until another one is
// bound.
void PostProcess::capture() {
    _gl.bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
    _gl.clear(GL::COLOR_BUFFER_BIT | GL::DEPTH_BUFFER_BIT);
}

void PostProcess::update(double elapsed) {
    time += elapsed;
}

// The location is looked up on the first use of a name and kept; later calls just replace the
// value. An unknown name throws and stores nothing, and so does one the shader compiler dropped as
// unused.
void PostProcess::setUniform(const std::string& uniform, double value) {
    if (const auto found = uniforms.find(uniform); found != uniforms.end()) {
        found->second.value = value;
        return;
    }
    const std::int32_t id = _gl.getUniformLocation(postProcessShader->program, uniform);
    if (id == -1) throw std::logic_error("Uniform with name \"" + uniform + "\" could not be found.");
    uniforms.emplace(uniform, Uniform(id, value));
}

void PostProcess::render(const kit::Rectangle&) {
    _gl.bindFramebuffer(GL::FRAMEBUFFER, renderTo);
    _gl.viewport(0, 0, screenWidth, screenHeight);
    // The uniform calls below act on the program in use, so this has to come before them.
    _gl.useProgram(postProcessShader->program);
    _gl.enableVertexAttribArray(static_cast<std::uint32_t>(vertexSlot));
    _gl.enableVertexAttribArray(static_cast<std::uint32_t>(texCoordSlot));
    _gl.activeTexture(GL::TEXTURE0);
    _gl.bindTexture(GL::TEXTURE_2D, texture);
    _gl.enable(GL::TEXTURE_2D);
    // vertexAttribPointer records the buffer bound at the time of the call, so the quad is bound
    // first.
    _gl.bindBuffer(GL::ARRAY_BUFFER, buffer);
    // A vertex is four 4-byte floats, hence the stride of 16; the texture coordinates start after
    // two of them, at byte 8.
    _gl.vertexAttribPointer(static_cast<std::uint32_t>(vertexSlot), 2, GL::FLOAT, false, 16, 0);
    _gl.vertexAttribPointer(static_cast<std::uint32_t>(texCoordSlot), 2, GL::FLOAT, false, 16, 8);
    // The sampler takes a texture unit number, 0 for TEXTURE0, not the texture's name.
    _gl.uniform1i(imageUniform, 0);
    _gl.uniform1f(timeUniform, time);
    _gl.uniform2f(resolutionUniform, screenWidth, screenHeight);
    for (const auto& [name, entry] : uniforms) _gl.uniform1f(entry.id, entry.value);
    _gl.drawArrays(GL::TRIANGLES, 0, 6);
    // Undoes the bindings so that later drawing does not pick up this pass's state.
    _gl.bindBuffer(GL::ARRAY_BUFFER, 0);
    _gl.disable(GL::TEXTURE_2D);
    _gl.bindTexture(GL::TEXTURE_2D, 0);
    _gl.disableVertexAttribArray(static_cast<std::uint32_t>(vertexSlot));
    _gl.disableVertexAttribArray(static_cast<std::uint32_t>(texCoordSlot));
    _gl.useProgram(0);
    _gl.bindFramebuffer(GL::FRAMEBUFFER, 0);
}

Shader::Shader(kit::GL& gl, const std::vector<ShaderSource>& sources) : _gl(gl) {
    program = _gl.createProgram();
    for (const auto& source : sources) {
        const kit::GLShader shader =
            compile(source.src, source.fragment ? GL::FRAGMENT_SHADER : GL::VERTEX_SHADER);
        // A failed compile leaves the constructor before linking, with program created but not
        // usable for drawing.
        if (shader == 0) return;
        _gl.attachShader(program, shader);
        // An attached shader is just marked here; OpenGL frees it once the program lets go of it.
        _gl.deleteShader(shader);
    }
    _gl.linkProgram(program);
}

kit::GLShader Shader::compile(const std::string& source, std::uint32_t type) {
    const kit::GLShader shader = _gl.createShader(type);
    _gl.shaderSource(shader, source);
    _gl.compileShader(shader);
    if (_gl.getShaderParameter(shader, GL::COMPILE_STATUS) == 0) return 0;
    return shader;
}

std::int32_t Shader::attribute(const std::string& name) {
    return _gl.getAttribLocation(program, name);
}

std::int32_t Shader::uniform(const std::string& name) {
    return _gl.getUniformLocation(program, name);
}

void Shader::bind() {
    _gl.useProgram(program);
}

}  // namespace pxe::effects

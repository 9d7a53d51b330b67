// PostProcess: the exact OpenGL calls of building, rebuilding, capturing and drawing a pass (on a recording
// GL), its uniforms, its place in the engine's chain, and one frame drawn on the platform's real OpenGL.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/effects/PostProcess.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "kit/GL.hpp"
#include "kit/GLContext.hpp"
#include "kit/HeadlessStage.hpp"
#include "tests/support/ScopedVariable.hpp"
#include "tests/support/engine/GameHarness.hpp"

namespace {

using kit::GL;
using pxe::effects::PostProcess;

// Formats a call as its name and its arguments, numbers as %g does.
template <class... Args>
std::string call(const std::string& name, Args... args) {
    // Every argument passes through double and the stream's default six significant digits, so an
    // enum, a bool and a size all end up as plain numbers: false prints as 0, 0.25 as 0.25. The
    // expected lists are built with this same function, so both sides of a comparison are rounded
    // alike.
    std::ostringstream out;
    out << name;
    ((out << ' ' << static_cast<double>(args)), ...);
    return out.str();
}

// Records every call; names come from one counter per kind, starting at 1.
struct RecordingGL : GL {
    // One list holds the calls of every kind, in the order they were made. This is what lets a
    // test check that, say, a framebuffer is bound before its old texture is deleted.
    std::vector<std::string> calls;
    // Locations handed out by getUniformLocation. The tests read them back in the uniform calls,
    // so 3 in "uniform1f 3 0.5" means uTint. A name that is absent here, such as uGlow, counts as
    // unknown to the shader.
    std::map<std::string, std::int32_t> uniformLocations{
        {"uImage0", 0}, {"uTime", 1}, {"uResolution", 2}, {"uTint", 3}};
    // Separate counters make the ids predictable: the first pass gets framebuffer 1 and texture 1,
    // the second gets 2 and 2. The value 0 is never handed out, because in OpenGL it stands for no
    // object or, for framebuffers, the screen.
    std::uint32_t framebuffers = 0, renderbuffers = 0, textures = 0, buffers = 0, programs = 0, shaders = 0;
    // Set to false, this makes every shader look as if it failed to compile.
    bool compiles = true;

    // Shared by the create calls that take no arguments. It increments before returning, so the
    // first id is 1, and a deleted id is not used again: a texture created after deleting texture
    // 1 is texture 2.
    std::uint32_t made(const char* name, std::uint32_t& counter) {
        calls.push_back(name);
        return ++counter;
    }
    kit::GLFramebuffer createFramebuffer() override { return made("createFramebuffer", framebuffers); }
    void bindFramebuffer(std::uint32_t t, kit::GLFramebuffer f) override {
        calls.push_back(call("bindFramebuffer", t, f));
    }
    void framebufferTexture2D(std::uint32_t t, std::uint32_t a, std::uint32_t tt, kit::GLTexture x,
                              std::int32_t l) override {
        calls.push_back(call("framebufferTexture2D", t, a, tt, x, l));
    }
    void framebufferRenderbuffer(std::uint32_t t, std::uint32_t a, std::uint32_t rt,
                                 kit::GLRenderbuffer r) override {
        calls.push_back(call("framebufferRenderbuffer", t, a, rt, r));
    }
    kit::GLRenderbuffer createRenderbuffer() override { return made("createRenderbuffer", renderbuffers); }
    void bindRenderbuffer(std::uint32_t t, kit::GLRenderbuffer r) override {
        calls.push_back(call("bindRenderbuffer", t, r));
    }
    void renderbufferStorage(std::uint32_t t, std::uint32_t f, std::int32_t w, std::int32_t h) override {
        calls.push_back(call("renderbufferStorage", t, f, w, h));
    }
    void deleteRenderbuffer(kit::GLRenderbuffer r) override {
        calls.push_back(call("deleteRenderbuffer", r));
    }
    kit::GLTexture createTexture() override { return made("createTexture", textures); }
    void bindTexture(std::uint32_t t, kit::GLTexture x) override {
        calls.push_back(call("bindTexture", t, x));
    }
    void texImage2D(std::uint32_t t, std::int32_t l, std::int32_t i, std::int32_t w, std::int32_t h,
                    std::int32_t b, std::uint32_t f, std::uint32_t y) override {
        calls.push_back(call("texImage2D", t, l, i, w, h, b, f, y));
    }
    void texParameteri(std::uint32_t t, std::uint32_t p, std::int32_t v) override {
        calls.push_back(call("texParameteri", t, p, v));
    }
    void deleteTexture(kit::GLTexture x) override { calls.push_back(call("deleteTexture", x)); }
    void activeTexture(std::uint32_t x) override { calls.push_back(call("activeTexture", x)); }
    kit::GLBuffer createBuffer() override { return made("createBuffer", buffers); }
    void bindBuffer(std::uint32_t t, kit::GLBuffer b) override { calls.push_back(call("bindBuffer", t, b)); }
    // Only the number of floats is logged, not their values, so a test sees the size of the quad's
    // data but not its corners.
    void bufferData(std::uint32_t t, const std::vector<float>& data, std::uint32_t u) override {
        calls.push_back(call("bufferData", t, data.size(), u));
    }
    kit::GLProgram createProgram() override { return made("createProgram", programs); }
    // The type is part of the log entry, so this counts by itself instead of going through made().
    // Vertex and fragment shaders share one counter, which gives them ids 1 and 2 in a first
    // build.
    kit::GLShader createShader(std::uint32_t type) override {
        calls.push_back(call("createShader", type));
        return ++shaders;
    }
    // Logs the length of the source instead of the text, which keeps failure messages short. Any
    // edit that changes the length of a shader's text therefore changes the expected number too.
    void shaderSource(kit::GLShader s, const std::string& text) override {
        calls.push_back(call("shaderSource", s, text.size()));
    }
    void compileShader(kit::GLShader s) override { calls.push_back(call("compileShader", s)); }
    // The same answer is given whatever parameter is asked for, so a failure affects the vertex
    // shader first, before a fragment shader is reached.
    std::int32_t getShaderParameter(kit::GLShader s, std::uint32_t p) override {
        calls.push_back(call("getShaderParameter", s, p));
        return compiles ? 1 : 0;
    }
    void attachShader(kit::GLProgram p, kit::GLShader s) override {
        calls.push_back(call("attachShader", p, s));
    }
    void deleteShader(kit::GLShader s) override { calls.push_back(call("deleteShader", s)); }
    void linkProgram(kit::GLProgram p) override { calls.push_back(call("linkProgram", p)); }
    void useProgram(kit::GLProgram p) override { calls.push_back(call("useProgram", p)); }
    // The two slots differ from each other and from 0, so a pass that swapped its attributes, or
    // used a slot it never looked up, would show in the recorded calls.
    std::int32_t getAttribLocation(kit::GLProgram, const std::string& name) override {
        calls.push_back("getAttribLocation " + name);
        return name == "aVertex" ? 5 : 6;
    }
    // Returns -1 for an unknown name, as OpenGL does. The pass has to turn this into its own
    // error.
    std::int32_t getUniformLocation(kit::GLProgram, const std::string& name) override {
        calls.push_back("getUniformLocation " + name);
        const auto found = uniformLocations.find(name);
        return found == uniformLocations.end() ? -1 : found->second;
    }
    void enableVertexAttribArray(std::uint32_t i) override {
        calls.push_back(call("enableVertexAttribArray", i));
    }
    void disableVertexAttribArray(std::uint32_t i) override {
        calls.push_back(call("disableVertexAttribArray", i));
    }
    void vertexAttribPointer(std::uint32_t i, std::int32_t s, std::uint32_t t, bool n, std::int32_t st,
                             std::int32_t o) override {
        calls.push_back(call("vertexAttribPointer", i, s, t, n, st, o));
    }
    void uniform1i(std::int32_t l, std::int32_t v) override { calls.push_back(call("uniform1i", l, v)); }
    void uniform1f(std::int32_t l, double v) override { calls.push_back(call("uniform1f", l, v)); }
    void uniform2f(std::int32_t l, double x, double y) override {
        calls.push_back(call("uniform2f", l, x, y));
    }
    void enable(std::uint32_t c) override { calls.push_back(call("enable", c)); }
    void disable(std::uint32_t c) override { calls.push_back(call("disable", c)); }
    void viewport(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        calls.push_back(call("viewport", x, y, w, h));
    }
    void clear(std::uint32_t m) override { calls.push_back(call("clear", m)); }
    void drawArrays(std::uint32_t m, std::int32_t f, std::int32_t c) override {
        calls.push_back(call("drawArrays", m, f, c));
    }
};

// A fragment shader asset, "pxe/test/tint.frag": red from the uniform uTint, green from the texture's alpha.
const std::string TINT_SHADER =
    "precision mediump float;\nvarying vec2 vTexCoord;\nuniform sampler2D uImage0;\nuniform float uTint;\n"
    "void main() { gl_FragColor = vec4(uTint, texture2D(uImage0, vTexCoord).a, 0.0, 1.0); }\n";

// The entry is static, so it and the span over it stay valid after this function returns. It
// points straight into TINT_SHADER's characters, which live as long as the program. Each fixture
// calls this again and registers the same entry.
void registerShader() {
    static kit::EmbeddedFile file{
        "pxe/test/tint.frag", reinterpret_cast<const unsigned char*>(TINT_SHADER.data()), TINT_SHADER.size()};
    kit::Assets::registerLibrary(std::span<const kit::EmbeddedFile>(&file, 1));
}

// Gives each test a fresh recording GL, with its counters back at zero, and a stage of 832 by 480.
// Passes are local to the test bodies, so they are gone before TearDown takes the current GL away.
struct PostProcessTest : ::testing::Test {
    void SetUp() override {
        registerShader();
        GL::setCurrent(&gl);
    }
    // The current GL is a pointer to this fixture's member, so it has to be cleared before the
    // fixture is destroyed, or the next user would reach a dead object.
    void TearDown() override { GL::setCurrent(nullptr); }
    // Copies the calls from an index to the end. Tests note calls.size() just before the step they
    // examine, which leaves out the calls of the set-up. The index must not exceed the current
    // size.
    std::vector<std::string> since(std::size_t from) const {
        return {gl.calls.begin() + static_cast<std::ptrdiff_t>(from), gl.calls.end()};
    }

    // A pass takes its size from the stage, which is why 832 and 480 return in the viewport and
    // uResolution calls below.
    std::shared_ptr<kit::HeadlessStage> stage = kit::HeadlessStage::create(832, 480);
    RecordingGL gl;
};

TEST_F(PostProcessTest, ARebuildReplacesTextureAndDepthBufferOnTheSameFramebuffer) {
    const auto pass = std::make_shared<PostProcess>("pxe/test/tint.frag");
    EXPECT_EQ(pass->framebuffer, 1u);
    stage->windowResized(800, 400);
    // Taken after the resize, so the list below holds the calls of rebuild() alone.
    const std::size_t from = gl.calls.size();
    pass->rebuild();
    // Construction made texture 1 and renderbuffer 1, so the rebuild deletes those and attaches
    // number 2 of each. Both take the new stage size, 800 by 400. The framebuffer stays bound
    // throughout, since the attach calls act on whichever one is bound, and is released at the
    // end.
    const std::vector<std::string> expected{
        call("bindFramebuffer", GL::FRAMEBUFFER, 1),
        call("deleteTexture", 1),
        call("deleteRenderbuffer", 1),
        "createTexture",
        call("bindTexture", GL::TEXTURE_2D, 2),
        call("texImage2D", GL::TEXTURE_2D, 0, GL::RGB, 800, 400, 0, GL::RGB, GL::UNSIGNED_BYTE),
        call("texParameteri", GL::TEXTURE_2D, GL::TEXTURE_WRAP_S, GL::CLAMP_TO_EDGE),
        call("texParameteri", GL::TEXTURE_2D, GL::TEXTURE_WRAP_T, GL::CLAMP_TO_EDGE),
        call("texParameteri", GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, GL::LINEAR),
        call("texParameteri", GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER, GL::LINEAR),
        call("framebufferTexture2D", GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, 2, 0),
        "createRenderbuffer",
        call("bindRenderbuffer", GL::RENDERBUFFER, 2),
        call("renderbufferStorage", GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, 800, 400),
        call("framebufferRenderbuffer", GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, 2),
        call("bindFramebuffer", GL::FRAMEBUFFER, 0),
    };
    EXPECT_EQ(since(from), expected);
    // The 16 listed calls plus one: reading the stage size is not a GL call and so does not appear
    // in the log.
    EXPECT_EQ(expected.size() + 1, 17u) << "17 calls with the stage-size read";
    EXPECT_EQ(pass->framebuffer, 1u) << "the same framebuffer";
    EXPECT_EQ(pass->screenWidth, 800);
}

TEST_F(PostProcessTest, ConstructionBuildsTheQuadOnceAndCompilesBothShaders) {
    const auto pass = std::make_shared<PostProcess>("pxe/test/tint.frag");
    // The last 23 calls of a construction, after those that fill the framebuffer. The 24 floats
    // are six vertices of four values, position and texture coordinate. The number 214 is the
    // length of the vertex shader's text and has to follow any edit to it. Each shader is deleted
    // as soon as it is attached; OpenGL keeps it until the program lets go of it.
    const std::vector<std::string> tail{
        "createBuffer",
        call("bindBuffer", GL::ARRAY_BUFFER, 1),
        call("bufferData", GL::ARRAY_BUFFER, 24, GL::STATIC_DRAW),
        call("bindBuffer", GL::ARRAY_BUFFER, 0),
        "createProgram",
        call("createShader", GL::VERTEX_SHADER),
        call("shaderSource", 1, 214),
        call("compileShader", 1),
        call("getShaderParameter", 1, GL::COMPILE_STATUS),
        call("attachShader", 1, 1),
        call("deleteShader", 1),
        call("createShader", GL::FRAGMENT_SHADER),
        call("shaderSource", 2, TINT_SHADER.size()),
        call("compileShader", 2),
        call("getShaderParameter", 2, GL::COMPILE_STATUS),
        call("attachShader", 1, 2),
        call("deleteShader", 2),
        call("linkProgram", 1),
        "getUniformLocation uImage0",
        "getUniformLocation uTime",
        "getUniformLocation uResolution",
        "getAttribLocation aVertex",
        "getAttribLocation aTexCoord",
    };
    // Stops the test here if the log is too short, since the unsigned subtraction on the next line
    // would wrap round to a huge index.
    ASSERT_GE(gl.calls.size(), tail.size());
    EXPECT_EQ(since(gl.calls.size() - tail.size()), tail);
    EXPECT_EQ(gl.calls[0], "createFramebuffer");
    EXPECT_EQ(gl.calls[1], call("bindFramebuffer", GL::FRAMEBUFFER, 1))
        << "the first rebuild, nothing to delete";
    // Creation follows the bind directly, so no delete call was made for a texture or a
    // renderbuffer that did not exist yet.
    EXPECT_EQ(gl.calls[2], "createTexture");
    EXPECT_EQ(pass->vertexSlot, 5);
    EXPECT_EQ(pass->texCoordSlot, 6);

    // A shader that fails ends the build: nothing attached after it, no link.
    gl.calls.clear();
    gl.compiles = false;
    // The pass is dropped at once; only the calls it left in the log matter. The constructor is
    // also expected not to throw when a shader fails.
    std::make_shared<PostProcess>("pxe/test/tint.frag");
    for (const auto& made : gl.calls) {
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix, whatever arguments follow the name.
        EXPECT_EQ(made.rfind("attachShader", 0), std::string::npos);
        EXPECT_EQ(made.rfind("linkProgram", 0), std::string::npos);
    }
}

TEST_F(PostProcessTest, RenderDrawsTheTextureIntoTheNextPassThenTheScreen) {
    const auto first = std::make_shared<PostProcess>("pxe/test/tint.frag");
    const auto second = std::make_shared<PostProcess>("pxe/test/tint.frag");
    // From here on the first pass draws into framebuffer 2, which belongs to the second pass,
    // instead of the screen.
    first->set_to(second);
    first->setUniform("uTint", 0.5);
    // Advances the time of the pass, which is then sent as uTime: 0.25 at location 1.
    first->update(0.25);
    std::size_t from = gl.calls.size();
    first->renderView(kit::Rectangle{});
    // Stride 16 is four floats of four bytes, and offset 8 skips the two position floats to reach
    // the texture coordinate. The built-in uniforms go out first, then those set by name. After
    // the six vertices are drawn, buffer, texture, attributes, program and framebuffer are all
    // released, so later drawing does not inherit them.
    const std::vector<std::string> expected{
        call("bindFramebuffer", GL::FRAMEBUFFER, 2),
        call("viewport", 0, 0, 832, 480),
        call("useProgram", 1),
        call("enableVertexAttribArray", 5),
        call("enableVertexAttribArray", 6),
        call("activeTexture", GL::TEXTURE0),
        call("bindTexture", GL::TEXTURE_2D, 1),
        call("enable", GL::TEXTURE_2D),
        call("bindBuffer", GL::ARRAY_BUFFER, 1),
        call("vertexAttribPointer", 5, 2, GL::FLOAT, 0, 16, 0),
        call("vertexAttribPointer", 6, 2, GL::FLOAT, 0, 16, 8),
        call("uniform1i", 0, 0),
        call("uniform1f", 1, 0.25),
        call("uniform2f", 2, 832, 480),
        call("uniform1f", 3, 0.5),
        call("drawArrays", GL::TRIANGLES, 0, 6),
        call("bindBuffer", GL::ARRAY_BUFFER, 0),
        call("disable", GL::TEXTURE_2D),
        call("bindTexture", GL::TEXTURE_2D, 0),
        call("disableVertexAttribArray", 5),
        call("disableVertexAttribArray", 6),
        call("useProgram", 0),
        call("bindFramebuffer", GL::FRAMEBUFFER, 0),
    };
    EXPECT_EQ(since(from), expected);
    EXPECT_EQ(expected.size(), 23u);

    first->set_to(nullptr);
    from = gl.calls.size();
    first->render({});
    // Only the first call is checked, as it alone depends on the target: 0 is the screen.
    EXPECT_EQ(gl.calls[from], call("bindFramebuffer", GL::FRAMEBUFFER, 0)) << "no next pass: the screen";

    // capture() binds the pass's own framebuffer and clears its colour and depth. It leaves the
    // framebuffer bound, so whatever is drawn next lands in the pass's texture.
    from = gl.calls.size();
    first->capture();
    EXPECT_EQ(since(from),
              (std::vector<std::string>{call("bindFramebuffer", GL::FRAMEBUFFER, 1),
                                        call("clear", GL::COLOR_BUFFER_BIT | GL::DEPTH_BUFFER_BIT)}));
}

TEST_F(PostProcessTest, UniformsAreLookedUpOnceAndAnUnknownNameThrowsAndStoresNothing) {
    const auto pass = std::make_shared<PostProcess>("pxe/test/tint.frag");
    std::size_t from = gl.calls.size();
    pass->setUniform("uTint", 0.5);
    pass->setUniform("uTint", 0.75);
    // The second setUniform() reuses the stored location and replaces the value, so the log gains
    // one entry, not two. Setting a uniform sends nothing; the value waits for render().
    EXPECT_EQ(since(from), (std::vector<std::string>{"getUniformLocation uTint"})) << "one look-up";
    // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
    try {
        pass->setUniform("uGlow", 1);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Uniform with name \"uGlow\" could not be found.");
    }
    // Only uTint is stored. Had uGlow been added before its look-up failed, the size would be 2.
    EXPECT_EQ(pass->uniforms.size(), 1u);
    from = gl.calls.size();
    pass->render({});
    // Keeps the single-float uniforms only, which drops the image unit (uniform1i) and the
    // resolution (uniform2f). What remains is uTime, still 0 since the pass was never updated, and
    // the newest uTint, 0.75.
    std::vector<std::string> sent;
    for (const auto& made : since(from))
        if (made.rfind("uniform1f", 0) == 0) sent.push_back(made);
    EXPECT_EQ(sent, (std::vector<std::string>{call("uniform1f", 1, 0), call("uniform1f", 3, 0.75)}));
}

TEST_F(PostProcessTest, WithoutAContextAPassCannotBeMade) {
    // Undoes what SetUp installed. TearDown clears the current GL once more, which changes
    // nothing.
    GL::setCurrent(nullptr);
    EXPECT_THROW(PostProcess("pxe/test/tint.frag"), std::logic_error);
}

// Runs passes inside a started game, again on a recording GL, to check how the engine links them.
struct PostProcessChainTest : harness::GameTest {
    RecordingGL gl;
    void SetUp() override {
        GameTest::SetUp();
        registerShader();
        GL::setCurrent(&gl);
    }
    void TearDown() override {
        // The game is torn down first, while a GL is still current, so that passes the engine
        // still holds are not released without one.
        GameTest::TearDown();
        GL::setCurrent(nullptr);
    }
};

TEST_F(PostProcessChainTest, TheEngineChainsPassesIntoEachOtherAndTheLastOntoTheScreen) {
    start(harness::quiet());
    const auto a = std::make_shared<PostProcess>("pxe/test/tint.frag");
    const auto b = std::make_shared<PostProcess>("pxe/test/tint.frag");
    pxe::PxG::addPostProcess(a);
    // A value of 0 in renderTo means the screen, so a lone pass draws straight onto it.
    EXPECT_EQ(a->renderTo, 0u);
    pxe::PxG::addPostProcess(b);
    // Adding b redirects the pass before it: a now draws into b's framebuffer, and b takes over
    // the screen.
    EXPECT_EQ(a->renderTo, b->framebuffer);
    EXPECT_EQ(b->renderTo, 0u);
    runSteps(2);
    // Two steps at 60 per second give 2/60. The tolerance allows for the rounding of the sum.
    EXPECT_NEAR(a->time, 2.0 / 60, 1e-9) << "only the first pass's time advances";
    EXPECT_EQ(b->time, 0);
    pxe::PxG::removePostProcess(b);
    EXPECT_EQ(a->renderTo, 0u) << "the screen again";
}

// One frame on the platform's own OpenGL (Mesa's software renderer on the headless test machines): a
// captured frame drawn through the shader onto the screen.
TEST(PostProcessOnOpenGL, DrawsTheCapturedFrameThroughItsShader) {
    registerShader();
    // Mesa keeps the shaders it compiles in the user's cache folder, which a test leaves as it found it.
    const testsupport::ScopedVariable noShaderCache("MESA_SHADER_CACHE_DISABLE", "true");
    const auto stage = kit::HeadlessStage::create(64, 48);
    const auto context = kit::GLContext::create(64, 48);
    // A machine without such a context fails the test here; it is not skipped.
    ASSERT_NE(context, nullptr) << "no OpenGL ES 2.0 context on this machine";
    const auto pass = std::make_shared<PostProcess>("pxe/test/tint.frag");
    pass->setUniform("uTint", 1);
    // Nothing is drawn after the capture, so the texture holds just the cleared frame. The shader
    // takes only alpha from it, so the clear colour has no influence on the result.
    pass->capture();
    pass->render({});
    // One pixel in the middle of the 64 by 48 screen, away from the edges of the quad, as four
    // bytes: red, green, blue and alpha.
    const auto pixels = context->readPixels(32, 24, 1, 1);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{255, 255, 0, 255}))
        << "red from the uniform, green from the texture's alpha, which an RGB texture reads as 1";
}

}  // namespace

// The compositor on the camera scene: nested transforms, clips, alpha and tint products, rotation, and golden
// images of small composited scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Renderer.hpp"
#include "kit/Shape.hpp"
#include "kit/Sprite.hpp"
#include "kit/Tilesheet.hpp"
#include "tests/support/Golden.hpp"

namespace {

// Builds small display trees, composites them into bitmaps and checks the pixels, mostly against
// worked coordinates or a second rendering, and in the golden tests against stored images. Camera
// assembles the nested sprites that several tests draw through, frame renders a tree over
// kBackground, and tally counts where one colour landed. Pixel tests pick fill colours that differ
// from the background, so an uncovered pixel shows up in the count. The golden tests share one
// scene builder, and the last of them alters a render to prove that the comparison can fail.
constexpr std::uint32_t kBackground = 0xFF101010u;

// The camera's display objects: an outer sprite at the view's centre (rotation and shake), a clip sprite
// holding the scroll rectangle moved back by half of it, and the canvas carrying zoom, alpha and tint.
struct Camera {
    std::shared_ptr<kit::Sprite> outer = std::make_shared<kit::Sprite>();
    std::shared_ptr<kit::Sprite> clip = std::make_shared<kit::Sprite>();
    std::shared_ptr<kit::Sprite> canvas = std::make_shared<kit::Sprite>();

    // Works in zoomed pixels: 416 by 240 at zoom 2 gives w 832 and h 480, so at x 0, y 0 outer
    // sits at (416, 240) and clip at (-416, -240). The two cancel, which puts the canvas origin at
    // the view's top left corner while a rotation of outer still turns about the centre.
    Camera(double x, double y, double width, double height, double zoom) {
        double w = width * zoom, h = height * zoom;
        outer->setX(x + w / 2);
        outer->setY(y + h / 2);
        // The clip sits above the canvas's scale, so its rectangle needs the zoomed size; the
        // unzoomed one would cut the view to a quarter of its area at zoom 2.
        clip->setScrollRect(kit::Rectangle(0, 0, w, h));
        clip->setX(-w / 2);
        clip->setY(-h / 2);
        canvas->setScaleX(zoom);
        canvas->setScaleY(zoom);
        outer->addChild(clip);
        clip->addChild(canvas);
    }
    // Whatever is drawn here is in canvas units before zoom: a width of 8 covers 16 pixels at zoom
    // 2.
    kit::Graphics& g() { return canvas->graphics(); }
};

// The bitmap starts filled with kBackground, so a pixel that the tree does not draw keeps that
// colour and can be tested for it.
std::unique_ptr<kit::BitmapData> frame(const kit::DisplayObject& root, int w, int h) {
    auto out = std::make_unique<kit::BitmapData>(w, h, false, kBackground);
    kit::Renderer::render(root, *out);
    return out;
}

// Counts pixels of one colour inside and outside a half-open rectangle.
struct Tally {
    int insideMatch = 0, insideTotal = 0, outsideMatch = 0;
};
// Compares the full 32-bit pixel, alpha included, so colours must be passed with 0xFF on top. Only
// pixels of the bitmap are visited: a rectangle reaching past its edge gets a smaller insideTotal
// than its area.
Tally tally(const kit::BitmapData& b, std::uint32_t colour, int x0, int y0, int x1, int y1) {
    Tally t;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            bool match = b.getPixel32(x, y) == colour;
            if (inside) {
                ++t.insideTotal;
                t.insideMatch += match;
            } else {
                t.outsideMatch += match;
            }
        }
    return t;
}

TEST(Renderer, GameAreaFillCoversTheFramebufferExactly) {
    auto root = std::make_shared<kit::Sprite>();
    Camera cam(0, 0, 416, 240, 2);
    root->addChild(cam.outer);
    cam.g().beginFill(0x336699);
    cam.g().drawRect(0, 0, 416, 240);
    cam.g().endFill();
    auto out = frame(*root, 832, 480);
    Tally t = tally(*out, 0xFF336699, 0, 0, 832, 480);
    // Compared with the literal area and not with insideTotal, so a frame of the wrong size fails
    // as well.
    EXPECT_EQ(t.insideMatch, 832 * 480);
}

void fill(kit::Graphics& g, double x, double y, double w, double h, double alpha = 1) {
    g.beginFill(0x0000FF, alpha);
    g.drawRect(x, y, w, h);
    g.endFill();
}

// A layer under a later fill is left out only where the fill really hides it: the result always equals the
// fill drawn alone over what lay below (a red layer, or the background of renderOver).
TEST(Renderer, FillsOverTheWholeAreaHideOnlyWhatTheyReallyCover) {
    using Arrange = void (*)(kit::Sprite & holder, kit::Graphics & g);
    // Captureless lambdas convert to the plain function pointer Arrange. Each one gets the holder,
    // to set properties inherited by the fill, and the graphics of the shape inside it.
    struct Case {
        const char* name;
        bool under;  // a red layer lies below, else the background
        Arrange arrange;
    };
    // Pixels count as covered by their centres. A width of 7.4 misses column 7, whose centre is
    // 7.5, and a top of 0.6 misses row 0, whose centre is 0.5; in both cases what lies below must
    // still show there. The width of -8 from x 8 spans 0 to 8 and so covers everything.
    const Case cases[] = {
        {"opaque", true, [](kit::Sprite&, kit::Graphics& g) { fill(g, 0, 0, 8, 6); }},
        {"opaque over the background", false, [](kit::Sprite&, kit::Graphics& g) { fill(g, 0, 0, 8, 6); }},
        {"drawn right to left", true, [](kit::Sprite&, kit::Graphics& g) { fill(g, 8, 0, -8, 6); }},
        {"half-transparent fill", true, [](kit::Sprite&, kit::Graphics& g) { fill(g, 0, 0, 8, 6, 0.5); }},
        {"half-transparent parent", true,
         [](kit::Sprite& h, kit::Graphics& g) {
             // The fill's own alpha stays 1, so judging the cover by the fill alone would wrongly
             // drop the red layer; the parent's alpha has to count too.
             h.setAlpha(0.5);
             fill(g, 0, 0, 8, 6);
         }},
        {"additive parent", true,
         [](kit::Sprite& h, kit::Graphics& g) {
             // Adding needs the colour underneath: blue over red must keep the red, even though
             // the fill is opaque and covers all 48 pixels.
             h.setBlendMode(kit::BlendMode::ADD);
             fill(g, 0, 0, 8, 6);
         }},
        {"one column short", true, [](kit::Sprite&, kit::Graphics& g) { fill(g, 0, 0, 7.4, 6); }},
        {"one row short of the background", false,
         [](kit::Sprite&, kit::Graphics& g) { fill(g, 0, 0.6, 8, 6); }},
        {"clipped by a scroll rectangle", true,
         [](kit::Sprite& h, kit::Graphics& g) {
             // Only columns 0 to 3 pass the clip, so the red layer must survive in columns 4 to 7
             // although the unclipped fill spans them.
             h.setScrollRect(kit::Rectangle(0, 0, 4, 6));
             fill(g, 0, 0, 8, 6);
         }},
        {"tinted, still opaque", true,
         [](kit::Sprite& h, kit::Graphics& g) {
             h.setColorTransform(kit::ColorTransform(1, 1, 1, 1, 255, 0, 0, 0));
             fill(g, 0, 0, 8, 6);
         }},
        {"scaled up", true,
         [](kit::Sprite& h, kit::Graphics& g) {
             // 4 by 3 units become 8 by 6 pixels, so cover has to be judged after the transform.
             h.setScaleX(2);
             h.setScaleY(2);
             fill(g, 0, 0, 4, 3);
         }},
        {"turned a quarter", true,
         [](kit::Sprite& h, kit::Graphics& g) {
             // A quarter turn takes (x, y) to (8 - y, x), so the 6 by 8 fill lands on x 0 to 8 and
             // y 0 to 6, the whole bitmap. Without the shift to x 8 it would fall left of it.
             h.setX(8);
             h.setRotation(90);
             fill(g, 0, 0, 6, 8);
         }},
        {"a polygon, not a rectangle", true,
         [](kit::Sprite&, kit::Graphics& g) {
             // The bounds are the full 8 by 6, but the left edge slants from (0, 0) to (0.5, 6),
             // so the bounds alone do not prove that the shape covers the area.
             g.beginFill(0x0000FF);
             g.moveTo(0, 0);
             g.lineTo(8, 0);
             g.lineTo(8, 6);
             g.lineTo(0.5, 6);
             g.endFill();
         }},
    };
    constexpr std::uint32_t red = 0xFFFF0000u;
    for (const auto& c : cases) {
        auto root = std::make_shared<kit::Sprite>();
        if (c.under) {
            auto layer = std::make_shared<kit::Shape>();
            layer->graphics().beginFill(0xFF0000);
            layer->graphics().drawRect(0, 0, 8, 6);
            layer->graphics().endFill();
            root->addChild(layer);
        }
        auto holder = std::make_shared<kit::Sprite>();
        auto cover = std::make_shared<kit::Shape>();
        holder->addChild(cover);
        c.arrange(*holder, cover->graphics());
        root->addChild(holder);
        // Starts green, a colour that no case draws, so a pixel left unwritten because a layer or
        // the background was wrongly skipped stands out.
        kit::BitmapData actual(8, 6, false, 0xFF00FF00u);
        kit::Renderer::renderOver(kBackground, *root, actual);

        // The same holder is drawn again without the layer, whose red becomes the bitmap's
        // starting colour instead. With nothing beneath the fill there is nothing to leave out, so
        // this gives the reference. It must come after the first render, which needs the layer.
        root->removeChildren();
        root->addChild(holder);
        kit::BitmapData expected(8, 6, false, c.under ? red : kBackground);
        kit::Renderer::render(*root, expected);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(actual.getPixel32(x, y), expected.getPixel32(x, y))
                    << c.name << " at " << x << ", " << y;
    }
}

// Plain quads over an opaque framebuffer take a vector path; over a transparent bitmap holding the same
// opaque pixels they take the per-pixel one. Both must give the same pixels at every scale and offset,
// flipped or not, for opaque, clear and partly transparent texels.
TEST(Renderer, PlainQuadsLandAlikeOnOpaqueAndTransparentTargets) {
    auto sheet = std::make_shared<kit::BitmapData>(8, 4, true, 0);
    // Indexed by (x + 3 * y) % 8, so each row of the sheet holds all eight entries, shifted by
    // three from the row above; neighbouring texels then differ in alpha both across and down.
    const std::uint32_t alphas[] = {0xFF, 0x00, 0x80, 0x01, 0xFE, 0x40, 0xFF, 0xC0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            sheet->setPixel32(x, y,
                              alphas[(x + 3 * y) % 8] << 24 | std::uint32_t(x * 31) << 16 |
                                  std::uint32_t(y * 60) << 8 | 0x5A);
    kit::Tilesheet tiles(sheet);
    struct Case {
        double scaleX, scaleY;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {2, 1}, {-2, 2}, {2, -2}, {1.5, 2}};
    // In canvas units, so the scale multiplies them: 0.25 at scale 2 moves a quad by half a pixel.
    const double offsets[] = {0, 0.25, 0.5, 0.75};
    for (const auto& c : cases)
        for (double ox : offsets)
            for (double oy : offsets) {
                auto root = std::make_shared<kit::Sprite>();
                auto canvas = std::make_shared<kit::Sprite>();
                canvas->setScaleX(c.scaleX);
                canvas->setScaleY(c.scaleY);
                // A negative scale draws leftwards or upwards from the canvas origin, so the
                // origin moves to the far edge to keep the quads in the bitmap. The largest reach,
                // at scale 3 and offset 0.75, is 12.75 * 3 = 38.25 across and 9.75 * 3 = 29.25
                // down, within 60 by 40.
                canvas->setX(c.scaleX < 0 ? 60 : 0);
                canvas->setY(c.scaleY < 0 ? 40 : 0);
                root->addChild(canvas);
                std::vector<double> quads;
                for (int i = 0; i < 3; ++i)  // overlapping, the last one a sub-rectangle
                    quads.insert(quads.end(), {1 + ox + 3 * i, 1 + oy + 2 * i, i == 2 ? 1.0 : 0.0, 0,
                                               i == 2 ? 5.0 : 8.0, 4, 1, 0, 0, 1, 1});
                // Flags 56 go with eleven values a quad: position, source rectangle, four matrix
                // terms and alpha. The last argument counts values, here 33, not quads.
                canvas->graphics().drawTiles(tiles, quads, false, 56, static_cast<int>(quads.size()));
                kit::BitmapData opaque(60, 40, false, 0xFF000000u), transparent(60, 40, true, 0xFF000000u);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 60; ++x) {
                        // A gradient makes a blend that reads the wrong backdrop pixel visible.
                        // The largest values, 59 * 4 = 236 and 39 * 6 = 234, still fit in their
                        // bytes.
                        const std::uint32_t under =
                            0xFF000000u | std::uint32_t(x * 4) << 16 | std::uint32_t(y * 6) << 8 | 0x33;
                        opaque.setPixel32(x, y, under);
                        transparent.setPixel32(x, y, under);
                    }
                kit::Renderer::render(*root, opaque);
                kit::Renderer::render(*root, transparent);
                int differing = 0;
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 60; ++x)
                        differing += opaque.getPixel32(x, y) != transparent.getPixel32(x, y);
                EXPECT_EQ(differing, 0)
                    << "scale " << c.scaleX << " x " << c.scaleY << ", offset " << ox << ", " << oy;
            }
}

TEST(Renderer, NothingLandsOutsideTheClip) {
    struct Case {
        double shakeX, shakeY;
        int x0, y0;  // first covered pixel of the view
    };
    // The first pixel follows the centre rule: a shake of 3.5 puts the left edge at 33.5, exactly
    // the centre of pixel 33, which counts as covered; -2.25 puts the top at 37.75, past the
    // centre of row 37, so row 38 is first.
    for (const Case c : {Case{0, 0, 30, 40}, Case{3.5, -2.25, 33, 38}, Case{-0.75, 0.5, 29, 40}}) {
        auto root = std::make_shared<kit::Sprite>();
        Camera cam(30, 40, 416, 240, 2);
        cam.outer->setX(cam.outer->x() + c.shakeX);
        cam.outer->setY(cam.outer->y() + c.shakeY);
        root->addChild(cam.outer);
        cam.g().beginFill(0xCC3300);
        cam.g().drawRect(-50, -50, 600, 400);  // larger than the view on every side
        cam.g().endFill();
        // The tiles have the same colour as the fill, so one tally catches a leak from either.
        kit::Tilesheet sheet(std::make_shared<kit::BitmapData>(16, 16, true, 0xFFCC3300));
        // The first tile, from (-20, -20) to (-4, -4), lies wholly outside the view; the second,
        // from (410, 230) to (426, 246), crosses its lower right corner at (416, 240).
        cam.g().drawTiles(sheet,
                          {-20, -20, 0, 0, 16, 16, 1, 0, 0, 1, 1, 410, 230, 0, 0, 16, 16, 1, 0, 0, 1, 1},
                          false, 56, 22);
        auto out = frame(*root, 900, 560);
        Tally t = tally(*out, 0xFFCC3300, c.x0, c.y0, c.x0 + 832, c.y0 + 480);
        EXPECT_EQ(t.insideMatch, t.insideTotal) << c.shakeX << "," << c.shakeY;
        EXPECT_EQ(t.outsideMatch, 0) << c.shakeX << "," << c.shakeY;
    }
}

TEST(Renderer, AlphaAndTintMultiplyDownTheTree) {
    auto root = std::make_shared<kit::Sprite>();
    Camera cam(0, 0, 8, 8, 2);
    root->addChild(cam.outer);
    cam.canvas->setAlpha(0.5);
    cam.canvas->setColorTransform(kit::ColorTransform(0.5, 1, 1, 1));
    cam.outer->setColorTransform(kit::ColorTransform(1, 1, 0.5, 1));
    kit::Tilesheet sheet(std::make_shared<kit::BitmapData>(4, 4, true, 0xFFFFFFFF));
    // A coloured quad: red 0.5, alpha 0.5 (flags 60).
    cam.g().drawTiles(sheet, {0, 0, 0, 0, 4, 4, 1, 0, 0, 1, 0.5, 1, 1, 0.5}, false, 60, 14);
    // Over black the backdrop adds nothing, so each channel is simply 255 times its tint times the
    // total alpha of 0.25: about 16 for red, 64 for green and 32 for blue.
    auto out = std::make_unique<kit::BitmapData>(16, 16, false, 0xFF000000);
    kit::Renderer::render(*root, *out);
    std::uint32_t p = out->getPixel32(3, 3);
    // alpha 0.5 x 0.5; red 0.5 x 0.5; blue 0.5.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 16, 2);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 64, 2);
    EXPECT_NEAR(int(p & 0xFF), 32, 2);
    EXPECT_EQ(out->getPixel32(9, 9), 0xFF000000u);  // the quad covers 4 units, 8 pixels
}

TEST(Renderer, RotatedCameraTurnsItsClippedView) {
    auto root = std::make_shared<kit::Sprite>();
    Camera cam(0, 0, 416, 240, 2);
    cam.outer->setRotation(90);
    root->addChild(cam.outer);
    cam.g().beginFill(0xFF0000);
    // Larger than the view on every side, so the red edges seen after the turn are those of the
    // clip and not of this rectangle.
    cam.g().drawRect(-100, -100, 700, 500);
    cam.g().beginFill(0x00FF00);
    cam.g().drawRect(200, 100, 8, 8);  // screen (400..416, 200..216) before turning
    cam.g().endFill();
    auto out = frame(*root, 832, 480);
    // Turned a quarter clockwise about (416, 240): the view spans x 176..656, the marker x 440..456, y
    // 224..240.
    EXPECT_EQ(out->getPixel32(448, 232), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(430, 232), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(180, 10), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(650, 470), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(170, 240), kBackground);
    EXPECT_EQ(out->getPixel32(660, 240), kBackground);
    Tally t = tally(*out, 0xFFFF0000, 176, 0, 656, 480);
    EXPECT_EQ(t.outsideMatch, 0);
    // The turned view is 480 wide and 832 high, running from y -176 to 656; the frame keeps 480
    // rows of it, and the green marker takes 16 by 16 pixels away.
    EXPECT_EQ(t.insideMatch, 480 * 480 - 16 * 16);
}

TEST(Renderer, VisibilityScrollOffsetsAndBitmaps) {
    auto root = std::make_shared<kit::Sprite>();
    auto hidden = std::make_shared<kit::Shape>();
    hidden->graphics().beginFill(0xFFFFFF);
    hidden->graphics().drawRect(0, 0, 20, 20);
    // It would paint the whole frame white, so the background checks below fail if visibility is
    // ignored.
    hidden->setVisible(false);
    root->addChild(hidden);

    // A clip that scrolls its content by (4, 2): content at (4, 2) shows at the clip's origin (10, 10).
    auto scroller = std::make_shared<kit::Sprite>();
    scroller->setX(10);
    scroller->setY(10);
    scroller->setScrollRect(kit::Rectangle(4, 2, 6, 6));
    scroller->graphics().beginFill(0x00FF00);
    scroller->graphics().drawRect(4, 2, 2, 2);
    scroller->graphics().beginFill(0x0000FF);
    // Unclipped it would land on x 6 to 10 and y 8 to 10, which is why pixel (9, 9) is checked for
    // the background.
    scroller->graphics().drawRect(0, 0, 4, 2);  // left of and above the scroll rectangle: hidden
    root->addChild(scroller);

    auto pixels = std::make_shared<kit::BitmapData>(2, 1, true, 0xFFFF0000);
    pixels->setPixel32(1, 0, 0x00000000);
    auto bitmap = std::make_shared<kit::Bitmap>(pixels);
    bitmap->setX(2);
    bitmap->setY(16);
    // Each texel becomes two pixels wide: the red one covers x 2 and 3, the clear one x 4 and 5.
    bitmap->setScaleX(2);
    root->addChild(bitmap);

    auto out = frame(*root, 20, 20);
    EXPECT_EQ(out->getPixel32(0, 0), kBackground);
    EXPECT_EQ(out->getPixel32(10, 10), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(11, 11), 0xFF00FF00u);
    EXPECT_EQ(out->getPixel32(12, 10), kBackground);
    EXPECT_EQ(out->getPixel32(9, 9), kBackground);
    EXPECT_EQ(out->getPixel32(2, 16), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(3, 16), 0xFFFF0000u);
    EXPECT_EQ(out->getPixel32(4, 16), kBackground);  // the transparent texel
}

TEST(Renderer, DrawIntoABitmapIgnoresTheRootsOwnPlacement) {
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->setX(100);
    sprite->setAlpha(0.1);
    sprite->setVisible(false);
    sprite->graphics().beginFill(0xFFFFFF);
    sprite->graphics().drawRect(0, 0, 2, 2);
    kit::BitmapData out(4, 4, true, 0);
    kit::Matrix m(1, 0, 0, 1, 1, 1);
    // Only the matrix places the drawing: the 2 by 2 square lands on pixels 1 and 2 both ways,
    // fully white, despite the sprite's x of 100, alpha of 0.1 and hidden state.
    out.draw(*sprite, &m);
    EXPECT_EQ(out.getPixel32(0, 0), 0u);
    EXPECT_EQ(out.getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(out.getPixel32(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(out.getPixel32(3, 3), 0u);
}

// A small composited scene: a backdrop of tiles, a tinted and an added sprite, vector shapes, and a HUD.
std::shared_ptr<kit::Sprite> scene(double angle, double shakeX, double canvasAlpha, std::uint32_t tint) {
    auto sheetBitmap = std::make_shared<kit::BitmapData>(32, 16, true, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            sheetBitmap->setPixel32(x, y,
                                    edge ? 0xFF3A5F3A : ((x / 4 + y / 4) % 2 ? 0xFF6B8E23 : 0xFF556B2F));
            int dx = x - 8, dy = y - 8;  // a round sprite with a soft rim
            // With x 14, y 8 the squared distance is 36, which falls on the half-transparent rim;
            // at x 0 it is 64, so the pixel is clear. The opaque disc needs less than 36.
            std::uint32_t a = dx * dx + dy * dy < 36 ? 0xFF : (dx * dx + dy * dy < 56 ? 0x80 : 0);
            sheetBitmap->setPixel32(16 + x, y, (a << 24) | 0xE0C040);
        }
    kit::Tilesheet sheet(sheetBitmap);
    auto root = std::make_shared<kit::Sprite>();
    Camera cam(0, 0, 208, 120, 2);
    cam.outer->setRotation(angle);
    // Added to the centre that Camera already set; assigning shakeX alone would lose the
    // placement.
    cam.outer->setX(cam.outer->x() + shakeX);
    cam.canvas->setAlpha(canvasAlpha);
    // Turns each tint byte into a factor: 0xFFC0A0 gives 1, 0.753 and 0.627. White gives 1
    // throughout and leaves the colours alone.
    cam.canvas->setColorTransform(kit::ColorTransform(
        ((tint >> 16) & 0xFF) / 255.0, ((tint >> 8) & 0xFF) / 255.0, (tint & 0xFF) / 255.0, 1));
    root->addChild(cam.outer);
    auto& g = cam.g();
    g.beginFill(0x203050);
    g.drawRect(0, 0, 208, 120);
    g.endFill();
    // Three rows of fourteen tiles run from x -3.5 to 220.5 and from y 72 to 120, so the clip has
    // to cut the first and last columns of a view 208 wide.
    std::vector<double> tiles;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 14; ++c)
            tiles.insert(tiles.end(), {c * 16.0 - 3.5, 72 + r * 16.0, 0, 0, 16, 16, 1, 0, 0, 1, 1});
    g.drawTiles(sheet, tiles, false, 56, static_cast<int>(tiles.size()));
    // Fourteen values a quad under flags 60: red, green and blue factors come before the alpha.
    // The second sprite is turned by about 20 degrees and faded to 0.6, the third mirrored and
    // doubled by its -2 and 2.
    std::vector<double> sprites = {30,   50,    16, 0, 16, 16, 1,    0,    0,     1,    1, 0.4, 0.8, 1,
                                   60.5, 44.25, 16, 0, 16, 16, 0.94, 0.34, -0.34, 0.94, 1, 1,   1,   0.6,
                                   100,  40,    16, 0, 16, 16, -2,   0,    0,     2,    1, 0.5, 0.5, 1};
    g.drawTiles(sheet, sprites, false, 60, static_cast<int>(sprites.size()));
    // Each is 24 units wide after scaling and they start 10 apart, so they overlap and the sum of
    // two added sprites is part of the image.
    std::vector<double> glow = {140, 30, 16, 0, 16, 16, 1.5, 0, 0, 1.5, 0.7,
                                150, 38, 16, 0, 16, 16, 1.5, 0, 0, 1.5, 0.7};
    g.drawTiles(sheet, glow, true, 56 | kit::Tilesheet::TILE_BLEND_ADD, static_cast<int>(glow.size()));
    g.lineStyle(1.5, 0xFFFFFF, 0.8);
    g.moveTo(10, 10);
    // The control point lies above the view, but the curve itself only rises to y 2, so the clip
    // does not cut it.
    g.curveTo(60, -10, 110, 20);
    g.lineStyle();
    g.beginFill(0xFF4060, 0.7);
    g.drawCircle(180, 24, 12);
    g.drawRoundRect(160, 50, 40, 14, 8);
    g.endFill();
    // A HUD above the camera, not clipped by it.
    auto hud = std::make_shared<kit::Shape>();
    hud->graphics().beginFill(0x000000, 0.5);
    hud->graphics().drawRect(4, 4, 60, 10);
    hud->graphics().endFill();
    root->addChild(hud);
    return root;
}

TEST(RendererGolden, CameraScene) {
    auto root = scene(0, 0, 1, 0xFFFFFF);
    // The pair is a tolerance: how far a pixel may differ, then how many pixels may differ by more
    // than that. The 416 by 240 size is the camera's 208 by 120 at zoom 2.
    EXPECT_TRUE(testsupport::Golden::matches(*root, 416, 240, 0xFF000000, "tests/kit/golden/camera_scene.png",
                                             {2, 8}));
}

TEST(RendererGolden, TurnedShakenFadedTintedCameraScene) {
    auto root = scene(8, 3.5, 0.8, 0xFFC0A0);
    EXPECT_TRUE(testsupport::Golden::matches(*root, 416, 240, 0xFF000000,
                                             "tests/kit/golden/camera_scene_turned.png", {2, 16}));
}

}  // namespace

namespace {

// Keeps the update switch off for a test that must compare even while goldens are being refreshed.
struct NoGoldenUpdate {
    std::string saved;
    bool had = false;
    NoGoldenUpdate() {
        // The text is copied before unsetenv, since the pointer from getenv need not stay valid
        // afterwards. The flag had tells a variable set to empty text from one that was not set.
        if (const char* v = std::getenv("PIKON_UPDATE_GOLDEN")) saved = v, had = true;
        unsetenv("PIKON_UPDATE_GOLDEN");
    }
    ~NoGoldenUpdate() {
        if (had) setenv("PIKON_UPDATE_GOLDEN", saved.c_str(), 1);
    }
};

TEST(RendererGolden, TheCheckRejectsImagesBeyondItsTolerance) {
    // Must be declared before the first comparison and live to the end of the test; its destructor
    // then restores the variable.
    NoGoldenUpdate noUpdate;
    auto root = scene(0, 0, 1, 0xFFFFFF);
    kit::BitmapData frame(416, 240, false, 0xFF000000);
    kit::Renderer::render(*root, frame);
    // Nine pixels off by more than 2: beyond {2, 8}, within {2, 9} and within {255, 0}.
    for (int i = 0; i < 9; ++i) frame.setPixel32(100 + i, 100, frame.getPixel32(100 + i, 100) ^ 0x00080000);
    EXPECT_FALSE(testsupport::Golden::matches(frame, "tests/kit/golden/camera_scene.png", {2, 8}));
    // Passes only if every other pixel is within 2 of the stored image, which is stricter than
    // CameraScene with its allowance of eight.
    EXPECT_TRUE(testsupport::Golden::matches(frame, "tests/kit/golden/camera_scene.png", {2, 9}));
    EXPECT_TRUE(testsupport::Golden::matches(frame, "tests/kit/golden/camera_scene.png", {255, 0}));
    // Even the widest tolerance must not let an absent image pass.
    EXPECT_FALSE(testsupport::Golden::matches(frame, "tests/kit/golden/no_such_image.png", {255, 0}));
}

}  // namespace

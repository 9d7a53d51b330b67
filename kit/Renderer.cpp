// The CPU compositor: walks a display tree and draws each node's bitmap, fills and tile batches into a
// bitmap.
#include "kit/Renderer.hpp"

#include <cmath>
#include <variant>

#include "kit/Bitmap.hpp"
#include "kit/DisplayObjectContainer.hpp"
#include "kit/Graphics.hpp"
#include "kit/Int32.hpp"
#include "kit/Tilesheet.hpp"
#include "kit/detail/GraphicsData.hpp"
#include "kit/detail/Raster.hpp"
#include "kit/detail/TexelRuns.hpp"
#include "kit/detail/TileQuads.hpp"

namespace kit {
namespace {

using detail::Clip;
using detail::DrawState;
using detail::Surface;

// Largest offscreen layer made for a rotated clip, in pixels per side.
constexpr double kMaxLayer = 4096;

BlendMode tileBlend(int flags, BlendMode inherited) {
    switch (flags & Tilesheet::TILE_BLEND_MASK) {
        case Tilesheet::TILE_BLEND_ADD:
            return BlendMode::ADD;
        case Tilesheet::TILE_BLEND_MULTIPLY:
            return BlendMode::MULTIPLY;
        case Tilesheet::TILE_BLEND_SCREEN:
            return BlendMode::SCREEN;
        case Tilesheet::TILE_BLEND_SUBTRACT:
            return BlendMode::SUBTRACT;
        default:
            return inherited;
    }
}

// Walks the tree in drawing order, numbering what it draws (a bitmap, each graphics item, a rotated clip's
// layer). A first walk that only looks (finding) notes the last item that paints the whole render area
// opaquely; the drawing walk then skips every item before it, since none of them could show.
struct Walker {
    bool forceSmooth;
    Clip area;  // the pixels the render may touch
    bool finding = false;
    std::size_t next = 0;        // number of the next item
    std::size_t firstShown = 0;  // items numbered below it are hidden
    bool covered = false;        // some item paints the whole area

    // Numbers the next item; true when it is to be drawn now.
    bool take() { return !finding && next++ >= firstShown; }

    void drawGraphics(const Surface& target, const Clip& clip, const Graphics& g, const Matrix& m,
                      const ColorTransform& ct, BlendMode blend) {
        for (const auto& item : g.data().items) {
            if (finding) {
                const auto shape = std::get_if<detail::ShapeItem>(&item);
                if (shape && !shape->bitmap) {
                    detail::Paint paint;
                    paint.color = shape->color;
                    if (detail::fillHides(clip, DrawState{m, ct, blend, false}, shape->contours, paint,
                                          area)) {
                        firstShown = next;
                        covered = true;
                    }
                }
                ++next;
                continue;
            }
            if (!take()) continue;
            if (auto shape = std::get_if<detail::ShapeItem>(&item)) {
                detail::Paint paint;
                paint.color = shape->color;
                if (shape->bitmap) {
                    if (shape->bitmap->width() == 0 || shape->bitmap->height() == 0) continue;
                    paint.texture = detail::Texture::of(*shape->bitmap);
                    paint.textureMatrix = shape->bitmapMatrix;
                    paint.repeat = shape->repeat;
                }
                DrawState st{m, ct, blend, shape->smooth || forceSmooth};
                detail::fillPolygons(target, clip, st, shape->contours, paint);
            } else if (auto tiles = std::get_if<detail::TilesItem>(&item)) {
                const BitmapData* sheet = tiles->bitmap.get();
                if (!sheet || sheet->width() == 0 || sheet->height() == 0) continue;
                detail::Texture tex = detail::Texture::of(*sheet);
                if (tiles->runs) {
                    tiles->runs->follow(*sheet);
                    tex.runs = tiles->runs.get();
                }
                DrawState st;
                st.blend = tileBlend(tiles->flags, blend);
                st.smooth = tiles->smooth || forceSmooth;
                const bool tinted = (tiles->flags & (Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA)) != 0;
                if (!tinted) st.color = ct;
                detail::TileQuad q;
                std::size_t i = 0;
                while (i < tiles->data.size()) {
                    if (!detail::readTileQuad(*tiles, i, q)) continue;
                    st.matrix = q.matrix;
                    st.matrix.concat(m);
                    if (tinted) {
                        st.color = ColorTransform(q.red, q.green, q.blue, q.alpha);
                        st.color.concat(ct);
                    }
                    detail::drawQuad(target, clip, st, tex, q.source);
                }
            } else if (auto tri = std::get_if<detail::TrianglesItem>(&item)) {
                detail::Paint paint;
                paint.color = tri->color;
                if (tri->bitmap) {
                    if (tri->bitmap->width() == 0 || tri->bitmap->height() == 0) continue;
                    paint.texture = detail::Texture::of(*tri->bitmap);
                    paint.textureMatrix = tri->bitmapMatrix;
                    paint.repeat = tri->repeat;
                }
                DrawState st{m, ct, tileBlend(tri->blendBits, blend), tri->smooth || forceSmooth};
                detail::drawTriangles(target, clip, st, paint, tri->vertices, tri->indices, tri->uv,
                                      tri->colors, tri->culling);
            }
        }
    }

    // Draws the node's own content and its children; m maps the node's content space to target pixels.
    void drawContent(const Surface& target, const Clip& clip, const DisplayObject& node, const Matrix& m,
                     const ColorTransform& ct, BlendMode blend) {
        if (auto bitmap = dynamic_cast<const Bitmap*>(&node)) {
            const auto& data = bitmap->bitmapData();
            if (data && data->width() > 0 && data->height() > 0 && (finding ? (++next, false) : take())) {
                DrawState st{m, ct, blend, bitmap->smoothing() || forceSmooth};
                detail::drawBitmap(target, clip, st, *data, data->rect());
            }
        }
        if (const Graphics* g = node.graphicsData()) drawGraphics(target, clip, *g, m, ct, blend);
        if (auto container = dynamic_cast<const DisplayObjectContainer*>(&node)) {
            // Drawing runs no listener, so the list cannot change under the walk.
            for (const auto& child : container->children()) {
                if (!child->visible()) continue;
                Matrix cm = child->transformMatrix();
                cm.concat(m);
                ColorTransform cct = child->colorTransform();
                cct.alphaMultiplier *= child->alpha();
                cct.concat(ct);
                BlendMode cb = child->blendMode() != BlendMode::NORMAL ? child->blendMode() : blend;
                drawNode(target, clip, *child, cm, cct, cb);
            }
        }
    }

    // m maps the node's own space (before its scroll rectangle) to target pixels.
    void drawNode(const Surface& target, Clip clip, const DisplayObject& node, const Matrix& m,
                  const ColorTransform& ct, BlendMode blend) {
        const auto& scroll = node.scrollRect();
        if (!scroll) {
            drawContent(target, clip, node, m, ct, blend);
            return;
        }
        if (scroll->isEmpty()) return;
        Matrix content(1, 0, 0, 1, -scroll->x, -scroll->y);
        content.concat(m);
        if (m.b == 0.0 && m.c == 0.0) {
            clip = clip.intersect(Clip::fromRect(m.transformRect({0, 0, scroll->width, scroll->height})));
            if (clip.empty()) return;
            drawContent(target, clip, node, content, ct, blend);
            return;
        }
        // A rotated or skewed clip: draw the content upright into a layer of the clip's size, then draw the
        // layer through the rotation.
        double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        double lw = std::ceil(scroll->width * sx), lh = std::ceil(scroll->height * sy);
        if (!(lw >= 1 && lh >= 1 && lw <= kMaxLayer && lh <= kMaxLayer)) return;
        if (finding) {
            ++next;
            return;
        }
        if (!take()) return;
        BitmapData layer(toInt32(lw), toInt32(lh), true, 0);
        Surface ls = Surface::of(layer);
        Matrix inner(1, 0, 0, 1, -scroll->x, -scroll->y);
        inner.scale(sx, sy);
        Walker layerWalker{forceSmooth, Clip::whole(ls)};
        layerWalker.drawContent(ls, Clip::whole(ls), node, inner, ct, blend);
        Matrix back(1.0 / sx, 0, 0, 1.0 / sy, 0, 0);
        back.concat(m);
        DrawState st{back, ColorTransform(), BlendMode::NORMAL, forceSmooth};
        detail::drawBitmap(target, clip, st, layer, layer.rect());
    }
};

}  // namespace

namespace {

// The finding walk, the background unless something covers it, then the drawing walk.
void walk(const DisplayObject& root, BitmapData& target, const Matrix* matrix,
          const ColorTransform* colorTransform, BlendMode blendMode, const Rectangle* clipRect,
          bool smoothing, const std::uint32_t* background) {
    if (target.width() == 0 || target.height() == 0) return;
    Surface surface = Surface::of(target);
    Clip clip = Clip::whole(surface);
    if (clipRect) clip = clip.intersect(Clip::fromRect(*clipRect));
    if (clip.empty()) return;
    const Matrix m = matrix ? *matrix : Matrix();
    const ColorTransform ct = colorTransform ? *colorTransform : ColorTransform();
    Walker walker{smoothing, clip};
    walker.finding = true;
    walker.drawContent(surface, clip, root, m, ct, blendMode);
    walker.finding = false;
    walker.next = 0;
    if (background && !walker.covered) target.fillRect(target.rect(), *background);
    walker.drawContent(surface, clip, root, m, ct, blendMode);
    target.markChanged();
}

}  // namespace

void Renderer::render(const DisplayObject& root, BitmapData& target, const Matrix* matrix,
                      const ColorTransform* colorTransform, BlendMode blendMode, const Rectangle* clipRect,
                      bool smoothing) {
    walk(root, target, matrix, colorTransform, blendMode, clipRect, smoothing, nullptr);
}

void Renderer::renderOver(std::uint32_t background, const DisplayObject& root, BitmapData& target,
                          const Matrix* matrix) {
    walk(root, target, matrix, nullptr, BlendMode::NORMAL, nullptr, false, &background);
}

}  // namespace kit

// Text fields: UTF-8 decoding, per-character formats, line layout and glyph rasterising through SDL_ttf.
#include "kit/TextField.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "kit/Font.hpp"
#include "kit/Int32.hpp"
#include "kit/Tilesheet.hpp"
#include "kit/detail/Ttf.hpp"

namespace kit {
namespace {

// It counts twice per axis: a field 100 pixels wide leaves 96 for a line.
constexpr double GUTTER = 2;  // pixels around the text on every side

// Yields one element per code point, and that index is shared by the formats, advances and pen
// positions. The lead byte gives the number of continuation bytes and the first bits, and each
// continuation adds six: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) {
                ok = false;
                break;
            }
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // A bad or cut-off sequence costs one byte only, so decoding resumes at the very next
        // byte: a text ending in E2 82 gives two U+FFFD, one for each byte.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<std::size_t>(extra) + 1;
        }
    }
    return out;
}

bool isBreak(char32_t c) {
    return c == U'\n' || c == U'\r';
}
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// The TTF handle a resolved format draws with.
TTF_Font* fontFor(const TextFormat& f) {
    // The format's fields are dereferenced unchecked, so it must be fully resolved. Sizes that
    // round below 1 open the font at 1 pixel.
    auto font = Font::find(*f.font);
    if (!font) font = Font::defaultFont();
    int style = (*f.bold ? TTF_STYLE_BOLD : 0) | (*f.italic ? TTF_STYLE_ITALIC : 0);
    return detail::openFont(font, std::max(1, roundInt32(*f.size)), style);
}

// A glyph's coverage, as SDL_ttf renders it, with where its pen origin sits in the image.
struct GlyphMask {
    int width = 0;
    int height = 0;
    int originX = 0;  // pen position inside the image
    std::vector<std::uint8_t> alpha;
};

// Renders each glyph once per font handle. The returned reference stays valid while other glyphs
// are added, because a std::map doesn't move its elements. The cache is shared by all fields and
// has no lock of its own.
const GlyphMask& glyphMask(TTF_Font* font, char32_t ch) {
    static std::map<std::pair<TTF_Font*, char32_t>, GlyphMask> cache;
    auto key = std::make_pair(font, ch);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    GlyphMask mask;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    SDL_Surface* s = nullptr;
    if (TTF_GlyphMetrics32(font, ch, &minx, &maxx, &miny, &maxy, &advance) == 0)
        s = TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255});
    if (s) {
        // In this format the coverage is the top byte of each 32-bit pixel, whatever layout the
        // rendered surface had.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (argb) {
            mask.width = argb->w;
            mask.height = argb->h;
            // A glyph reaching left of its pen has a negative minx: with -2 the pen sits at image
            // column 2, and the drawing code starts the image 2 pixels further left.
            mask.originX = std::max(0, -minx);
            mask.alpha.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
            SDL_LockSurface(argb);
            for (int y = 0; y < argb->h; ++y) {
                // Rows are found through the pitch, as a surface may pad them beyond its width.
                auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x)
                    mask.alpha[static_cast<std::size_t>(y * argb->w + x)] =
                        static_cast<std::uint8_t>(row[x] >> 24);
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    // A glyph that couldn't be rendered is stored too, as an empty 0 x 0 mask, so it draws nothing
    // and isn't tried again.
    return cache.emplace(key, std::move(mask)).first->second;
}

// Source-over of a coverage value in one colour onto an unpremultiplied ARGB pixel.
void blendPixel(std::uint32_t& dst, std::uint32_t rgb, unsigned coverage) {
    // Leaving here also keeps the division by oa below defined, since any other coverage makes oa
    // greater than 0.
    if (coverage == 0) return;
    if (coverage == 255) {
        dst = 0xFF000000u | rgb;
        return;
    }
    double sa = coverage / 255.0;
    double da = (dst >> 24) / 255.0;
    // Colours are weighted by their alpha and divided by the resulting one, because the pixel
    // isn't premultiplied. Coverage 128 on a transparent pixel keeps the pure colour with alpha
    // 128; black at 128 over opaque white gives 0xFF7F7F7F.
    double oa = sa + da * (1 - sa);
    auto channel = [&](int shift) {
        double sc = (rgb >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa)) << shift;
    };
    dst = (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

TextField::TextField() {
    // Later changes only apply set fields over this one, so it stays fully resolved. No layout
    // runs here: the field has no lines until a setter calls for one.
    _defaultFormat = resolved(TextFormat());
}

TextField::~TextField() = default;

// Gives every field a value before applying f, which is what lets layout and drawing dereference
// the optionals unchecked. The font name is empty when there is no default font.
TextFormat TextField::resolved(const TextFormat& f) const {
    TextFormat base;
    auto font = Font::defaultFont();
    base.font = font ? font->fontName() : std::string();
    base.size = 12;
    base.color = 0x000000;
    base.bold = base.italic = base.underline = false;
    base.url = base.target = std::string();
    base.align = TextFormatAlign::LEFT;
    base.leading = 0;
    base.apply(f);
    return base;
}

void TextField::setText(std::string text) {
    _text = std::move(text);
    _chars = decodeUtf8(_text);
    // Formats given to single characters of the old text are lost here. The array must match
    // _chars in length before layout reads it.
    _formats.assign(_chars.size(), _defaultFormat);
    layout();
}

// The width decides where lines wrap, so they are laid out again. With autoSize on and wordWrap
// off, that layout replaces the width given here by the text's own.
void TextField::setWidth(double w) {
    _width = std::max(0.0, w);
    layout();
}

void TextField::setHeight(double h) {
    _height = std::max(0.0, h);
    // No line depends on the height, so only the pixels need redoing.
    _dirty = true;
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    _autoSize = a;
    layout();
}

void TextField::setWordWrap(bool w) {
    _wordWrap = w;
    layout();
}

// Characters already in the text keep their formats, so nothing is laid out again.
void TextField::setDefaultTextFormat(const TextFormat& format) {
    TextFormat f = _defaultFormat;
    f.apply(format);
    _defaultFormat = f;
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    const int n = length();
    if (begin < 0) begin = 0;
    // Any negative end means the end of the text. A begin at or past the end leaves the loop
    // empty.
    if (end < 0 || end > n) end = n;
    for (int i = begin; i < end; ++i) _formats[static_cast<std::size_t>(i)].apply(format);
    layout();
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    const int n = length();
    if (begin < 0) begin = 0;
    if (end < 0 || end > n) end = n;
    // An empty range reports the format of the character at begin, or the default format when
    // there is none there.
    if (begin >= end) return begin < n ? _formats[static_cast<std::size_t>(begin)] : _defaultFormat;
    TextFormat common = _formats[static_cast<std::size_t>(begin)];
    for (int i = begin + 1; i < end; ++i) common.intersect(_formats[static_cast<std::size_t>(i)]);
    return common;
}

// Works in three passes: measure each character, break paragraphs into lines, then stack the lines
// and fit the box. Setters that change the text, formats, width or wrapping must end here, as
// drawing relies on _lines and _x.
void TextField::layout() {
    _dirty = true;
    const std::size_t n = _chars.size();
    _advance.assign(n, 0);
    _x.assign(n, 0);
    std::vector<double> kern(n, 0);
    TTF_Font* prevFont = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = _chars[i];
        if (isBreak(c)) {
            prevFont = nullptr;
            continue;
        }
        TTF_Font* font = fontFor(_formats[i]);
        // A tab is measured as a single space; there are no tab stops.
        char32_t g = c == U'\t' ? U' ' : c;
        int minx, maxx, miny, maxy, adv = 0;
        if (font && TTF_GlyphIsProvided32(font, g) &&
            TTF_GlyphMetrics32(font, g, &minx, &maxx, &miny, &maxy, &adv) == 0)
            _advance[i] = adv;
        // Kerning applies only between neighbours drawn with the same font handle, and is kept
        // apart from the advance because a character that starts a line must not take it.
        if (font && font == prevFont) kern[i] = TTF_GetFontKerningSizeGlyphs32(font, _chars[i - 1], g);
        prevFont = font;
    }

    _lines.clear();
    const double avail = _width - 2 * GUTTER;
    auto metrics = [&](Line& line, std::size_t formatAt) {
        line.ascent = line.descent = 0;
        auto measure = [&](const TextFormat& f) {
            if (TTF_Font* font = fontFor(f)) {
                line.ascent = std::max(line.ascent, double(TTF_FontAscent(font)));
                line.descent = std::max(line.descent, double(-TTF_FontDescent(font)));
            }
        };
        if (line.begin < line.end) {
            for (int k = line.begin; k < line.end; ++k) measure(_formats[static_cast<std::size_t>(k)]);
        } else {
            // An empty line still needs a height. It takes the format of the break standing there,
            // or of the last character when it follows a final break, or the default format for an
            // empty text.
            measure(formatAt < n ? _formats[formatAt] : n > 0 ? _formats[n - 1] : _defaultFormat);
        }
        const TextFormat& first = formatAt < n ? _formats[formatAt]
                                  : n > 0      ? _formats[n - 1]
                                               : _defaultFormat;
        line.leading = *first.leading;
    };
    // Sets the pen positions of the characters begin .. end - 1, counted from the line's start,
    // and appends the line.
    auto emit = [&](int begin, int end) {
        Line line{begin, end, 0, 0, 0, 0, 0};
        double pen = 0;
        bool ink = false;
        for (int k = begin; k < end; ++k) {
            auto i = static_cast<std::size_t>(k);
            if (k > begin) pen += kern[i];
            _x[i] = pen;
            pen += _advance[i];
            if (!isSpace(_chars[i])) {
                line.width = pen;
                ink = true;
            }
        }
        // Blanks after the last ink take no room, but a line of blanks only is as wide as they are (a
        // space set on its own still stands for a gap).
        if (!ink) line.width = pen;
        metrics(line, static_cast<std::size_t>(begin));
        _lines.push_back(line);
    };

    std::size_t p = 0;
    // The exit is tested after emitting, so an empty text gives one line and "a\n" gives two, the
    // second empty.
    while (true) {
        std::size_t q = p;
        while (q < n && !isBreak(_chars[q])) ++q;
        // One paragraph [p, q): greedy breaking after the last space that fits.
        int lineStart = static_cast<int>(p);
        double pen = 0;
        int lastBreak = -1;
        for (std::size_t k = p; k < q; ++k) {
            double step = _advance[k] + (static_cast<int>(k) > lineStart ? kern[k] : 0);
            // Blanks never cause a wrap, they may hang past the edge. A line's first character
            // doesn't either, so each line takes at least one character however narrow the field.
            // With advances of 6 and 30 available, "abc defg" reaches 30 with d, and e would make
            // 36, so the line breaks before d.
            if (_wordWrap && static_cast<int>(k) > lineStart && !isSpace(_chars[k]) && pen + step > avail) {
                // Without a blank to break after, the word is split right before this character.
                int breakAt = lastBreak > lineStart ? lastBreak : static_cast<int>(k);
                emit(lineStart, breakAt);
                lineStart = breakAt;
                lastBreak = -1;
                pen = 0;
                // The characters carried over to the new line are measured again, as the first of
                // them loses its kerning. In the example d gives 6, and e then brings the pen to
                // 12.
                for (int j = lineStart; j < static_cast<int>(k); ++j)
                    pen += _advance[static_cast<std::size_t>(j)] +
                           (j > lineStart ? kern[static_cast<std::size_t>(j)] : 0);
                step = _advance[k] + (static_cast<int>(k) > lineStart ? kern[k] : 0);
            }
            pen += step;
            if (isSpace(_chars[k])) lastBreak = static_cast<int>(k) + 1;
        }
        emit(lineStart, static_cast<int>(q));
        if (q >= n) break;
        // "\r\n" is stepped over as one break, otherwise it would leave an extra empty line.
        p = q + ((_chars[q] == U'\r' && q + 1 < n && _chars[q + 1] == U'\n') ? 2 : 1);
    }

    double y = GUTTER;
    _textWidth = 0;
    _textHeight = 0;
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        line.y = y;
        // Leading is added below every line but the last. Two lines of ascent 10, descent 3 and
        // leading 2 start at y 2 and 17, and the text is 28 high.
        double h = line.ascent + line.descent + (i + 1 < _lines.size() ? line.leading : 0);
        y += h;
        _textHeight += h;
        _textWidth = std::max(_textWidth, line.width);
    }
    // The single line of an empty text keeps its own metrics, but counts for nothing in the size.
    if (n == 0) _textHeight = 0;

    if (_autoSize != TextFieldAutoSize::NONE) {
        if (!_wordWrap) {
            double w = _textWidth + 2 * GUTTER;
            // The shift needs the old width, so it comes before _width is replaced. Shrinking from
            // 100 to 40 moves x by 30 for CENTER and by 60 for RIGHT, which keeps the centre or
            // the right edge in place.
            if (_autoSize == TextFieldAutoSize::CENTER) setX(x() + (_width - w) / 2);
            if (_autoSize == TextFieldAutoSize::RIGHT) setX(x() + (_width - w));
            _width = w;
        }
        // With wordWrap the width stays as set and only the height follows the text.
        _height = _textHeight + 2 * GUTTER;
    }
}

// Draws the lines of the last layout into a new bitmap. It is const because it only fills the
// mutable cache behind graphicsData.
void TextField::rasterize() const {
    _dirty = false;
    // Rounded up, so a fractional last column or row still has pixels.
    const int w = std::max(0, ceilInt32(_width));
    const int h = std::max(0, ceilInt32(_height));
    _raster = std::make_shared<BitmapData>(w, h, true, 0x00000000);
    std::uint32_t* px = _raster->data();
    const double avail = _width - 2 * GUTTER;
    for (std::size_t li = 0; li < _lines.size(); ++li) {
        const Line& line = _lines[li];
        if (line.begin >= line.end) continue;
        const TextFormat& first = _formats[static_cast<std::size_t>(line.begin)];
        // Negative when the line is wider than the room. Centring then moves it left: -5 gives
        // floor(-2.5) = -3, and the line starts at x -1.
        const double extra = avail - line.width;
        double x0 = GUTTER;
        switch (*first.align) {
            case TextFormatAlign::CENTER:
                x0 += std::floor(extra / 2);
                break;
            case TextFormatAlign::RIGHT:
                x0 += std::floor(extra);
                break;
            default:
                break;
        }
        // Justified lines share the spare room among their inner spaces, except a paragraph's last line.
        int spaces = 0;
        int lastInk = line.begin;
        for (int k = line.begin; k < line.end; ++k)
            if (!isSpace(_chars[static_cast<std::size_t>(k)])) lastInk = k;
        const bool paragraphEnd = line.end >= length() || isBreak(_chars[static_cast<std::size_t>(line.end)]);
        const bool justify = *first.align == TextFormatAlign::JUSTIFY && !paragraphEnd && extra > 0;
        // Blanks after the last ink aren't counted, so the last visible character ends up at the
        // right edge.
        if (justify)
            for (int k = line.begin; k < lastInk; ++k) spaces += isSpace(_chars[static_cast<std::size_t>(k)]);
        int spacesSeen = 0;
        const double baseline = line.y + line.ascent;
        for (int k = line.begin; k < line.end; ++k) {
            auto i = static_cast<std::size_t>(k);
            // Rounding the running total instead of each gap loses no pixel: 10 spare pixels over
            // 3 spaces shift the words by 0, 3, 6 and 10.
            double shift = spaces > 0 ? std::floor(spacesSeen * extra / spaces) : 0;
            if (justify && isSpace(_chars[i]) && k < lastInk) ++spacesSeen;
            const TextFormat& f = _formats[i];
            TTF_Font* font = fontFor(f);
            if (!font) continue;
            if (!isSpace(_chars[i]) && TTF_GlyphIsProvided32(font, _chars[i])) {
                const GlyphMask& m = glyphMask(font, _chars[i]);
                const int gx = floorInt32(x0 + _x[i] + shift) - m.originX;
                // The image's top row lies one font ascent above the baseline, so fonts of
                // different sizes on a line share that baseline.
                const int gy = floorInt32(baseline) - TTF_FontAscent(font);
                for (int y = 0; y < m.height; ++y) {
                    int ty = gy + y;
                    if (ty < 0 || ty >= h) continue;
                    for (int x = 0; x < m.width; ++x) {
                        int tx = gx + x;
                        if (tx < 0 || tx >= w) continue;
                        blendPixel(px[ty * w + tx], *f.color & 0xFFFFFF,
                                   m.alpha[static_cast<std::size_t>(y * m.width + x)]);
                    }
                }
            }
            // Blanks are underlined too. The line is one pixel high, in the row below the
            // baseline, and as long as the character's advance.
            if (*f.underline) {
                int uy = floorInt32(baseline) + 1;
                int ux0 = floorInt32(x0 + _x[i] + shift), ux1 = floorInt32(x0 + _x[i] + shift + _advance[i]);
                if (uy >= 0 && uy < h)
                    for (int x = std::max(0, ux0); x < std::min(w, ux1); ++x)
                        blendPixel(px[uy * w + x], *f.color & 0xFFFFFF, 255);
            }
        }
    }
    _raster->markChanged();
    _graphics = std::make_unique<Graphics>();
    if (w > 0 && h > 0) {
        Tilesheet sheet(_raster);
        // The six numbers TILE_RECT reads: the position 0, 0, then the whole bitmap as source
        // rectangle.
        std::vector<double> quad = {0, 0, 0, 0, double(w), double(h)};
        _graphics->drawTiles(sheet, quad, false, Tilesheet::TILE_RECT);
    }
}

// Setters only mark the field dirty, so several changes between two calls cost one redraw. The
// field owns the result, and the next redraw destroys it, so callers must not keep the pointer
// across changes.
const Graphics* TextField::graphicsData() const {
    if (_dirty || !_graphics) rasterize();
    return _graphics.get();
}

}  // namespace kit

// PxText: sizes and the gutter, lazy regeneration and the text bitmap's cache key, colours, borders checked
// against a model built from the plain text's pixels, golden borders in English and German, formats and
// markup.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/graphics/atlas/PxAtlas.hpp"
#include "engine/system/frontEnds/BitmapFrontEnd.hpp"
#include "engine/text/PxText.hpp"
#include "kit/Font.hpp"
#include "tests/engine/CacheFixture.hpp"
#include "tests/support/Golden.hpp"

namespace {

using pxe::PxG;
using pxe::text::PxText;
using pxe::text::PxTextAlign;
using pxe::text::PxTextBorderStyle;
using pxe::text::PxTextFormat;
using pxe::text::PxTextFormatMarkerPair;

// Checks how a text object turns its string, format, border and markup into a bitmap. Setters only
// mark the text as needing regeneration; reading a size or calling regenGraphic does the drawing,
// so the tests force that step before they look at pixels or at the field's formats. Borders are
// compared with a picture computed from the same text drawn without one, and a few shadows with
// stored golden images. The fonts are registered once per process, because the measured sizes and
// the pixels both depend on them.
void registerFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* file : {"pixel8.ttf", "roundsans.ttf"}) {
        std::ifstream in(std::string(PIKON_SOURCE_DIR) + "/assets/pxe/fonts/" + file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        kit::Font::registerFont(kit::Font::fromBytes(bytes));
    }
}

// Takes the colour as unsigned bits, since a value such as 0xFF000000 does not fit a signed 32-bit
// literal; the cast keeps the bit pattern.
pxe::util::PxColor argb(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
}

class PxTextTest : public cachetest::CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        registerFonts();
    }
    // Builds a text at the origin. A field width of 0 means automatic width without wrapping; a
    // width above 0 fixes the field and turns word wrap on.
    static std::shared_ptr<PxText> make(const std::string& text, double fieldWidth = 0,
                                        std::int32_t size = 8) {
        return std::make_shared<PxText>(0, 0, fieldWidth, text, size);
    }
    // Regenerates first, because a changed text keeps its old bitmap until something asks for the
    // new one. The reference points into the text's current graphic, so a caller that is about to
    // replace that graphic must clone the pixels.
    static const kit::BitmapData& pixels(PxText& text) {
        text.regenGraphic();
        return *text.graphic->get_bitmap();
    }
};

// ---- Sizes --------------------------------------------------------------------------------------------

TEST_F(PxTextTest, BitmapIsTheFieldWidthAndTheTextHeightPlusTheGutter) {
    // A field width of 0 stands for automatic width, so the cases cover one line, several lines,
    // non-ASCII letters, a fixed width with room to spare and one that forces wrapping.
    struct Case {
        const char* text;
        double fieldWidth;
    };
    for (const Case c : {Case{"Hi", 0}, Case{"ab\nabcdefgh\nabc", 0}, Case{"Grüße, Pikon!", 0},
                         Case{"short", 100}, Case{"a long line that must wrap at this width", 60}}) {
        SCOPED_TRACE(c.text);
        const auto text = make(c.text, c.fieldWidth);
        const double height = text->textField->textHeight() + PxText::VERTICAL_GUTTER;
        EXPECT_EQ(text->get_width(), text->textField->width());
        EXPECT_EQ(text->get_height(), height);
        // The field measures in doubles while a bitmap has whole pixels, so the expected size goes
        // through the same integer conversion.
        EXPECT_EQ(text->graphic->width, kit::toInt32(text->textField->width()));
        EXPECT_EQ(text->graphic->height, kit::toInt32(height));
        EXPECT_EQ(text->frameHeight, kit::toInt32(height));
        EXPECT_EQ(text->get_wordWrap(), c.fieldWidth > 0);
        if (c.fieldWidth > 0) {
            EXPECT_EQ(text->get_width(), c.fieldWidth);
        }
    }
}

// Only the middle of the three lines is long, so an equal width shows that the longest line
// decides it, not the first or the last.
TEST_F(PxTextTest, AutomaticWidthFollowsTheLongestLine) {
    const auto longest = make("abcdefgh");
    const auto lines = make("ab\nabcdefgh\nabc");
    EXPECT_EQ(lines->get_width(), longest->get_width());
    EXPECT_EQ(lines->textField->numLines(), 3);
    EXPECT_GT(lines->get_height(), longest->get_height());
    EXPECT_LT(make("ab")->get_width(), longest->get_width());
}

TEST_F(PxTextTest, WordWrapAtAFixedWidthBreaksBetweenWords) {
    const auto text = make("one two three four five six", 40);
    const auto& lines = text->textField->lines();
    ASSERT_GT(lines.size(), 1u);
    // The gutter takes 4 of the 40 pixels, which leaves 36 for the characters of a line.
    for (const auto& line : lines) EXPECT_LE(line.width, 40 - 4);
    EXPECT_EQ(text->get_width(), 40);
    EXPECT_EQ(text->get_height(), text->textField->textHeight() + 4);

    text->set_fieldWidth(0);  // back to one automatic line
    EXPECT_FALSE(text->get_wordWrap());
    EXPECT_EQ(text->textField->numLines(), 1);
    EXPECT_GT(text->get_width(), 40);
}

// An empty string still needs a size, so the field measures a single space in its place; get_text
// must keep returning the empty string and not that space. The size argument is left out here,
// which also checks the defaults.
TEST_F(PxTextTest, EmptyTextIsStoredEmptyWhileTheFieldShowsASpace) {
    const auto text = std::make_shared<PxText>(0, 0, 0, std::nullopt);
    EXPECT_EQ(text->get_text(), "");
    EXPECT_EQ(text->textField->text(), " ");
    EXPECT_EQ(text->get_width(), text->textField->width());
    EXPECT_EQ(text->get_height(), text->textField->textHeight() + 4);
    EXPECT_EQ(text->get_font(), "Pixel Eight");
    EXPECT_EQ(text->get_size(), 8);
}

// ---- Regeneration -------------------------------------------------------------------------------------

TEST_F(PxTextTest, ChangesRegenerateLazilyAndOnlyWhenSomethingChanged) {
    const auto text = make("Pikon");
    // The constructor has already drawn the text, so each later true is caused by a setter.
    ASSERT_FALSE(text->needsRegen());

    text->set_text("Pikon");
    EXPECT_FALSE(text->needsRegen()) << "same text";
    text->set_color(argb(0x80FFFFFF));
    EXPECT_FALSE(text->needsRegen()) << "same RGB, other alpha";
    // The colour is stored without its alpha, which is why the half-transparent white above
    // counted as no change.
    EXPECT_EQ(static_cast<std::int32_t>(text->color), 0xFFFFFF);
    text->set_borderColor(argb(0xFF000000));
    text->set_borderSize(3);
    text->set_borderQuality(0.5);
    EXPECT_FALSE(text->needsRegen()) << "border settings without a border style";
    // With a style set, the stored border colour, size and quality take effect, so now a redraw is
    // due.
    text->set_borderStyle(PxTextBorderStyle::SHADOW);
    EXPECT_TRUE(text->needsRegen());

    const double before = text->get_width();
    // Reading the width in the line above has done the redraw and cleared the flag.
    EXPECT_FALSE(text->needsRegen());
    text->set_text("Pikon Pikon");
    EXPECT_GT(text->get_width(), before) << "reading the width regenerates first";
}

// Follows the text's bitmap in the cache: kept while the size stays the same, replaced under
// another key when it changes, and released when the text is destroyed.
TEST_F(PxTextTest, ANewSizeMakesANewTextGraphicAndTheOldOneLeavesTheCache) {
    const auto text = make("one");
    const auto first = text->graphic;
    ASSERT_TRUE(first->key.has_value());
    EXPECT_EQ(*first->key, "text");
    EXPECT_TRUE(cache().checkCache("text"));

    text->set_text("two");  // same size: redrawn in place
    text->regenGraphic();
    EXPECT_EQ(text->graphic, first);

    text->set_text("one\ntwo");
    text->regenGraphic();
    ASSERT_NE(text->graphic, first);
    EXPECT_NE(*text->graphic->key, "text");
    // The test still holds a pointer to the old graphic, yet it has left the cache: what counts is
    // whether a text uses it, not whether a pointer to it exists.
    EXPECT_FALSE(cache().checkCache("text")) << "the one-line bitmap is no longer used";
    EXPECT_EQ(text->graphic->get_useCount(), 1);

    // Copied before destroy, after which the graphic is null and its key can no longer be read.
    const auto key = *text->graphic->key;
    text->destroy();
    EXPECT_FALSE(cache().checkCache(key));
    text->set_text("after destroy");  // a destroyed text is inert and draws nothing
    EXPECT_EQ(text->textField, nullptr);
    EXPECT_EQ(text->graphic, nullptr);
    EXPECT_FALSE(text->needsRegen());
    // Nothing to compare: the call only has to return without touching the missing field and
    // graphic.
    text->draw();
}

TEST_F(PxTextTest, TextColourIsDrawnNotTinted) {
    const auto text = make("H");
    text->set_color(argb(0xFF3040));
    const auto& bitmap = pixels(*text);
    // Collects each colour that is not fully transparent; a single entry means the glyph is drawn
    // in the exact colour, with no blended edge pixels.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.getPixel32(x, y) >> 24) colours.insert(bitmap.getPixel32(x, y));
    EXPECT_EQ(colours, std::set<std::uint32_t>{0xFFFF3040});
    EXPECT_FALSE(text->useColorTransform);
    // Alpha, unlike colour, is applied when the text is drawn: it goes into the colour transform,
    // and the red multiplier stays 1.
    text->set_alpha(0.5);
    EXPECT_TRUE(text->useColorTransform);
    EXPECT_EQ(text->colorTransform->redMultiplier, 1);
    EXPECT_EQ(text->colorTransform->alphaMultiplier, 0.5);
}

// An unknown or empty alignment is not refused; it reads back as left.
TEST_F(PxTextTest, AlignmentOutsideTheFourValuesIsLeft) {
    const auto text = make("a");
    for (const auto& [given, read] : std::vector<std::pair<std::string, std::string>>{{"center", "center"},
                                                                                      {"right", "right"},
                                                                                      {"justify", "justify"},
                                                                                      {"middle", "left"},
                                                                                      {"", "left"}}) {
        text->set_alignment(given);
        EXPECT_EQ(text->get_alignment(), read) << given;
    }
}

// ---- Borders ------------------------------------------------------------------------------------------

// The text's pixels drawn plainly, then the expected bordered picture: the border colour at every text pixel
// moved by each offset, and the text over it.
std::vector<std::uint32_t> expectedBorder(const kit::BitmapData& plain,
                                          const std::vector<std::pair<int, int>>& offsets,
                                          std::uint32_t border) {
    const int w = plain.width();
    const int h = plain.height();
    // Starts fully transparent, so pixels reached by neither a glyph nor a copy are expected to
    // stay empty.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h), 0);
    // A copy that would fall outside the bitmap is dropped, because the border gets no extra room
    // around the text.
    for (const auto& [dx, dy] : offsets)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (plain.getPixel32(x, y) >> 24 && x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                    out[static_cast<std::size_t>((y + dy) * w + x + dx)] = border;
    // The text goes on last, so it covers border copies that land on its own pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (plain.getPixel32(x, y) >> 24)
                out[static_cast<std::size_t>(y * w + x)] = plain.getPixel32(x, y);
    return out;
}

// Each case lists the offsets at which copies of the text should lie, and the whole bitmap is
// compared with the picture computed from them.
TEST_F(PxTextTest, BorderCopiesLandWhereTheStyleSizeAndQualityPutThem) {
    using Offsets = std::vector<std::pair<int, int>>;
    // The eight neighbours of a pixel, clockwise from the top left.
    const Offsets ring1{{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    Offsets rings12 = ring1;
    // A second ring at twice the distance, (1, -1) becoming (2, -2), gives 16 offsets. Places
    // between the directions, such as (1, 2), get no copy.
    for (const auto& [x, y] : ring1) rings12.emplace_back(2 * x, 2 * y);
    struct Case {
        const char* name;
        PxTextBorderStyle style;
        double size;
        double quality;
        Offsets offsets;
    };
    // The shadow rows agree with this rule: passes are size times quality, with quality held to at
    // most 1 and at least one pass made, and the size is divided among them. Size 2 at quality 1
    // gives two passes, at 1 and 2; at quality 0.5 it gives one pass, at 2.
    const Case cases[] = {
        {"shadow 1", PxTextBorderStyle::SHADOW, 1, 1, {{1, 1}}},
        {"shadow 2", PxTextBorderStyle::SHADOW, 2, 1, {{1, 1}, {2, 2}}},
        {"shadow 2, quality 2 clamps to 1", PxTextBorderStyle::SHADOW, 2, 2, {{1, 1}, {2, 2}}},
        {"shadow 2, quality 0.5: one pass at 2", PxTextBorderStyle::SHADOW, 2, 0.5, {{2, 2}}},
        {"shadow 1, quality 0 still one pass", PxTextBorderStyle::SHADOW, 1, 0, {{1, 1}}},
        {"outline 1", PxTextBorderStyle::OUTLINE, 1, 1, ring1},
        {"outline 2", PxTextBorderStyle::OUTLINE, 2, 1, rings12},
        {"outline fast 1", PxTextBorderStyle::OUTLINE_FAST, 1, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plain = make("Pikon: Grüße!");
        // Sets size and colour explicitly, so the plain text matches the bordered one except for
        // the border.
        plain->setFormat(std::nullopt, 8, argb(0xFFFFFFFF));
        const auto bordered = make("Pikon: Grüße!");
        bordered->setBorderStyle(c.style, argb(0xFF000000), c.size, c.quality);
        const auto& plainPixels = pixels(*plain);
        for (int y = 0; y < plainPixels.height(); ++y)
            for (int x = 0; x < plainPixels.width(); ++x) {
                const std::uint32_t a = plainPixels.getPixel32(x, y) >> 24;
                // The model knows only full or empty pixels; a half-covered glyph edge would blend
                // with the border and the comparison would mean nothing.
                ASSERT_TRUE(a == 0 || a == 0xFF) << "the model needs crisp glyphs";
            }
        const auto expected = expectedBorder(plainPixels, c.offsets, 0xFF000000);
        const auto& actual = pixels(*bordered);
        // The border must not widen the bitmap, and equal widths are also what makes one index fit
        // both pictures.
        ASSERT_EQ(actual.width(), plainPixels.width());
        // Counts the differences so that a failing case reports one number instead of a message
        // per pixel.
        int wrong = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                wrong +=
                    actual.getPixel32(x, y) != expected[static_cast<std::size_t>(y * actual.width() + x)];
        EXPECT_EQ(wrong, 0);
    }
}

// Uses a half-transparent border and a fully transparent one. The copies must reach the bitmap
// with their own alpha, while the opaque text above them stays exact.
TEST_F(PxTextTest, ATranslucentBorderReachesTheBitmapAtItsAlphaUnderOpaqueText) {
    for (const std::uint32_t alpha : {0x80u, 0x00u}) {
        SCOPED_TRACE(alpha);
        const auto plain = make("Pik");
        const auto bordered = make("Pik");
        bordered->setBorderStyle(PxTextBorderStyle::SHADOW, argb(alpha << 24 | 0x0000FF), 1);
        const auto expected = expectedBorder(pixels(*plain), {{1, 1}}, alpha << 24 | 0x0000FF);
        const auto& actual = pixels(*bordered);
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const std::uint32_t want = expected[static_cast<std::size_t>(y * actual.width() + x)];
                const std::uint32_t got = actual.getPixel32(x, y);
                const int da = static_cast<int>(got >> 24) - static_cast<int>(want >> 24);
                // Blending may round the alpha by one step, so a difference of 1 is allowed.
                ASSERT_LE(std::abs(da), 1) << x << "," << y;
                // Only fully opaque pixels, those of the text itself, are compared in all
                // channels; for the translucent border the alpha alone is checked.
                if (want >> 24 == 0xFF) {
                    EXPECT_EQ(got, want) << x << "," << y;
                }
            }
        // Redrawn in place (same size) the border does not build up.
        bordered->drawFrame(true);
        EXPECT_EQ(pixels(*bordered).getPixel32(0, 0), actual.getPixel32(0, 0));
    }
}

// Two styles at two sizes give four golden pictures, each holding both languages on one sheet.
TEST_F(PxTextTest, GoldenShadowsInEnglishAndGermanAtSizes8And16) {
    struct Style {
        const char* name;
        std::uint32_t colour;
        double size;
        double quality;
    };
    for (const Style style :
         {Style{"shadow_black1", 0xFF000000, 1, 1}, Style{"shadow_pink2_q2", 0xFFFF77A8, 2, 2}})
        for (const int size : {8, 16}) {
            // English over German, each on a dark blue card so both the shadow and the text show.
            const auto english = make("Hello, Pikon!", 0, size);
            const auto german = make("Grüße, Pikon!", 0, size);
            // The sheet is as wide as the wider text and as high as both together, so the German
            // line starts where the English one ends.
            kit::BitmapData sheet(kit::toInt32(std::max(english->get_width(), german->get_width())),
                                  kit::toInt32(english->get_height() + german->get_height()), true,
                                  0xFF203060);
            for (const auto& [text, top] :
                 {std::pair{english, 0.0}, std::pair{german, english->get_height()}}) {
                text->setBorderStyle(PxTextBorderStyle::SHADOW, argb(style.colour), style.size,
                                     style.quality);
                // The final true blends the text over the card; without it the text's transparent
                // pixels would replace the dark blue.
                sheet.copyPixels(pixels(*text), pixels(*text).rect(), kit::Point(0, top), nullptr, nullptr,
                                 true);
            }
            // Style and size make up the file name, for example shadow_black1_size8.png.
            const std::string path = std::string("tests/engine/text/golden/") + style.name + "_size" +
                                     std::to_string(size) + ".png";
            EXPECT_TRUE(testsupport::Golden::matches(sheet, path, {0, 0}));
        }
}

// ---- Formats and markup -------------------------------------------------------------------------------

TEST_F(PxTextTest, FormatRangesStaySortedAndAreRemovedByFormatAndSpan) {
    const auto text = make("0123456789abcdef");
    const auto f = std::make_shared<PxTextFormat>(0xFF0000u);
    const auto g = std::make_shared<PxTextFormat>(0x00FF00u);
    // Added with the starts 5, 2 and 0, and read back below from the lowest start up, so the list
    // is sorted on insertion and not kept in call order.
    text->addFormat(f, 5, 7).addFormat(g, 2, 4).addFormat(f, 0, 5);
    ASSERT_EQ(text->formatRanges().size(), 3u);
    EXPECT_EQ(text->formatRanges()[0].range.start, 0);
    EXPECT_EQ(text->formatRanges()[1].range.start, 2);

    text->removeFormat(f, 10, 12);
    EXPECT_EQ(text->formatRanges().size(), 3u) << "no range of f touches 10..12";
    // Without a span, both ranges of f go, and only the one with g is left.
    text->removeFormat(f);
    ASSERT_EQ(text->formatRanges().size(), 1u);
    EXPECT_EQ(text->formatRanges()[0].format, g);
}

// The text has 6 characters. The first range runs to 40 and must stop at 6; the second starts at
// 6, just past the last character, and must colour nothing.
TEST_F(PxTextTest, RangesColourTheirCharactersAndStopAtTheTextEnd) {
    const auto text = make("abcdef");
    const auto red = std::make_shared<PxTextFormat>(0xFF0000u, true);
    text->addFormat(red, 2, 40).addFormat(std::make_shared<PxTextFormat>(0x00FF00u), 6);
    text->regenGraphic();
    // The end index is exclusive: 0 to 2 covers a and b, and 2 to 6 the red rest.
    EXPECT_EQ(text->textField->getTextFormat(0, 2).color, 0xFFFFFFu);
    EXPECT_EQ(text->textField->getTextFormat(2, 6).color, 0xFF0000u);
    EXPECT_EQ(text->textField->getTextFormat(2, 6).bold, true);
    EXPECT_EQ(text->textField->getTextFormat(0, 2).size, 8) << "unset fields leave the default";
}

// Checks the text left after the markers are taken out, and the ranges counted in that shorter
// text.
TEST_F(PxTextTest, MarkupRemovesMarkersAndAddsARangePerSpan) {
    const auto A = std::make_shared<PxTextFormat>(0xFF0000u);
    const auto B = std::make_shared<PxTextFormat>(0x00FF00u);
    struct Span {
        std::shared_ptr<PxTextFormat> format;
        int start;
        int end;
    };
    struct Case {
        const char* input;
        std::vector<PxTextFormatMarkerPair> rules;
        const char* text;
        std::vector<Span> spans;
    };
    // Positions refer to the text without markers. In a#bc#d the markers stand at 1 and 4; once
    // they are gone, bc lies from 1 to 3. In the nested case a and b move to 0 and 1, so the outer
    // range is 0 to 2 and the inner 1 to 2. A marker that is never closed gives an end of -1. The
    // case with ü counts characters, not bytes: its range starts at 3.
    const std::vector<Case> cases = {
        {"a#bc#d", {{A, "#"}}, "abcd", {{A, 1, 3}}},
        {"#a~b~#", {{A, "#"}, {B, "~"}}, "ab", {{A, 0, 2}, {B, 1, 2}}},
        {"ab#cd", {{A, "#"}}, "abcd", {{A, 2, -1}}},
        {"Grü<>ße<> x", {{A, "<>"}}, "Grüße x", {{A, 3, 5}}},
        {"a**b**c", {{A, "**"}}, "abc", {{A, 1, 2}}},
        {"no marker", {{A, "#"}}, "no marker", {}},
        // An empty marker matches nowhere and removes nothing; before, its removal never ended.
        {"a#b#c", {{A, ""}, {B, "#"}}, "abc", {{B, 1, 2}}},
        {"a#b", {{A, std::nullopt}}, "a#b", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto text = make("old");
        // This older range must be gone afterwards; if applyMarkup kept it, the count of ranges
        // below would be one too high.
        text->addFormat(B, 0, 1);
        text->applyMarkup(c.input, c.rules);
        EXPECT_EQ(text->get_text(), c.text);
        ASSERT_EQ(text->formatRanges().size(), c.spans.size());
        for (std::size_t k = 0; k < c.spans.size(); ++k) {
            // Looks for each span anywhere in the list, so the cases need not follow the order in
            // which ranges are stored; the count above rules out extra ones.
            bool found = false;
            for (const auto& range : text->formatRanges())
                found = found || (range.format == c.spans[k].format &&
                                  range.range.start == c.spans[k].start && range.range.end == c.spans[k].end);
            EXPECT_TRUE(found) << "span " << k;
        }
    }
}

// With an empty rule list the call has no effect at all: not even the new text is taken over, and
// the existing range survives.
TEST_F(PxTextTest, MarkupWithoutRulesChangesNothingAndMarkedTextIsColoured) {
    const auto text = make("keep");
    const auto A = std::make_shared<PxTextFormat>(0xFF0000u);
    text->addFormat(A, 0, 2);
    text->applyMarkup("x#y#", {});
    EXPECT_EQ(text->get_text(), "keep");
    EXPECT_EQ(text->formatRanges().size(), 1u);

    text->applyMarkup("a#bc#d", {{A, "#"}});
    // Ranges reach the field's character formats during regeneration, so it has to run before they
    // are read.
    text->regenGraphic();
    EXPECT_EQ(text->textField->getTextFormat(1, 3).color, 0xFF0000u);
    EXPECT_EQ(text->textField->getTextFormat(3, 4).color, 0xFFFFFFu);
}

TEST_F(PxTextTest, StampOnAtlasShowsTheTextFromItsPlaceInTheAtlas) {
    const auto text = make("Hi");
    // A copy, because stamping replaces the text's graphic with that of the atlas.
    const auto drawn = pixels(*text).clone();
    pxe::graphics::atlas::PxAtlas atlas("texts");
    ASSERT_TRUE(text->stampOnAtlas(atlas));
    EXPECT_EQ(text->graphic, atlas.get_graphic());
    ASSERT_NE(text->frame, nullptr);
    const auto shown = text->frame->paint();
    // Equal sizes are asserted first, so the pixel loops below stay within both pictures.
    ASSERT_EQ(shown->width(), drawn->width());
    ASSERT_EQ(shown->height(), drawn->height());
    for (int y = 0; y < drawn->height(); ++y)
        for (int x = 0; x < drawn->width(); ++x)
            ASSERT_EQ(shown->getPixel32(x, y), drawn->getPixel32(x, y)) << x << ", " << y;

    pxe::graphics::atlas::PxAtlas tiny("tiny", false, 1, false, pxe::math::PxPoint::get(4, 4),
                                       pxe::math::PxPoint::get(8, 8));
    // The text does not fit into an atlas this small, and stampOnAtlas reports that by returning
    // false.
    EXPECT_FALSE(make("Too wide")->stampOnAtlas(tiny));
}

}  // namespace

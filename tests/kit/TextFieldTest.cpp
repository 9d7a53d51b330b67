// Text fields: layout (gutter, line height, wrapping, auto size), formats over ranges, and the pixels,
// pinned by golden images in the embedded Pixel Eight font.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "kit/BitmapData.hpp"
#include "kit/Font.hpp"
#include "kit/Int32.hpp"
#include "kit/TextField.hpp"
#include "kit/geom/Matrix.hpp"
#include "tests/support/Golden.hpp"

namespace {

using testsupport::Golden;

// Reads the whole file in binary mode, so no byte of the font is translated on the way to
// fromBytes. A file that does not open gives an empty vector.
std::shared_ptr<kit::Font> loadFont(const char* file) {
    std::ifstream in(std::string(PIKON_SOURCE_DIR) + "/assets/pxe/fonts/" + file, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. The iterators work on the raw buffer and so do not skip whitespace bytes.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return kit::Font::fromBytes(bytes);
}

// Each helper call makes a fresh field or bitmap, so the tests share only the fonts registered
// during setup.
class TextFieldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The flag lives as long as the process: GoogleTest runs this setup again on each repeat
        // of the suite, and the fonts must be registered once only.
        static bool done = false;
        if (done) return;
        done = true;
        kit::Font::registerFont(loadFont("pixel8.ttf"));
        kit::Font::registerFont(loadFont("roundsans.ttf"));
    }
    // A field in Pixel Eight at that size and colour.
    static std::shared_ptr<kit::TextField> field(const std::string& text, double size = 8,
                                                 std::uint32_t color = 0xFFFFFF) {
        auto tf = std::make_shared<kit::TextField>();
        tf->setEmbedFonts(true);
        // The default format has to be in place before setText, since new text takes the format
        // that is the default at that moment.
        tf->setDefaultTextFormat(kit::TextFormat("Pixel Eight", size, color));
        tf->setText(text);
        return tf;
    }
    // The field drawn alone into a transparent bitmap of its size.
    static std::shared_ptr<kit::BitmapData> draw(const kit::TextField& tf, const kit::Matrix* m = nullptr) {
        // Rounding up keeps a last column or row that is only partly covered. The bitmap starts at
        // zero, so a pixel with non-zero alpha was drawn by the field; countAlpha and inkColumns
        // rely on this.
        auto bmp = std::make_shared<kit::BitmapData>(kit::ceilInt32(tf.width()), kit::ceilInt32(tf.height()),
                                                     true, 0);
        bmp->draw(tf, m);
        return bmp;
    }
};

// Pixels whose alpha is neither 0 nor 255, and fully opaque ones.
struct AlphaCount {
    int partial = 0;
    int opaque = 0;
};
AlphaCount countAlpha(const kit::BitmapData& b) {
    AlphaCount c;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            auto a = b.getPixel32(x, y) >> 24;
            c.partial += a != 0 && a != 255;
            c.opaque += a == 255;
        }
    return c;
}

// The first and last columns holding ink, -1 when none.
std::pair<int, int> inkColumns(const kit::BitmapData& b) {
    int first = -1, last = -1;
    // Columns run in the outer loop, so one inked pixel settles a column and the break moves on to
    // the next. Since x only grows, the final write to last is the rightmost inked column.
    for (int x = 0; x < b.width(); ++x)
        for (int y = 0; y < b.height(); ++y)
            if (b.getPixel32(x, y) >> 24) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Sets the alignment alone. The fields left unset keep the font, size and colour the text already
// has.
kit::TextFormat aligned(kit::TextFormatAlign a) {
    kit::TextFormat f;
    f.align = a;
    return f;
}

TEST_F(TextFieldTest, FontsAreKnownByTheirFamilyNames) {
    auto pixel = kit::Font::find("Pixel Eight");
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->fontName(), "Pixel Eight");
    EXPECT_EQ(kit::Font::find("No Such Font"), nullptr);
    // An unknown family draws in the default font rather than not at all.
    auto unknown = field("Ab");
    // The size stays 8, so the widths can match only if the fallback measures the text as Pixel
    // Eight does.
    unknown->setTextFormat(kit::TextFormat("No Such Font", 8, 0xFFFFFF));
    EXPECT_EQ(unknown->textWidth(), field("Ab")->textWidth());
}

TEST_F(TextFieldTest, VolumeCentredMatchesItsGolden) {
    auto tf = field("VOLUME", 10);
    tf->setWidth(80);
    tf->setHeight(30);
    tf->setTextFormat(aligned(kit::TextFormatAlign::CENTER));
    EXPECT_TRUE(Golden::matches(*draw(*tf), "tests/kit/golden/textfield_volume.png", {0, 0}));
}

TEST_F(TextFieldTest, PixelSizesDrawWithoutPartialAlpha) {
    for (double size : {8.0, 16.0}) {
        // The escapes are the UTF-8 bytes of Ä, ö and ß, so letters outside ASCII are covered too.
        auto tf = field("Hello, World! gjpqy 0123 \xc3\x84\xc3\xb6\xc3\x9f", size);
        tf->setAutoSize(kit::TextFieldAutoSize::LEFT);
        AlphaCount c = countAlpha(*draw(*tf));
        EXPECT_EQ(c.partial, 0) << "size " << size;
        // A blank bitmap would also have no partial alpha; this makes sure that text was drawn.
        EXPECT_GT(c.opaque, 50) << "size " << size;
    }
}

TEST_F(TextFieldTest, MeasuresLinesInsideTheGutter) {
    struct Case {
        const char* text;
        double size;
        int lines;
        double textHeight;
    };
    // Height is lines times size, except that empty text counts one line but no height. A lone \r
    // or \n breaks a line and \r\n breaks it once: "a\rb\nc" gives 3 lines and 24 pixels, "a\r\nb"
    // gives 2 and 16. A trailing break opens an empty line that counts.
    const Case cases[] = {
        {"", 8, 1, 0},        {"A", 8, 1, 8},        {"A", 16, 1, 16},  {"a\nb", 8, 2, 16},
        {"a\r\nb", 8, 2, 16}, {"a\rb\nc", 8, 3, 24}, {"a\n", 8, 2, 16}, {"\n\n", 8, 3, 24},
    };
    for (const auto& c : cases) {
        auto tf = field(c.text, c.size);
        tf->setAutoSize(kit::TextFieldAutoSize::LEFT);
        EXPECT_EQ(tf->numLines(), c.lines) << c.text;
        EXPECT_EQ(tf->textHeight(), c.textHeight) << c.text;
        // The 4 is the 2-pixel gutter on both sides, so an empty field is still 4 pixels high.
        EXPECT_EQ(tf->width(), tf->textWidth() + 4) << c.text;
        EXPECT_EQ(tf->height(), tf->textHeight() + 4) << c.text;
    }
    // Width grows with the text and with the size; "AA" is twice "A" in a fixed-advance font.
    EXPECT_EQ(field("AA")->textWidth(), 2 * field("A")->textWidth());
    EXPECT_EQ(field("A", 16)->textWidth(), 2 * field("A")->textWidth());
    EXPECT_EQ(field("A ")->textWidth(), field("A")->textWidth()) << "trailing spaces take no room";
    EXPECT_GT(field(" ")->textWidth(), 0) << "a space on its own keeps its room";
    EXPECT_EQ(field("  ")->textWidth(), 2 * field(" ")->textWidth()) << "as do blanks only";
}

TEST_F(TextFieldTest, WrapsAfterSpacesAndBreaksLongWords) {
    auto tf = field("one two three four five");
    // 44 less the two gutters leaves 40 pixels for text, the limit checked for each line below.
    tf->setWidth(44);
    EXPECT_EQ(tf->numLines(), 1) << "no wrap until wordWrap is on";
    tf->setWordWrap(true);
    ASSERT_GT(tf->numLines(), 1);
    const std::u32string chars = U"one two three four five";
    // begin is the index of a line's first character and end is one past its last, so end - 1 is
    // the space the line broke after. The last line stops at the end of the text and is left out
    // of that check.
    for (const auto& line : tf->lines()) {
        EXPECT_LE(line.width, 40) << "fits inside the gutter";
        EXPECT_NE(chars[static_cast<std::size_t>(line.begin)], U' ') << "lines start after the space";
        if (line.end < static_cast<int>(chars.size())) {
            EXPECT_EQ(chars[static_cast<std::size_t>(line.end) - 1], U' ') << "lines end after a space";
        }
    }
    auto word = field("abcdefghijklmnopqrstuvwxyz");
    word->setWidth(30);
    word->setWordWrap(true);
    EXPECT_GT(word->numLines(), 2);
    for (const auto& line : word->lines()) {
        EXPECT_LE(line.width, 26);
        // A line that took no character would leave the wrapping stuck at the same place in the
        // word.
        EXPECT_GT(line.end, line.begin) << "every line takes at least one character";
    }
    word->setAutoSize(kit::TextFieldAutoSize::LEFT);
    EXPECT_EQ(word->width(), 30) << "auto size keeps a wrapping field's width";
    EXPECT_EQ(word->height(), word->textHeight() + 4);
}

TEST_F(TextFieldTest, AlignsLinesInWholePixels) {
    auto tf = field("II");
    tf->setWidth(80);
    tf->setHeight(14);
    const double w = tf->textWidth();
    auto left = inkColumns(*draw(*tf));
    tf->setTextFormat(aligned(kit::TextFormatAlign::CENTER));
    auto centre = inkColumns(*draw(*tf));
    tf->setTextFormat(aligned(kit::TextFormatAlign::RIGHT));
    auto right = inkColumns(*draw(*tf));
    // The text area is 80 - 4 = 76 pixels wide. Half the free room goes to the left, cut to a
    // whole pixel: a width of 13 would leave 63, half of it 31.5, and a shift of 31. Comparing
    // with the left-aligned drawing cancels any blank columns inside the glyph.
    EXPECT_EQ(centre.first - left.first, static_cast<int>((76 - w) / 2));
    EXPECT_EQ(right.first - left.first, static_cast<int>(76 - w));
    EXPECT_GE(left.first, 2) << "the gutter";

    auto just = field("a b c d");
    just->setWidth(200);
    just->setWordWrap(true);
    just->setTextFormat(aligned(kit::TextFormatAlign::JUSTIFY));
    auto last = inkColumns(*draw(*just));
    EXPECT_LT(last.second, 60) << "a paragraph's last line is not stretched";
    just->setText("a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h");
    // setText has put the default format back, so the alignment must be set again.
    just->setTextFormat(aligned(kit::TextFormatAlign::JUSTIFY));
    ASSERT_GT(just->numLines(), 1);
    auto stretched = draw(*just);
    // The first line reaches the right edge of the text area.
    int lastInk = -1;
    // Rows 2 to 9 are the first 8-pixel line below the gutter. Later lines stay out, as their ink
    // could hide a first line that falls short. The text area ends at column 197, so 190 allows
    // for blank columns in the last letter.
    for (int x = 0; x < stretched->width(); ++x)
        for (int y = 2; y < 10; ++y)
            if (stretched->getPixel32(x, y) >> 24) lastInk = x;
    EXPECT_GE(lastInk, 190);
}

TEST_F(TextFieldTest, FormatsApplyToRangesAndUnsetFieldsChangeNothing) {
    auto tf = field("ABCD");
    kit::TextFormat red;
    red.color = 0xFF0000;
    tf->setTextFormat(red, 2, -1);  // -1: to the end
    // The end of a range is exclusive: 2 to 4 covers C and D.
    EXPECT_EQ(tf->getTextFormat(2, 4).color, 0xFF0000u);
    EXPECT_EQ(tf->getTextFormat(0, 2).color, 0xFFFFFFu);
    EXPECT_FALSE(tf->getTextFormat().color.has_value()) << "mixed colours";
    EXPECT_EQ(tf->getTextFormat().font, "Pixel Eight") << "the colour format left the font alone";
    EXPECT_EQ(tf->getTextFormat().size, 8.0);

    tf->setWidth(60);
    tf->setHeight(14);
    auto bmp = draw(*tf);
    // All advances are equal, so C starts halfway through the text, after the gutter.
    const int split = 2 + static_cast<int>(tf->textWidth() / 2);
    int white = 0, reds = 0, wrong = 0;
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x) {
            auto p = bmp->getPixel32(x, y);
            if (!(p >> 24)) continue;
            bool isRed = (p & 0xFFFFFF) == 0xFF0000;
            (isRed ? reds : white) += 1;
            // A pixel is wrong when its colour and its side disagree: red left of the split, or
            // another colour from the split on.
            wrong += isRed != (x >= split);
        }
    EXPECT_GT(white, 0);
    EXPECT_GT(reds, 0);
    EXPECT_EQ(wrong, 0);

    tf->setTextFormat(red, -1, 1);  // -1: from the start
    EXPECT_EQ(tf->getTextFormat(0, 1).color, 0xFF0000u);
    EXPECT_EQ(tf->getTextFormat(1, 2).color, 0xFFFFFFu);
    // The text has four characters, so the end lies far past it; the call only has to cope with
    // that.
    tf->setTextFormat(red, 3, 99);  // clipped

    // Underline: a full row of ink one pixel under the baseline (ascent 7 below the 2-pixel gutter).
    kit::TextFormat under;
    under.underline = true;
    auto plain = draw(*field("AB"));
    tf = field("AB");
    tf->setTextFormat(under);
    auto underlined = draw(*tf);
    const int row = 2 + 7 + 1;
    int inkPlain = 0, inkUnder = 0;
    // Glyphs leave blank columns between them, so only an underline can fill this row across the
    // whole text width. The plain drawing shows that the letters alone do not.
    for (int x = 2; x < 2 + static_cast<int>(tf->textWidth()); ++x) {
        inkPlain += (plain->getPixel32(x, row) >> 24) != 0;
        inkUnder += (underlined->getPixel32(x, row) >> 24) != 0;
    }
    EXPECT_EQ(inkUnder, static_cast<int>(tf->textWidth()));
    EXPECT_LT(inkPlain, inkUnder);
    tf->setText("WXYZ");
    EXPECT_EQ(tf->getTextFormat().color, 0xFFFFFFu) << "new text takes the default format";
}

TEST_F(TextFieldTest, DrawsThroughAMatrixWithFractionalTranslation) {
    auto tf = field("Pikon 8");
    tf->setAutoSize(kit::TextFieldAutoSize::LEFT);
    auto at = [&](double tx, double ty) {
        auto b = std::make_shared<kit::BitmapData>(60, 20, true, 0);
        kit::Matrix m;
        m.translate(tx, ty);
        b->draw(*tf, &m);
        return b;
    };
    // 10.6 rounds up to 11 and 3.4 down to 3. Cutting the fractions off would give 10 and 3,
    // rounding both up 11 and 4, so only rounding to the nearest matches.
    auto whole = at(11, 3);
    auto fractional = at(10.6, 3.4);
    EXPECT_EQ(countAlpha(*fractional).partial, 0) << "still crisp";
    EXPECT_EQ(whole->getPixels(whole->rect()), fractional->getPixels(fractional->rect()))
        << "a fractional offset lands on the nearest whole pixel";
    // The comparison above would also pass if both drawings were wrong in the same way; the golden
    // image pins the actual pixels.
    EXPECT_TRUE(Golden::matches(*at(10.6, 3.4), "tests/kit/golden/textfield_translated.png", {0, 0}));
}

}  // namespace

// String utilities: number text rules, time, money and byte formats, class names, URL parts, CSV and edits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/PxStringUtil.hpp"
#include "kit/Assets.hpp"
#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Png.hpp"

namespace pxe::testing_names {
// The virtual destructor makes this type polymorphic; without it, typeid through a base reference
// would report Plain for a Derived object.
struct Plain {
    virtual ~Plain() = default;
};
struct Derived : Plain {};
template <class T>
struct Generic {};
}  // namespace pxe::testing_names

namespace {

using pxe::util::LabelValuePair;
using pxe::util::PxStringUtil;

// A 2 x 1 image: black, then white.
std::shared_ptr<kit::BitmapData> blackWhite() {
    // The whole bitmap starts opaque white and then the left pixel is overwritten, so the right
    // one keeps the fill. The unequal pixels let the CSV tests detect a swapped order or a wrong
    // inversion.
    auto bitmap = std::make_shared<kit::BitmapData>(2, 1, true, 0xFFFFFFFF);
    bitmap->setPixel32(0, 0, 0xFF000000);
    return bitmap;
}

// Needs no constructor arguments, because imageToCSV is given this class as a template argument
// and has to create the image itself.
struct BlackWhiteImage : kit::Bitmap {
    BlackWhiteImage() : kit::Bitmap(blackWhite()) {}
};

TEST(PxStringUtil, NumbersBecomeTextAsPercent15g) {
    struct Case {
        double value;
        const char* text;
    };
    // Fifteen significant digits hide binary rounding noise, so 0.1 stays 0.1 and a third stops
    // after fifteen threes. Trailing zeros go, which turns 2.0 into 2, and very large or small
    // values switch to an exponent.
    const Case cases[] = {{1.5, "1.5"},
                          {2.0, "2"},
                          {0.1, "0.1"},
                          {0.0000001, "1e-07"},
                          {-3.25, "-3.25"},
                          {1e21, "1e+21"},
                          {1.0 / 3, "0.333333333333333"},
                          {std::nan(""), "nan"}};
    for (const auto& c : cases) EXPECT_EQ(PxStringUtil::toText(c.value), c.text) << c.text;
    // Integers, booleans and null have their own text forms: true gives the word and not 1.
    EXPECT_EQ(PxStringUtil::toText(-7), "-7");
    EXPECT_EQ(PxStringUtil::toText(true), "true");
    EXPECT_EQ(PxStringUtil::toText(nullptr), "null");
}

TEST(PxStringUtil, FormatTime) {
    struct Case {
        double seconds;
        bool showMS;
        const char* text;
    };
    // Minutes are not split into hours: 3725.07 s is 62 times 60 plus 5.07, giving 62:05.07.
    // Fractions are cut and not rounded, so 59.999 shows 59.99 and cannot turn into 60 seconds.
    // Without the fraction, 65.5 likewise becomes 1:05.
    const Case cases[] = {
        {0, false, "0:00"},
        {65.5, false, "1:05"},
        {65.5, true, "1:05.50"},
        {3725.07, true, "62:05.07"},
        {59.999, true, "0:59.99"},
        {600, false, "10:00"},
        {9.05, true, "0:09.05"},
        // Totals past the int range of seconds: 6 and 105 levels of 1,000 tries of 100 hours.
        {2160000000, false, "36000000:00"},
        {2160000061.5, true, "36000001:01.50"},
        {37800000000, false, "630000000:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PxStringUtil::formatTime(c.seconds, c.showMS), c.text) << c.seconds;
}

TEST(PxStringUtil, FormatTicksAndBytes) {
    // The order of the two tick values does not matter; the size of the difference is shown, from
    // milliseconds to seconds.
    EXPECT_EQ(PxStringUtil::formatTicks(1000, 2500), "1.5s");
    EXPECT_EQ(PxStringUtil::formatTicks(2500, 1000), "1.5s");
    EXPECT_EQ(PxStringUtil::formatTicks(0, 3000), "3s");
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int literal.
    // The difference is 4294967295 ms, which would overflow if it were taken in 32 bits.
    EXPECT_EQ(PxStringUtil::formatTicks(-2147483647 - 1, 2147483647), "4294967.295s");

    struct Case {
        double bytes;
        int precision;
        const char* text;
    };
    // Each unit is 1024 of the one before: 1500000 / 1048576 is about 1.4305, shown as 1.43 with
    // two decimals and 1 with none. PB is the last unit, so larger amounts stay in it and the
    // number grows, as in 2048PB.
    const Case cases[] = {{100, 2, "100Bytes"}, {1023, 2, "1023Bytes"},
                          {1024, 2, "1kB"},     {1536, 2, "1.5kB"},
                          {1048576, 2, "1MB"},  {1500000, 2, "1.43MB"},
                          {1500000, 0, "1MB"},  {1024.0 * 1024 * 1024 * 1024 * 1024 * 2048, 2, "2048PB"}};
    for (const auto& c : cases) EXPECT_EQ(PxStringUtil::formatBytes(c.bytes, c.precision), c.text) << c.text;
}

TEST(PxStringUtil, FormatMoney) {
    struct Case {
        double amount;
        bool decimals, english;
        const char* text;
    };
    // Amounts are cut to whole cents: 999.999 gives 999.99, not 1,000.00. Groups after the first
    // keep their zeros, so 1005.5 becomes 1,005.50 and not 1,5.50. The last flag swaps the roles
    // of comma and point, and a minus sign stays in front of the first group.
    const Case cases[] = {
        {1234567.891, true, true, "1,234,567.89"},
        {1234567.891, true, false, "1.234.567,89"},
        {1005.5, true, true, "1,005.50"},
        {0.07, true, true, "0.07"},
        {-3, false, true, "-3"},
        {1000000, true, true, "1,000,000.00"},
        {0, true, true, "0.00"},
        {999.999, true, true, "999.99"},
        {1000.5, true, false, "1.000,50"},
        {-1234.5, true, true, "-1,234.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(PxStringUtil::formatMoney(c.amount, c.decimals, c.english), c.text);
}

TEST(PxStringUtil, FormatArrayOfAnyValues) {
    // The empty alternative of the variant stands for null and is printed as that word, so a
    // missing value still takes its place in the row.
    const std::vector<LabelValuePair::Value> mixed{1, std::string("a"), std::monostate{}, 2.5, true};
    EXPECT_EQ(PxStringUtil::formatArray(mixed), "1, a, null, 2.5, true");
    EXPECT_EQ(PxStringUtil::formatArray(std::vector<double>{}), "");
    // A null array and an empty one both give empty text, so callers need no check of their own.
    EXPECT_EQ(PxStringUtil::formatArray(nullptr), "");
    EXPECT_EQ(PxStringUtil::formatArray(std::vector<double>{0.1, 2.0}), "0.1, 2");
    struct Named {
        std::string toString() const { return "named"; }
    };
    // Objects are printed through their toString; a null pointer among them becomes the word null,
    // and toString is not called on it.
    EXPECT_EQ(
        PxStringUtil::formatArray(std::vector<std::shared_ptr<Named>>{std::make_shared<Named>(), nullptr}),
        "named, null");
}

TEST(PxStringUtil, DebugStringRoundsNumbersAndReturnsThePairs) {
    // The pairs are kept in variables so that they can be inspected after getDebugString has given
    // them back to the pool.
    auto x = LabelValuePair::weak("x", 1.23456);
    auto y = LabelValuePair::weak("y", 2.0);
    // Read after both pairs have been taken out, so the count must rise by exactly two whatever
    // the pool held before.
    const auto spare = LabelValuePair::pool().length();
    // Three decimals by default: 1.23456 rounds to 1.235, and 2.0 loses its empty fraction.
    EXPECT_EQ(PxStringUtil::getDebugString({x, y}), "(x: 1.235 | y: 2)");
    EXPECT_EQ(LabelValuePair::pool().length(), spare + 2);
    EXPECT_EQ(x->label, "");  // destroyed on the way back
    // Returning a pair also empties its value, so the next user of the pooled object does not see
    // the old one.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(x->value));

    EXPECT_EQ(PxStringUtil::getDebugString(
                  {LabelValuePair::weak("active", true), LabelValuePair::weak("visible", true),
                   LabelValuePair::weak("name", std::string("hero")), LabelValuePair::weak("frame", 7),
                   LabelValuePair::weak("parent", std::monostate{})}),
              "(active: true | visible: true | name: hero | frame: 7 | parent: null)");
    EXPECT_EQ(PxStringUtil::getDebugString({}), "()");

    // The precision comes from a replaceable static function. With one decimal, 1.25 lies exactly
    // halfway and rounds away from zero to 1.3.
    PxStringUtil::debugPrecision = [] { return 1; };
    EXPECT_EQ(PxStringUtil::getDebugString({LabelValuePair::weak("x", 1.25)}), "(x: 1.3)");
    // The function is shared by all callers, so leaving it set would round the debug strings of
    // later tests to one decimal.
    PxStringUtil::debugPrecision = nullptr;
}

// Rounding to three decimals multiplies by 1000 first: 5000000 becomes 5000000000, which wraps in
// 32 bits to 5000000000 - 4294967296 = 705032704. The scaled value therefore has to stay a double.
TEST(PxStringUtil, DebugStringShowsNumbersBeyondTheIntegerRange) {
    // Rounding through a 32-bit integer would print 5000000 as 705032.704 and NaN as -2147483.648.
    EXPECT_EQ(
        PxStringUtil::getDebugString({LabelValuePair::weak("x", 5000000.0), LabelValuePair::weak("w", -1e12),
                                      LabelValuePair::weak("v", std::nan(""))}),
        "(x: 5000000 | w: -1000000000000 | v: nan)");
}

TEST(PxStringUtil, FormatStringMapAndHtml) {
    // Only the keys are listed. They appear sorted because std::map iterates in key order, not in
    // the order of the braces.
    EXPECT_EQ(PxStringUtil::formatStringMap(std::map<std::string, int>{{"b", 2}, {"a", 1}}), "a, b");
    EXPECT_EQ(PxStringUtil::formatStringMap(std::map<std::string, int>{}), "");
    EXPECT_EQ(PxStringUtil::htmlFormat("hi"), "<font size='12' color='#FFFFFF'>hi</font>");
    // With all flags set the tags nest, font inside b, inside i, inside u, and must close in the
    // reverse order.
    EXPECT_EQ(PxStringUtil::htmlFormat("hi", 8, "FF0000", true, true, true),
              "<u><i><b><font size='8' color='#FF0000'>hi</font></b></i></u>");
    // The middle flag alone gives only the i tag, which shows that each style is switched
    // separately.
    EXPECT_EQ(PxStringUtil::htmlFormat("x", 12, "000000", false, true),
              "<i><font size='12' color='#000000'>x</font></i>");
}

TEST(PxStringUtil, ClassNames) {
    pxe::testing_names::Derived derived;
    // Viewed as the base class on purpose: the name must come from the object itself and not from
    // the declared type.
    const pxe::testing_names::Plain& asBase = derived;
    EXPECT_EQ(PxStringUtil::getClassName(asBase), "pxe.testing_names.Derived");  // the dynamic class
    EXPECT_EQ(PxStringUtil::getClassName(asBase, true), "Derived");
    auto shared = std::make_shared<pxe::testing_names::Derived>();
    EXPECT_EQ(PxStringUtil::getClassName(shared, true), "Derived");
    // Raw and shared pointers are looked through, so the name is that of the object they point to.
    EXPECT_EQ(PxStringUtil::getClassName(&derived, true), "Derived");
    EXPECT_EQ(PxStringUtil::getClassName(typeid(pxe::testing_names::Plain)), "pxe.testing_names.Plain");
    // Template arguments are left out of the name, so Generic<int> is simply Generic.
    EXPECT_EQ(PxStringUtil::getClassName(pxe::testing_names::Generic<int>{}), "pxe.testing_names.Generic");
    // A null pointer has no object to name, so the result is empty and not the name of the
    // pointer's static type.
    EXPECT_FALSE(PxStringUtil::getClassName(std::shared_ptr<pxe::testing_names::Plain>()).has_value());
    EXPECT_FALSE(PxStringUtil::getClassName(static_cast<pxe::testing_names::Plain*>(nullptr)).has_value());

    pxe::testing_names::Plain plain;
    EXPECT_TRUE(PxStringUtil::sameClassName(derived, *shared));
    EXPECT_FALSE(PxStringUtil::sameClassName(derived, plain));
    // These are two different C++ types, but the comparison goes by name and the arguments are not
    // part of it.
    EXPECT_TRUE(
        PxStringUtil::sameClassName(pxe::testing_names::Generic<int>{}, pxe::testing_names::Generic<char>{}));
}

TEST(PxStringUtil, HostAndDomain) {
    struct Case {
        const char* url;
        const char* host;
        const char* domain;
    };
    // User, port, path and query are dropped and the host is lowered; %41 is decoded to A before
    // that, so ex%41mple ends as example. The domain is the last two labels of the host, so it is
    // empty for a single label and for numeric addresses. A two-letter host such as ab is not
    // accepted at all.
    const Case cases[] = {
        {"", "", ""},
        {"http://user@Www.Example.COM:8080/path?q=1", "www.example.com", "example.com"},
        {"https://sub.deep.example.org/", "sub.deep.example.org", "example.org"},
        {"example.com", "example.com", "example.com"},
        {"http://ab/", "", ""},
        {"http://localhost:3000/", "localhost", ""},
        {"http://127.0.0.1/", "127.0.0.1", ""},
        {"http://[::1]:80/", "[::1]", ""},
        {"http://ex%41mple.com/", "example.com", "example.com"},
        {"http://intranet/", "intranet", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PxStringUtil::getHost(c.url), c.host) << c.url;
        EXPECT_EQ(PxStringUtil::getDomain(c.url), c.domain) << c.url;
    }
}

TEST(PxStringUtil, ArrayToCSV) {
    const std::vector<std::int32_t> data{0, 1, 2, 1, 0, 3, 9};  // the 7th entry is past the last full row
    // Seven values at width 3 give 7 / 3 = 2 full rows, so the 9 does not appear.
    EXPECT_EQ(PxStringUtil::arrayToCSV(data, 3), "0, 1, 2\n1, 0, 3");
    // Inverting swaps 0 and 1 and leaves other tile numbers alone, so the 2 and the 3 stay.
    EXPECT_EQ(PxStringUtil::arrayToCSV(data, 3, true), "1, 0, 2\n0, 1, 3");
    EXPECT_EQ(PxStringUtil::arrayToCSV(data, 7), "0, 1, 2, 1, 0, 3, 9");
    // The data is shorter than one row of 8, so there are no full rows and the text is empty.
    EXPECT_EQ(PxStringUtil::arrayToCSV(data, 8), "");
}

TEST(PxStringUtil, BitmapToCSV) {
    auto bitmap = blackWhite();
    // Black counts as solid and gives 1; white gives 0.
    EXPECT_EQ(PxStringUtil::bitmapToCSV(*bitmap), "1, 0");
    EXPECT_EQ(PxStringUtil::bitmapToCSV(*bitmap, true), "0, 1");
    // A scale of 2 turns each pixel into a block of two by two, so both the rows and the columns
    // double.
    EXPECT_EQ(PxStringUtil::bitmapToCSV(*bitmap, false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    EXPECT_EQ(bitmap->width(), 2);  // the source is left as it was

    // The cast is needed because 0x80FFFFFF does not fit a signed 32-bit value. The
    // half-transparent white must still match the opaque white pixel, since colours are compared
    // without alpha.
    std::vector<std::int32_t> colorMap{static_cast<std::int32_t>(0x80FFFFFFu), 0x123456};
    // With a colour map, each pixel becomes the index of its colour: black is not in the map and
    // gives -1, while white is entry 0.
    EXPECT_EQ(PxStringUtil::bitmapToCSV(*bitmap, false, 1, &colorMap), "-1, 0");
    EXPECT_EQ(colorMap, (std::vector<std::int32_t>{0x00FFFFFF, 0x123456}));  // alpha dropped in place
}

TEST(PxStringUtil, ImageToCSVFromAssetsAndClasses) {
    // Static, because the address and size of these bytes go into the file table and have to stay
    // valid after the test body ends.
    static const std::vector<std::uint8_t> png = kit::Png::encode(*blackWhite());
    ASSERT_FALSE(png.empty());
    static const kit::EmbeddedFile files[] = {{"pxe/test/strings-bw.png", png.data(), png.size()}};
    kit::Assets::registerLibrary(files);
    EXPECT_EQ(PxStringUtil::imageToCSV("pxe/test/strings-bw.png", true), "0, 1");
    // An unknown asset gives empty text and does not throw.
    EXPECT_EQ(PxStringUtil::imageToCSV("pxe/test/missing.png"), "");
    EXPECT_EQ(PxStringUtil::imageToCSV<BlackWhiteImage>(false, 2), "1, 1, 0, 0\n1, 1, 0, 0");
    // A default Bitmap carries no image data, so there is nothing to convert and the result is
    // empty.
    EXPECT_EQ(PxStringUtil::imageToCSV<kit::Bitmap>(), "");
}

TEST(PxStringUtil, SmallEdits) {
    EXPECT_EQ(PxStringUtil::insert("abcd", 2, "XY"), "abXYcd");
    // An index past the end appends the text, so callers need not clamp it first.
    EXPECT_EQ(PxStringUtil::insert("abcd", 9, "XY"), "abcdXY");
    // Every occurrence goes: b, an, an, a leaves ba.
    EXPECT_EQ(PxStringUtil::remove("banana", "an"), "ba");
    // An empty pattern matches everywhere, so it has to be treated as nothing to remove.
    EXPECT_EQ(PxStringUtil::remove("banana", ""), "banana");
    EXPECT_EQ(PxStringUtil::remove("aaaa", "aa"), "");
    EXPECT_EQ(PxStringUtil::filterDigits("a1-b2.3"), "123");
    EXPECT_TRUE(PxStringUtil::contains("banana", "nan"));
    EXPECT_FALSE(PxStringUtil::contains("banana", "nab"));
    EXPECT_TRUE(PxStringUtil::isNullOrEmpty(std::nullopt));
    EXPECT_TRUE(PxStringUtil::isNullOrEmpty(""));
    EXPECT_FALSE(PxStringUtil::isNullOrEmpty(" "));

    std::vector<std::string> names{"b", "C", "a", "ab", "A"};
    auto& sorted = PxStringUtil::sortAlphabetically(names);
    // Sorting happens in place, and the result is a reference to the same vector, which allows
    // chaining without a copy.
    EXPECT_EQ(&sorted, &names);
    // Case is ignored, so C comes after b. The entries a and A compare equal that way and appear
    // in the order they had in the input.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A", "ab", "b", "C"}));
}

TEST(PxStringUtil, ReadsIntegers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first character that is no
    // digit. The hex prefix counts only at the very start: after a space, 0x1F is read as a
    // decimal 0 that stops at the x. Large values wrap to 32 bits, so 0xFFFFFFFF is -1 and
    // 4294967297, which is 2 to the power of 32 plus 1, is 1.
    const Case cases[] = {
        {"42", 42},           {"  -17abc", -17},     {"+8", 8},           {"0x1F", 31},
        {"0XfF", 255},        {"0xFFFFFFFF", -1},    {"x", std::nullopt}, {"", std::nullopt},
        {"0x", std::nullopt}, {"- 1", std::nullopt}, {" 0x1F", 0},        {"4294967297", 1},
        {"3.9", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(PxStringUtil::parseInt(c.text), c.value) << '"' << c.text << '"';

    // A piece that is no number becomes 0 here, although parseInt alone returns no value for it.
    EXPECT_EQ(PxStringUtil::toIntArray("1, 2,0x1F,x"), (std::vector<std::int32_t>{1, 2, 31, 0}));
    // One comma separates two empty pieces, so the result has two zeros.
    EXPECT_EQ(PxStringUtil::toIntArray(","), (std::vector<std::int32_t>{0, 0}));
    EXPECT_FALSE(PxStringUtil::toIntArray("").has_value());
    EXPECT_FALSE(PxStringUtil::toIntArray(std::nullopt).has_value());
}

TEST(PxStringUtil, ReadsFloats) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    };
    // An exponent without digits is ignored, so 1e and 1e+ read as 1. Hex is not understood: 0x10
    // stops at the x and gives 0. The text 0.0001e-320 means 1e-324, less than half the smallest
    // positive double, so it rounds to 0.
    const Case cases[] = {
        {"1.5", 1.5},   {" -2.5e2x", -250}, {"+.5", 0.5},     {"7.", 7},     {"1e", 1},          {"1e+", 1},
        {"3e-2", 0.03}, {"1e999", inf},     {"-1e999", -inf}, {"1e-999", 0}, {"0.0001e-320", 0}, {"0x10", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PxStringUtil::parseFloat(c.text), c.value) << '"' << c.text << '"';
    // The words inf and nan get no special meaning; in particular, inf must give NaN and not
    // infinity.
    for (const char* text : {"abc", "", ".", "-", "inf", "nan", "e5"})
        EXPECT_TRUE(std::isnan(PxStringUtil::parseFloat(text))) << '"' << text << '"';

    auto floats = PxStringUtil::toFloatArray("1.5,abc");
    ASSERT_TRUE(floats.has_value());
    // The size is asserted because the next checks index both elements.
    ASSERT_EQ(floats->size(), 2u);
    EXPECT_EQ((*floats)[0], 1.5);
    // A bad piece stays NaN in a float array, where the integer version puts 0.
    EXPECT_TRUE(std::isnan((*floats)[1]));
    EXPECT_FALSE(PxStringUtil::toFloatArray("").has_value());
}

}  // namespace

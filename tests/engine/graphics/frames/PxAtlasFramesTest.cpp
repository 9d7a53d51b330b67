// Tests of the atlas frame readers: what each description format makes of its records, one collection per
// graphic, unreadable descriptions (clear error, nothing registered), bordered copies and getDimensions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../GraphicsFixture.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "kit/EmbeddedFile.hpp"

namespace {

using graphicstest::box;
using graphicstest::Box;
using graphicstest::GraphicsTest;
using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxAtlasFrames;
using pxe::graphics::frames::PxAtlasFramesError;
using pxe::graphics::frames::PxFrame;
using pxe::graphics::frames::PxFrameCollectionType;
using pxe::math::PxPoint;

using Reader =
    std::function<std::shared_ptr<PxAtlasFrames>(const std::shared_ptr<PxGraphic>&, const std::string&)>;

// What a test asks of one frame.
struct Expected {
    // An empty optional stands for a record without a name, which the comparison with the frame's
    // own optional name keeps distinct from a name that is an empty string.
    std::optional<std::string> name;
    // The area as it lies in the sheet, so for a turned frame it may have width and height
    // exchanged against the description: a 10 x 20 JSON record that is rotated is expected here as
    // 20 x 10.
    Box region;
    std::array<double, 2> sourceSize;
    std::array<double, 2> offset;
    // The angle and the two flips have defaults so that a table row can stop after the offset. The
    // rows fill this struct by position, so reordering its fields would silently change what they
    // mean.
    int angle = 0;
    bool flipX = false;
    bool flipY = false;
};

void expectFrames(const PxAtlasFrames& atlas, const std::vector<Expected>& expected,
                  const std::string& label) {
    // A fatal assertion leaves only this helper, not the test that called it. It has to come
    // before the loop, which indexes the atlas by the length of the expected list.
    ASSERT_EQ(atlas.frames.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PxFrame& frame = *atlas.frames[i];
        const Expected& e = expected[i];
        const std::string where = label + ", frame " + std::to_string(i);
        EXPECT_EQ(frame.name, e.name) << where;
        EXPECT_EQ(box(frame.frame), e.region) << where;
        // The array is wrapped in an extra pair of parentheses because the macro would otherwise
        // split its arguments at the commas inside the braces.
        EXPECT_EQ((std::array<double, 2>{frame.sourceSize->x, frame.sourceSize->y}), e.sourceSize) << where;
        EXPECT_EQ((std::array<double, 2>{frame.offset->x, frame.offset->y}), e.offset) << where;
        EXPECT_EQ(frame.angle, e.angle) << where;
        EXPECT_EQ(frame.flipX, e.flipX) << where;
        EXPECT_EQ(frame.flipY, e.flipY) << where;
    }
}

struct AtlasFramesTest : GraphicsTest {
    // A fresh 64 x 64 graphic per case, so that no earlier collection answers.
    std::shared_ptr<PxGraphic> sheet() {
        // The number makes each key different within a test ("sheet1", "sheet2" and so on), so two
        // cases cannot end up sharing one graphic through its key.
        return PxGraphic::fromBitmapData(std::make_shared<kit::BitmapData>(64, 64, true, 0), false,
                                         "sheet" + std::to_string(++sheets));
    }
    // GoogleTest builds a new fixture object for each test, so the count starts again at zero and
    // the keys are unique within one test only.
    int sheets = 0;
};

// The readers also accept other kinds of description, such as a missing one or a parsed JSON
// value. Wrapping each in a lambda that takes text gives them one common type, so a single table
// can mix formats.
const Reader json = [](const auto& graphic, const std::string& text) {
    return PxAtlasFrames::fromTexturePackerJson(graphic, text);
};
const Reader packerXml = [](const auto& graphic, const std::string& text) {
    return PxAtlasFrames::fromTexturePackerXml(graphic, text);
};
const Reader sparrow = [](const auto& graphic, const std::string& text) {
    return PxAtlasFrames::fromSparrow(graphic, text);
};
const Reader spriteSheetPacker = [](const auto& graphic, const std::string& text) {
    return PxAtlasFrames::fromSpriteSheetPacker(graphic, text);
};
const Reader libGdx = [](const auto& graphic, const std::string& text) {
    return PxAtlasFrames::fromLibGdx(graphic, text);
};

// Two full records of seven lines each, followed by a name with nothing after it. The text starts
// directly with a record so that either header, with or without a size line, can be put in front
// of it.
const std::string gdxRecords =
    "a\n  rotate: false\n  xy: 1, 2\nsize: 16, 16\norig: 32, 32\n  offset: 4, 4\n  index: -1\n"
    "b\n  rotate: true\n  xy: 20, 0\nsize: 10, 20\norig: 10, 20\n  offset: 0, 0\n  index: -1\n"
    "stray";

TEST_F(AtlasFramesTest, EachFormatReadsItsRecordsIntoFrames) {
    struct Case {
        const char* name;
        // A reference is enough because the readers are constants at namespace scope and outlive
        // the table.
        const Reader& read;
        std::string description;
        // The order matters: frames are compared by index, so the reader has to keep the order of
        // the document.
        std::vector<Expected> frames;
    };
    // Values worth tracing: in the libGDX record "a" the vertical offset counts from the bottom,
    // so the expected one is 32 - 16 - 4 = 12. An untrimmed Sparrow frame of 30 x 10 that is
    // turned has a source size of 10 x 30, while a trimmed one takes frameWidth and frameHeight as
    // written and negates frameX and frameY. In the XML row "c" oX marks the frame as trimmed, and
    // the absent oW and oH then count as 0. Missing or null JSON coordinates also become 0.
    const Case cases[] = {
        {"JSON array: turned, unnamed records all kept, number names",
         json,
         R"({"frames": [
             {"filename": "t", "rotated": true, "frame": {"x": 1, "y": 2, "w": 10, "h": 20},
              "sourceSize": {"w": 12, "h": 22}, "spriteSourceSize": {"x": 1, "y": 1, "w": 10, "h": 20}},
             {"frame": {"x": 0, "y": 30, "w": 4, "h": 4}, "sourceSize": {"w": 4, "h": 4},
              "spriteSourceSize": {"x": 0, "y": null}},
             {"frame": {"x": 5, "y": 30, "w": 4.5, "h": 4}, "sourceSize": {"w": 4, "h": 4},
              "spriteSourceSize": {}},
             {"filename": 7, "frame": {"x": 0, "y": 0}, "sourceSize": {}, "spriteSourceSize": {}}]})",
         {{"t", {1, 2, 20, 10}, {12, 22}, {1, 1}, -90},
          {std::nullopt, {0, 30, 4, 4}, {4, 4}, {0, 0}},
          {std::nullopt, {5, 30, 4.5, 4}, {4, 4}, {0, 0}},
          {"7", {0, 0, 0, 0}, {0, 0}, {0, 0}}}},
        {"JSON hash: document order, the first of a name wins",
         json,
         R"({"frames": {
             "z": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "sourceSize": {"w": 8, "h": 8},
                   "spriteSourceSize": {"x": 0, "y": 0}},
             "a": {"frame": {"x": 8, "y": 0, "w": 8, "h": 8}, "sourceSize": {"w": 8, "h": 8},
                   "spriteSourceSize": {"x": 0, "y": 0}}}})",
         {{"z", {0, 0, 8, 8}, {8, 8}, {0, 0}}, {"a", {8, 0, 8, 8}, {8, 8}, {0, 0}}}},
        {"TexturePacker XML: only r=\"y\" turns; oX alone trims",
         packerXml,
         R"(<TextureAtlas><sprite n="a" x="1" y="2" w="3" h="4" r="true"/>
             <anything n="b" x="0" y="10" w="5" h="6" r="y" oX="2" oW="9" oH="8"/>
             <sprite n="c" x="0" y="20" w="5" h="6" oX="1"/><sprite x="9"/></TextureAtlas>)",
         {{"a", {1, 2, 3, 4}, {3, 4}, {0, 0}},
          {"b", {0, 10, 5, 6}, {9, 8}, {2, 0}, -90},
          {"c", {0, 20, 5, 6}, {0, 0}, {1, 0}},
          {std::nullopt, {9, 0, 0, 0}, {0, 0}, {0, 0}}}},
        {"Sparrow: trim, turn (exactly \"true\"), flips, other elements ignored",
         sparrow,
         R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="30" height="10" rotated="true"/>
             <SubTexture name="b" x="0" y="10" width="8" height="8" rotated="TRUE" flipX="true"/>
             <Other name="x"/>
             <SubTexture name="c" x="10.5" y="20" width="6" height="4" frameX="-1" frameY="-2"
                         frameWidth="8" frameHeight="7" rotated="true" flipY="true"/></TextureAtlas>)",
         {{"a", {0, 0, 30, 10}, {10, 30}, {0, 0}, -90},
          {"b", {0, 10, 8, 8}, {8, 8}, {0, 0}, 0, true},
          {"c", {10.5, 20, 6, 4}, {8, 7}, {1, 2}, -90, false, true}}},
        {"SpriteSheetPacker with carriage returns",
         spriteSheetPacker,
         "base = 0 0 32 16\r\n  thumb =  8 16 10 12 \r\n",
         {{"base", {0, 0, 32, 16}, {32, 16}, {0, 0}}, {"thumb", {8, 16, 10, 12}, {10, 12}, {0, 0}}}},
        {"libGDX with a size line; the stray last line is ignored",
         libGdx,
         "\nsheet.png\nsize: 64, 64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" + gdxRecords,
         {{"a", {1, 2, 16, 16}, {32, 32}, {4, 12}}, {"b", {20, 0, 20, 10}, {10, 20}, {0, 0}, 90}}},
        {"libGDX without a size line",
         libGdx,
         "sheet.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" + gdxRecords,
         {{"a", {1, 2, 16, 16}, {32, 32}, {4, 12}}, {"b", {20, 0, 20, 10}, {10, 20}, {0, 0}, 90}}},
    };
    for (const auto& c : cases) {
        // A graphic that already has an atlas would hand that one back unread, so a shared sheet
        // would make every case after the first check the wrong frames.
        const auto graphic = sheet();
        const auto atlas = c.read(graphic, c.description);
        ASSERT_NE(atlas, nullptr) << c.name;
        expectFrames(*atlas, c.frames, c.name);
        // Compares pointers, not contents: the collection returned must be the very object
        // registered on the graphic.
        EXPECT_EQ(graphic->get_atlasFrames(), atlas) << c.name << ": the graphic's atlas frames";
    }
}

TEST_F(AtlasFramesTest, AGraphicIsDescribedOnceAndAssetIdsStandForTheirText) {
    // Static storage keeps the bytes alive after the test body ends, because the library entry
    // below points into this string instead of holding its own text. It must stay declared ahead
    // of the array that takes its address and size.
    static const std::string text = "a = 0 0 4 4";
    static const kit::EmbeddedFile files[] = {
        {"f/atlas.txt", reinterpret_cast<const unsigned char*>(text.data()), text.size()}};
    kit::Assets::registerLibrary(files);

    const auto graphic = sheet();
    // The same argument takes either an asset id or the text itself. The id contains no "=", so
    // reading it as a description would raise an error instead of giving the one frame checked
    // below.
    const auto first = PxAtlasFrames::fromSpriteSheetPacker(graphic, "f/atlas.txt");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->frames.size(), 1u);
    EXPECT_EQ(first->frames[0]->name, "a");
    // The three calls use other text, another format and no description at all. Two of them could
    // not produce an atlas on a fresh graphic, so getting the first one back shows that the lookup
    // comes before any parsing.
    for (const auto& again : {PxAtlasFrames::fromSpriteSheetPacker(graphic, "b = 0 0 8 8"),
                              PxAtlasFrames::fromLibGdx(graphic, "junk"),
                              PxAtlasFrames::fromTexturePackerJson(graphic, std::nullopt)})
        EXPECT_EQ(again, first) << "found before the description is read";

    // Needs a new sheet, since the graphic used above would answer with its existing atlas. A
    // missing description gives null, whereas an unreadable one throws.
    EXPECT_EQ(PxAtlasFrames::fromSparrow(sheet(), std::nullopt), nullptr) << "no description";
    EXPECT_EQ(PxAtlasFrames::fromSparrow(std::string("no/such.png"), "<a/>"), nullptr) << "no graphic";

    // An already parsed JSON value.
    const auto parsed = nlohmann::ordered_json::parse(
        R"({"frames": [{"filename": "p", "frame": {"x": 0, "y": 0, "w": 2, "h": 3},
            "sourceSize": {"w": 2, "h": 3}, "spriteSourceSize": {"x": 0, "y": 0}}]})");
    // Passes the address of the parsed value, so no text is parsed again here and the value has to
    // live through the call.
    const auto fromValue = PxAtlasFrames::fromTexturePackerJson(sheet(), &parsed);
    ASSERT_NE(fromValue, nullptr);
    // If the name is not found, the empty box makes the comparison fail with a readable message
    // instead of dereferencing null.
    EXPECT_EQ(fromValue->getByName("p") ? box(fromValue->getByName("p")->frame) : Box{}, (Box{0, 0, 2, 3}));
}

TEST_F(AtlasFramesTest, AnUnreadableDescriptionIsAClearErrorAndLeavesNoCollectionBehind) {
    struct Case {
        const char* name;
        const Reader& read;
        std::string description;
        std::string message;  // part of the error's text
    };
    // A complete record, placed before the broken one in a case below, so that the reader has
    // already accepted a frame when it fails. The empty size objects are allowed; only the missing
    // "frame" is an error.
    const std::string good =
        R"({"frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "sourceSize": {}, "spriteSourceSize": {}})";
    const Case cases[] = {
        {"malformed JSON", json, R"({"frames": [)", "TexturePacker JSON"},
        {"JSON without frames", json, R"({"meta": {}})", "no \"frames\""},
        {"a JSON record without frame", json, R"({"frames": [)" + good + R"(, {"sourceSize": {}}]})",
         "no \"frame\""},
        {"a JSON number that is text", json, R"({"frames": {"a": {"frame": {"x": "1"}, "sourceSize": {},
                                                    "spriteSourceSize": {}}}})",
         "\"x\" is not a number"},
        {"malformed XML", packerXml, "<TextureAtlas><sprite", "XML error"},
        {"XML without an element", sparrow, "<!-- nothing -->", "XML error"},
        {"Sparrow without width", sparrow,
         R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="2" height="2"/>
            <SubTexture name="b" x="0" y="0" height="2"/></TextureAtlas>)",
         "SubTexture is missing attribute width"},
        {"Sparrow trimmed without frameHeight", sparrow,
         R"(<T><SubTexture name="a" x="0" y="0" width="2" height="2" frameX="0" frameY="0" frameWidth="2"/></T>)",
         "SubTexture is missing attribute frameHeight"},
        {"a SpriteSheetPacker line without =", spriteSheetPacker, "a = 0 0 1 1\n\nb = 0 0 1 1", "line 2"},
        {"SpriteSheetPacker with too few numbers", spriteSheetPacker, "a = 0 0 1", "line 1"},
        {"libGDX shorter than its header", libGdx, "sheet.png\nformat: RGBA8888", "header"},
    };
    for (const auto& c : cases) {
        const auto graphic = sheet();
        try {
            c.read(graphic, c.description);
            // Reached only when the reader did not throw. The failure is not fatal, so the checks
            // on the graphic below still run for this case.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const PxAtlasFramesError& error) {
            // Only the expected error type is caught. An exception of another type would leave the
            // loop and fail the whole test.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
        EXPECT_TRUE(graphic->getFramesCollections(PxFrameCollectionType::ATLAS).empty())
            << c.name << ": no partial collection stays registered";
        EXPECT_EQ(graphic->get_atlasFrames(), nullptr) << c.name;
        // Uses the same graphic on purpose: a collection left over from the failed read would be
        // returned here in place of the newly described frame.
        const auto retry = PxAtlasFrames::fromSpriteSheetPacker(graphic, "a = 0 0 1 1");
        ASSERT_NE(retry, nullptr) << c.name;
        EXPECT_EQ(retry->frames.size(), 1u) << c.name << ": a good description still loads";
    }
}

TEST_F(AtlasFramesTest, ABorderedCopyShrinksEveryFrameAndIsMadeOnce) {
    const auto graphic = sheet();
    const auto atlas = PxAtlasFrames::fromSpriteSheetPacker(graphic, "a = 0 0 16 16\nb = 16 0 16 16");
    ASSERT_NE(atlas, nullptr);
    // The result is cast down to the atlas type, which gives null if the copy were another kind of
    // collection; the assertion below stops the test in that case.
    const auto bordered = std::dynamic_pointer_cast<PxAtlasFrames>(atlas->addBorder(PxPoint::weak(1, 1)));
    ASSERT_NE(bordered, nullptr);
    EXPECT_NE(bordered, atlas);
    EXPECT_EQ((std::array<double, 2>{bordered->border->x, bordered->border->y}),
              (std::array<double, 2>{1, 1}));
    // A border of 1 moves each corner in by 1 and takes 2 off each side length: the region at x 16
    // with width 16 becomes x 17 with width 14. The source size shrinks with it and the offset
    // stays 0.
    expectFrames(*bordered,
                 {{"a", {1, 1, 14, 14}, {14, 14}, {0, 0}}, {"b", {17, 1, 14, 14}, {14, 14}, {0, 0}}},
                 "bordered");
    EXPECT_EQ(atlas->addBorder(PxPoint::weak(1, 1)), bordered);
    // The border is part of the lookup, so both collections can be registered on one graphic
    // without hiding each other.
    EXPECT_EQ(PxAtlasFrames::findFrame(graphic, PxPoint::weak(1, 1)), bordered);
    EXPECT_EQ(PxAtlasFrames::findFrame(graphic), atlas) << "the unbordered one is still the graphic's";
}

TEST_F(AtlasFramesTest, GetDimensionsReadsTheTwoNumbersAfterTheColon) {
    struct Case {
        const char* line;
        std::array<std::int32_t, 2> numbers;
    };
    // Reading starts after the first colon and splits at the comma, so "a: -2, 9: 1" gives -2 and
    // 9, the second number ending at the next colon. Hexadecimal is accepted (0x10 is 16). A
    // missing or non-numeric part counts as 0, and a line without a colon gives two zeros even if
    // it contains numbers.
    const Case cases[] = {
        {"size: 16, 24", {16, 24}}, {"  xy: 0x10,   7", {16, 7}}, {"orig: 5", {5, 0}},
        {"offset: x, y", {0, 0}},   {"no colon 3, 4", {0, 0}},    {"a: -2, 9: 1", {-2, 9}},
    };
    for (const auto& c : cases) {
        // Filled with 99, a value no case expects, so that a number the function left unwritten
        // would show up in the comparison.
        std::array<std::int32_t, 2> numbers{99, 99};
        EXPECT_EQ(PxAtlasFrames::getDimensions(c.line, numbers), c.numbers) << c.line;
    }
}

}  // namespace

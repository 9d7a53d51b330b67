// Objects and image layers: shapes, positions, types, tile ids with flips and shared tile properties, and
// the gid number rules.
#include <gtest/gtest.h>

#include <cmath>
#include <pugixml.hpp>
#include <string>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledImageLayer.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "tests/engine/addons/editors/tiled/TiledSupport.hpp"

namespace {

using namespace tiledtest;

// Reads small maps with one tileset and one object layer, or with image layers alone, and checks
// what their objects and images become. readObjects() puts the object text after this tileset, so
// an object can find the properties of its tile. The tileset starts at 1 and gives properties to
// its local tile 4, so the tile id that finds "solid" is 1 + 4 = 5. The later tests turn to the
// gid itself: first its flip bits, then the texts that are refused.
const std::string TILESET_WITH_PROPS =
    "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\">"
    "<image source=\"tiles.png\" width=\"256\" height=\"48\"/>"
    "<tile id=\"4\"><properties><property name=\"solid\" value=\"1\"/></properties></tile></tileset>";

// Keeps the map together with its layer, because the map owns the layer. Returning or moving a
// Read leaves the pointer valid, since the map object itself stays in place.
struct Read {
    std::unique_ptr<TiledMap> map;
    TiledObjectLayer* layer;
};

// Builds the map text and picks out its single layer. The layer's attributes go into its opening
// tag and its properties element goes before the objects. The tileset does not count as a layer,
// so the object layer is at index 0.
Read readObjects(const std::string& objects, const std::string& layerAttributes = "",
                 const std::string& layerProperties = "") {
    Read read{readMap(mapText(TILESET_WITH_PROPS + "<objectgroup name=\"entities\" " + layerAttributes + ">" +
                              layerProperties + objects + "</objectgroup>")),
              nullptr};
    // A layer of another kind would give null here, and at() throws if the map has no layer at
    // all.
    read.layer = dynamic_cast<TiledObjectLayer*>(read.map->layers.at(0).get());
    return read;
}

TEST(TiledObject, ARectangleWithItsAttributes) {
    auto read = readObjects(
        "<object id=\"9\" name=\"door1\" type=\"door\" x=\"32\" y=\"48\" width=\"16\" height=\"16\"/>"
        "<object x=\"12.5\" y=\"-3.9\" rotation=\"22.5\"/>");
    ASSERT_EQ(read.layer->objects.size(), 2u);
    const TiledObject& door = *read.layer->objects[0];
    EXPECT_EQ(door.objectType, TiledObject::RECTANGLE);
    EXPECT_EQ(door.name, "door1");
    EXPECT_EQ(door.type, "door");
    EXPECT_EQ(door.x, 32);
    EXPECT_EQ(door.y, 48);
    EXPECT_EQ(door.width, 16);
    EXPECT_EQ(door.height, 16);
    // No gid attribute reads as -1, so 0 remains a value that a text can give.
    EXPECT_EQ(door.gid, -1);
    EXPECT_EQ(door.angle, 0.0);
    EXPECT_FALSE(door.points.has_value());
    EXPECT_EQ(door.shared, nullptr);
    EXPECT_EQ(door.layer, read.layer);
    // The id is read from the XML node itself. A pugixml node is just a handle into its document,
    // so the document has to outlive the parsing for this to work.
    EXPECT_EQ(std::string(door.xmlData().attribute("id").value()), "9");
    const TiledObject& loose = *read.layer->objects[1];
    // Positions lose their fraction toward zero: 12.5 gives 12 and -3.9 gives -3, where rounding
    // down would give -4. The angle keeps its fraction.
    EXPECT_EQ(loose.x, 12);
    EXPECT_EQ(loose.y, -3);
    EXPECT_EQ(loose.angle, 22.5);
    EXPECT_EQ(loose.name, "");
    EXPECT_EQ(loose.type, "");
}

TEST(TiledObject, AMissingTypeTakesTheLayersDefaultType) {
    auto read =
        readObjects("<object x=\"0\" y=\"0\"/><object type=\"goal\" x=\"0\" y=\"0\"/>", "color=\"#a0a0a4\"",
                    "<properties><property name=\"defaultType\" value=\"spikes\"/></properties>");
    // The layer's defaultType fills in for a missing type and does not replace one that is given,
    // as the next object shows.
    EXPECT_EQ(read.layer->objects[0]->type, "spikes");
    EXPECT_EQ(read.layer->objects[1]->type, "goal");
    EXPECT_EQ(static_cast<std::uint32_t>(read.layer->color), 0xFFA0A0A4u);
    // The temporary Read lives until the end of this statement, so its layer may be read here;
    // keeping the pointer for later would leave it dangling.
    EXPECT_EQ(readObjects("", "color=\"nope\"").layer->color, 0);
}

TEST(TiledObject, ShapesAndTheirPoints) {
    auto read = readObjects(
        "<object x=\"0\" y=\"0\"><ellipse/></object>"
        "<object x=\"0\" y=\"32\"><polyline points=\"0,0 16,0 16,-8\"/></object>"
        "<object x=\"0\" y=\"0\"><polygon points=\"1.5,2 7 a,b\"/></object>"
        "<object x=\"0\" y=\"0\" gid=\"5\"><ellipse/><polygon points=\"0,0\"/></object>");
    const auto& objects = read.layer->objects;
    EXPECT_EQ(objects[0]->objectType, TiledObject::ELLIPSE);
    EXPECT_EQ(objects[0]->width, 0);

    EXPECT_EQ(objects[1]->objectType, TiledObject::POLYLINE);
    ASSERT_TRUE(objects[1]->points.has_value());
    const double expected[][2] = {{0, 0}, {16, 0}, {16, -8}};
    ASSERT_EQ(objects[1]->points->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*objects[1]->points)[i]->x, expected[i][0]);
        EXPECT_EQ((*objects[1]->points)[i]->y, expected[i][1]);
    }

    EXPECT_EQ(objects[2]->objectType, TiledObject::POLYGON);
    // "1.5,2 7 a,b" splits at the spaces into three points. Bad numbers raise no error and drop no
    // point: what is missing or unreadable becomes NaN, so code using the points must expect it.
    const auto& odd = *objects[2]->points;
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_EQ(odd[0]->x, 1.5);
    EXPECT_TRUE(std::isnan(odd[1]->y));  // a lone number
    EXPECT_TRUE(std::isnan(odd[2]->x));  // letters
    // A shape wins over the tile, the ellipse over the polygon; the tile id stays.
    EXPECT_EQ(objects[3]->objectType, TiledObject::ELLIPSE);
    // The gid is read even though the ellipse decides the object's type.
    EXPECT_EQ(objects[3]->gid, 5);
}

TEST(TiledObject, TileIdsLoseTheirFlipBitsAndFindTheirTileProperties) {
    // The two top bits are taken off as flips. 2147483653 is 2^31 + 5, so a horizontal flip and id
    // 5. 1610612741 is 2^30 + 2^29 + 5: bit 30 is the vertical flip, but bit 29 stays in the id,
    // which then lies beyond the tileset and finds no properties. Spaces alone read as 0 and still
    // make a tile.
    const struct {
        const char* gid;
        std::int32_t id;
        bool h, v;
        std::int32_t type;
        bool shared;
    } rows[] = {
        {"2147483653", 5, true, false, TiledObject::TILE, true},
        {"1610612741", (1 << 29) + 5, false, true, TiledObject::TILE, false},  // bits 30 and 29 over 5
        {"5", 5, false, false, TiledObject::TILE, true},
        {"", -1, false, false, TiledObject::RECTANGLE, false},
        {"  ", 0, false, false, TiledObject::TILE, false},
        {"4294967295", 0x3FFFFFFF, true, true, TiledObject::TILE, false},
    };
    for (const auto& row : rows) {
        auto read = readObjects(std::string("<object x=\"0\" y=\"0\" gid=\"") + row.gid + "\"/>");
        const TiledObject& o = *read.layer->objects[0];
        EXPECT_EQ(o.gid, row.id) << row.gid;
        EXPECT_EQ(o.flippedHorizontally, row.h) << row.gid;
        EXPECT_EQ(o.flippedVertically, row.v) << row.gid;
        EXPECT_EQ(o.objectType, row.type) << row.gid;
        EXPECT_EQ(o.shared != nullptr, row.shared) << row.gid;
        // The other rows have no shared properties, so the pointer would be null there.
        if (row.shared) {
            EXPECT_EQ(o.shared->get("solid"), "1");
        }
    }
}

TEST(TiledObject, GidTextsThatAreNoTileIdAreErrors) {
    // Two checks follow each other. The text must first be a 64-bit whole number: a plus sign,
    // trailing letters or a value one past either limit fails there. Then it must fit 32 unsigned
    // bits, so 4294967296 is refused where 4294967295 passes above, and -5 parses but is out of
    // range.
    const struct {
        const char* gid;
        const char* reason;
    } rows[] = {
        {"+5", "NumberFormatError"},
        {"5x", "NumberFormatError"},
        {"9223372036854775808", "NumberFormatError: Overflow"},
        {"-9223372036854775809", "NumberFormatError: Underflow"},
        {"4294967296", "TiledObject - gid 4294967296 is outside the 32-bit range"},
        {"-5", "TiledObject - gid -5 is outside the 32-bit range"},
    };
    for (const auto& row : rows) {
        try {
            readObjects(std::string("<object x=\"0\" y=\"0\" gid=\"") + row.gid + "\"/>");
            ADD_FAILURE() << row.gid;
        } catch (const TiledError& error) {
            EXPECT_EQ(error.reason(), row.reason) << row.gid;
            EXPECT_EQ(error.where(), "layer \"entities\"") << row.gid;
        }
    }
    // Both limits themselves are accepted, spaces around the digits are ignored, and a lone minus
    // sign reads as 0 without an error.
    EXPECT_EQ(TiledObject::parseString(" 9223372036854775807 "), INT64_MAX);
    EXPECT_EQ(TiledObject::parseString("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(TiledObject::parseString("-"), 0);
}

TEST(TiledImageLayer, ReadsItsImageAndPosition) {
    auto map =
        readMap(mapText("<imagelayer name=\"sky\" x=\"4\" y=\"-5\"><image source=\"sky.png\"/></imagelayer>"
                        "<imagelayer name=\"plain\"><image source=\"p.png\"/></imagelayer>"));
    // A cast to a reference throws std::bad_cast if the layer is of another kind, so the test
    // fails there and does not read a wrong object.
    const auto& sky = dynamic_cast<const TiledImageLayer&>(*map->layers[0]);
    // The path is kept as the map writes it, with no folder put in front.
    EXPECT_EQ(sky.imagePath, "sky.png");
    EXPECT_EQ(sky.x, 4);
    EXPECT_EQ(sky.y, -5);
    const auto& plain = dynamic_cast<const TiledImageLayer&>(*map->layers[1]);
    // A position that is not given reads as 0 on both axes, unlike an object's x, which is
    // required.
    EXPECT_EQ(plain.x, 0);
    EXPECT_EQ(plain.y, 0);
}

}  // namespace

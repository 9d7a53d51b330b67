// The TMX map reader: attributes, properties and the no-load rule, layer kinds and names, GID owners, and
// a clear error naming the file (and layer) for every malformed fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "tests/engine/addons/editors/tiled/TiledSupport.hpp"

namespace {

using namespace tiledtest;

// Reads maps from XML text and from fixture files, then checks the fields, the lookups by name and
// by tile id, and the errors. For most tests mapText() wraps a body in a map element and readMap()
// parses it under the name mem/map.tmx; the malformed fixtures are opened by path instead. The map
// holds its layers and tilesets in arrays in document order, while getLayer(), getTileSet() and
// getGidOwner() search them. Errors arrive as TiledError, whose reason, file and place are
// compared separately.
std::vector<std::string> layerNames(const TiledMap& map) {
    std::vector<std::string> names;
    for (const auto& layer : map.layers) names.push_back(layer->name);
    return names;
}

TEST(TiledMap, ReadsAttributesWithTheirDefaults) {
    auto plain = readMap(mapText("", "width=\"26\" height=\"15\""));
    EXPECT_EQ(plain->version, "unknown");
    EXPECT_EQ(plain->orientation, "orthogonal");
    EXPECT_EQ(plain->backgroundColor, 0);
    // The full size is in pixels: 26 x 16 = 416 wide and 15 x 16 = 240 high, with the 16-pixel
    // tiles of mapText().
    EXPECT_EQ(plain->fullWidth, 416);
    EXPECT_EQ(plain->fullHeight, 240);

    auto full = readMap(
        "<map version=\"1.2\" orientation=\"isometric\" backgroundcolor=\"#a0a0a4\" width=\"3\" height=\"2\" "
        "tilewidth=\"8\" tileheight=\"12\"/>");
    EXPECT_EQ(full->version, "1.2");
    EXPECT_EQ(full->orientation, "isometric");
    // Six hex digits get FF as their top byte. The cast compares bit patterns, since 0xFFA0A0A4
    // does not fit a signed 32-bit number.
    EXPECT_EQ(static_cast<std::uint32_t>(full->backgroundColor), 0xFFA0A0A4u);
    // Tile width and height are used separately: 3 x 8 and 2 x 12 both give 24.
    EXPECT_EQ(full->fullWidth, 24);
    EXPECT_EQ(full->fullHeight, 24);
    // A colour name is not an error; it reads as 0, the same as a map without the attribute.
    EXPECT_EQ(readMap("<map backgroundcolor=\"chartreuse\" width=\"1\" height=\"1\" tilewidth=\"1\" "
                      "tileheight=\"1\"/>")
                  ->backgroundColor,
              0);
}

TEST(TiledMap, NoLoadSkipsNamedLayersAndTilesetsOnly) {
    // The list holds three names, parted by a comma with a space and by a semicolon. "Ice" names
    // both a tileset and a layer, and both are left out. Element names match in any case here, as
    // "Layer" and "OBJECTGROUP" show. A group is passed over whole, so its inner layer does not
    // turn up among the map's layers.
    auto map = readMap(
        mapText("<properties><property name=\"noload\" value=\"Ice, Deco;hidden\"/></properties>"
                "<tileset firstgid=\"1\" name=\"Ice\" tilewidth=\"16\" tileheight=\"16\"><image "
                "source=\"a.png\"/></tileset>"
                "<tileset firstgid=\"9\" name=\"kept\" tilewidth=\"16\" tileheight=\"16\"><image "
                "source=\"b.png\"/></tileset>"
                "<layer name=\"Main\" width=\"2\" height=\"1\"><data encoding=\"csv\">0,0</data></layer>"
                "<Layer name=\"Ice\" width=\"2\" height=\"1\"><data encoding=\"csv\">0,0</data></Layer>"
                "<OBJECTGROUP name=\"entities\"/>"
                "<imagelayer name=\"hidden\"><image source=\"c.png\"/></imagelayer>"
                "<objectgroup name=\"Deco\"/>"
                "<group name=\"passed over\"><layer name=\"inner\" width=\"1\" height=\"1\"/></group>"
                "<Layer name=\"Blocks\" width=\"2\" height=\"1\"><data encoding=\"csv\">0,0</data></Layer>"));
    EXPECT_EQ(layerNames(*map), (std::vector<std::string>{"Main", "entities", "Blocks"}));
    // The kind comes from the element, whatever its letter case, and not from the layer's name.
    EXPECT_EQ(map->layers[1]->type, TiledLayerType::OBJECT);
    EXPECT_EQ(map->layers[2]->type, TiledLayerType::TILE);
    ASSERT_EQ(map->tilesetArray.size(), 1u);
    EXPECT_EQ(map->tilesetArray[0]->name, "kept");
    // A skipped tileset is missing from the lookup as well as from the array, and asking for it
    // gives null, not an error.
    EXPECT_EQ(map->getTileSet("Ice"), nullptr);
}

TEST(TiledMap, NoLoadEndingInASeparatorSkipsUnnamedTilesetsButNotUnnamedLayers) {
    // The "|" at the end leaves an empty last entry in the noload list. The tileset element has no
    // name attribute, so it matches that entry and is skipped.
    const std::string head =
        "<properties><property name=\"noload\" value=\"x|\"/></properties>"
        "<tileset firstgid=\"1\" source=\"unnamed.tsx\"/>";
    EXPECT_TRUE(readMap(mapText(head))->tilesetArray.empty());
    try {
        // A layer must have its name before the noload list can be asked, so the missing attribute
        // is reported first.
        readMap(mapText(head + "<objectgroup/>"));
        ADD_FAILURE() << "the unnamed layer was skipped";
    } catch (const TiledError& error) {
        EXPECT_EQ(error.reason(), "objectgroup is missing attribute name");
    }
}

TEST(TiledMap, LaterLayersAndTilesetsOfOneNameWinTheLookups) {
    auto map = readMap(mapText(
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image source=\"a.png\" "
        "width=\"16\" height=\"16\"/></tileset>"
        "<tileset firstgid=\"5\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image source=\"b.png\" "
        "width=\"16\" height=\"16\"/></tileset>"
        "<objectgroup name=\"main\" visible=\"false\"/><objectgroup name=\"main\" visible=\"0\"/>"));
    // Both layers stay in the array; the shared name matters to getLayer() alone, which gives the
    // later one.
    ASSERT_EQ(map->layers.size(), 2u);
    EXPECT_EQ(map->getLayer("main"), map->layers[1]);
    // The text "false" leaves the layer visible, while "0" hides it.
    EXPECT_TRUE(map->layers[0]->visible);
    EXPECT_FALSE(map->layers[1]->visible);
    EXPECT_EQ(map->tilesetArray.size(), 2u);
    EXPECT_EQ(map->getTileSet("t"), map->tilesetArray[1]);
    // Tile id 1 lies in the first tileset, but the owner search does not see a tileset whose name
    // was taken by a later one. It therefore gives null, even though the array still holds both.
    EXPECT_EQ(map->getGidOwner(1), nullptr);  // the earlier "t" is hidden
    EXPECT_EQ(map->getGidOwner(5), map->tilesetArray[1]);
}

TEST(TiledMap, GidOwnerIsTheTilesetStartingNearestBelow) {
    // "more" and "inside" are 32 pixels wide with 16-pixel tiles, so each has two ids: 49 to 50
    // and 40 to 41. "inside" stands last in the text but starts below the others, so the answer
    // cannot depend on document order.
    auto map = readMap(mapText(
        TILES48 +
        "<tileset firstgid=\"49\" name=\"more\" tilewidth=\"16\" tileheight=\"16\"><image source=\"m.png\" "
        "width=\"32\" height=\"16\"/></tileset>"
        // No tile size: it owns every id from 100 up, without hiding the ranges below it.
        "<tileset firstgid=\"100\" name=\"open\"><image source=\"o.png\"/></tileset>"
        // Overlaps "tiles" from 40: ids 40 to 41 are its own.
        "<tileset firstgid=\"40\" name=\"inside\" tilewidth=\"16\" tileheight=\"16\"><image source=\"i.png\" "
        "width=\"32\" height=\"16\"/></tileset>"));
    // The rows sit on the edges of each range. Id 42 is past the end of "inside", so the search
    // falls back to "tiles", which reaches 48. Ids 51 to 99 belong to no one, and "open" ends
    // after 0xFFFFFF ids.
    const struct {
        std::int32_t gid;
        const char* owner;
    } rows[] = {{0, nullptr},
                {1, "tiles"},
                {39, "tiles"},
                {40, "inside"},
                {41, "inside"},
                {42, "tiles"},
                {48, "tiles"},
                {49, "more"},
                {50, "more"},
                {51, nullptr},
                {99, nullptr},
                {100, "open"},
                {100 + 0xFFFFFF - 1, "open"},
                {100 + 0xFFFFFF, nullptr}};
    for (const auto& row : rows) {
        const auto owner = map->getGidOwner(row.gid);
        // A missing owner is turned into the word "none" on both sides, so a null pointer is
        // neither followed nor compared with a name.
        EXPECT_EQ(owner ? owner->name : "none", row.owner ? row.owner : "none") << row.gid;
    }
}

// What a reader of the map looks up besides the map: its separate tileset files, under the root path.
TEST(TiledMap, TheTilesetFilesAMapNamesAreListedWithoutReadingThem) {
    // An embedded tileset stands between the two external ones; it has no source and must not
    // appear in the list.
    const std::string text = mapText("<tileset firstgid=\"1\" source=\"a.tsx\"/>" + TILES48 +
                                     "<tileset firstgid=\"60\" source=\"sub/b.tsx\"/>");
    // The root path goes in front of each source as written, so the subfolder is kept. Neither
    // file has to exist.
    EXPECT_EQ(TiledMap::tilesetFiles(text, "maps/"),
              (std::vector<std::string>{"maps/a.tsx", "maps/sub/b.tsx"}));
    EXPECT_EQ(TiledMap::tilesetFiles(mapText(TILES48)), std::vector<std::string>{});
    // The map element is never closed. The source is readable in the text, yet the result is an
    // empty list and not an error.
    EXPECT_EQ(TiledMap::tilesetFiles("<map><tileset source=\"a.tsx\"/>"), std::vector<std::string>{})
        << "a text that does not parse names nothing";
}

TEST(TiledMap, PropertiesMergeAndReadAsNumbers) {
    auto map = readMap(mapText(
        "<properties><property name=\"a\" value=\"1\"/><property name=\"n\" value=\"abc\"/></properties>"
        "<properties><property name=\"a\" value=\" 42px\"/><property name=\"f\" value=\"2.5e1\"/>"
        "<property name=\"big\" value=\"99999999999\"/><property name=\"huge\" "
        "value=\"-99999999999999999999999\"/>"
        "<property name=\"hugehex\" value=\"0x123456789abcdef0123\"/><property name=\"hex\" "
        "value=\"0xFFFFFFFF\"/>"
        "</properties>"));
    // Both properties elements feed this one set. The second "a" replaces the first, while "n"
    // from the first element stays.
    const TiledPropertySet& p = *map->properties;
    EXPECT_EQ(p.get("a"), " 42px");
    // Leading space is skipped and reading stops at the first character that is no digit, so "
    // 42px" gives 42; get() above returns the text untouched.
    EXPECT_EQ(p.getInt("a"), 42);
    // A value that is present but not a number gives 0, while an absent one gives -1 or the
    // caller's default. Since -1 can also be a stored value, contains() is the way to tell them
    // apart.
    EXPECT_EQ(p.getInt("n"), 0);
    EXPECT_EQ(p.getInt("missing"), -1);
    EXPECT_EQ(p.getInt("missing", 7), 7);
    // Decimal numbers too large for 32 bits stop at the limit, 2147483647, and do not wrap.
    EXPECT_EQ(p.getInt("big"), 2147483647);
    // Hexadecimal is read as a bit pattern: 0xFFFFFFFF becomes -1 and is not held at the upper
    // limit.
    EXPECT_EQ(p.getInt("hex"), -1);
    // The lowest value is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    EXPECT_EQ(p.getInt("huge"), -2147483647 - 1);
    // Not simply the low 32 bits, which would be 0xCDEF0123: a hexadecimal number this long ends
    // up with every bit set.
    EXPECT_EQ(p.getInt("hugehex"), -1);
    EXPECT_EQ(p.getFloat("f"), 25.0);
    // Unlike getInt(), text without a number gives NaN. NaN is not equal to itself, so EXPECT_EQ
    // could not check it.
    EXPECT_TRUE(std::isnan(p.getFloat("n")));
    EXPECT_EQ(p.getFloat("missing"), 0.0);
    EXPECT_EQ(p.get("missing"), std::nullopt);
    EXPECT_TRUE(p.contains("n"));
    // The keys come out sorted and not in document order, and the merged "a" appears once.
    EXPECT_EQ(p.keysIterator(), (std::vector<std::string>{"a", "big", "f", "hex", "huge", "hugehex", "n"}));
}

TEST(TiledMap, LayerAttributesAndProperties) {
    auto map = readMap(
        mapText("<objectgroup name=\"o\" opacity=\"0.5\" offsetx=\"3.5\" offsety=\"-2\">"
                "<properties><property name=\"defaultType\" value=\"spikes\"/></properties></objectgroup>"
                "<imagelayer name=\"sky\" x=\"4\" y=\"5\"><image source=\"sky.png\"/></imagelayer>"));
    const TiledLayer& o = *map->layers[0];
    EXPECT_EQ(o.opacity, 0.5);
    EXPECT_EQ(o.offsetX, 3.5);
    EXPECT_EQ(o.offsetY, -2.0);
    EXPECT_EQ(o.properties->get("defaultType"), "spikes");
    // The layer points back to the very map that owns it, not to a copy.
    EXPECT_EQ(o.map, map.get());
    EXPECT_EQ(map->layers[1]->type, TiledLayerType::IMAGE);
}

// One fixture folder per malformed map: the error's bare text, and where it is.
TEST_F(TiledTest, EveryMalformedFixtureGivesAClearError) {
    // The reason is the expected start of the error text, so the XML row leaves the parser's own
    // wording open. The place is empty for errors of the map itself and otherwise names the layer,
    // tileset or tileset file. The 16 bytes in the zlib row are 4 cells of 4 bytes each.
    const struct {
        const char* folder;
        const char* reason;
        const char* where;
    } rows[] = {
        {"no-map-element", "Document is missing element map", ""},
        {"missing-map-width", "map is missing attribute width", ""},
        {"broken-xml", "XML error: ", ""},
        {"layer-without-data", "Error loading TiledLayer level data", "layer \"Main\""},
        {"gzip", "TiledLayer - data compression type not supported!", "layer \"Main\""},
        {"cell-count", "TiledLayer - data holds 3 cells, not width x height = 4", "layer \"Main\""},
        {"base64-alphabet", "TiledLayer - base64 data holds a character outside the alphabet: '!'",
         "layer \"Main\""},
        {"zlib-truncated", "TiledLayer - zlib data is truncated", "layer \"Main\""},
        {"zlib-too-long", "TiledLayer - zlib data inflates beyond width x height x 4 = 16 bytes",
         "layer \"Main\""},
        {"csv-out-of-range", "TiledLayer - CSV cell 4294967296 is outside the 32-bit range",
         "layer \"Main\""},
        {"tile-id-absurd", "tile id 2000000000 is beyond the highest tile id 65535", "tileset \"tileset\""},
        {"width-overflow", "map width x tilewidth overflows 32 bits", ""},
        {"external-tileset-missing", "tileset file not found",
         "tileset file \"tiled/malformed/external-tileset-missing/nothere.tsx\""},
        {"object-gid-range", "TiledObject - gid 4294967296 is outside the 32-bit range",
         "layer \"entities\""},
    };
    for (const auto& row : rows) {
        const std::string file = std::string("tiled/malformed/") + row.folder + "/map.tmx";
        try {
            TiledMap map(file, std::string("tiled/malformed/") + row.folder + "/");
            // Building the map is not enough for every row: asking each tile layer for its cells
            // forces the data to be decoded, so errors in the data come out inside this try as
            // well. The type check makes the static_cast valid.
            for (const auto& layer : map.layers)
                if (layer->type == TiledLayerType::TILE) static_cast<TiledTileLayer&>(*layer).get_tileArray();
            ADD_FAILURE() << row.folder << " was read";
        } catch (const TiledError& error) {
            EXPECT_EQ(error.reason().substr(0, std::string(row.reason).size()), row.reason) << row.folder;
            // The file is the map even when a tileset file is at fault; that path is then given by
            // where().
            EXPECT_EQ(error.file(), file) << row.folder;
            EXPECT_EQ(error.where(), row.where) << row.folder;
            EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << row.folder;
        }
    }
}

TEST(TiledMap, AnUnknownAssetOrAMissingRequiredAttributeIsAnError) {
    EXPECT_THROW(TiledMap("mem/none.tmx"), TiledError);
    // Each body lacks one required thing. Text inside a property element does not stand in for the
    // value attribute, and the missing layer width is reported rather than the empty data.
    const struct {
        const char* body;
        const char* reason;
    } rows[] = {
        {"<objectgroup/>", "objectgroup is missing attribute name"},
        {"<properties><property value=\"1\"/></properties>", "property is missing attribute name"},
        {"<properties><property name=\"p\">text</property></properties>",
         "property is missing attribute value"},
        {"<imagelayer name=\"i\"/>", "imagelayer is missing element image"},
        {"<objectgroup name=\"o\"><object y=\"1\"/></objectgroup>", "object is missing attribute x"},
        {"<objectgroup name=\"o\"><object x=\"1\" y=\"1\"><polygon/></object></objectgroup>",
         "polygon is missing attribute points"},
        {"<layer name=\"l\" height=\"1\"><data/></layer>", "layer is missing attribute width"},
    };
    for (const auto& row : rows) {
        try {
            readMap(mapText(row.body));
            ADD_FAILURE() << row.body;
        } catch (const TiledError& error) {
            EXPECT_EQ(error.reason(), row.reason);
            // An error raised deep inside an object or a property still carries the name of the
            // map it was read from.
            EXPECT_EQ(error.file(), "mem/map.tmx");
        }
    }
}

}  // namespace

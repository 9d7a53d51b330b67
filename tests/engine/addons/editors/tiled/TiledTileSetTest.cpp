// Tilesets: the id range from the image and tile size, per-tile properties and animations, single-image
// tiles, separate tileset files and tile positions.
#include <gtest/gtest.h>

#include <string>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "tests/engine/addons/editors/tiled/TiledSupport.hpp"

namespace {

using namespace tiledtest;

// Reads a one-tileset map and returns that tileset. Each call replaces the map held from the call
// before, so an earlier tileset survives through its shared pointer but its map does not. Every
// map is registered under the same asset id, so these tests rely on the latest registration being
// the one found.
std::shared_ptr<TiledTileSet> onlyTileset(const std::string& tileset) {
    static std::unique_ptr<TiledMap> map;  // keeps the last map alive with its tileset
    map = readMap(mapText(tileset));
    return map->tilesetArray.at(0);
}

// The name is always "t", which is the key for looking the tileset up by name.
std::string tileset(const std::string& attributes, const std::string& body) {
    return "<tileset name=\"t\" " + attributes + ">" + body + "</tileset>";
}

// numRows counts the tiles across the image and numCols the tiles down it: 256 / 16 = 16 and 48 /
// 16 = 3. Partial tiles at the edge are dropped, so 100 x 40 gives 6 x 2 = 12. A missing tile
// width gives a 1 x 1 grid with 0xFFFFFF ids, and a missing image size gives no ids at all.
TEST(TiledTileSet, TheImageAndTileSizeGiveTheIdRange) {
    const struct {
        const char* attributes;
        const char* image;
        std::int32_t rows, cols, tiles;
    } cases[] = {
        {"tilewidth=\"16\" tileheight=\"16\"", "width=\"256\" height=\"48\"", 16, 3, 48},
        {"tilewidth=\"16\" tileheight=\"16\"", "width=\"100\" height=\"40\"", 6, 2, 12},
        {"tileheight=\"16\"", "width=\"256\" height=\"48\"", 1, 1, 0xFFFFFF},
        {"tilewidth=\"16\" tileheight=\"16\"", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto t = onlyTileset(tileset(c.attributes, std::string("<image source=\"i.png\" ") + c.image + "/>"));
        EXPECT_EQ(t->numRows, c.rows) << c.image;
        EXPECT_EQ(t->numCols, c.cols) << c.image;
        EXPECT_EQ(t->numTiles, c.tiles) << c.image;
    }
    auto t = onlyTileset(TILES48);
    EXPECT_EQ(t->firstGID, 1);
    EXPECT_EQ(t->imageSource, "tiles.png");
    // With firstGID 1 and 48 tiles the owned range is 1 to 48 with both ends included; 0 and 49
    // are the nearest values outside it.
    EXPECT_FALSE(t->hasGid(0));
    EXPECT_TRUE(t->hasGid(1));
    EXPECT_TRUE(t->hasGid(48));
    EXPECT_FALSE(t->hasGid(49));
    // The two conversions count from different bases: fromGid() turns GID 1 into 1, while toGid()
    // makes GID 1 out of id 0. Do not assume that one undoes the other.
    EXPECT_EQ(t->fromGid(1), 1);
    EXPECT_EQ(t->toGid(0), 1);
    // No tile brings its own image, so the list is absent rather than empty, and a lookup has to
    // cope with that by returning null.
    EXPECT_FALSE(t->tileImagesSources.has_value());
    EXPECT_EQ(t->getImageSourceByGid(1), nullptr);
}

TEST(TiledTileSet, TilesCarryTheirIdPropertiesAndAnimations) {
    auto t = onlyTileset(tileset(
        "firstgid=\"10\" tilewidth=\"16\" tileheight=\"16\"",
        "<image source=\"i.png\" width=\"64\" height=\"64\"/>"
        "<properties><property name=\"kind\" value=\"walls\"/></properties>"
        "<tile id=\"3\"><properties><property name=\"solid\" value=\"\"/></properties>"
        "<animation><frame tileid=\"3\" duration=\"100\"/><frame tileid=\"4\" "
        "duration=\"62.5\"/></animation></tile>"
        "<tile id=\"5\"><properties><property name=\"id\" value=\"own\"/></properties></tile>"
        "<tile id=\"-2\"/><tile><properties><property name=\"lost\" value=\"1\"/></properties></tile>"));
    EXPECT_EQ(t->properties->get("kind"), "walls");
    const auto three = t->getProperties(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->tileID, 3);
    // Tile 3 declares only "solid"; the "id" entry is added by the reader and comes first. Tile 5
    // below declares an "id" of its own, and that value is kept.
    EXPECT_EQ(three->keysIterator(), (std::vector<std::string>{"id", "solid"}));
    EXPECT_EQ(three->get("id"), "3");
    // GID 13 less the first GID 10 is id 3, and the comparison is by pointer, so both lookups must
    // return the same object.
    EXPECT_EQ(t->getPropertiesByGid(13), three);
    ASSERT_EQ(three->animationFrames.size(), 2u);
    EXPECT_EQ(three->animationFrames[1].tileID, 4);
    EXPECT_EQ(three->animationFrames[1].duration, 62.5);
    EXPECT_EQ(t->getProperties(5)->get("id"), "own");
    // Neither the tile with id -2 nor the one without an id can be looked up, and the latter is
    // not filed under 0 either. Id 4 is only named by an animation frame, which creates no
    // properties.
    for (std::int64_t missing : {-2, 0, 2, 4, 6, 1000})
        EXPECT_EQ(t->getProperties(missing), nullptr) << missing;
    // GID 9 is just below the first GID, so it has no local id in this tileset.
    EXPECT_EQ(t->getPropertiesByGid(9), nullptr);
}

TEST(TiledTileSet, ACollectionOfSingleImageTilesFindsImagesButOwnsNoIds) {
    auto t =
        onlyTileset(tileset("firstgid=\"5\" tilewidth=\"16\" tileheight=\"16\"",
                            "<tile id=\"0\"><image width=\"32\" height=\"16.5\" source=\"a.png\"/></tile>"
                            "<tile id=\"2\"><image width=\"1\" height=\"1\" source=\"old.png\"/>"
                            "<image width=\"8\" height=\"8\" source=\"b.png\"/></tile>"));
    EXPECT_EQ(t->imageSource, "");
    // Ids are counted from the tileset's own image, and there is none here. hasGid() therefore
    // refuses even the first GID, while the image lookups work from the tile ids alone: GID 5 is
    // id 0.
    EXPECT_EQ(t->numTiles, 0);
    EXPECT_FALSE(t->hasGid(5));
    ASSERT_NE(t->getImageSourceByGid(5), nullptr);
    EXPECT_EQ(t->getImageSourceByGid(5)->source, "a.png");
    EXPECT_EQ(t->getImageSourceByGid(5)->height, 16.5);
    // When a tile holds two images, the later one wins.
    EXPECT_EQ(t->getImageSource(2)->source, "b.png");
    EXPECT_EQ(t->getImageSource(1), nullptr);
    EXPECT_EQ(t->getImageSource(3), nullptr);
}

TEST(TiledTileSet, ASeparateFileIsReadUnderTheRootPath) {
    auto map = readMap(mapText("<tileset firstgid=\"7\" source=\"outside.tsx\"/>"), "outside.tsx",
                       tileset("firstgid=\"99\" tilewidth=\"16\" tileheight=\"16\"",
                               "<image source=\"o.png\" width=\"32\" height=\"32\"/>"));
    const auto t = map->getTileSet("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->firstGID, 7);  // the map's, not the file's
    // A 32 x 32 image holds 2 x 2 tiles, so the tileset owns GIDs 7 to 10, and 10 below is the
    // last of them.
    EXPECT_EQ(t->numTiles, 4);
    EXPECT_EQ(map->getGidOwner(10), t);
}

TEST_F(TiledTest, TheExternalFixtureResolvesItsTileset) {
    // The second argument is the folder in front of the tileset's file name, and it needs its
    // closing slash.
    TiledMap map("tiled/external/map.tmx", "tiled/external/");
    const auto t = map.getTileSet("outside");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getProperties(3)->get("solid"), "1");
    EXPECT_EQ(tileLayer(map).get_tileArray(), (std::vector<std::int32_t>{1, 48}));
}

TEST(TiledTileSet, RequiredPartsAndSeparateFilesFailClearly) {
    const struct {
        const char* map;
        const char* tsx;
        const char* reason;
        const char* where;
    } rows[] = {
        {"<tileset firstgid=\"1\" name=\"n\"/>", "", "tileset is missing element tile", "tileset \"n\""},
        {"<tileset firstgid=\"1\"><image source=\"i.png\"/></tileset>", "",
         "tileset is missing attribute name", "tileset"},
        {"<tileset name=\"n\"><image/></tileset>", "", "image is missing attribute source", "tileset \"n\""},
        {"<tileset name=\"n\"><tile id=\"1\"><image source=\"a.png\"/></tile></tileset>", "",
         "image is missing attribute width", "tileset \"n\""},
        {"<tileset name=\"n\"><image source=\"i.png\"/><tile id=\"1\"><animation><frame tileid=\"1\"/>"
         "</animation></tile></tileset>",
         "", "frame is missing attribute duration", "tileset \"n\""},
        {"<tileset source=\"x.tsx\"/>", "<tileset name=\"n\" source=\"y.tsx\"/>",
         "a tileset file may not name another tileset file", "tileset file \"mem/x.tsx\""},
        {"<tileset source=\"x.tsx\"/>", "<map/>", "Document is missing element tileset",
         "tileset file \"mem/x.tsx\""},
        {"<tileset source=\"x.tsx\"/>", "<tileset", "XML error: ", "tileset file \"mem/x.tsx\""},
        {"<tileset source=\"elsewhere.tsx\"/>", "<tileset name=\"n\"/>", "tileset file not found",
         "tileset file \"mem/elsewhere.tsx\""},
    };
    for (const auto& row : rows) {
        try {
            // Tileset faults surface while the map is being read, unlike layer data, which is
            // decoded on demand. The file x.tsx is registered for every row, so only the row that
            // names elsewhere.tsx meets a missing file.
            readMap(mapText(row.map), "x.tsx", row.tsx);
            ADD_FAILURE() << row.map;
        } catch (const TiledError& error) {
            // Only the beginning is compared, because the XML parser's own message follows "XML
            // error: ".
            EXPECT_EQ(error.reason().substr(0, std::string(row.reason).size()), row.reason) << row.map;
            EXPECT_EQ(error.where(), row.where) << row.map;
            // file() names the map even when the fault lies in the separate tileset file; where()
            // is what points to that file.
            EXPECT_EQ(error.file(), "mem/map.tmx") << row.map;
        }
    }
}

TEST(TiledTileSet, TileRectsRunAlongTheRowsOfTheImage) {
    // Rows are numRows tiles long: the 256 x 48 image holds 16 tiles a row.
    auto t = onlyTileset(TILES48);
    const struct {
        std::int32_t id;
        double x, y;
    } rows[] = {{0, 0, 0}, {5, 80, 0}, {15, 240, 0}, {16, 0, 16}, {47, 240, 32}};
    // The column is id % 16 and the row is id / 16. For 47 that is column 15 and row 2, so x = 240
    // and y = 32; 16 is the first tile of the second row.
    for (const auto& row : rows) {
        const kit::Rectangle r = t->getRect(row.id);
        EXPECT_EQ(r.x, row.x) << row.id;
        EXPECT_EQ(r.y, row.y) << row.id;
        // The rectangle carries a position only; the tile size must be taken from the tileset.
        EXPECT_EQ(r.width, 0.0);
    }
    auto square = onlyTileset(tileset("tilewidth=\"16\" tileheight=\"16\"",
                                      "<image source=\"i.png\" width=\"48\" height=\"48\"/>"));
    // Three tiles fit in a row, so id 5 is in column 5 % 3 = 2 and row 5 / 3 = 1.
    EXPECT_EQ(square->getRect(5).x, 32.0);
    EXPECT_EQ(square->getRect(5).y, 16.0);
    // No tile grid: every tile sits at the origin instead of dividing by zero.
    auto noGrid = onlyTileset(tileset("tilewidth=\"16\" tileheight=\"16\"", "<image source=\"i.png\"/>"));
    EXPECT_EQ(noGrid->getRect(5).x, 0.0);
}

}  // namespace

// The tile layer: base64 cells resolved through the map's tilesets, CSV cells kept as written, zlib data,
// flips and rotation, and the decoding faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "tests/engine/addons/editors/tiled/TiledSupport.hpp"

namespace {

using namespace tiledtest;
using Cells = std::vector<std::int32_t>;

// Puts one layer named Main on the TILES48 tileset, so GIDs 1 to 48 have an owner. The map and the
// layer get the same size text, and the attributes go in verbatim, so a case can leave the
// encoding out altogether. The map is returned, not the layer: tileLayer() only hands out a
// reference into the map, which the caller must keep alive.
std::unique_ptr<TiledMap> layerMap(const std::string& data, const std::string& attributes,
                                   const std::string& size = "width=\"2\" height=\"1\"") {
    return readMap(mapText(
        TILES48 + "<layer name=\"Main\" " + size + "><data " + attributes + ">" + data + "</data></layer>\n",
        size));
}

std::unique_ptr<TiledMap> base64Map(const std::string& data,
                                    const std::string& size = "width=\"2\" height=\"1\"") {
    return layerMap(data, "encoding=\"base64\"", size);
}

std::unique_ptr<TiledMap> csvMap(const std::string& data,
                                 const std::string& size = "width=\"2\" height=\"1\"") {
    return layerMap(data, "encoding=\"csv\"", size);
}

// Forces the decoding through get_tileArray() and turns its outcome into a string. Without a fault
// the result is "read", which equals no expected reason, so a row that decodes by mistake fails
// its comparison. An exception other than TiledError is not caught here and fails the test.
std::string reasonOf(TiledMap& map) {
    try {
        tileLayer(map).get_tileArray();
    } catch (const TiledError& error) {
        return error.reason();
    }
    return "read";
}

TEST(TiledTileLayer, Base64CellsResolveThroughTheTilesets) {
    // 01 00 00 00 02 00 00 00, bare and as the editor writes it (line breaks and indentation).
    for (const char* text : {"AQAAAAIAAAA=", "\n      AQAAAAIAAAA=\n    ", "\r\n\tAQAA\n\tAAIA AAA=\r\n"}) {
        // The third text breaks its groups of four with tabs, a line break and a space, so
        // whitespace has to be dropped before the characters are grouped, not just trimmed at the
        // ends.
        auto map = base64Map(text);
        TiledTileLayer& layer = tileLayer(*map);
        EXPECT_EQ(layer.get_tileArray(), (Cells{1, 2})) << text;
        // An ASSERT, because the next line indexes the vector; going on with a wrong size would
        // read past its end.
        ASSERT_EQ(layer.tiles.size(), 2u);
        EXPECT_EQ(layer.tiles[1]->tilesetID, 2);
    }
    // 2C 01 00 00 (300, owned by no tileset) and 05 00 00 80 (5 flipped horizontally).
    auto map = base64Map("LAEAAAUAAIA=");
    TiledTileLayer& layer = tileLayer(*map);
    // 300 lies outside 1 to 48, so its cell becomes 0 and its entry in tiles stays empty, which
    // keeps both lists aligned by position. The second cell loses its flag bit and comes out as 5.
    EXPECT_EQ(layer.get_tileArray(), (Cells{0, 5}));
    ASSERT_EQ(layer.tiles.size(), 2u);
    EXPECT_FALSE(layer.tiles[0].has_value());
    // Unlike the tile array, tileID keeps the raw cell with bit 31 still set, so it is negative as
    // a signed number. Code that needs the plain id must use tilesetID.
    EXPECT_EQ(layer.tiles[1]->tileID, static_cast<std::int32_t>(0x80000005u));
    EXPECT_TRUE(layer.tiles[1]->isFlipHorizontally);
    EXPECT_FALSE(layer.tiles[1]->isFlipVertically);
    EXPECT_EQ(layer.tiles[1]->rotate, TiledTile::ROTATE_0);
}

TEST(TiledTileLayer, TheTileArrayIsDecodedOnce) {
    auto map = base64Map("AQAAAAIAAAA=");
    TiledTileLayer& layer = tileLayer(*map);
    // Held by reference on purpose: comparing addresses further down shows that the second call
    // returns the same vector, not an equal copy.
    const Cells& first = layer.get_tileArray();
    map->tilesets.clear();  // a later change to the tilesets no longer matters
    EXPECT_EQ(&layer.get_tileArray(), &first);
    EXPECT_EQ(first, (Cells{1, 2}));
    // A second decoding that appended its tiles would leave four entries here.
    EXPECT_EQ(layer.tiles.size(), 2u);
}

TEST(TiledTileLayer, ZlibDataInflates) {
    // zlib.compress of 01 00 00 00 02 00 00 00.
    auto map = layerMap("\n  eJxjZGBgYAJiAAAYAAQ=\n", "encoding=\"base64\" compression=\"zlib\"");
    // The text starts and ends with a line break, so whitespace is dropped on the compressed path
    // too. Inflating gives the same eight bytes as the plain base64 case, read as two
    // little-endian 32-bit cells.
    EXPECT_EQ(tileLayer(*map).get_tileArray(), (Cells{1, 2}));
}

TEST(TiledTileLayer, CsvCellsKeepTheirFlagsAndSkipBlankPieces) {
    const struct {
        const char* text;
        Cells cells;
    } rows[] = {
        // id 5 with bit 30, and id 5 with bit 31 written unsigned as the editor does
        {"1073741829,2147483653,\n0,0", {0x40000005, static_cast<std::int32_t>(0x80000005u), 0, 0}},
        {"1,2,\r\n3,4\r\n", {1, 2, 3, 4}},
        {"1,2,\n3,4\n", {1, 2, 3, 4}},
        {"\n1,2,\n3,4\n    ", {1, 2, 3, 4}},
        {"0x10,-1,abc,4", {16, -1, 0, 4}},
    };
    // 1073741829 is 2^30 + 5, and 2147483653 is 2^31 + 5, which wraps to a negative 32-bit value;
    // both keep their flag bit. Line breaks after a comma or at the ends add no cell. In the last
    // row hexadecimal is accepted and a piece that is no number counts as 0, so it still takes up
    // its position.
    for (const auto& row : rows) {
        auto map = csvMap(row.text, "width=\"2\" height=\"2\"");
        TiledTileLayer& layer = tileLayer(*map);
        EXPECT_EQ(layer.get_tileArray(), row.cells) << row.text;
        // Reading CSV cells leaves tiles empty; in the base64 test the same call fills it. Code
        // that walks tiles sees nothing for a CSV layer.
        EXPECT_TRUE(layer.tiles.empty());
    }
    // The raw text comes back without its leading line break and indentation.
    auto map = csvMap("\n  1,2");
    EXPECT_EQ(tileLayer(*map).get_csvData(), "1,2");
}

TEST(TiledTileLayer, DiagonalFlipsBecomeRotations) {
    const struct {
        std::uint32_t flags;
        bool h, v;
        std::int32_t rotate;
    } rows[] = {
        {0, false, false, TiledTile::ROTATE_0},
        {TiledTile::FLIPPED_HORIZONTAL | TiledTile::FLIPPED_VERTICAL, true, true, TiledTile::ROTATE_0},
        {TiledTile::FLIPPED_DIAGONAL | TiledTile::FLIPPED_HORIZONTAL | TiledTile::FLIPPED_VERTICAL, true,
         false, TiledTile::ROTATE_270},
        {TiledTile::FLIPPED_DIAGONAL | TiledTile::FLIPPED_HORIZONTAL, false, false, TiledTile::ROTATE_90},
        {TiledTile::FLIPPED_DIAGONAL | TiledTile::FLIPPED_VERTICAL, false, false, TiledTile::ROTATE_270},
        {TiledTile::FLIPPED_DIAGONAL, false, true, TiledTile::ROTATE_270},
    };
    for (const auto& row : rows) {
        // The id sits in the low bits below the flags, so 7 must come back whatever flags are set.
        // Once the diagonal bit is set, the two flip fields no longer mirror the input bits:
        // diagonal plus horizontal becomes a plain quarter turn with no flip, while diagonal alone
        // becomes a vertical flip with ROTATE_270.
        const TiledTile tile(row.flags | 7);
        EXPECT_EQ(tile.tilesetID, 7);
        EXPECT_EQ(tile.isFlipHorizontally, row.h) << row.flags;
        EXPECT_EQ(tile.isFlipVertically, row.v) << row.flags;
        EXPECT_EQ(tile.rotate, row.rotate) << row.flags;
    }
}

// Several rows sit right at a limit. Twelve characters with two pads decode to 7 bytes, which is
// no multiple of 4. A size of -1 x -2 multiplies to 2, the very number of cells present, so the
// signs need a check of their own. 65536 x 65536 is 2^32, which does not fit in 32 bits.
// -2147483649 is one below the smallest 32-bit integer.
TEST(TiledTileLayer, MalformedDataIsRefusedWithItsReason) {
    const struct {
        const char* data;
        const char* attributes;
        const char* size;
        const char* reason;
    } rows[] = {
        {"AQAAAAIAAAA=", "encoding=\"base64\"", "width=\"3\" height=\"1\"",
         "TiledLayer - data holds 2 cells, not width x height = 3"},
        {"AQ==AAIAAAA=", "encoding=\"base64\"", "width=\"2\" height=\"1\"",
         "TiledLayer - base64 data goes on after its padding"},
        {"A=AAAAIAAAA=", "encoding=\"base64\"", "width=\"2\" height=\"1\"",
         "TiledLayer - base64 data has padding inside a group"},
        {"AQAAAAIAAAA", "encoding=\"base64\"", "width=\"2\" height=\"1\"",
         "TiledLayer - base64 data ends inside a group of four characters"},
        {"AQAAAAIAAA==", "encoding=\"base64\"", "width=\"2\" height=\"1\"",
         "TiledLayer - data is not a whole number of 32-bit cells"},
        {"AQAAAAIAAAA=", "encoding=\"base64\" compression=\"zlib\"", "width=\"2\" height=\"1\"",
         "TiledLayer - zlib data is corrupt: incorrect header check"},
        {"AQAAAAIAAAA=", "encoding=\"base64\"", "width=\"-1\" height=\"-2\"",
         "TiledLayer - layer size -1 x -2 is out of range"},
        {"1,2", "encoding=\"csv\"", "width=\"65536\" height=\"65536\"",
         "TiledLayer - layer size 65536 x 65536 is out of range"},
        {"1,-2147483649", "encoding=\"csv\"", "width=\"2\" height=\"1\"",
         "TiledLayer - CSV cell -2147483649 is outside the 32-bit range"},
        {"1,99999999999999999999999", "encoding=\"csv\"", "width=\"2\" height=\"1\"",
         "TiledLayer - CSV cell 99999999999999999999999 is outside the 32-bit range"},
        {"1,2,3", "encoding=\"csv\"", "width=\"2\" height=\"1\"",
         "TiledLayer - data holds 3 cells, not width x height = 2"},
        {"1,2", "encoding=\"xml\"", "width=\"2\" height=\"1\"",
         "Must use base64 encoding in order to get tileArray data."},
        {"1,2", "", "width=\"2\" height=\"1\"", "data is missing attribute encoding"},
    };
    for (const auto& row : rows) {
        // Runs outside reasonOf(), so the map itself must open without a fault: a bad layer is
        // reported only when its cells are asked for.
        auto map = layerMap(row.data, row.attributes, row.size);
        EXPECT_EQ(reasonOf(*map), row.reason) << row.data << " " << row.attributes;
    }
    auto base64 = base64Map("AQAAAAIAAAA=");
    try {
        // The accessors are tied to their encoding: asking a base64 layer for CSV text throws
        // instead of returning the undecoded characters.
        tileLayer(*base64).get_csvData();
        ADD_FAILURE() << "a base64 layer gave CSV data";
    } catch (const TiledError& error) {
        EXPECT_EQ(error.reason(), "Must use CSV encoding in order to get CSV data.");
    }
}

}  // namespace

// TiledTileLayer: a TMX tile layer: a grid of global tile ids stored as CSV or base64 text (optionally
// zlib-compressed), decoded the first time its tile array is asked for.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/addons/editors/tiled/TiledLayer.hpp"
#include "engine/addons/editors/tiled/TiledTile.hpp"

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace pxe::addons::editors::tiled {

class TiledTileSet;

class TiledTileLayer : public TiledLayer {
public:
    // A character's value is its position; "=" (64) is padding.
    static constexpr std::string_view BASE64_CHARS =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

    // Reads the attributes; a layer without a data child is an error. Nothing is decoded yet.
    TiledTileLayer(const pugi::xml_node& element, TiledMap* owner);

    // The cells row by row: CSV values as written (flags included), base64 values resolved through
    // resolveTile. Decoded once; the data must hold exactly width x height cells.
    const std::vector<std::int32_t>& get_tileArray();
    // The data element's "encoding", read each time.
    std::string get_encoding() const;
    // The data text, left-trimmed; CSV layers only.
    const std::string& get_csvData();
    // The base64 bytes, inflated when the data is zlib-compressed (to at most width x height x 4 bytes).
    std::vector<std::uint8_t> getByteArrayData() const;
    // Groups of four alphabet characters to bytes; blanks anywhere are skipped, any other character
    // outside the alphabet, padding before the end or a last group cut short is an error.
    static std::vector<std::uint8_t> base64ToByteArray(std::string_view text);
    // The id without flags when a tileset of the map owns it, else 0; appends the cell's tile (or none).
    std::int32_t resolveTile(std::uint32_t raw);
    // The layer's data element.
    pugi::xml_node xmlData() const;

    std::int32_t x = 0;  // cells
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One entry per base64 cell: its tile when a tileset owns it; CSV layers leave this empty.
    std::vector<std::optional<TiledTile>> tiles;

private:
    std::vector<std::int32_t> decode();
    std::vector<std::int32_t> decodeCsv();
    std::vector<std::int32_t> decodeBase64();
    std::int32_t resolveTile(std::uint32_t raw, const std::vector<std::shared_ptr<TiledTileSet>>& owners);
    std::size_t cellCount() const;

    std::shared_ptr<const pugi::xml_document> _document;  // keeps _data alive
    pugi::xml_node_struct* _data = nullptr;
    std::optional<std::vector<std::int32_t>> _tileArray;
    std::optional<std::string> _csvData;
};

}  // namespace pxe::addons::editors::tiled

// TiledTileLayer: CSV, base64 and zlib decoding of a tile layer's cells, checked against the layer's size.
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <limits>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

namespace pxe::addons::editors::tiled {
namespace {

// Decodes a tile layer's cells on first request and caches the result. The encoding selects the
// path: CSV text is split and parsed, while base64 text becomes bytes, is inflated if compressed,
// and is then read as 32-bit values matched against the map's tilesets. Both paths compare the
// cell count with width x height, so a decoded array has exactly that size. The constructor only
// remembers the data element, which stays valid through the document shared with the map; without
// a map the caller must keep the document alive.
constexpr int PADDING = 64;

std::string characterName(char c) {
    // Plain char may be signed, so the cast keeps bytes above 127 from showing as negative codes.
    const auto code = static_cast<unsigned char>(c);
    if (code > 32 && code < 127) return std::string("'") + c + "'";
    return "code " + std::to_string(code);
}

void appendGroup(std::vector<std::uint8_t>& out, const int (&a)[4]) {
    // Padding may fill only the last place or the last two. Example: "QUI=" has the values 16, 20,
    // 8, 64 and yields the two bytes 65 and 66.
    if (a[0] == PADDING || a[1] == PADDING || (a[2] == PADDING && a[3] != PADDING))
        throw TiledError("TiledLayer - base64 data has padding inside a group");
    out.push_back(static_cast<std::uint8_t>((a[0] << 2) | ((a[1] >> 4) & 3)));
    if (a[2] < PADDING) out.push_back(static_cast<std::uint8_t>(((a[1] << 4) | ((a[2] >> 2) & 15)) & 255));
    if (a[3] < PADDING) out.push_back(static_cast<std::uint8_t>(((a[2] << 6) + a[3]) & 255));
}

// Inflates zlib data, refusing truncated or corrupt data and output beyond limit bytes.
std::vector<std::uint8_t> inflateZlib(const std::vector<std::uint8_t>& in, std::size_t limit) {
    // zlib counts its input in a uInt, so a longer size would be cut by the cast below.
    if (in.size() > UINT_MAX) throw TiledError("TiledLayer - zlib data is too long");
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw TiledError("TiledLayer - zlib could not start");
    // Releases zlib's state on every way out, including the throws in the loop.
    struct End {
        z_stream& s;
        ~End() { inflateEnd(&s); }
    } end{stream};
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    std::vector<std::uint8_t> out;
    while (true) {
        // One byte past the limit is room enough to notice data that inflates too far.
        const std::size_t used = out.size();
        // The buffer starts at 4096 bytes and doubles, capped one byte past the limit. For a limit
        // of 400 the first room is 401. It never reaches 0, because output beyond the limit has
        // already thrown.
        const std::size_t room =
            std::min<std::size_t>({std::max<std::size_t>(used, 4096), limit + 1 - used, UINT_MAX});
        out.resize(used + room);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the part zlib left unused, so this trims the buffer to the bytes really
        // written.
        out.resize(used + room - stream.avail_out);
        if (out.size() > limit)
            throw TiledError("TiledLayer - zlib data inflates beyond width x height x 4 = " +
                             std::to_string(limit) + " bytes");
        if (result == Z_STREAM_END) return out;
        // There is always output room, so no progress means that the input ran out before the end
        // of the stream.
        if (result == Z_BUF_ERROR) throw TiledError("TiledLayer - zlib data is truncated");
        if (result != Z_OK)
            throw TiledError(std::string("TiledLayer - zlib data is corrupt: ") +
                             (stream.msg ? stream.msg : "error " + std::to_string(result)));
    }
}

void checkCount(std::size_t cells, std::size_t expected) {
    if (cells != expected)
        throw TiledError("TiledLayer - data holds " + std::to_string(cells) +
                         " cells, not width x height = " + std::to_string(expected));
}

}  // namespace

TiledTileLayer::TiledTileLayer(const pugi::xml_node& element, TiledMap* owner) : TiledLayer(element, owner) {
    type = TiledLayerType::TILE;
    x = detail::intAttribute(element, "x", 0);
    y = detail::intAttribute(element, "y", 0);
    width = detail::parseInt(detail::requireAttribute(element, "width"));
    height = detail::parseInt(detail::requireAttribute(element, "height"));
    const pugi::xml_node data = element.child("data");
    if (!data) throw TiledError("Error loading TiledLayer level data");
    // Only the raw node pointer is kept; the document held below keeps it valid.
    _data = data.internal_object();
    if (owner) _document = owner->document();
}

pugi::xml_node TiledTileLayer::xmlData() const {
    return pugi::xml_node(_data);
}

std::string TiledTileLayer::get_encoding() const {
    return detail::requireAttribute(xmlData(), "encoding");
}

const std::string& TiledTileLayer::get_csvData() {
    if (_csvData) return *_csvData;
    if (get_encoding() != "csv") throw TiledError("Must use CSV encoding in order to get CSV data.");
    _csvData = std::string(detail::trimLeft(xmlData().child_value()));
    return *_csvData;
}

const std::vector<std::int32_t>& TiledTileLayer::get_tileArray() {
    if (_tileArray) return *_tileArray;
    try {
        // The cache is set only when decoding succeeds, so after a failure the next call decodes
        // again.
        _tileArray = decode();
    } catch (const TiledError& error) {
        throw error.in(map ? map->sourceId() : "", "layer \"" + name + "\"");
    }
    return *_tileArray;
}

std::vector<std::int32_t> TiledTileLayer::decode() {
    // Any encoding other than "csv" takes the base64 path, where getByteArrayData rejects
    // everything but "base64".
    return get_encoding() == "csv" ? decodeCsv() : decodeBase64();
}

std::size_t TiledTileLayer::cellCount() const {
    // The product is taken in 64 bits, since 65536 x 65536 would not fit in 32. Each side is also
    // tested for its sign, because two negative sizes multiply to a positive count.
    const std::int64_t cells = std::int64_t{width} * height;
    if (width < 0 || height < 0 || cells > std::numeric_limits<std::int32_t>::max())
        throw TiledError("TiledLayer - layer size " + std::to_string(width) + " x " + std::to_string(height) +
                         " is out of range");
    return static_cast<std::size_t>(cells);
}

std::vector<std::int32_t> TiledTileLayer::decodeCsv() {
    const std::size_t expected = cellCount();
    const std::string& text = get_csvData();
    const std::string_view separator = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::vector<std::int32_t> values;
    std::string_view rest = text;
    while (true) {
        const std::size_t lineEnd = rest.find(separator);
        std::string_view line = rest.substr(0, lineEnd);
        while (true) {
            const std::size_t comma = line.find(',');
            const std::string_view piece = detail::trim(line.substr(0, comma));
            // A blank piece (a trailing comma, the indentation before the closing tag) is no cell.
            if (!piece.empty()) {
                // A piece that is not blank but holds no number still counts as a cell, with value
                // 0.
                const std::int64_t value = detail::readWideInt(piece).value_or(0);
                if (value < std::numeric_limits<std::int32_t>::min() || value > 0xFFFFFFFFll)
                    throw TiledError("TiledLayer - CSV cell " + std::string(piece) +
                                     " is outside the 32-bit range");
                // Flagged ids (2^31 and up) keep their bits.
                values.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
            }
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
        if (lineEnd == std::string_view::npos) break;
        rest.remove_prefix(lineEnd + separator.size());
    }
    checkCount(values.size(), expected);
    return values;
}

std::vector<std::int32_t> TiledTileLayer::decodeBase64() {
    const std::size_t expected = cellCount();
    const std::vector<std::uint8_t> bytes = getByteArrayData();
    if (bytes.size() % 4 != 0) throw TiledError("TiledLayer - data is not a whole number of 32-bit cells");
    checkCount(bytes.size() / 4, expected);
    // Fetched once here, so the owner order is not rebuilt for each cell.
    const auto owners = map ? map->gidOwnerOrder() : std::vector<std::shared_ptr<TiledTileSet>>{};
    std::vector<std::int32_t> values;
    values.reserve(expected);
    // resolveTile appends one entry per call, so clearing first keeps tiles[i] in step with
    // values[i].
    tiles.clear();
    tiles.reserve(expected);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Cells are little-endian: the bytes 05 00 00 80 give 0x80000005, a horizontally flipped
        // tile 5. The top byte is made unsigned before its shift so that it does not run into the
        // sign bit of an int.
        const std::uint32_t raw = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                  (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        values.push_back(resolveTile(raw, owners));
    }
    return values;
}

std::vector<std::uint8_t> TiledTileLayer::getByteArrayData() const {
    if (get_encoding() != "base64")
        throw TiledError("Must use base64 encoding in order to get tileArray data.");
    std::vector<std::uint8_t> bytes = base64ToByteArray(xmlData().child_value());
    const pugi::xml_attribute compression = xmlData().attribute("compression");
    // Only a missing attribute means uncompressed data; a present one must say "zlib".
    if (!compression) return bytes;
    if (std::string_view(compression.value()) != "zlib")
        throw TiledError("TiledLayer - data compression type not supported!");
    // Four bytes per cell is all the layer can use, so inflating stops with an error beyond that.
    return inflateZlib(bytes, cellCount() * 4);
}

std::vector<std::uint8_t> TiledTileLayer::base64ToByteArray(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    int group[4];
    int filled = 0;
    bool padded = false;
    for (const char c : text) {
        if (detail::isBlank(c)) continue;
        const std::size_t value = BASE64_CHARS.find(c);
        if (value == std::string_view::npos)
            throw TiledError("TiledLayer - base64 data holds a character outside the alphabet: " +
                             characterName(c));
        // Padding may close only the final group, so any further alphabet character, even another
        // "=", is an error.
        if (padded) throw TiledError("TiledLayer - base64 data goes on after its padding");
        group[filled++] = static_cast<int>(value);
        if (filled < 4) continue;
        appendGroup(out, group);
        padded = group[3] == PADDING;
        filled = 0;
    }
    if (filled != 0) throw TiledError("TiledLayer - base64 data ends inside a group of four characters");
    return out;
}

std::int32_t TiledTileLayer::resolveTile(std::uint32_t raw) {
    return resolveTile(raw, map ? map->gidOwnerOrder() : std::vector<std::shared_ptr<TiledTileSet>>{});
}

std::int32_t TiledTileLayer::resolveTile(std::uint32_t raw,
                                         const std::vector<std::shared_ptr<TiledTileSet>>& owners) {
    const TiledTile tile(raw);
    // The first owner in the given order is enough. A cell that no tileset owns returns 0 and
    // still appends an empty entry, so later cells keep their positions.
    for (const auto& tileset : owners)
        if (tileset->hasGid(tile.tilesetID)) {
            tiles.push_back(tile);
            return tile.tilesetID;
        }
    tiles.push_back(std::nullopt);
    return 0;
}

}  // namespace pxe::addons::editors::tiled

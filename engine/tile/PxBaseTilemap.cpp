// The tile grid: loading, cell access, auto-tiling, remapping, overlap tests and path finding.
#include "engine/tile/PxBaseTilemap.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/group/PxBaseTypedGroup.hpp"
#include "engine/math/PxRandom.hpp"
#include "engine/util/PxArrayUtil.hpp"
#include "engine/util/PxDestroyUtil.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "kit/Assets.hpp"
#include "kit/Int32.hpp"

namespace pxe::tile {

using math::PxPoint;

namespace {

// Marked noreturn so that the stubs below that return a value need no return statement. The
// exception is a logic_error, which marks a missing override rather than bad map data.
[[noreturn]] void notImplemented(const char* name) {
    throw std::logic_error(std::string(name) + " must be implemented");
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Lines split at CR LF, CR or LF, with the blanks next to each break dropped; empty lines left out.
std::vector<std::string> csvLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool afterBreak = false;
    const auto endLine = [&] {
        std::size_t end = line.size();
        while (end > 0 && isBlank(line[end - 1])) --end;
        line.resize(end);
        if (!line.empty()) lines.push_back(line);
        line.clear();
        afterBreak = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Steps onto the LF so that a CR LF pair counts as one break; the loop's own increment
            // then moves past it.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endLine();
            continue;
        }
        if (afterBreak && isBlank(c)) continue;
        afterBreak = false;
        line += c;
    }
    // Text that does not finish with a break still has its last line waiting here.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Gives one field more than there are commas: an empty line yields a single empty field, and
// "1,2," yields "1", "2" and "". That last empty field is why loadMapFromCSV takes off a trailing
// comma before it calls this.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

}  // namespace

PxBaseTilemap::PxBaseTilemap() : PxObject(0, 0, 0, 0) {
    pxeType = 3;
    immovable = true;
    moves = false;
}

void PxBaseTilemap::destroy() {
    _data.clear();
    PxObject::destroy();
}

// From here to setDirty, the operations that depend on a concrete map's tile shape and drawing
// throw until a subclass overrides them. Loading needs cacheGraphics, initTileObjects,
// computeDimensions and updateMap; path finding needs getTileIndexByCoords and
// getTileCoordsByIndex, plus ray when raySimplify is asked for.
void PxBaseTilemap::updateTile(std::int32_t) {
    notImplemented("updateTile");
}
void PxBaseTilemap::cacheGraphics(std::int32_t, std::int32_t, const PxTileGraphic&) {
    notImplemented("cacheGraphics");
}
void PxBaseTilemap::initTileObjects() {
    notImplemented("initTileObjects");
}
void PxBaseTilemap::updateMap() {
    notImplemented("updateMap");
}
void PxBaseTilemap::computeDimensions() {
    notImplemented("computeDimensions");
}
std::int32_t PxBaseTilemap::getTileIndexByCoords(const std::shared_ptr<PxPoint>&) {
    notImplemented("getTileIndexByCoords");
}
std::shared_ptr<PxPoint> PxBaseTilemap::getTileCoordsByIndex(std::int32_t, bool) {
    notImplemented("getTileCoordsByIndex");
}
bool PxBaseTilemap::ray(const std::shared_ptr<PxPoint>&, const std::shared_ptr<PxPoint>&,
                        std::shared_ptr<PxPoint>, double) {
    notImplemented("ray");
}
bool PxBaseTilemap::overlapsWithCallback(const PxObjectPtr&, const Callback&, bool,
                                         const std::shared_ptr<PxPoint>&) {
    notImplemented("overlapsWithCallback");
}
void PxBaseTilemap::setDirty(bool) {
    notImplemented("setDirty");
}

// Looks up by tile value, not by cell position. Null stands for a negative value or one past the
// tile objects, and callers here read that as a tile without collisions. The pointer is borrowed
// from _tileObjects, so it must not be kept once those are rebuilt.
PxTile* PxBaseTilemap::tileAt(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _tileObjects.size()) return nullptr;
    return _tileObjects[static_cast<std::size_t>(index)].get();
}

// Loading ----------------------------------------------------------------------------------------------

PxBaseTilemap& PxBaseTilemap::loadMapFromArray(const std::vector<std::int32_t>& mapData,
                                               std::int32_t widthInTiles_, std::int32_t heightInTiles_,
                                               const PxTileGraphic& tileGraphic, std::int32_t tileWidth,
                                               std::int32_t tileHeight, PxTilemapAutoTiling autoTile_,
                                               std::int32_t startingIndex, std::int32_t drawIndex,
                                               std::int32_t collideIndex) {
    // The cells are expected row by row, so cell (column, row) sits at row * widthInTiles +
    // column. Both sizes must be set before loadMapHelper, which checks their product against the
    // number of cells.
    widthInTiles = widthInTiles_;
    heightInTiles = heightInTiles_;
    _data = mapData;
    loadMapHelper(autoTile_, startingIndex, drawIndex, collideIndex, tileWidth, tileHeight, tileGraphic);
    return *this;
}

PxBaseTilemap& PxBaseTilemap::loadMapFrom2DArray(const std::vector<std::vector<std::int32_t>>& mapData,
                                                 const PxTileGraphic& tileGraphic, std::int32_t tileWidth,
                                                 std::int32_t tileHeight, PxTilemapAutoTiling autoTile_,
                                                 std::int32_t startingIndex, std::int32_t drawIndex,
                                                 std::int32_t collideIndex) {
    // The first row alone sets the width. Rows {1, 2} and {3} claim 2 x 2 = 4 cells but flatten to
    // 3, which loadMapHelper refuses.
    widthInTiles = mapData.empty() ? 0 : static_cast<std::int32_t>(mapData.front().size());
    heightInTiles = static_cast<std::int32_t>(mapData.size());
    _data = util::PxArrayUtil::flatten2DArray(mapData);
    loadMapHelper(autoTile_, startingIndex, drawIndex, collideIndex, tileWidth, tileHeight, tileGraphic);
    return *this;
}

PxBaseTilemap& PxBaseTilemap::loadMapFromCSV(const std::string& mapData, const PxTileGraphic& tileGraphic,
                                             std::int32_t tileWidth, std::int32_t tileHeight,
                                             PxTilemapAutoTiling autoTile_, std::int32_t startingIndex,
                                             std::int32_t drawIndex, std::int32_t collideIndex) {
    std::string text = mapData;
    // The argument is tried as the id of a text asset first; when no such asset is found, the
    // string itself is read as the CSV.
    if (auto asset = kit::Assets::getText(mapData)) text = std::move(*asset);
    const auto rows = csvLines(text);
    widthInTiles = 0;
    heightInTiles = static_cast<std::int32_t>(rows.size());
    _data.clear();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::string line = rows[row];
        // One trailing comma is allowed per row; left in place it would add an empty field, which
        // widens the map when it is in the first row and then fails to parse.
        if (!line.empty() && line.back() == ',') line.pop_back();
        const auto fields = splitFields(line);
        // The first row fixes the width. Fields beyond it in later rows are ignored, while a
        // shorter row runs out of fields and throws below, naming the row and column counted from
        // 0.
        if (row == 0) widthInTiles = static_cast<std::int32_t>(fields.size());
        for (std::int32_t column = 0; column < widthInTiles; ++column) {
            const auto c = static_cast<std::size_t>(column);
            const auto value = c < fields.size() ? util::PxStringUtil::parseInt(fields[c]) : std::nullopt;
            if (!value) {
                throw std::runtime_error("String in row " + std::to_string(row) + ", column " +
                                         std::to_string(column) + " is not a valid integer: \"" +
                                         (c < fields.size() ? fields[c] : std::string()) + "\"");
            }
            // Negative numbers are stored as tile 0, so a map loaded from CSV starts without
            // negative cells.
            _data.push_back(*value < 0 ? 0 : *value);
        }
    }
    loadMapHelper(autoTile_, startingIndex, drawIndex, collideIndex, tileWidth, tileHeight, tileGraphic);
    return *this;
}

PxBaseTilemap& PxBaseTilemap::loadMapFromGraphic(const system::PxImageSource& mapGraphic, bool invert,
                                                 std::int32_t scale, std::vector<std::int32_t>* colorMap,
                                                 const PxTileGraphic& tileGraphic, std::int32_t tileWidth,
                                                 std::int32_t tileHeight, PxTilemapAutoTiling autoTile_,
                                                 std::int32_t startingIndex, std::int32_t drawIndex,
                                                 std::int32_t collideIndex) {
    // The picture is turned into CSV text and then takes the same route as any CSV map, so the
    // rules for rows, negative values and auto-tiling are the same for both.
    const auto bitmap = system::PxAssets::resolveBitmapData(mapGraphic);
    if (!bitmap) throw std::runtime_error("PxTilemap: the map picture could not be loaded");
    const std::string csv = util::PxStringUtil::bitmapToCSV(*bitmap, invert, scale, colorMap);
    return loadMapFromCSV(csv, tileGraphic, tileWidth, tileHeight, autoTile_, startingIndex, drawIndex,
                          collideIndex);
}

// The shared end of the loaders: widthInTiles, heightInTiles and _data must already be set. It
// checks them, settles the indices, rewrites the cell values, and then has the subclass build its
// graphics and tile objects from the result.
void PxBaseTilemap::loadMapHelper(PxTilemapAutoTiling autoTile_, std::int32_t startingIndex,
                                  std::int32_t drawIndex, std::int32_t collideIndex, std::int32_t tileWidth,
                                  std::int32_t tileHeight, const PxTileGraphic& tileGraphic) {
    // Multiplied in 64 bits because 65536 x 65536 would not fit in 32. The signs are tested
    // separately, since two negative sizes multiply to a positive count that could match the data.
    const std::int64_t cells = static_cast<std::int64_t>(widthInTiles) * heightInTiles;
    if (widthInTiles < 0 || heightInTiles < 0 || cells != static_cast<std::int64_t>(_data.size())) {
        throw std::runtime_error("PxTilemap: the map data holds " + std::to_string(_data.size()) +
                                 " cells, but " + std::to_string(widthInTiles) + " x " +
                                 std::to_string(heightInTiles) + " tiles were given");
    }
    // The limit is tested only without auto-tiling, because auto-tiling replaces the starting
    // index with 1 just below.
    if (autoTile_ == PxTilemapAutoTiling::OFF && startingIndex > MAX_STARTING_INDEX) {
        throw std::runtime_error("PxTilemap: the starting index " + std::to_string(startingIndex) +
                                 " is past " + std::to_string(MAX_STARTING_INDEX) +
                                 ", the highest a map takes");
    }
    totalTiles = static_cast<std::int32_t>(_data.size());
    autoTiling = autoTile_;
    _startingIndex = startingIndex < 0 ? 0 : startingIndex;
    // Auto-tiling writes its own tile numbers from 1 to 16 and keeps 0 for empty cells, so the
    // three indices passed by the caller are overruled with 1.
    if (autoTiling != PxTilemapAutoTiling::OFF) {
        _startingIndex = 1;
        drawIndex = 1;
        collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;

    // The order matters: the remap table is looked up with the numbers auto-tiling has produced,
    // and the random replacement matches the numbers the remap leaves. All three finish before any
    // graphics are built, so the subclass sees final cell values.
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, tileGraphic);
    postGraphicLoad();
    // Comes last because the tile objects it compares with are made by initTileObjects inside
    // postGraphicLoad.
    checkCells();
}

void PxBaseTilemap::postGraphicLoad() {
    initTileObjects();
    computeDimensions();
    updateMap();
}

// Every cell the map can meet must have its tile object, or collision and drawing would have nothing to
// stand on; negative cells are empty.
void PxBaseTilemap::checkCells() const {
    for (std::size_t i = 0; i < _data.size(); ++i) {
        const std::int32_t value = _data[i];
        if (value >= 0 && static_cast<std::size_t>(value) >= _tileObjects.size()) {
            // The count is made signed before 1 is taken off, so that an empty sheet prints -1
            // instead of a huge unsigned number.
            throw std::runtime_error("PxTilemap: cell " + std::to_string(i) + " holds tile " +
                                     std::to_string(value) + ", but the tile sheet gives tiles 0 to " +
                                     std::to_string(static_cast<std::int64_t>(_tileObjects.size()) - 1));
        }
    }
}

void PxBaseTilemap::applyAutoTile() {
    if (autoTiling == PxTilemapAutoTiling::OFF) return;
    // Cells are rewritten in place while later ones still look at them. In a map without negative
    // cells this does no harm: a filled cell becomes 1 to 16 and an empty one stays 0, so the test
    // for more than 0 gives the same answer before and after.
    for (std::int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

void PxBaseTilemap::applyCustomRemap() {
    if (!customTileRemap) return;
    const auto& table = *customTileRemap;
    for (auto& value : _data) {
        // The comparison is signed, so negative values enter the branch and become 0. Values past
        // the end of the table are left as they are: with a table of 4 entries, 3 is replaced and
        // 4 is kept.
        if (value < static_cast<std::int64_t>(table.size()))
            value = value < 0 ? 0 : table[static_cast<std::size_t>(value)];
    }
}

void PxBaseTilemap::randomizeIndices() {
    if (!_randomIndices) return;
    // The supplied generator is used when there is one, otherwise the engine's own. The picks
    // below expect numbers from 0 up to, but not including, 1.
    const auto random = _randomLambda ? _randomLambda : [] { return PxG::random->float_(); };
    const auto& indices = *_randomIndices;
    for (auto& value : _data) {
        std::int32_t next = value;
        for (std::size_t k = 0; k < indices.size(); ++k) {
            // Each entry is compared with the cell's old value, so a replacement is not itself
            // replaced in the same pass. If an index is listed twice, a number is drawn for each
            // match and the last one decides.
            if (indices[k] != value) continue;
            const double r = random();
            const std::vector<std::int32_t>* choices =
                _randomChoices && k < _randomChoices->size() ? &(*_randomChoices)[k] : nullptr;
            // The draw is scaled to the list and cut to a whole number: 0.5 with 4 choices picks
            // entry 2. A missing or empty list, or a pick outside it, makes the cell 0.
            const auto pick = choices ? kit::toInt32(r * static_cast<double>(choices->size())) : 0;
            next = choices && pick >= 0 && static_cast<std::size_t>(pick) < choices->size()
                       ? (*choices)[static_cast<std::size_t>(pick)]
                       : 0;
        }
        value = next;
    }
}

// Turns a non-zero cell into a tile number that tells which of its four straight neighbours are
// filled. Cells holding 0 are left alone, so empty space stays empty however often this runs.
void PxBaseTilemap::autoTile(std::int32_t index) {
    if (!inMap(index) || _data[static_cast<std::size_t>(index)] == 0) return;
    const std::int32_t w = widthInTiles;
    const auto cell = [this](std::int32_t i) { return _data[static_cast<std::size_t>(i)]; };
    // The bits are up 1, right 2, down 4 and left 8, and the map's border counts as filled. A cell
    // with filled cells above and to its left only gets 1 + 8 = 9 and is stored as tile 10.
    std::int32_t mask = 0;
    if (index - w < 0 || cell(index - w) > 0) mask += 1;
    if (index % w >= w - 1 || cell(index + 1) > 0) mask += 2;
    if (index + w >= totalTiles || cell(index + w) > 0) mask += 4;
    if (index % w <= 0 || cell(index - 1) > 0) mask += 8;

    // ALT looks at the diagonals only when all four sides are filled. An empty diagonal replaces
    // the mask, so an empty upper right alone gives 4 and tile 5. When several are empty the last
    // matching test wins, which makes the lower right the strongest.
    if (autoTiling == PxTilemapAutoTiling::ALT && mask == 15) {
        // These flags keep each diagonal lookup from leaving the map or wrapping round into a
        // neighbouring row.
        const bool firstColumn = index % w <= 0;
        const bool lastColumn = index % w >= w - 1;
        const bool firstRow = index - w < 0;
        const bool lastRow = index + w >= totalTiles;
        if (!firstColumn && !lastRow && cell(index + w - 1) <= 0) mask = 1;
        if (!firstColumn && !firstRow && cell(index - w - 1) <= 0) mask = 2;
        if (!lastColumn && !firstRow && cell(index - w + 1) <= 0) mask = 4;
        if (!lastColumn && !lastRow && cell(index + w + 1) <= 0) mask = 8;
    }
    // The added 1 keeps the result in 1 to 16, so a filled cell cannot turn into the empty tile 0.
    _data[static_cast<std::size_t>(index)] = mask + 1;
}

// Cell access --------------------------------------------------------------------------------------------

std::int32_t PxBaseTilemap::getTile(std::int32_t column, std::int32_t row) const {
    // Worked out in double so that the product cannot overflow 32 bits before the conversion. An
    // index outside the map then reads as 0 in getTileByIndex.
    return getTileByIndex(kit::toInt32(static_cast<double>(row) * widthInTiles + column));
}

std::int32_t PxBaseTilemap::getTileByIndex(std::int32_t index) const {
    return inMap(index) ? _data[static_cast<std::size_t>(index)] : 0;
}

bool PxBaseTilemap::setTile(std::int32_t column, std::int32_t row, std::int32_t tile, bool updateGraphics) {
    if (column >= widthInTiles || row >= heightInTiles) return false;
    return setTileByIndex(row * widthInTiles + column, tile, updateGraphics);
}

bool PxBaseTilemap::setTileByIndex(std::int32_t index, std::int32_t tile, bool updateGraphics) {
    if (index >= static_cast<std::int64_t>(_data.size())) return false;
    if (index >= 0) _data[static_cast<std::size_t>(index)] = tile;
    // Without updateGraphics just the number is stored: the map is not marked dirty and
    // auto-tiling is not redone for the neighbours.
    if (!updateGraphics) return true;
    setDirty(true);
    if (autoTiling == PxTilemapAutoTiling::OFF) {
        updateTile(tile);
        return true;
    }
    // The cell's own tile number and those of its neighbours depend on what was just written, so
    // the 3 x 3 block around it is worked out again, clipped at the borders. With a width of 10,
    // index 25 is row 2, column 5, and cells 14 to 16, 24 to 26 and 34 to 36 are redone. The value
    // just stored therefore counts as filled or empty and is then replaced.
    const std::int32_t row = index / widthInTiles;
    const std::int32_t column = index % widthInTiles;
    for (std::int32_t r = row - 1; r <= row + 1; ++r) {
        for (std::int32_t c = column - 1; c <= column + 1; ++c) {
            if (r < 0 || r >= heightInTiles || c < 0 || c >= widthInTiles) continue;
            const std::int32_t i = r * widthInTiles + c;
            autoTile(i);
            updateTile(_data[static_cast<std::size_t>(i)]);
        }
    }
    return true;
}

std::vector<std::int32_t> PxBaseTilemap::getData(bool simple) const {
    if (!simple) return _data;
    // The simple form keeps one entry per cell but reduces it to 1 where the tile has collisions
    // and 0 elsewhere, including cells without a tile object. Both forms return a copy, so
    // changing the result leaves the map as it was.
    std::vector<std::int32_t> solid(_data.size(), 0);
    for (std::size_t i = 0; i < _data.size(); ++i) {
        const PxTile* tile = tileAt(_data[i]);
        solid[i] = tile && tile->allowCollisions > 0 ? 1 : 0;
    }
    return solid;
}

std::optional<std::vector<std::int32_t>> PxBaseTilemap::getTileInstances(std::int32_t index) const {
    std::vector<std::int32_t> found;
    const std::int64_t cells = std::min<std::int64_t>(static_cast<std::int64_t>(widthInTiles) * heightInTiles,
                                                      static_cast<std::int64_t>(_data.size()));
    for (std::int64_t i = 0; i < cells; ++i)
        if (_data[static_cast<std::size_t>(i)] == index) found.push_back(static_cast<std::int32_t>(i));
    // No match is reported as nullopt, so a caller that gets a list can count on at least one cell
    // index in it.
    if (found.empty()) return std::nullopt;
    return found;
}

std::int32_t PxBaseTilemap::getTileCollisions(std::int32_t index) const {
    const PxTile* tile = tileAt(index);
    return tile ? tile->allowCollisions : NONE;
}

void PxBaseTilemap::setTileProperties(std::int32_t tile, std::int32_t allowCollisions_,
                                      PxTile::Callback callback, PxTile::Filter callbackFilter,
                                      std::int32_t range) {
    // A range below 1 still covers the one tile named. The end is exclusive: with 16 tile objects,
    // tile 14 takes a range of 2 but throws for 3. The check comes before the loop, so a refused
    // call changes no tile.
    if (range < 1) range = 1;
    const std::int64_t end = static_cast<std::int64_t>(tile) + range;
    const auto count = static_cast<std::int64_t>(_tileObjects.size());
    if (end > count) {
        throw std::out_of_range("Index " + std::to_string(end) + " exceeds the maximum tile index of " +
                                std::to_string(count) + ". Please verify the Tile (" + std::to_string(tile) +
                                ") and Range (" + std::to_string(range) + ") parameters.");
    }
    for (std::int64_t i = tile; i < end; ++i) {
        PxTile* object = tileAt(static_cast<std::int32_t>(i));
        if (!object) continue;
        object->set_allowCollisions(allowCollisions_);
        object->callbackFunction = callback;
        object->filter = callbackFilter;
    }
}

// This only stores the rules; loadMapHelper applies them, so they have to be set before the map is
// loaded. An entry of randomIndices is paired with the list at the same position in randomChoices.
void PxBaseTilemap::setCustomTileMappings(std::optional<std::vector<std::int32_t>> mappings,
                                          std::optional<std::vector<std::int32_t>> randomIndices,
                                          std::optional<std::vector<std::vector<std::int32_t>>> randomChoices,
                                          std::function<double()> randomLambda) {
    customTileRemap = std::move(mappings);
    _randomLambda = std::move(randomLambda);
    _randomIndices = std::move(randomIndices);
    _randomChoices = std::move(randomChoices);
    if (_randomIndices && (!_randomChoices || _randomChoices->empty())) {
        throw std::invalid_argument(
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
    }
}

// Overlap tests --------------------------------------------------------------------------------------------

bool PxBaseTilemap::overlaps(const std::shared_ptr<PxBasic>& objectOrGroup, bool inScreenSpace,
                             std::shared_ptr<PxCamera> camera) {
    if (const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        // The group walks its members and hands each one back to tilemapOverlapsCallback. The zero
        // position is unused by that callback, and a lone object is tested without the screen flag
        // or camera.
        return group::PxBaseTypedGroup::overlaps(
            [this](const std::shared_ptr<PxBasic>& member, double mx, double my, bool screen,
                   const std::shared_ptr<PxCamera>& cam) {
                return tilemapOverlapsCallback(member, mx, my, screen, cam);
            },
            group, 0, 0, inScreenSpace, camera);
    }
    const auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
    return object && overlapsWithCallback(object);
}

bool PxBaseTilemap::tilemapOverlapsCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double, double,
                                            bool inScreenSpace, const std::shared_ptr<PxCamera>& camera) {
    if (!group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        const auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
        return object && overlapsWithCallback(object);
    }
    // A member that is itself a group goes back through overlaps, so nested groups are followed
    // down to their objects.
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsAt(double atX, double atY, const std::shared_ptr<PxBasic>& objectOrGroup,
                               bool inScreenSpace, std::shared_ptr<PxCamera> camera) {
    if (const auto group = group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        return group::PxBaseTypedGroup::overlaps(
            [this](const std::shared_ptr<PxBasic>& member, double mx, double my, bool screen,
                   const std::shared_ptr<PxCamera>& cam) {
                return tilemapOverlapsAtCallback(member, mx, my, screen, cam);
            },
            group, atX, atY, inScreenSpace, camera);
    }
    const auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
    if (!object || !_point) return false;
    // _point is a scratch point shared by the whole map: it is filled right before the call, and
    // its contents must not be relied on afterwards, as later tests and raySimplifyPath use it
    // too.
    _point->set(atX, atY);
    return overlapsWithCallback(object, nullptr, false, _point);
}

bool PxBaseTilemap::tilemapOverlapsAtCallback(const std::shared_ptr<PxBasic>& objectOrGroup, double atX,
                                              double atY, bool inScreenSpace,
                                              const std::shared_ptr<PxCamera>& camera) {
    if (!group::PxBaseTypedGroup::resolveGroup(objectOrGroup)) {
        const auto object = std::dynamic_pointer_cast<PxObject>(objectOrGroup);
        if (!object || !_point) return false;
        _point->set(atX, atY);
        return overlapsWithCallback(object, nullptr, false, _point);
    }
    // Nested groups return to overlapsAt with the position they were given, so the tested position
    // is carried down each level.
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsPoint(const std::shared_ptr<PxPoint>& point, bool inScreenSpace,
                                  std::shared_ptr<PxCamera> camera) {
    if (!point) return false;
    if (inScreenSpace) {
        if (!camera) camera = PxG::camera;
        if (camera && camera->scroll) point->subtract(camera->scroll->x, camera->scroll->y);
        point->putWeak();
    }
    return tileAtPointAllowsCollisions(point);
}

bool PxBaseTilemap::tileAtPointAllowsCollisions(const std::shared_ptr<PxPoint>& point) {
    const std::int32_t cell = getTileIndexByCoords(point);
    // A point outside the map has no cell to read, so it is answered with false before _data is
    // touched.
    if (!inMap(cell)) return false;
    const PxTile* tile = tileAt(_data[static_cast<std::size_t>(cell)]);
    return tile && tile->allowCollisions > 0;
}

// Path finding -------------------------------------------------------------------------------------------

std::optional<PxPointList> PxBaseTilemap::findPath(const std::shared_ptr<PxPoint>& start,
                                                   const std::shared_ptr<PxPoint>& end, bool simplify,
                                                   bool raySimplify, std::int32_t diagonalMode) {
    if (!start || !end) return std::nullopt;
    // The coordinates are copied before the points are handed to getTileIndexByCoords, so the ends
    // of the route do not depend on what that call does with the point objects.
    const double startX = start->x, startY = start->y, endX = end->x, endY = end->y;
    const std::int32_t startIndex = getTileIndexByCoords(start);
    const std::int32_t endIndex = getTileIndexByCoords(end);
    if (startIndex == -1 || endIndex == -1) return std::nullopt;
    const PxTile* startTile = tileAt(getTileByIndex(startIndex));
    const PxTile* endTile = tileAt(getTileByIndex(endIndex));
    // A route cannot begin or end in a colliding tile, so the search is skipped.
    if ((startTile && startTile->allowCollisions > 0) || (endTile && endTile->allowCollisions > 0))
        return std::nullopt;

    const auto distances = computePathDistance(startIndex, endIndex, diagonalMode, true);
    if (!distances) return std::nullopt;
    PxPointList points;
    walkPath(*distances, endIndex, points);
    if (points.empty()) return std::nullopt;
    // walkPath goes from the end cell back to the start cell, so the last point is the start and
    // the first is the end. Both are moved from their cell positions to the exact ones asked for
    // before any simplifying, which then judges the real lines. If both lie in one cell there is a
    // single point, and it takes the end position.
    points.back()->set(startX, startY);
    points.front()->set(endX, endY);
    if (simplify) simplifyPath(points);
    if (raySimplify) raySimplifyPath(points);

    // Reversing the walk makes the route run from start to end. Points dropped by the simplifying
    // steps are null by now and are left out here.
    PxPointList route;
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (*it) route.push_back(*it);
    return route;
}

// Spreads out from the start cell one layer at a time and records how many steps each cell is
// away. In the result -2 is a blocked cell, -1 one that was not reached, and 0 or more a step
// count. An end cell that cannot be reached gives nullopt, even when stopOnEnd is false.
std::optional<std::vector<std::int32_t>> PxBaseTilemap::computePathDistance(std::int32_t startIndex,
                                                                            std::int32_t endIndex,
                                                                            std::int32_t diagonalMode,
                                                                            bool stopOnEnd) const {
    const std::int32_t w = widthInTiles;
    const std::int64_t cells = static_cast<std::int64_t>(w) * heightInTiles;
    // An empty map leaves here, before any column is worked out with a division by the width.
    if (cells <= 0 || startIndex < 0 || startIndex >= cells) return std::nullopt;
    std::vector<std::int32_t> distances(static_cast<std::size_t>(cells));
    for (std::int64_t i = 0; i < cells; ++i) {
        const PxTile* tile = tileAt(getTileByIndex(static_cast<std::int32_t>(i)));
        distances[static_cast<std::size_t>(i)] = tile && tile->allowCollisions != NONE ? -2 : -1;
    }
    // Set after the blocked cells are marked, so the start counts as 0 whatever its tile is.
    distances[static_cast<std::size_t>(startIndex)] = 0;
    const auto at = [&](std::int32_t i) -> std::int32_t& { return distances[static_cast<std::size_t>(i)]; };

    std::vector<std::int32_t> layer{startIndex};
    std::int32_t distance = 1;
    bool found = false;
    while (!layer.empty()) {
        std::vector<std::int32_t> next;
        for (const std::int32_t c : layer) {
            if (c == endIndex) {
                found = true;
                // The end cell already got its distance when it was put in the layer. Clearing
                // next leaves nothing for another round, so the outer loop ends and farther cells
                // remain -1.
                if (stopOnEnd) {
                    next.clear();
                    break;
                }
            }
            const bool top = c < w, bottom = c >= cells - w, left = c % w == 0, right = c % w == w - 1;
            // Only cells still at -1 take a distance. The first visit comes from the nearest
            // layer, so the value is the smallest step count, and blocked cells are passed over by
            // the same test.
            const auto visit = [&](std::int32_t n) {
                if (at(n) == -1) {
                    at(n) = distance;
                    next.push_back(n);
                }
            };
            if (!top) visit(c - w);
            if (!right) visit(c + 1);
            if (!bottom) visit(c + w);
            if (!left) visit(c - 1);
            // A diagonal step costs 1, like a straight one. On an open 3 x 3 map from cell 0, cell
            // 8 is 2 steps away with diagonals and 4 without.
            if (diagonalMode == NO_DIAGONAL) continue;
            const auto diagonal = [&](std::int32_t n, std::int32_t sideA, std::int32_t sideB) {
                if (at(n) != -1) return;
                // WIDE_DIAGONAL refuses a diagonal step when either of the two cells beside it is
                // blocked, so the search does not cut across a corner.
                if (diagonalMode == WIDE_DIAGONAL && (at(sideA) == -2 || at(sideB) == -2)) return;
                at(n) = distance;
                next.push_back(n);
            };
            if (!top && !right) diagonal(c - w + 1, c - w, c + 1);
            if (!bottom && !right) diagonal(c + w + 1, c + w, c + 1);
            if (!bottom && !left) diagonal(c + w - 1, c + w, c - 1);
            if (!top && !left) diagonal(c - w - 1, c - w, c - 1);
        }
        layer = std::move(next);
        ++distance;
    }
    if (!found) return std::nullopt;
    return distances;
}

// Follows the distances downhill from the given cell, which findPath sets to the end of the route,
// and adds a point per cell until it reaches distance 0.
void PxBaseTilemap::walkPath(const std::vector<std::int32_t>& data, std::int32_t start, PxPointList& points) {
    const std::int32_t w = widthInTiles;
    const auto cells = static_cast<std::int64_t>(data.size());
    // Each step moves to a strictly smaller distance, so the walk ends within the start cell's distance.
    for (std::int32_t cell = start;;) {
        points.push_back(getTileCoordsByIndex(cell, true));
        if (cell < 0 || cell >= cells || data[static_cast<std::size_t>(cell)] == 0) return;
        const std::int32_t current = data[static_cast<std::size_t>(cell)];
        const bool top = cell < w, bottom = cell >= cells - w, left = cell % w == 0,
                   right = cell % w == w - 1;
        // Straight neighbours come before diagonal ones, and -1 marks those off the map. After a
        // search with NO_DIAGONAL, a cell always has a straight neighbour one step nearer, so the
        // walk takes no diagonals. On the open 3 x 3 map with diagonals, cell 8 has no nearer
        // straight neighbour and goes through 4 to 0.
        const std::int32_t candidates[8] = {
            top ? -1 : cell - w,
            right ? -1 : cell + 1,
            bottom ? -1 : cell + w,
            left ? -1 : cell - 1,
            top || right ? -1 : cell - w + 1,
            bottom || right ? -1 : cell + w + 1,
            bottom || left ? -1 : cell + w - 1,
            top || left ? -1 : cell - w - 1,
        };
        std::int32_t nextCell = -1;
        for (const std::int32_t n : candidates) {
            if (n < 0) continue;
            const std::int32_t d = data[static_cast<std::size_t>(n)];
            // Blocked and unreached cells are negative and would pass as smaller distances without
            // the first test.
            if (d >= 0 && d < current) {
                nextCell = n;
                break;
            }
        }
        if (nextCell < 0) return;
        cell = nextCell;
    }
}

// Dropped points become null instead of being erased, so positions in the list stay valid for
// raySimplifyPath. The first and last points are never candidates, and lists of two or fewer are
// left alone.
void PxBaseTilemap::simplifyPath(PxPointList& points) const {
    if (points.size() <= 2) return;
    auto kept = points.front();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const auto& node = points[i];
        const auto& next = points[i + 1];
        if (!node || !next || !kept) continue;
        const bool straight =
            kept->x == next->x || kept->y == next->y ||
            (node->x - kept->x) / (node->y - kept->y) == (node->x - next->x) / (node->y - next->y);
        if (straight)
            points[i] = nullptr;
        else
            kept = node;
    }
}

void PxBaseTilemap::raySimplifyPath(PxPointList& points) {
    if (points.size() < 2) return;
    auto source = points.front();
    std::int64_t lastIndex = -1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!points[i]) continue;
        // While the ray from source is clear, the point visited before this one is unneeded and is
        // dropped. Once it is blocked, that earlier point stays and becomes the new source. If
        // points 0 to 4 see 0 to 1, 0 to 2 and 2 to 4 clear but 0 to 3 blocked, then 0, 2 and 4
        // remain.
        if (ray(source, points[i], _point)) {
            if (lastIndex >= 0) points[static_cast<std::size_t>(lastIndex)] = nullptr;
        } else if (lastIndex >= 0) {
            source = points[static_cast<std::size_t>(lastIndex)];
        }
        // Remembers the last point that was not null, which may lie several places back after
        // simplifyPath has run.
        lastIndex = static_cast<std::int64_t>(i);
    }
}

}  // namespace pxe::tile

// The level checks over the engine's TMX reader.
#include "tools/levelcheck/LevelCheck.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/addons/editors/tiled/TiledMap.hpp"
#include "engine/addons/editors/tiled/TiledObject.hpp"
#include "engine/addons/editors/tiled/TiledObjectLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileLayer.hpp"
#include "engine/addons/editors/tiled/TiledTileSet.hpp"
#include "engine/util/PxStringUtil.hpp"
#include "game/enums/Gems.hpp"
#include "game/helpers/TiledLevel.hpp"

namespace levelcheck {
namespace {

using namespace pxe::addons::editors::tiled;

constexpr std::int32_t TILE = 16;            // pixels of a level cell
constexpr std::size_t MAX_SWITCH_IDS = 3;    // the switch sheet has three colour rows
constexpr std::int32_t REBOUND_MARKER = 17;  // Blocks values the builder turns into special walls
constexpr std::int32_t ICE_MARKER = 33;

// Error text for the problem list: the place and the reason joined by a colon, or the reason alone
// when the error carries no place, so no line starts with a bare ": ".
std::string describe(const TiledError& error) {
    return error.where().empty() ? error.reason() : error.where() + ": " + error.reason();
}

// Object types and the tile layer names Main and Blocks are compared in this form, so
// "Player_Start" and "player_start" count as one type. Object names are compared as written.
std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string number(double value) {
    return pxe::util::PxStringUtil::toText(value);
}

// The types whose name a switch may carry. The argument must already be lower case, as
// Placed::type is.
bool isSwitchable(const std::string& type) {
    return type == "door" || type == "barrierplayer" || type == "conwall" || type == "bubblespawner";
}

// A layer that keeps its cells (not Main, whose walls become auto-tiles, nor Blocks, whose markers are
// checked on their own) shows tile ids of its tileset only: the builder has no tile past its last one.
void checkCellsInTileset(const TiledMap& map, const TiledTileLayer& layer,
                         const std::vector<std::int32_t>& cells, const TiledTileSet& tileset,
                         std::vector<std::string>& problems) {
    // A map width of 0 is turned away here too, since the cell's coordinates below come from a
    // division by it.
    const std::string kind = lowerCase(layer.name);
    if (kind == "main" || kind == "blocks" || map.width <= 0) return;
    // The tileset's highest id: with firstGID 101 and 40 tiles it is 140, so a cell of 141 is
    // reported. The sum is made in 64 bits so that a huge firstGID cannot overflow it.
    const std::int64_t last = std::int64_t{tileset.firstGID} + tileset.numTiles - 1;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] > last) {
            // Cells run row by row, so in a map 26 cells wide index 30 is cell (4, 1). Only the
            // first bad cell of a layer is reported, which keeps a wrong tileset from flooding the
            // list.
            const auto width = static_cast<std::size_t>(map.width);
            problems.push_back("layer \"" + layer.name + "\": cell (" + std::to_string(i % width) + ", " +
                               std::to_string(i / width) + ") holds tile " + std::to_string(cells[i]) +
                               ", past " + std::to_string(last) + ", the last of tileset \"" + tileset.name +
                               "\"");
            return;
        }
}

// Reports size, decoding and tileset faults independently, so one run can show several for the
// same layer. The cells are compared with the tileset only when they decoded and the tileset
// passed its own tests.
void checkTileLayer(const TiledMap& map, TiledTileLayer& layer, std::vector<std::string>& problems) {
    const std::string where = "layer \"" + layer.name + "\": ";
    if (layer.width != map.width || layer.height != map.height)
        problems.push_back(where + "is " + std::to_string(layer.width) + " x " +
                           std::to_string(layer.height) + " cells, the map " + std::to_string(map.width) +
                           " x " + std::to_string(map.height));
    std::optional<std::vector<std::int32_t>> cells;
    // A layer that fails to decode leaves cells empty instead of ending the check, so its tileset
    // is still looked at and the other layers still get their turn.
    try {
        cells = layer.get_tileArray();
    } catch (const TiledError& error) {
        problems.push_back(describe(error));
    }
    const std::optional<std::string> name = layer.properties->get("tileset");
    // The chain below goes from no property, to an unknown tileset, to one the builder cannot use.
    // Each step relies on the one before it, and at most one of these faults is reported per
    // layer.
    const auto tileset = name ? map.getTileSet(*name) : nullptr;
    if (!name)
        problems.push_back(where + "has no property \"tileset\"");
    else if (!tileset)
        problems.push_back(where + "names the tileset \"" + *name + "\", which the map does not have");
    else if (const auto fault = helpers::TiledLevel::tilesetFault(map, *tileset))
        problems.push_back(where + *fault);
    else if (cells)
        checkCellsInTileset(map, layer, *cells, *tileset, problems);
}

// The cells of a tile layer of the map's size that decodes; none otherwise (reported by checkTileLayer).
std::optional<std::vector<std::int32_t>> cellsOf(const TiledMap& map, TiledTileLayer* layer) {
    // A null layer is allowed and means the map has none. The size test matters because the rules
    // index the cells by the map's width, not the layer's.
    if (!layer || layer->width != map.width || layer->height != map.height) return std::nullopt;
    try {
        return layer->get_tileArray();
    } catch (const TiledError&) {
        return std::nullopt;
    }
}

// One object as the level builder sees it: its lower-case type and where it stands (a tile object by its top
// edge).
struct Placed {
    std::string type;
    // Borrowed from the map's object layer, so a Placed must not outlive the map.
    const TiledObject* object;
    std::int32_t x, y;
};

// The rules that need more than one layer, or the objects, for a single map. The order inside
// check() matters: _main is read by the marker and spawner rules, and _switchables is filled by
// one pass of checkObjects and read by the next. The set is not cleared, so use a new instance for
// each map.
class LevelRules {
public:
    // Both references are kept: the map and the list must outlive this object.
    LevelRules(const TiledMap& map, std::vector<std::string>& problems) : _map(map), _problems(problems) {}

    // Either tile layer and the enemies layer may be null, and entities may be empty: the rules
    // that need them are then skipped, as checkLevel reports the absence itself.
    void check(TiledTileLayer* main, TiledTileLayer* blocks,
               const std::vector<const TiledObjectLayer*>& entities, const TiledObjectLayer* enemies) {
        _main = cellsOf(_map, main);
        if (_main) checkBottomEdge();
        // Markers are judged against the wall under them, so they too wait for a usable Main.
        if (_main) checkMarkers(cellsOf(_map, blocks));
        if (enemies)
            for (const auto& object : enemies->objects) {
                // Enemies are checked for their rectangle and their tile only. The result of
                // place() is dropped here, as the call is made for the fault it may report.
                checkPlacement(*object);
                place(*object);
            }
        // Besides having nothing to check, an empty list would make the back() calls below
        // undefined.
        if (entities.empty()) return;
        // When several layers are named "entities", the last one supplies the objects that are
        // counted and checked, while player starts are summed over all of them.
        const std::size_t count = entities.back()->objects.size() + (enemies ? enemies->objects.size() : 0);
        if (count > helpers::TiledLevel::MAX_OBJECTS)
            _problems.push_back(std::to_string(count) + " objects in \"entities\" and \"enemies\", at most " +
                                std::to_string(helpers::TiledLevel::MAX_OBJECTS));
        std::size_t starts = 0;
        for (const TiledObjectLayer* layer : entities)
            for (const auto& object : layer->objects) starts += lowerCase(object->type) == "player_start";
        if (starts != 1)
            _problems.push_back(std::to_string(starts) +
                                " objects of type \"player_start\", not exactly one");
        checkObjects(*entities.back());
    }

private:
    std::string at(const Placed& placed) const {
        return placed.type + " " + quoted(placed.object->name) + " at (" + std::to_string(placed.x) + ", " +
               std::to_string(placed.y) + ")";
    }

    // Requires _main to be set and the cell to lie within the map. In a map 26 cells wide, column
    // 3 of row 2 is index 2 * 26 + 3 = 55.
    bool mainEmpty(std::int32_t column, std::int32_t row) const {
        return (*_main)[static_cast<std::size_t>(row * _map.width + column)] == 0;
    }

    // Gives one problem for each open column. The height test in the loop keeps a map without rows
    // from asking for row -1.
    void checkBottomEdge() {
        for (std::int32_t column = 0; column < _map.width && _map.height > 0; ++column)
            if (mainEmpty(column, _map.height - 1))
                _problems.push_back("the bottom edge is open in column " + std::to_string(column));
    }

    // Needs _main to be set, which check() sees to. Both grids passed the size test of cellsOf, so
    // the same index means the same cell in each.
    void checkMarkers(const std::optional<std::vector<std::int32_t>>& blocks) {
        if (!blocks) return;
        for (std::size_t i = 0; i < blocks->size(); ++i) {
            const std::int32_t marker = (*blocks)[i];
            const std::string cell = "(" + std::to_string(i % static_cast<std::size_t>(_map.width)) + ", " +
                                     std::to_string(i / static_cast<std::size_t>(_map.width)) + ")";
            // An unknown value is reported for itself only; the question of a wall beneath is put
            // to the two known markers.
            if (marker != 0 && marker != REBOUND_MARKER && marker != ICE_MARKER)
                _problems.push_back("Blocks cell " + cell + " holds " + std::to_string(marker) +
                                    "; only 0, " + std::to_string(REBOUND_MARKER) +
                                    " (rebounding wall) and " + std::to_string(ICE_MARKER) +
                                    " (ice wall) mean something");
            else if (marker != 0 && (*_main)[i] == 0)
                _problems.push_back("Blocks marker " + std::to_string(marker) +
                                    " over an empty Main cell at " + cell);
        }
    }

    // Lower-cases the type and moves a tile object from its bottom edge, where the map writes its
    // y, to its top: y 48 with tiles 16 high becomes 32. A gid of -1 means the object shows no
    // tile. An object whose tile has no owner is reported and left out of the later rules.
    std::optional<Placed> place(const TiledObject& object) {
        Placed placed{lowerCase(object.type), &object, object.x, object.y};
        if (object.gid != -1) {
            const auto owner = _map.getGidOwner(object.gid);
            if (!owner) {
                _problems.push_back(at(placed) + ": shows tile " + std::to_string(object.gid) +
                                    ", which no tileset of the map holds");
                return std::nullopt;
            }
            placed.y -= owner->tileHeight;
        }
        return placed;
    }

    // Where the object stands and how large it is, as the map writes them: not a number, larger than the map
    // or reaching outside it is refused by the level builder.
    void checkPlacement(const TiledObject& object) {
        const std::string what = lowerCase(object.type) + " " + quoted(object.name);
        // A size that reads as NaN counts as 0, whereas x and y get no such default and are
        // reported. An infinite size passes through here and is caught by the test below.
        const auto size = [&object](const char* attribute) {
            const double value = object.writtenNumber(attribute);
            return std::isnan(value) ? 0.0 : value;
        };
        const double x = object.writtenNumber("x"), y = object.writtenNumber("y");
        const double width = size("width"), height = size("height");
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
            _problems.push_back(what + ": its position or size is not a number");
            return;
        }
        // The rectangle rules do not apply to a polyline; checkPolyline looks at its points
        // instead.
        if (object.objectType == TiledObject::POLYLINE) return;
        double top = y;
        if (object.gid != -1) {
            const auto owner = _map.getGidOwner(object.gid);
            if (!owner) return;  // reported with the object's placement
            top -= owner->tileHeight;
        }
        const std::string at = what + " at (" + number(x) + ", " + number(top) + "), " + number(width) +
                               " x " + number(height) + " px";
        const std::string map =
            " the map (" + std::to_string(_map.fullWidth) + " x " + std::to_string(_map.fullHeight) + " px)";
        // One report at most, the most telling first: an object wider than the map would also
        // reach outside it. Touching the edge is allowed: on a map 416 px wide, a 16 px object
        // fits at x 400 (ends at 416) but not at 408 (ends at 424).
        if (width < 0 || height < 0)
            _problems.push_back(at + ": a size is negative");
        else if (width > _map.fullWidth || height > _map.fullHeight)
            _problems.push_back(at + ": larger than" + map);
        else if (x < 0 || top < 0 || x + width > _map.fullWidth || top + height > _map.fullHeight)
            _problems.push_back(at + ": outside" + map);
    }

    void checkPolyline(const TiledObject& polyline) {
        const auto& points = polyline.points;
        // The point list can be null, which counts as no points and also keeps the loop below from
        // touching it.
        const std::size_t count = points ? points->size() : 0;
        if (count < 2)
            _problems.push_back("polyline " + quoted(polyline.name) + " has " + std::to_string(count) +
                                " point" + (count == 1 ? "" : "s") + "; a path needs two or more");
        for (std::size_t i = 0; i < count; ++i)
            if (!std::isfinite((*points)[i]->x) || !std::isfinite((*points)[i]->y)) {
                // Points are numbered from 1 in the text, and only the first bad one is named.
                _problems.push_back("polyline " + quoted(polyline.name) + ": point " + std::to_string(i + 1) +
                                    " is not a number");
                break;
            }
    }

    // Works in three rounds, since objects may refer to others that come later in the layer: first
    // the polylines and placements, then each object's own rules while names are collected, and
    // last the links between switches and what they drive.
    void checkObjects(const TiledObjectLayer& layer) {
        std::vector<Placed> objects;
        std::map<std::string, std::int32_t> polylines;
        for (const auto& object : layer.objects) {
            checkPlacement(*object);
            if (object->objectType == TiledObject::POLYLINE) {
                ++polylines[object->name];
                checkPolyline(*object);
            }
            // An object that place() rejects takes no part in the rounds below, so a goal or
            // switch showing an unknown tile also counts as missing there.
            if (auto placed = place(*object)) objects.push_back(*placed);
        }
        std::vector<std::string> switchIds;
        std::map<std::string, std::int32_t> teleporters;
        bool goal = false;
        for (const Placed& placed : objects) {
            const std::string& type = placed.type;
            const std::string& name = placed.object->name;
            goal = goal || type == "goal";
            if (type == "flickswitch" || type == "stickswitch") {
                if (name.empty()) _problems.push_back(at(placed) + ": a switch needs a name");
                // Switches sharing a name count as one id, so four switches named "a", "a", "b"
                // and "c" make three.
                if (std::find(switchIds.begin(), switchIds.end(), name) == switchIds.end())
                    switchIds.push_back(name);
            }
            if (isSwitchable(type)) _switchables.insert(name);
            // Both kinds share one tally, so a teleporter and a carryteleporter of the same name
            // form a pair.
            if (type == "teleporter" || type == "carryteleporter") ++teleporters[name];
            if ((type == "sparkball" || (type == "balloon" && !name.empty())) && !polylines.count(name))
                _problems.push_back(at(placed) + ": no polyline named " + quoted(name) + " for its path");
            if (type == "gem") checkGem(placed);
            // A barrier may lie or stand, so its longer side is its length: 16 x 64 gives 64. The
            // walls below are measured by height alone.
            if (type == "barrierplayer")
                checkLength(placed, std::max(placed.object->width, placed.object->height));
            if (type == "conwall" || type == "breakwall") checkLength(placed, placed.object->height);
            if (type == "bubblespawner") checkAboveSpawner(placed);
            if (type == "turret") checkInterval(placed);
        }
        // Needs the complete switchIds and _switchables from the loop above; merged into it, a
        // switch listed before its door would be reported wrongly.
        for (const Placed& placed : objects) {
            const std::string& name = placed.object->name;
            const bool isSwitch = placed.type == "flickswitch" || placed.type == "stickswitch";
            // An unnamed switch already has its own problem from the loop above.
            if (isSwitch && !name.empty() && !_switchables.count(name))
                _problems.push_back(at(placed) +
                                    ": no door, barrierplayer, conwall or bubblespawner is named " +
                                    quoted(name) + ", so the switch changes nothing");
            // Only doors and player barriers must have a switch; a conwall or bubblespawner may do
            // without one.
            if ((placed.type == "door" || placed.type == "barrierplayer") &&
                std::find(switchIds.begin(), switchIds.end(), name) == switchIds.end())
                _problems.push_back(at(placed) + ": no switch is named " + quoted(name) +
                                    ", so it never changes");
        }
        if (!goal) _problems.push_back("no object of type \"goal\"");
        if (switchIds.size() > MAX_SWITCH_IDS)
            _problems.push_back(std::to_string(switchIds.size()) + " switch ids, at most " +
                                std::to_string(MAX_SWITCH_IDS));
        for (const auto& [name, count] : teleporters)
            if (count != 2)
                _problems.push_back(std::to_string(count) + " teleporters named " + quoted(name) +
                                    ", not a pair");
    }

    // Seconds between two shots; a turret at 0 or less would fire every step.
    void checkInterval(const Placed& placed) {
        // The NAN fallback tells a property that gives no number apart from a written 0, which
        // gets the other message.
        const double interval = placed.object->properties->getFloat("interval", NAN);
        if (std::isnan(interval))
            _problems.push_back(at(placed) + ": no numeric property \"interval\"");
        else if (!(interval > 0) || !std::isfinite(interval))
            _problems.push_back(at(placed) + ": interval " + number(interval) +
                                " is not a positive number of seconds");
    }

    void checkGem(const Placed& placed) {
        // The names come from the enum's own table and are compared exactly, capitals included,
        // unlike the types.
        const auto& names = enums::Members<enums::Gems>::names;
        if (std::find(names.begin(), names.end(), placed.object->name) == names.end())
            _problems.push_back(at(placed) + ": no gem colour of that name (red, yellow, blue or green)");
    }

    void checkLength(const Placed& placed, std::int32_t length) {
        // The test for 0 or less is needed besides the remainder, as 0 % 16 and -16 % 16 are both
        // 0. A length of 40 leaves 8 and is reported.
        if (length <= 0 || length % TILE != 0)
            _problems.push_back(at(placed) + ": length " + std::to_string(length) + " is not a multiple of " +
                                std::to_string(TILE));
    }

    void checkAboveSpawner(const Placed& placed) {
        if (!_main) return;
        // A spawner at (40, 64) stands in cell (2, 4), so the cell looked at is (2, 3). Division
        // rounds toward zero, so x = -5 would give column 0; hence the separate test for a
        // negative x. A spawner in the top row gives row -1 and is reported as well.
        const std::int32_t column = placed.x / TILE, row = placed.y / TILE - 1;
        if (placed.x < 0 || column >= _map.width || row < 0 || row >= _map.height)
            _problems.push_back(at(placed) + ": the cell above it is outside the map");
        else if (!mainEmpty(column, row))
            _problems.push_back(at(placed) + ": the cell above it is a wall, where its bubbles appear");
    }

    const TiledMap& _map;
    std::vector<std::string>& _problems;
    // Main's cells; empty when the layer is absent, differs from the map in size or does not
    // decode.
    std::optional<std::vector<std::int32_t>> _main;
    // Names of the objects a switch drives.
    std::set<std::string> _switchables;
};

}  // namespace

// Tile layers are checked while the layers are gathered, then the missing ones are reported, then
// LevelRules runs on whatever was found. A TiledError that escapes these steps ends the check and
// becomes the last problem, with those found before it kept.
std::vector<std::string> checkLevel(const std::string& assetId) {
    std::vector<std::string> problems;
    try {
        TiledMap map(assetId);
        bool tileLayers = false, enemies = false;
        TiledTileLayer *main = nullptr, *blocks = nullptr;
        std::vector<const TiledObjectLayer*> entities;
        const TiledObjectLayer* enemyLayer = nullptr;
        for (const auto& layer : map.layers) {
            if (layer->type == TiledLayerType::TILE) {
                tileLayers = true;
                auto& tileLayer = static_cast<TiledTileLayer&>(*layer);
                checkTileLayer(map, tileLayer, problems);
                // Main and Blocks match in any letter case, but the object layers below need their
                // exact lower-case names. Of two layers with the same name the later one is used.
                if (lowerCase(layer->name) == "main") main = &tileLayer;
                if (lowerCase(layer->name) == "blocks") blocks = &tileLayer;
            } else if (layer->type == TiledLayerType::OBJECT) {
                if (layer->name == "entities")
                    entities.push_back(static_cast<const TiledObjectLayer*>(layer.get()));
                if (layer->name == "enemies") enemyLayer = static_cast<const TiledObjectLayer*>(layer.get());
                enemies = enemies || layer->name == "enemies";
            }
        }
        if (!tileLayers) problems.push_back("the map has no tile layer");
        if (!main) problems.push_back("the map has no tile layer \"Main\"");
        if (!blocks) problems.push_back("the map has no tile layer \"Blocks\"");
        if (entities.empty()) problems.push_back("the map has no object layer \"entities\"");
        if (!enemies) problems.push_back("the map has no object layer \"enemies\"");
        LevelRules(map, problems).check(main, blocks, entities, enemyLayer);
    } catch (const TiledError& error) {
        problems.push_back(describe(error));
    }
    return problems;
}

}  // namespace levelcheck

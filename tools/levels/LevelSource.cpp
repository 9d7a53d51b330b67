// Reading, checking and compiling level sources.
#include "tools/levels/LevelSource.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>

namespace levels {

SourceError::SourceError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}

namespace {

constexpr int WORLDS = 5;  // four worlds and the bonus world

enum class Kind { Integer, Number, Boolean, Any };

// What a property holds: its kind and, for numbers, the range the object can use; an interval is above its
// lowest value, the others include both ends.
struct Property {
    Kind kind = Kind::Any;
    // Read for Integer and Number only; checkProperty returns before the range test for the other
    // kinds.
    double lowest = 0, highest = 0;
    // Leaves the lowest value itself out: an interval of 0 is refused, while 0.5 and 3600 pass.
    bool aboveLowest = false;
};

const Property HITS{Kind::Integer, 1, 100};                 // hits a breakwall takes
const Property DIR{Kind::Integer, -1, 1};                   // a turret fires left (-1) or right (1)
const Property SPEED_FACTOR{Kind::Integer, -100, 100};      // a platformer's multiple of its base speed
const Property SPARK_FACTOR{Kind::Number, -100, 100};       // a spark ball's multiple of its path speed
const Property CONWALL_SPEED{Kind::Number, -10000, 10000};  // px/s
const Property INTERVAL{Kind::Number, 0, 3600, true};       // seconds
const Property FLAG{Kind::Boolean};

// The properties each type reads; "actionOnly" is read of every object.
const std::map<std::string, std::map<std::string, Property>>& objectTypes() {
    // Built on the first call and shared by later ones. Keys are lower case because readObject
    // lowers the type before looking it up. "path" has no entry: readObject handles it before it
    // asks this table, so a path is never looked up here.
    static const std::map<std::string, std::map<std::string, Property>> types = {
        {"balloon", {}},
        {"barrel", {}},
        {"barrierplayer", {}},
        {"bigcoin", {}},
        {"block", {}},
        {"bouncepad", {}},
        {"bouncer", {}},
        {"breakwall", {{"hits", HITS}}},
        {"bubblespawner", {}},
        {"carryteleporter", {}},
        {"chargeblock", {}},
        {"conwall", {{"speed", CONWALL_SPEED}}},
        {"door", {{"open", FLAG}}},
        {"doublespikes", {}},
        {"flickswitch", {}},
        {"gem", {}},
        {"goal", {}},
        {"levelteleporter", {}},
        {"platformer", {{"speedFactor", SPEED_FACTOR}}},
        {"player_start", {}},
        {"sparkball", {{"speedFactor", SPARK_FACTOR}}},
        {"spikeblock", {{"interval", INTERVAL}}},
        {"spikes", {}},
        {"sponge", {}},
        {"stickswitch", {}},
        {"teleporter", {}},
        {"turret", {{"interval", INTERVAL}, {"dir", DIR}}},
    };
    return types;
}

// Both kinds share one set of names: a flickswitch and a stickswitch of the same name count as one
// switch name in checkRules.
bool isSwitch(const std::string& type) {
    return type == "flickswitch" || type == "stickswitch";
}
// What a switch can control by carrying the same name. The rules differ within the group: a door
// or barrierplayer must have a switch, a conwall needs only a name, a bubblespawner neither.
bool isSwitchable(const std::string& type) {
    return type == "door" || type == "barrierplayer" || type == "conwall" || type == "bubblespawner";
}
// Both kinds go into one tally, so a teleporter and a carryteleporter of the same name make a
// valid pair.
bool isTeleporter(const std::string& type) {
    return type == "teleporter" || type == "carryteleporter";
}
bool sized(const std::string& type) {
    return type == "spikes" || type == "breakwall" || type == "barrierplayer" || type == "conwall";
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Without this, a blank text would pass npos to substr, which throws. A carriage return is not
    // trimmed here; parse removes it first.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits at any run of whitespace, so neither a name nor a property value can contain a blank.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "3x" stops at the x and is refused. Empty text and numbers
    // too large for an int come back as errors, and a leading "+" is not accepted.
    return error == std::errc() && ptr == end;
}

bool parseNumber(const std::string& text, double& value) {
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over.
    const char* begin = text.data() + (text.starts_with("+") ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan"; isfinite keeps them out, as a nan would slip through
    // the range comparisons in checkProperty.
    return !text.empty() && error == std::errc() && ptr == end && std::isfinite(value);
}

std::string numberText(double value) {
    char text[32];
    // Drops trailing zeros, so a limit of 3600 reads "3600" in a message and not "3600.000000".
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Cuts at the first separator; later ones stay in b. "1,2,3" gives "1" and "2,3", which the number
// parsers then refuse, while "k=a=b" keeps "a=b" as its value. Either half may be empty, and both
// are left alone when there is no separator.
bool parsePair(const std::string& text, char separator, std::string& a, std::string& b) {
    const auto at = text.find(separator);
    if (at == std::string::npos) return false;
    a = text.substr(0, at);
    b = text.substr(at + 1);
    return true;
}

// Holds the state of one text. parse moves the finished level out, so each text needs a Parser of
// its own.
class Parser {
public:
    Parser(const std::string& file) : _file(file) {}

    // Never returns, so the checks below can go on as if their condition held, without a return of
    // their own.
    [[noreturn]] void fail(int line, const std::string& what) const { throw SourceError(_file, line, what); }

    Level parse(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        enum { Header, Grid, Objects } section = Header;
        // Blank and comment lines are counted too, so the numbers in messages match those of the
        // file.
        for (int number = 1; std::getline(in, raw); ++number) {
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            const std::string line = trim(raw);
            // A semicolon starts a comment only at the beginning of a line. Blank and comment
            // lines may also stand between grid rows.
            if (line.empty() || line.starts_with(";")) continue;
            // Tested before the keywords: until the grid has all its rows, each remaining line is
            // taken as a row. An "objects:" that comes too early therefore goes to readRow instead
            // of ending the grid.
            if (section == Grid && static_cast<int>(_level.grid.size()) < GRID_HEIGHT) {
                readRow(line, number);
            } else if (line.starts_with("name:")) {
                if (section != Header || _nameLine) fail(number, "the name comes once, before the grid");
                _level.name = trim(line.substr(5));
                // Lines count from 1, so any value but 0 also means that the name has been seen.
                _nameLine = number;
                if (_level.name.empty()) fail(number, "the level's name is empty");
            } else if (line == "grid:") {
                if (section != Header) fail(number, "a second grid");
                section = Grid;
            } else if (line == "objects:") {
                // Also refuses a second "objects:", since the section is then no longer Grid.
                if (section != Grid) fail(number, "the objects come after the grid");
                section = Objects;
            } else if (section == Objects) {
                readObject(line, number);
            } else {
                fail(number, "expected \"name:\", \"grid:\" or \"objects:\", found \"" + line + "\"");
            }
        }
        if (!_nameLine) fail(0, "the level has no \"name:\"");
        // Must come before checkRules, which indexes the grid up to its last row and takes the
        // last entry of _rowLines.
        if (static_cast<int>(_level.grid.size()) < GRID_HEIGHT)
            fail(0, "the grid has " + std::to_string(_level.grid.size()) + " of its " +
                        std::to_string(GRID_HEIGHT) + " rows");
        checkRules();
        // A member is not moved by a plain return; without the move the whole level would be
        // copied.
        return std::move(_level);
    }

private:
    void readRow(const std::string& line, int number) {
        if (static_cast<int>(line.size()) != GRID_WIDTH)
            fail(number, "a grid row has " + std::to_string(GRID_WIDTH) + " cells, this one " +
                             std::to_string(line.size()));
        // Columns in the message count from 0, as the COL of an object does.
        for (std::size_t i = 0; i < line.size(); ++i)
            if (std::string("#.RI").find(line[i]) == std::string::npos)
                fail(number, std::string("unknown cell '") + line[i] + "' in column " + std::to_string(i) +
                                 " (walls are '#', rebounding walls 'R', ice walls 'I', empty cells '.')");
        _level.grid.push_back(line);
        _rowLines.push_back(number);
    }

    // Reads one line into an object, checking only what the line itself shows. Where the object
    // lies and what its name links to wait for checkRules, when the whole grid and all objects are
    // known.
    void readObject(const std::string& line, int number) {
        const std::vector<std::string> parts = words(line);
        // For a path the third word is its first point, so a path with one point passes here and
        // fails at the point count below.
        if (parts.size() < 3) fail(number, "an object is \"TYPE NAME COL,ROW [WxH] [key=value ...]\"");
        SourceObject object;
        object.line = number;
        object.type = parts[0];
        // Makes "Door" and "door" the same type. The cast to unsigned char matters because tolower
        // is undefined for negative characters.
        std::transform(object.type.begin(), object.type.end(), object.type.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        object.name = parts[1] == "-" ? "" : parts[1];
        if (object.type == "path") {
            for (std::size_t i = 2; i < parts.size(); ++i)
                object.points.push_back(readPoint(parts[i], number));
            if (object.points.size() < 2) fail(number, "a path has at least two points");
        } else {
            // Has to precede readPlacement: checkProperty looks the type up with at(), which for
            // an unknown type would throw an out_of_range that buildLevels does not catch.
            if (!objectTypes().count(object.type)) fail(number, "unknown object type \"" + parts[0] + "\"");
            readPlacement(object, parts);
        }
        _level.objects.push_back(std::move(object));
    }

    // Returns the point in half cells, so that it stays whole: "3.5,2" becomes 7 and 4. Doubling
    // 1.25 gives 2.5, which is not whole and is refused. A coordinate may equal the grid's width
    // or height, because a point can lie on the far edge, unlike the cell of an object.
    std::pair<int, int> readPoint(const std::string& text, int number) const {
        std::string a, b;
        double x = 0, y = 0;
        if (!parsePair(text, ',', a, b) || !parseNumber(a, x) || !parseNumber(b, y) ||
            x * 2 != std::floor(x * 2) || y * 2 != std::floor(y * 2) || x < 0 || y < 0 || x > GRID_WIDTH ||
            y > GRID_HEIGHT)
            fail(number,
                 "a path point is \"COL,ROW\" on the grid in steps of half a cell, not \"" + text + "\"");
        return {static_cast<int>(x * 2), static_cast<int>(y * 2)};
    }

    void readPlacement(SourceObject& object, const std::vector<std::string>& parts) const {
        const int number = object.line;
        std::string a, b;
        if (!parsePair(parts[2], ',', a, b) || !parseInt(a, object.col) || !parseInt(b, object.row))
            fail(number, "the cell is \"COL,ROW\" in whole cells, not \"" + parts[2] + "\"");
        if (object.col < 0 || object.col >= GRID_WIDTH || object.row < 0 || object.row >= GRID_HEIGHT)
            fail(number, "the cell " + parts[2] + " is outside the grid (columns 0 to " +
                             std::to_string(GRID_WIDTH - 1) + ", rows 0 to " +
                             std::to_string(GRID_HEIGHT - 1) + ")");
        std::size_t i = 3;
        // A fourth word without "=" can only be the size. Any word after it must be a property, so
        // a size placed behind a property is refused.
        if (i < parts.size() && parts[i].find('=') == std::string::npos) {
            if (!parsePair(parts[i], 'x', a, b) || !parseInt(a, object.width) ||
                !parseInt(b, object.height) || object.width < 1 || object.height < 1)
                fail(number, "the size is \"WxH\" in whole cells, not \"" + parts[i] + "\"");
            // Also keeps the sums in checkObject small: a width of 2147483647 fits an int, but
            // adding the column to it could overflow.
            if (object.width > GRID_WIDTH || object.height > GRID_HEIGHT)
                fail(number, "the size " + parts[i] + " is larger than the " + std::to_string(GRID_WIDTH) +
                                 "x" + std::to_string(GRID_HEIGHT) + " grid");
            ++i;
        }
        for (; i < parts.size(); ++i) {
            std::string key, value;
            if (!parsePair(parts[i], '=', key, value) || key.empty())
                fail(number, "a property is \"key=value\", not \"" + parts[i] + "\"");
            // emplace leaves an existing entry as it is and reports false, so a repeated key is an
            // error and not a silent overwrite.
            if (!object.properties.emplace(key, value).second)
                fail(number, "the property " + key + " is set twice");
            checkProperty(object, key, value);
        }
    }

    // Checks the value against the table entry of the object's type, first its form, then its
    // range. The type must already be known to objectTypes.
    void checkProperty(const SourceObject& object, const std::string& key, const std::string& value) const {
        // Accepted for all types in the table and with any value, so it is let through before the
        // lookup.
        if (key == "actionOnly") return;
        const auto& known = objectTypes().at(object.type);
        const auto found = known.find(key);
        if (found == known.end()) fail(object.line, "a " + object.type + " reads no property " + key);
        const Property& property = found->second;
        int whole = 0;
        double number = 0;
        const bool ok = property.kind == Kind::Integer   ? parseInt(value, whole)
                        : property.kind == Kind::Number  ? parseNumber(value, number)
                        : property.kind == Kind::Boolean ? value == "true" || value == "false"
                                                         : true;
        if (!ok)
            fail(object.line,
                 "the value \"" + value + "\" of " + key + " is not what a " + object.type + " reads");
        // Lets one range test serve both kinds of number.
        if (property.kind == Kind::Integer) number = whole;
        if (property.kind != Kind::Integer && property.kind != Kind::Number) return;
        if (number < property.lowest || number > property.highest ||
            (property.aboveLowest && number == property.lowest))
            fail(object.line, key + "=" + value + " is out of range: a " + object.type + " takes " +
                                  (property.aboveLowest ? "more than " : "from ") +
                                  numberText(property.lowest) + (property.aboveLowest ? " up to " : " to ") +
                                  numberText(property.highest));
    }

    // Any cell but '.' is a wall, whichever kind it is. Outside the grid the answer is false,
    // which keeps the index in range; callers that care about the edge must test for it
    // themselves.
    bool wall(int col, int row) const {
        return col >= 0 && row >= 0 && col < GRID_WIDTH && row < GRID_HEIGHT && _level.grid[row][col] != '.';
    }

    // Works in two passes over the objects. The first checks each one alone and counts names; the
    // second checks the links, which must wait because a switch may stand in the file before or
    // after the door it controls.
    void checkRules() const {
        for (int col = 0; col < GRID_WIDTH; ++col)
            if (!wall(col, GRID_HEIGHT - 1))
                fail(_rowLines.back(), "the bottom edge is open in column " + std::to_string(col));
        std::map<std::string, int> counts, teleporters, switchables, pathUsers;
        std::vector<std::string> switchNames;
        // Points into _level.objects, which does not change while the rules are checked.
        std::map<std::string, const SourceObject*> paths;
        for (const SourceObject& object : _level.objects) {
            if (object.type == "path") {
                if (object.name.empty())
                    fail(object.line, "a path needs the name of the object that follows it");
                if (!paths.emplace(object.name, &object).second)
                    fail(object.line, "a second path named " + object.name);
                // A path has points instead of a cell and a size, so checkObject does not apply to
                // it.
                continue;
            }
            checkObject(object);
            ++counts[object.type];
            // Unnamed bubble spawners are counted under the empty name. No switch can match that
            // entry, as checkObject refuses a switch without a name.
            if (isSwitchable(object.type)) ++switchables[object.name];
            if (isTeleporter(object.type)) ++teleporters[object.name];
            if (isSwitch(object.type) &&
                std::find(switchNames.begin(), switchNames.end(), object.name) == switchNames.end()) {
                switchNames.push_back(object.name);
                // Counts different names, not switches: five switches called "a" use one of the
                // three, and the fourth new name fails.
                if (switchNames.size() > 3) fail(object.line, "a level has at most 3 switch names");
            }
        }
        for (const char* type : {"player_start", "goal"})
            if (counts[type] != 1)
                fail(0, std::string("a level has exactly one ") + type + ", this one " +
                            std::to_string(counts[type]));
        if (counts["bigcoin"] > 1) fail(0, "a level has at most one bigcoin");
        for (const SourceObject& object : _level.objects) {
            if (isSwitch(object.type) && !switchables.count(object.name))
                fail(object.line, "the switch " + object.name + " controls nothing of its name");
            if ((object.type == "door" || object.type == "barrierplayer") &&
                std::find(switchNames.begin(), switchNames.end(), object.name) == switchNames.end())
                fail(object.line,
                     "no switch is named " + object.name + ", so this " + object.type + " never changes");
            // Exactly two must share a name; with one or three, each of them breaks the rule and
            // the first in the file is reported.
            if (isTeleporter(object.type) && teleporters[object.name] != 2)
                fail(object.line, "teleporters come in pairs: " + std::to_string(teleporters[object.name]) +
                                      " are named " + object.name);
            const bool moving =
                object.type == "balloon" || object.type == "platformer" || object.type == "sparkball";
            if (!moving) continue;
            // Users are counted only for paths that exist. When a balloon and a platformer share a
            // path's name, the later one in the file is reported.
            if (paths.count(object.name) && ++pathUsers[object.name] > 1)
                fail(object.line, "one path per moving object: the path " + object.name + " is taken");
            // A balloon may do without a path. An unnamed platformer or sparkball ends here too,
            // because a path always has a name.
            if (object.type != "balloon" && !paths.count(object.name))
                fail(object.line, "a " + object.type + " needs a path named after it");
        }
        // pathUsers has an entry only for a path that something follows, so a missing entry means
        // an unused path.
        for (const auto& [name, path] : paths)
            if (!pathUsers.count(name))
                fail(path->line, "no balloon, platformer or sparkball follows the path " + name);
    }

    // Checks what can be decided from one object and the grid alone. It relies on the bottom row
    // being solid, which checkRules has tested before: an object that lies on no wall then has a
    // row of cells below it.
    void checkObject(const SourceObject& object) const {
        const int line = object.line;
        // Comes first because wall() calls cells outside the grid empty, so the overlap test below
        // would not notice them. An object of width 1 fits in the last column, one of width 2 does
        // not.
        if (object.col < 0 || object.row < 0 || object.col + object.width > GRID_WIDTH ||
            object.row + object.height > GRID_HEIGHT)
            fail(line, "the object reaches outside the grid");
        if (!sized(object.type) && (object.width != 1 || object.height != 1))
            fail(line, "a " + object.type +
                           " takes one cell; only spikes, breakwall, barrierplayer and conwall "
                           "have a size");
        for (int row = object.row; row < object.row + object.height; ++row)
            for (int col = object.col; col < object.col + object.width; ++col)
                if (wall(col, row))
                    fail(line,
                         "the object lies on a wall at " + std::to_string(col) + "," + std::to_string(row));
        const std::string& type = object.type;
        if ((type == "player_start" || type == "goal" || type == "bouncepad") &&
            !wall(object.col, object.row + 1))
            fail(line, "a " + type + " stands on a wall: the cell below it is empty");
        // Row 0 needs its own test, as wall() would report the cell above the grid as empty.
        if (type == "bubblespawner" && (object.row == 0 || wall(object.col, object.row - 1)))
            fail(line, "the cell above a bubblespawner must be empty");
        // A bubble spawner without a name has no switch: it runs from the level's start.
        const bool runsUnlinked = type == "bubblespawner";
        if ((isSwitch(type) || (isSwitchable(type) && !runsUnlinked) || isTeleporter(type)) &&
            object.name.empty())
            fail(line, "a " + type + " is linked by its name, and this one has none");
        if (type == "gem" && object.name != "red" && object.name != "yellow" && object.name != "green" &&
            object.name != "blue")
            fail(line, "a gem is named by its colour: red, yellow, green or blue");
        int world = 0;
        // The name is read as a whole number, so "2" passes while "2x", "0" and an empty name
        // fail.
        if (type == "levelteleporter" && (!parseInt(object.name, world) || world < 1 || world > WORLDS))
            fail(line, "a levelteleporter is named by the number of the world it leads to, 1 to " +
                           std::to_string(WORLDS));
        // Only presence is tested here; checkProperty has already checked the value while the line
        // was read.
        if (type == "turret" && !object.properties.count("interval"))
            fail(line, "a turret needs its interval in seconds");
    }

    std::string _file;
    Level _level;
    int _nameLine = 0;
    // Runs parallel to _level.grid: entry i is the line that row i came from.
    std::vector<int> _rowLines;
};

// Makes text fit for an XML attribute in double quotes. Each character is handled once, so the '&'
// of an added entity is not escaped again. Object types are written without it, because they come
// from the fixed table.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Little-endian 32-bit cells in base64, in lines of 72 characters.
std::string base64(const std::vector<std::uint32_t>& cells) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> bytes;
    // Takes the lowest byte first by shifting, whatever the byte order of the machine: a cell of
    // 17 becomes the bytes 17, 0, 0, 0.
    for (std::uint32_t cell : cells)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(cell >> shift));
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Bytes missing from the last group count as zero; the padding below marks them.
        const std::uint32_t group =
            (bytes[i] << 16) | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        // 54 bytes are 18 groups of 3, and each group gives 4 characters, hence 72 to a line. The
        // test on i avoids a break before the first group.
        if (i && i % 54 == 0) out += "\n   ";
        for (int k = 0; k < 4; ++k)
            out += k <= static_cast<int>(left) ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// Writes one layer from the grid, row by row from the top, with cell turning each character into a
// tile number. extra goes in as it stands, so it must be complete property lines with their values
// already escaped.
std::string tileLayer(const Level& level, const std::string& name, const std::string& extra,
                      const std::function<std::uint32_t(char)>& cell) {
    std::vector<std::uint32_t> cells;
    for (const std::string& row : level.grid)
        for (char c : row) cells.push_back(cell(c));
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(GRID_WIDTH) + "\" height=\"" +
           std::to_string(GRID_HEIGHT) + "\">\n  <properties>\n" + extra +
           "   <property name=\"tileset\" value=\"tileset\"/>\n  </properties>\n  <data "
           "encoding=\"base64\">\n   " +
           base64(cells) + "\n  </data>\n </layer>\n";
}

// Writes a path as a polyline and any other object as a rectangle in pixels.
std::string object(const SourceObject& source, int id) {
    std::string out = "  <object id=\"" + std::to_string(id) + "\"";
    if (!source.name.empty()) out += " name=\"" + escape(source.name) + "\"";
    if (source.type == "path") {
        const auto [x0, y0] = source.points.front();
        out += " x=\"" + std::to_string(x0 * TILE / 2) + "\" y=\"" + std::to_string(y0 * TILE / 2) +
               "\">\n   <polyline points=\"";
        // Points are relative to the first one, which makes the first "0,0" and lets others be
        // negative. Half cells are multiplied by TILE before halving, so odd counts keep their
        // half: with a TILE of 16, 7 half cells are 7 * 16 / 2 = 56 pixels.
        for (std::size_t i = 0; i < source.points.size(); ++i)
            out += (i ? " " : "") + std::to_string((source.points[i].first - x0) * TILE / 2) + "," +
                   std::to_string((source.points[i].second - y0) * TILE / 2);
        return out + "\"/>\n  </object>\n";
    }
    out += " type=\"" + source.type + "\" x=\"" + std::to_string(source.col * TILE) + "\" y=\"" +
           std::to_string(source.row * TILE) + "\" width=\"" + std::to_string(source.width * TILE) +
           "\" height=\"" + std::to_string(source.height * TILE) + "\"";
    if (source.properties.empty()) return out + "/>\n";
    out += ">\n   <properties>\n";
    for (const auto& [key, value] : source.properties)
        out += "    <property name=\"" + escape(key) + "\" value=\"" + escape(value) + "\"/>\n";
    return out + "   </properties>\n  </object>\n";
}

}  // namespace

// The file name is used only in messages; nothing is read from disk here.
Level parseLevel(const std::string& text, const std::string& file) {
    return Parser(file).parse(text);
}

// The same level must give the same bytes each time, because buildLevels compares them with the
// map on disk to tell whether it is current. Any change to the text written here makes existing
// maps count as different.
std::string compileLevel(const Level& level) {
    // The tile size is written out here, while object positions are multiples of TILE; the two
    // have to agree.
    const std::string size = "width=\"" + std::to_string(GRID_WIDTH) + "\" height=\"" +
                             std::to_string(GRID_HEIGHT) + "\" tilewidth=\"16\" tileheight=\"16\"";
    // Object ids run from 1 to the number of objects, so the next free one is that number plus 1.
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" " +
        size + " nextobjectid=\"" + std::to_string(level.objects.size() + 1) + "\">\n";
    // The image of 256 by 48 pixels holds 16 columns and 3 rows of tiles, 48 in all. Numbering
    // starts at 1, so the rows begin at 1, 17 and 33, the numbers used by the layers below; 0 is
    // an empty cell.
    out +=
        " <tileset firstgid=\"1\" name=\"tileset\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"48\" "
        "columns=\"16\">\n  <image source=\"tiles.png\" width=\"256\" height=\"48\"/>\n </tileset>\n";
    const std::string nocollide = "   <property name=\"nocollide\" value=\"true\"/>\n";
    // Main has a tile for each wall of any kind and also carries the level's name. The two layers
    // after it repeat the special walls with their own tiles and are marked nocollide.
    out += tileLayer(level, "Main", "   <property name=\"name\" value=\"" + escape(level.name) + "\"/>\n",
                     [](char c) { return c == '.' ? 0u : 1u; });
    out += tileLayer(level, "Blocks", nocollide, [](char c) { return c == 'R' ? 17u : c == 'I' ? 33u : 0u; });
    out += tileLayer(level, "Ice", nocollide, [](char c) { return c == 'I' ? 33u : 0u; });
    out += " <objectgroup name=\"entities\">\n";
    // Ids follow the order of the source, so moving a line in the source changes the compiled map.
    for (std::size_t i = 0; i < level.objects.size(); ++i)
        out += object(level.objects[i], static_cast<int>(i) + 1);
    out += " </objectgroup>\n <objectgroup name=\"enemies\"/>\n</map>\n";
    return out;
}

}  // namespace levels

// Level sources: the readable text form of one level, its authoring rules, and its compilation to a TMX map.
#pragma once
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace levels {

inline constexpr int GRID_WIDTH = 26;   // cells; one screen of 416 px
inline constexpr int GRID_HEIGHT = 15;  // cells; 240 px
inline constexpr int TILE = 16;         // px

// A fault in a source, its text "FILE:LINE: what"; line 0 is a fault of the whole file.
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& what);
};

// One object line: a rectangle on the grid, or a path (its points in half cells) when type is "path".
struct SourceObject {
    int line = 0;
    std::string type;                             // lower case, as the level builder compares it
    std::string name;                             // "" when the source writes "-"
    int col = 0, row = 0, width = 1, height = 1;  // cells
    std::vector<std::pair<int, int>> points;      // half cells, only for paths
    std::map<std::string, std::string> properties;
};

struct Level {
    std::string name;
    std::vector<std::string> grid;  // GRID_HEIGHT rows of GRID_WIDTH cells: '#' '.' 'R' 'I'
    std::vector<SourceObject> objects;
};

// Reads a source and checks it against the authoring rules; throws SourceError naming the file and line.
Level parseLevel(const std::string& text, const std::string& file);

// The TMX map the level builder reads; the same level always gives the same bytes.
std::string compileLevel(const Level& level);

}  // namespace levels

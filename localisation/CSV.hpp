// Reader of delimited text (comma-separated by default, cells between double quotes): a header row
// and rows of cells.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lingo {

class CSV {
public:
    // The cells of the first row; nullopt for an empty text.
    std::optional<std::vector<std::string>> fields;
    // One row per line of the text, the first one (the header's place) empty; nullopt for an empty text.
    std::optional<std::vector<std::vector<std::string>>> grid;

    // Reads the whole text, in time linear in its length.
    explicit CSV(const std::string& text, std::string delimeter = ",", bool quoted = true);
    virtual ~CSV();
    CSV(const CSV&) = delete;
    CSV& operator=(const CSV&) = delete;

    // Drops `fields` and `grid`.
    void destroy();

    // The lines of the text, each ended by its own CR LF, LF or CR (endings may be mixed).
    static std::vector<std::string> getRows(const std::string& text);

protected:
    struct Pattern;

    // A reader without text; a subclass reads through `read` once its own overrides are in place.
    CSV(std::string delimeter, bool quoted);
    void read(const std::string& text);

    virtual std::vector<std::string> getCells(std::string row);
    virtual void processRows(const std::vector<std::string>& rows);
    void processCells(std::vector<std::string>& cells, int row);

    std::unique_ptr<Pattern> _rgx;  // made on the first row, reused for the rest
    std::string _delimeter;
    bool _quoted;
};

}  // namespace lingo

// Reader of delimited text: rows split at each line end, cells at every delimiter outside double quotes.
#include "localisation/CSV.hpp"

#include <algorithm>

#include "localisation/Text.hpp"

namespace lingo {

// The splitter made from the first row: a delimiter counts only where an even number of double quotes follows
// it to the end of the row, that is outside quotes. One pass over the row, however many delimiters it holds.
struct CSV::Pattern {
    std::string delimeter;

    std::vector<std::string> split(const std::string& row) const {
        std::vector<std::string> cells;
        std::size_t quotesAfter = static_cast<std::size_t>(std::count(row.begin(), row.end(), '"'));
        std::size_t counted = 0, last = 0;  // quotes before `counted` are no longer in quotesAfter
        auto advanceTo = [&](std::size_t to) {
            for (; counted < to; ++counted)
                if (row[counted] == '"') --quotesAfter;
        };
        for (std::size_t at = row.find(delimeter); at != std::string::npos; at = row.find(delimeter, at)) {
            advanceTo(at + delimeter.size());
            if (quotesAfter % 2 != 0) {
                ++at;
                continue;
            }
            cells.push_back(row.substr(last, at - last));
            last = at + delimeter.size();
            at = last;
        }
        cells.push_back(row.substr(last));
        return cells;
    }
};

CSV::CSV(const std::string& text, std::string delimeter, bool quoted) : CSV(std::move(delimeter), quoted) {
    read(text);
}

CSV::CSV(std::string delimeter, bool quoted) : _delimeter(std::move(delimeter)), _quoted(quoted) {}

CSV::~CSV() = default;

void CSV::read(const std::string& text) {
    if (text.empty()) return;
    processRows(getRows(text));
}

void CSV::destroy() {
    fields.reset();
    grid.reset();
}

std::vector<std::string> CSV::getRows(const std::string& text) {
    // Each line ends at its own CR LF, LF or CR, so files with mixed endings read line by line.
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find_first_of("\r\n", start)) != std::string::npos;) {
        rows.push_back(text.substr(start, at - start));
        start = at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
    }
    rows.push_back(text.substr(start));
    return rows;
}

void CSV::processRows(const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto cells = getCells(rows[i]);
        processCells(cells, static_cast<int>(i));
    }
}

std::vector<std::string> CSV::getCells(std::string row) {
    if (!_rgx) {
        // The header may close with one spare delimiter; data rows are taken as they are.
        if (!_delimeter.empty() && row.size() >= _delimeter.size() &&
            row.compare(row.size() - _delimeter.size(), _delimeter.size(), _delimeter) == 0)
            row.erase(row.size() - _delimeter.size());
        _rgx = std::make_unique<Pattern>(Pattern{_delimeter});
    }
    // An empty delimiter marks no place to split: the row is one cell.
    if (_delimeter.empty()) return {row};
    return _rgx->split(row);
}

void CSV::processCells(std::vector<std::string>& cells, int row) {
    if (!fields) fields.emplace();
    if (!grid) grid.emplace();
    if (_quoted)
        for (auto& cell : cells) cell = cell.size() >= 2 ? cell.substr(1, cell.size() - 2) : std::string();
    std::vector<std::string> line;
    if (row == 0)
        fields->insert(fields->end(), cells.begin(), cells.end());
    else
        line = cells;
    grid->push_back(std::move(line));
    cells.clear();
}

}  // namespace lingo

// Reader of tab-separated text.
#include "localisation/TSV.hpp"

namespace lingo {

TSV::TSV(const std::string& text) : CSV("\t", false) {
    read(text);
}

std::vector<std::string> TSV::getCells(std::string row) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t at; (at = row.find('\t', start)) != std::string::npos; start = at + 1)
        cells.push_back(row.substr(start, at - start));
    cells.push_back(row.substr(start));
    return cells;
}

void TSV::processRows(const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string row = rows[i];
        while (!row.empty() && row.back() == '\t') row.pop_back();
        auto cells = getCells(std::move(row));
        processCells(cells, static_cast<int>(i));
    }
}

}  // namespace lingo

// Reader of tab-separated text.
#include "localisation/TSV.hpp"

#include "localisation/Text.hpp"

namespace lingo {

// Splits rows on tabs alone; reading starts in this body because virtual calls made while CSV is
// constructed would not reach the overrides below.
TSV::TSV(const std::string& text) : CSV("\t", false) {
    read(text);
}

std::vector<std::string> TSV::getCells(std::string row) {
    return detail::split(row, "\t");
}

void TSV::processRows(const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // "a\t\tb\t" gives "a", "", "b"; a row of tabs alone gives one empty cell.
        std::string row = rows[i];
        while (!row.empty() && row.back() == '\t') row.pop_back();
        auto cells = getCells(std::move(row));
        processCells(cells, static_cast<int>(i));
    }
}

}  // namespace lingo

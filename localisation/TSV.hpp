// Reader of tab-separated text: unquoted cells, trailing tabs of every row dropped.
#pragma once
#include "localisation/CSV.hpp"

namespace lingo {

class TSV : public CSV {
public:
    explicit TSV(const std::string& text);

protected:
    std::vector<std::string> getCells(std::string row) override;
    void processRows(const std::vector<std::string>& rows) override;
};

}  // namespace lingo

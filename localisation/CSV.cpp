// Reader of delimited text: rows split at CR LF or LF, cells at every delimiter outside double quotes.
#include "localisation/CSV.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

#include "localisation/Text.hpp"

namespace lingo {

// The compiled splitting pattern and its match buffer.
struct CSV::Pattern {
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    ~Pattern() {
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }
};

namespace {

std::string pcreMessage(int code) {
    PCRE2_UCHAR buffer[256];
    int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buffer));
}

// The delimiter as a literal: a backslash before a non-alphanumeric byte always means the byte itself,
// so delimiters such as "|" or "." split where they stand instead of acting as pattern syntax.
std::string literal(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum) out += '\\';
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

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
    return detail::split(text, text.find("\r\n") != std::string::npos ? "\r\n" : "\n");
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
        // A delimiter counts only when an even number of double quotes follows it to the end of the row.
        const std::string source = _delimeter == ","
                                       ? std::string(R"(,(?=(?:[^\x22]*\x22[^\x22]*\x22)*(?![^\x22]*\x22)))")
                                       : literal(_delimeter) + R"((?=(?:[^"]*"[^"]*")*(?![^"]*")))";
        int error = 0;
        PCRE2_SIZE offset = 0;
        auto pattern = std::make_unique<Pattern>();
        pattern->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                      PCRE2_MULTILINE, &error, &offset, nullptr);
        if (!pattern->code) throw std::runtime_error("CSV: bad delimiter pattern: " + pcreMessage(error));
        pattern->match = pcre2_match_data_create_from_pattern(pattern->code, nullptr);
        _rgx = std::move(pattern);
    }
    // An empty delimiter marks no place to split: the row is one cell.
    if (_delimeter.empty()) return {row};

    std::vector<std::string> cells;
    const auto subject = reinterpret_cast<PCRE2_SPTR>(row.data());
    PCRE2_SIZE from = 0, last = 0;
    while (from <= row.size()) {
        int rc = pcre2_match(_rgx->code, subject, row.size(), from, 0, _rgx->match, nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) throw std::runtime_error("CSV: couldn't split a row: " + pcreMessage(rc));
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(_rgx->match);
        cells.push_back(row.substr(last, ovector[0] - last));
        last = ovector[1];
        from = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
    }
    cells.push_back(row.substr(last));
    return cells;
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

// Plain text helpers shared by the locale readers and the lookups.
#pragma once
#include <string>
#include <vector>

namespace lingo::detail {

// The parts between occurrences of sep, in order; a text without sep is one part, an empty text one empty
// part.
inline std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + sep.size())
        parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

// Every occurrence replaced once, left to right; the result is not searched again.
inline std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(s, start, at - start);
        out += to;
    }
    out.append(s, start, std::string::npos);
    return out;
}

}  // namespace lingo::detail

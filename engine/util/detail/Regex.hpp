// A compiled PCRE2 pattern for the engine's fixed patterns: one match against a text, with its groups.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace pxe::util::detail {

class Regex {
public:
    // Throws std::logic_error when the pattern does not compile: the patterns are the engine's own.
    Regex(std::string_view pattern, bool caseless);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match in text: entry 0 is the whole match, entry n group n (nullopt when it took no part).
    // nullopt when the text does not match.
    std::optional<std::vector<std::optional<std::string>>> match(std::string_view text) const;
    bool test(std::string_view text) const { return match(text).has_value(); }

private:
    pcre2_real_code_8* _code = nullptr;
};

}  // namespace pxe::util::detail

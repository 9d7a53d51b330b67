// A compiled PCRE2 pattern for the engine's fixed patterns.
#include "engine/util/detail/Regex.hpp"

// Must stand before the pcre2.h include: with a width of 8 the unsuffixed names used below stand
// for the library's 8-bit functions, and pcre2_code matches the pcre2_real_code_8 that the header
// declares.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace pxe::util::detail {

Regex::Regex(std::string_view pattern, bool caseless) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Pattern and text are handed over with their sizes, so neither string_view needs a
    // terminating zero.
    _code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          caseless ? PCRE2_CASELESS : 0, &error, &offset, nullptr);
    if (_code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        throw std::logic_error("Regex: " + std::string(reinterpret_cast<char*>(message)) + " in " +
                               std::string(pattern));
    }
}

Regex::~Regex() {
    pcre2_code_free(_code);
}

std::optional<std::vector<std::optional<std::string>>> Regex::match(std::string_view text) const {
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(_code, nullptr), &pcre2_match_data_free);
    if (!data) throw std::bad_alloc();
    int rc =
        pcre2_match(_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data.get(), nullptr);
    // Negative covers "no match" and every matching error alike, so a match that hits a library
    // limit also reads as no match.
    if (rc < 0) return std::nullopt;
    std::uint32_t groups = 0;
    pcre2_pattern_info(_code, PCRE2_INFO_CAPTURECOUNT, &groups);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    std::vector<std::optional<std::string>> result;
    for (std::uint32_t i = 0; i <= groups; ++i) {
        PCRE2_SIZE start = ovector[2 * i], end = ovector[2 * i + 1];
        // rc is one more than the highest group that took part. With (a)|(b), the text "a" gives
        // rc 2, so group 2 is past it; the text "b" gives rc 3 and group 1 is marked unset. Both
        // become nullopt.
        if (start == PCRE2_UNSET || static_cast<int>(i) >= rc)
            result.emplace_back(std::nullopt);
        else
            result.emplace_back(std::string(text.substr(start, end - start)));
    }
    return result;
}

}  // namespace pxe::util::detail

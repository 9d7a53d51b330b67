// The TMX reading rules over pugixml.
#include "engine/addons/editors/tiled/detail/TiledXml.hpp"

#include <algorithm>
#include <limits>

#include "engine/addons/editors/tiled/TiledError.hpp"
#include "engine/util/PxStringUtil.hpp"

namespace pxe::addons::editors::tiled::detail {
namespace {

// Turns XML text and nodes into checked values. Integers are gathered digit by digit in
// readWideInt, which saturates at this limit, and parseInt then narrows them to 32 bits. The
// attribute and child helpers either throw a TiledError or report absence through a fallback or an
// empty optional. The limit leaves room in 64 bits for a negated value.
constexpr std::int64_t WIDE_LIMIT = std::int64_t{1} << 62;

// The -1 for any other character is also what ends the hex loop in readWideInt.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// value * base + digit, held at WIDE_LIMIT once it gets there.
std::int64_t shiftIn(std::int64_t value, int base, int digit) {
    // Compares by dividing, so the multiplication is never tried when it would overflow. A value
    // at the limit stays there, whatever digits follow.
    return value > (WIDE_LIMIT - digit) / base ? WIDE_LIMIT : value * base + digit;
}

std::string nameOf(const pugi::xml_node& node) {
    // A pugixml document node has an empty name, which would leave the error message without a
    // subject.
    return node.type() == pugi::node_document ? "Document" : node.name();
}

}  // namespace

bool isBlank(char c) {
    // Bytes of multi-byte UTF-8 characters never match, whether char is signed or not.
    return c == ' ' || (c >= 9 && c <= 13);
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view trimLeft(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

std::string_view trim(std::string_view text) {
    text = trimLeft(text);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// "12px" gives 12 and "0x1F" gives 31, while "0x" and a lone "-" give nullopt. A sign is not
// accepted before a hex prefix: "-0x10" is read as decimal and stops at the x, giving 0.
std::optional<std::int64_t> readWideInt(std::string_view text) {
    text = trimLeft(text);
    std::int64_t value = 0;
    bool digits = false;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (std::size_t i = 2; i < text.size() && hexDigit(text[i]) >= 0; ++i, digits = true)
            value = shiftIn(value, 16, hexDigit(text[i]));
        if (!digits) return std::nullopt;
        return value;
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true)
        value = shiftIn(value, 10, text[i] - '0');
    if (!digits) return std::nullopt;
    return negative ? -value : value;
}

std::int32_t parseInt(std::string_view text) {
    const std::optional<std::int64_t> wide = readWideInt(text);
    if (!wide) return 0;
    const std::string_view start = trimLeft(text);
    // The prefix is tested again because readWideInt does not say which notation it met.
    // "0xFFFFFFFF" keeps its bits and becomes -1, whereas decimal "4294967295" is clamped to
    // 2147483647.
    if (start.size() >= 2 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X'))
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(std::min<std::int64_t>(*wide, 0xFFFFFFFF)));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*wide, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double parseFloat(std::string_view text) {
    return util::PxStringUtil::parseFloat(text);
}

std::string requireAttribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // Only absence is an error; an attribute that is present but empty is returned as an empty
    // string.
    if (!attribute) throw TiledError(nameOf(element) + " is missing attribute " + name);
    return attribute.value();
}

std::optional<std::string> optionalAttribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // An empty attribute still counts as present, so a tileset with an empty source is treated as
    // naming a file.
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

std::int32_t intAttribute(const pugi::xml_node& element, const char* name, std::int32_t otherwise) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // The fallback covers only a missing attribute. Text without a number gives 0, so a firstgid
    // of "abc" yields 0 and not 1.
    return attribute ? parseInt(attribute.value()) : otherwise;
}

double floatAttribute(const pugi::xml_node& element, const char* name, double otherwise) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? parseFloat(attribute.value()) : otherwise;
}

pugi::xml_node requireChild(const pugi::xml_node& parent, const char* name) {
    const pugi::xml_node child = parent.child(name);
    if (!child) throw TiledError(nameOf(parent) + " is missing element " + name);
    return child;
}

// The vector holds handles, not copies of the elements, so the document must outlive it.
std::vector<pugi::xml_node> children(const pugi::xml_node& parent, const char* name) {
    std::vector<pugi::xml_node> list;
    for (pugi::xml_node child : parent.children(name)) list.push_back(child);
    return list;
}

std::shared_ptr<pugi::xml_document> parse(std::string_view text, const std::string& file) {
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer works on its own copy, so the text may go away once this returns.
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (!result)
        throw TiledError(
            std::string("XML error: ") + result.description() + " at offset " + std::to_string(result.offset),
            file);
    return document;
}

}  // namespace pxe::addons::editors::tiled::detail

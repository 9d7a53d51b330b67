// The rules by which every TMX reader class takes values out of the XML: required and optional attributes
// and children, integers, floating-point numbers and blanks.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pxe::addons::editors::tiled::detail {

// The space and the characters 9 to 13.
bool isBlank(char c);
std::string_view trim(std::string_view text);
std::string_view trimLeft(std::string_view text);

// The number at the start of the text, without the 32-bit limits: leading blanks, then "0x"/"0X" and hex
// digits, or an optional sign and decimal digits; the rest is ignored. Saturates far beyond 32 bits
// (at ±2^62), so callers can tell an out-of-range value. nullopt when no number starts.
std::optional<std::int64_t> readWideInt(std::string_view text);
// A TMX integer: decimal clamped to the signed 32-bit range, hex as unsigned 32 bits in the same bits
// (clamped at 0xFFFFFFFF), 0 when the text holds no number.
std::int32_t parseInt(std::string_view text);
// Decimal with optional fraction and exponent; NaN when the text holds no number.
double parseFloat(std::string_view text);

// The attribute's text; a missing one stops the reading with "<element> is missing attribute <name>".
std::string requireAttribute(const pugi::xml_node& element, const char* name);
std::optional<std::string> optionalAttribute(const pugi::xml_node& element, const char* name);
std::int32_t intAttribute(const pugi::xml_node& element, const char* name, std::int32_t otherwise);
double floatAttribute(const pugi::xml_node& element, const char* name, double otherwise);
// The first child element of that name; none stops the reading with "<parent> is missing element <name>"
// ("Document" for the document itself).
pugi::xml_node requireChild(const pugi::xml_node& parent, const char* name);
// Every child element of that name, in document order.
std::vector<pugi::xml_node> children(const pugi::xml_node& parent, const char* name);

// The parsed text; the parser's complaint becomes a TiledError naming the file.
std::shared_ptr<pugi::xml_document> parse(std::string_view text, const std::string& file);

}  // namespace pxe::addons::editors::tiled::detail

// PxAtlasFrames: the five description readers, the search by border and the bordered copy.
#include "engine/graphics/frames/PxAtlasFrames.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "engine/addons/editors/tiled/detail/TiledXml.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "kit/Assets.hpp"

namespace pxe::graphics::frames {

using math::PxPoint;
using math::PxRect;
using Json = nlohmann::ordered_json;
namespace xml = addons::editors::tiled::detail;

namespace {

// A frame larger than the largest image the kit decodes is refused, so a malformed description can't
// make a sprite allocate gigabytes when it paints the frame.
constexpr double MAX_FRAME_SIDE = 8192;

// Checks both sides of the region and of the source size by magnitude before the collection sees
// the frame: 8192 passes, while 8193 and -8193 throw. The rest (offset, then the optional name,
// angle and flips) is forwarded unchanged. The throw unwinds through load, which removes the
// collection under construction.
template <typename Collection, typename... Rest>
void addAtlasFrameChecked(Collection& collection, const std::shared_ptr<PxRect>& region,
                          const std::shared_ptr<PxPoint>& size, Rest&&... rest) {
    // Written as a positive test, so a NaN side compares false and is refused like an oversized
    // one.
    const auto fits = [](double v) { return std::fabs(v) <= MAX_FRAME_SIDE; };
    if (!fits(region->width) || !fits(region->height) || !fits(size->x) || !fits(size->y))
        throw PxAtlasFramesError("a frame is larger than " + std::to_string(int(MAX_FRAME_SIDE)) +
                                 " pixels a side");
    collection.addAtlasFrame(region, size, std::forward<Rest>(rest)...);
}

// The text of the asset of that id when there is one, else the description itself.
std::string resolveText(const std::string& description) {
    // An id that exists but yields no text falls through, and the id string itself is then parsed
    // as the description.
    if (kit::Assets::exists(description))
        if (auto text = kit::Assets::getText(description)) return *text;
    return description;
}

// The parts are views into text, so the caller must keep the underlying string alive while using
// them. There is at least one part: empty text gives one empty part, and "a,,b" split at the comma
// gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// The shared steps of every reader: the graphic, a collection already made for it, then a new collection
// that read fills. A description that cannot be read takes its collection out of the graphic again, so a
// failed load registers nothing.
std::shared_ptr<PxAtlasFrames> load(const PxGraphicSource& source, bool described,
                                    const std::function<void(PxAtlasFrames&)>& read) {
    // The graphic is resolved first because the lookup for an earlier collection and the
    // registration of a new one both go through it.
    const auto graphic = PxGraphic::requireCache().add(source, false, std::nullopt);
    if (!graphic) return nullptr;
    // This comes before the description is considered, so a graphic that was read earlier gives
    // its collection even when the description is null.
    if (auto found = PxAtlasFrames::findFrame(graphic)) return found;
    if (!described) return nullptr;
    // Creating the collection also registers it with the graphic, before a single frame is read.
    // That is why the catch below has to take it out again.
    auto collection = PxAtlasFrames::create(graphic);
    try {
        read(*collection);
    } catch (...) {
        // Held by reference, so the erase changes the graphic's own list. If the entry stayed,
        // findFrame would return the half-filled collection to the next load as if it were
        // complete.
        auto& registered = graphic->getFramesCollections(PxFrameCollectionType::ATLAS);
        registered.erase(std::remove(registered.begin(), registered.end(), collection), registered.end());
        collection->destroy();
        // Rethrows the original exception with its type intact, so callers still see the reader's
        // own message.
        throw;
    }
    return collection;
}

// The document is returned by shared pointer because pugixml nodes are only handles into it; a
// reader must hold the result for as long as it walks the elements. The format name merely
// prefixes the error messages.
std::shared_ptr<pugi::xml_document> parseXml(const std::string& text, const char* format) {
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer parses a private copy of the bytes, so text may be a temporary that is gone once
    // this function returns.
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (!result)
        throw PxAtlasFramesError(std::string(format) + ": XML error: " + result.description() +
                                 " at offset " + std::to_string(result.offset));
    if (!document->document_element()) throw PxAtlasFramesError(std::string(format) + ": no root element");
    return document;
}

// Only absence is an error. An attribute that is present but empty returns an empty string and is
// left to the caller's number parsing.
std::string requireAttribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) throw PxAtlasFramesError(std::string(element.name()) + " is missing attribute " + name);
    return attribute.value();
}

// Integers as the XML formats write them; 0 for a missing attribute or one without a number.
std::int32_t intAttribute(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? xml::parseInt(attribute.value()) : 0;
}

// Replaces NaN and infinity by 0, so that neither reaches the region or the texture coordinates
// divided out of it.
double decimal(const std::string& text) {
    const double value = xml::parseFloat(text);
    return std::isfinite(value) ? value : 0.0;
}

// A member that is missing or null reads as 0.
double number(const Json& object, const char* name) {
    // Missing and null are tolerated, but a value of another type is not converted: the string
    // "12" throws instead of reading as 12.
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) return 0;
    if (!found->is_number())
        throw PxAtlasFramesError(std::string("TexturePacker JSON: \"") + name + "\" is not a number");
    return found->get<double>();
}

// The result refers into record and is valid only as long as record is. A member that is present
// but not an object is reported just like a missing one.
const Json& requireObject(const Json& record, const char* name) {
    const auto found = record.find(name);
    if (found == record.end() || !found->is_object())
        throw PxAtlasFramesError(std::string("TexturePacker JSON: a frame record has no \"") + name +
                                 "\" object");
    return *found;
}

// Numbers and booleans become their JSON text, so 7 gives "7" and true gives "true". Null, an
// array or an object counts as no name, and the frame is still added, without one.
std::optional<std::string> jsonName(const Json& record) {
    const auto found = record.find("filename");
    if (found == record.end()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number() || found->is_boolean()) return found->dump();
    return std::nullopt;
}

// Accepts both layouts of "frames". The array form takes each name from the record's "filename",
// the object form takes it from the member key and doesn't look at "filename". Either way frames
// are added in document order, since ordered_json keeps its members as they were written.
void readJson(const Json& document, PxAtlasFrames& collection) {
    if (!document.is_object() || !document.contains("frames"))
        throw PxAtlasFramesError("TexturePacker JSON: no \"frames\" member");
    const Json& frames = document.at("frames");
    if (frames.is_array()) {
        for (const Json& record : frames) {
            if (!record.is_object())
                throw PxAtlasFramesError("TexturePacker JSON: a frame record is not an object");
            PxAtlasFrames::texturePackerHelper(jsonName(record), record, collection);
        }
    } else if (frames.is_object()) {
        for (const auto& [name, record] : frames.items()) {
            if (!record.is_object())
                throw PxAtlasFramesError("TexturePacker JSON: frame \"" + name + "\" is not an object");
            PxAtlasFrames::texturePackerHelper(name, record, collection);
        }
    } else {
        throw PxAtlasFramesError("TexturePacker JSON: \"frames\" is neither an array nor an object");
    }
}

}  // namespace

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::fromTexturePackerJson(const PxGraphicSource& source,
                                                                    const Description& description) {
    // load runs the lambda only when the description has a value, which is what makes the
    // dereference inside it valid.
    return load(source, description.has_value(), [&](PxAtlasFrames& collection) {
        Json document;
        try {
            // Parser exceptions are turned into PxAtlasFramesError here, so a caller needs to
            // catch one type for malformed JSON and for JSON of the wrong shape.
            document = Json::parse(resolveText(*description));
        } catch (const nlohmann::json::exception& error) {
            throw PxAtlasFramesError(std::string("TexturePacker JSON: ") + error.what());
        }
        readJson(document, collection);
    });
}

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::fromTexturePackerJson(const PxGraphicSource& source,
                                                                    const Json* description) {
    // The lambda runs before load returns, so the caller's JSON value has to live only for the
    // length of this call.
    return load(source, description != nullptr,
                [&](PxAtlasFrames& collection) { readJson(*description, collection); });
}

// The three objects are required even for an untrimmed frame. "w" and "h" of "frame" describe the
// upright sprite, so a rotated record stores them exchanged: x 10, y 20, w 30, h 50 becomes the
// region (10, 20, 50, 30) with angle -90. The source size is upright already and is not exchanged.
void PxAtlasFrames::texturePackerHelper(const std::optional<std::string>& name, const Json& record,
                                        PxAtlasFrames& collection) {
    const Json& frame = requireObject(record, "frame");
    const Json& sourceSize = requireObject(record, "sourceSize");
    const Json& spriteSourceSize = requireObject(record, "spriteSourceSize");
    const auto rotated = record.find("rotated");
    // Only the boolean true counts as rotated; a missing member, the number 1 or the string "true"
    // leaves the frame upright.
    const bool turned = rotated != record.end() && rotated->is_boolean() && rotated->get<bool>();
    const double x = number(frame, "x");
    const double y = number(frame, "y");
    const double w = number(frame, "w");
    const double h = number(frame, "h");
    auto size = PxPoint::get(number(sourceSize, "w"), number(sourceSize, "h"));
    auto offset = PxPoint::get(number(spriteSourceSize, "x"), number(spriteSourceSize, "y"));
    auto region = turned ? PxRect::get(x, y, h, w) : PxRect::get(x, y, w, h);
    addAtlasFrameChecked(collection, region, size, offset, name, turned ? -90 : 0);
}

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::fromTexturePackerXml(const PxGraphicSource& source,
                                                                   const Description& description) {
    return load(source, description.has_value(), [&](PxAtlasFrames& collection) {
        const auto document = parseXml(resolveText(*description), "TexturePacker XML");
        // The element names are not checked, so each element directly below the root is taken as a
        // sprite; comments and text between them are skipped.
        for (const pugi::xml_node sprite : document->document_element().children()) {
            if (sprite.type() != pugi::node_element) continue;
            // Either offset attribute marks the sprite as trimmed, and then all four o-attributes
            // are read, a missing one as 0. Otherwise the source size is the region's own and the
            // offset is (0, 0).
            const bool trimmed = sprite.attribute("oX") || sprite.attribute("oY");
            const pugi::xml_attribute turn = sprite.attribute("r");
            const bool turned = turn && std::string_view(turn.value()) == "y";
            // "w" and "h" are used as the sides of the stored region as they stand, turned or not,
            // unlike the JSON reader, which exchanges them.
            auto region = PxRect::get(intAttribute(sprite, "x"), intAttribute(sprite, "y"),
                                      intAttribute(sprite, "w"), intAttribute(sprite, "h"));
            auto size = trimmed ? PxPoint::get(intAttribute(sprite, "oW"), intAttribute(sprite, "oH"))
                                : PxPoint::get(region->width, region->height);
            auto offset = trimmed ? PxPoint::get(intAttribute(sprite, "oX"), intAttribute(sprite, "oY"))
                                  : PxPoint::get(0, 0);
            const pugi::xml_attribute named = sprite.attribute("n");
            // A sprite without "n" is added without a name, while an empty "n" gives an empty
            // name.
            addAtlasFrameChecked(collection, region, size, offset,
                                 named ? std::optional<std::string>(named.value()) : std::nullopt,
                                 turned ? -90 : 0);
        }
    });
}

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::fromSparrow(const PxGraphicSource& source,
                                                          const Description& description) {
    return load(source, description.has_value(), [&](PxAtlasFrames& collection) {
        const auto document = parseXml(resolveText(*description), "Sparrow XML");
        const auto isTrue = [](const pugi::xml_node& element, const char* name) {
            const pugi::xml_attribute attribute = element.attribute(name);
            return attribute && std::string_view(attribute.value()) == "true";
        };
        // Only direct children called SubTexture are read; other elements below the root are
        // passed over.
        for (const pugi::xml_node texture : document->document_element().children("SubTexture")) {
            const std::string name = requireAttribute(texture, "name");
            // "frameX" alone decides whether the sprite is trimmed. Once it is there, "frameY",
            // "frameWidth" and "frameHeight" are required too, and a missing one throws.
            const bool trimmed = texture.attribute("frameX");
            const bool turned = isTrue(texture, "rotated");
            auto region = PxRect::get(
                decimal(requireAttribute(texture, "x")), decimal(requireAttribute(texture, "y")),
                decimal(requireAttribute(texture, "width")), decimal(requireAttribute(texture, "height")));
            double trimX = 0, trimY = 0, trimWidth = region->width, trimHeight = region->height;
            if (trimmed) {
                trimX = xml::parseInt(requireAttribute(texture, "frameX"));
                trimY = xml::parseInt(requireAttribute(texture, "frameY"));
                trimWidth = xml::parseInt(requireAttribute(texture, "frameWidth"));
                trimHeight = xml::parseInt(requireAttribute(texture, "frameHeight"));
            }
            // An untrimmed size comes from the stored region, so a turned sprite needs its sides
            // exchanged to be upright: a 50 by 30 region gives a 30 by 50 size. The trimmed sizes
            // are passed on in the order they are written.
            auto size = turned && !trimmed ? PxPoint::get(trimHeight, trimWidth)
                                           : PxPoint::get(trimWidth, trimHeight);
            // The format gives the position of the source frame relative to the trimmed pixels,
            // the opposite direction of a frame offset, hence the signs: frameX -4 becomes offset
            // 4.
            addAtlasFrameChecked(collection, region, size, PxPoint::get(-trimX, -trimY), name,
                                 turned ? -90 : 0, isTrue(texture, "flipX"), isTrue(texture, "flipY"));
        }
    });
}

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::fromSpriteSheetPacker(const PxGraphicSource& source,
                                                                    const Description& description) {
    return load(source, description.has_value(), [&](PxAtlasFrames& collection) {
        const std::string text = resolveText(*description);
        const std::string_view trimmed = xml::trim(text);
        // Blank text gives a collection with no frames. Without this return, split would yield one
        // empty line and the check below would throw.
        if (trimmed.empty()) return;
        std::size_t number = 0;
        for (const std::string_view line : split(trimmed, '\n')) {
            ++number;
            // Whatever follows a second "=" is ignored, so a name can't contain that character.
            const auto parts = split(line, '=');
            const auto values =
                parts.size() < 2 ? std::vector<std::string_view>{} : split(xml::trim(parts[1]), ' ');
            // A blank line between sprites fails here as well, having no "=". Values after the
            // fourth are ignored. The line number in the message starts at 1 with the first line
            // left after trimming.
            if (values.size() < 4)
                throw PxAtlasFramesError("SpriteSheetPacker line " + std::to_string(number) +
                                         " is not \"name = x y width height\"");
            const std::int32_t x = xml::parseInt(values[0]);
            const std::int32_t y = xml::parseInt(values[1]);
            const std::int32_t w = xml::parseInt(values[2]);
            const std::int32_t h = xml::parseInt(values[3]);
            addAtlasFrameChecked(collection, PxRect::get(x, y, w, h), PxPoint::get(w, h), PxPoint::get(0, 0),
                                 std::string(xml::trim(parts[0])));
        }
    });
}

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::fromLibGdx(const PxGraphicSource& source,
                                                         const Description& description) {
    return load(source, description.has_value(), [&](PxAtlasFrames& collection) {
        const std::string text = resolveText(*description);
        const auto lines = split(xml::trim(text), '\n');
        // Blank text ends up here too, because split returns a single empty line for it.
        if (lines.size() < 4) throw PxAtlasFramesError("libGDX text: the header needs four or five lines");
        // The header is four lines when its fourth already holds "repeat:", else five. A wrong
        // count would shift the lines of all the records after it.
        const std::size_t header = lines[3].find("repeat:") != std::string_view::npos ? 4 : 5;
        // Each record takes seven lines, and the division drops an incomplete one at the end: with
        // a five-line header, 19 lines give 2 records and 18 lines give 1.
        const std::size_t records = lines.size() > header ? (lines.size() - header) / 7 : 0;
        std::array<std::int32_t, 2> numbers{};
        for (std::size_t i = 0; i < records; ++i) {
            const auto line = [&](std::size_t k) { return std::string(lines[header + 7 * i + k]); };
            const std::string name = line(0);
            const bool turned = line(1).find("true") != std::string::npos;
            // The one array is refilled for each line. The structured bindings copy the pair out
            // before the next call overwrites it; the last pair, the offset, is used straight from
            // numbers.
            getDimensions(line(2), numbers);
            const auto [x, y] = numbers;
            getDimensions(line(3), numbers);
            const auto [w, h] = numbers;
            getDimensions(line(4), numbers);
            const auto [sw, sh] = numbers;
            getDimensions(line(5), numbers);
            auto region = turned ? PxRect::get(x, y, h, w) : PxRect::get(x, y, w, h);
            // The file measures the vertical offset from the bottom edge, frames from the top:
            // source height 48, offset 6 and height 32 give 48 - 6 - 32 = 10. Converting sh to
            // double first keeps the subtraction out of 32-bit arithmetic.
            addAtlasFrameChecked(collection, region, PxPoint::get(sw, sh),
                                 PxPoint::get(numbers[0], double(sh) - numbers[1] - h), name,
                                 turned ? 90 : 0);
        }
    });
}

std::array<std::int32_t, 2>& PxAtlasFrames::getDimensions(const std::string& line,
                                                          std::array<std::int32_t, 2>& size) {
    const std::size_t colon = line.find(':');
    const std::string_view rest =
        colon == std::string::npos ? std::string_view() : std::string_view(line).substr(colon + 1);
    const std::size_t comma = rest.find(',');
    // Without a comma the count is npos, so all of the rest is read as the first number and the
    // second becomes 0. Without a colon the rest is empty.
    size[0] = xml::parseInt(rest.substr(0, comma));
    size[1] = comma == std::string_view::npos ? 0 : xml::parseInt(rest.substr(comma + 1));
    return size;
}

std::shared_ptr<PxAtlasFrames> PxAtlasFrames::findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                        const std::shared_ptr<PxPoint>& border) {
    // The coordinates are read before the point is released, since a pooled point may be handed
    // out again with other values. The release comes before the test of the graphic, so it happens
    // on each way out.
    const double bx = border ? border->x : 0;
    const double by = border ? border->y : 0;
    if (border) border->putWeak();
    if (!graphic) return nullptr;
    for (const auto& registered : graphic->getFramesCollections(PxFrameCollectionType::ATLAS)) {
        auto atlas = std::dynamic_pointer_cast<PxAtlasFrames>(registered);
        if (!atlas || !atlas->border) continue;
        // Borders can be sums of doubles, as in addBorder, so an exact comparison could miss a
        // match: 0.1 + 0.2 is not equal to 0.3.
        if (std::abs(atlas->border->x - bx) <= 0.0000001 && std::abs(atlas->border->y - by) <= 0.0000001)
            return atlas;
    }
    return nullptr;
}

// Borders add up: a collection with border (1, 1) asked for an extra (2, 2) finds or makes the one
// with (3, 3). Here extra is the argument and border is the collection's own, already applied to
// its frames.
std::shared_ptr<PxFramesCollection> PxAtlasFrames::addBorder(const std::shared_ptr<PxPoint>& extra) {
    const auto graphic = get_parent();
    const double ex = extra ? extra->x : 0;
    const double ey = extra ? extra->y : 0;
    if (extra) extra->putWeak();
    if (!graphic || !border) return nullptr;  // destroyed
    auto combined = PxPoint::get(border->x + ex, border->y + ey);
    // The lookup gets a weak point of its own, because findFrame releases what it is given and
    // combined is still needed when nothing is found. On a match combined goes back to the pool;
    // otherwise the new collection takes it over.
    if (auto found = findFrame(graphic, PxPoint::weak(combined->x, combined->y))) {
        combined->put();
        return found;
    }
    auto collection = create(graphic, combined);
    // Only the extra part is cut off, because the frames have already lost this collection's
    // border. Using the total would shrink them twice.
    const auto shrink = PxPoint::get(ex, ey);
    for (const auto& frame : frames) collection->pushFrame(frame->setBorderTo(shrink));
    shrink->put();
    return collection;
}

}  // namespace pxe::graphics::frames

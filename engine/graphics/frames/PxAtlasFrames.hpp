// PxAtlasFrames: the frame collection of a texture atlas, read from TexturePacker (JSON and XML), Sparrow,
// SpriteSheetPacker and libGDX descriptions or filled by the run-time packer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/graphics/IPxBitmapCache.hpp"
#include "engine/graphics/frames/PxFramesCollection.hpp"

namespace pxe::graphics::frames {

// A description that cannot be read: malformed JSON or XML, a missing required attribute or member, or a
// line of the text formats that is not a sprite. The load that throws it leaves no collection behind.
class PxAtlasFramesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every reader first looks for an atlas collection of the graphic without border and returns it unread, so
// a graphic is described once. A description is an asset id (whose text is read) or the text itself.
class PxAtlasFrames : public PxFramesCollection {
public:
    using Description = std::optional<std::string>;

    explicit PxAtlasFrames(const std::shared_ptr<PxGraphic>& parent_,
                           std::shared_ptr<math::PxPoint> border_ = nullptr)
        : PxFramesCollection(parent_, PxFrameCollectionType::ATLAS, std::move(border_)) {}

    static std::shared_ptr<PxAtlasFrames> create(const std::shared_ptr<PxGraphic>& parent,
                                                 std::shared_ptr<math::PxPoint> border = nullptr) {
        return make<PxAtlasFrames>(parent, std::move(border));
    }

    // Each returns null when the source yields no graphic or, for a graphic not described yet, when the
    // description is null; throws PxAtlasFramesError for a description it cannot read.
    static std::shared_ptr<PxAtlasFrames> fromTexturePackerJson(const PxGraphicSource& source,
                                                                const Description& description);
    // The same with the JSON already parsed; hash-form frames are taken in the value's member order.
    static std::shared_ptr<PxAtlasFrames> fromTexturePackerJson(const PxGraphicSource& source,
                                                                const nlohmann::ordered_json* description);
    static std::shared_ptr<PxAtlasFrames> fromTexturePackerXml(const PxGraphicSource& source,
                                                               const Description& description);
    static std::shared_ptr<PxAtlasFrames> fromSparrow(const PxGraphicSource& source,
                                                      const Description& description);
    static std::shared_ptr<PxAtlasFrames> fromSpriteSheetPacker(const PxGraphicSource& source,
                                                                const Description& description);
    static std::shared_ptr<PxAtlasFrames> fromLibGdx(const PxGraphicSource& source,
                                                     const Description& description);

    // The first atlas collection registered with the graphic whose border is border ((0, 0) when null)
    // within 0.0000001, or null. A weak border goes back to its pool.
    static std::shared_ptr<PxAtlasFrames> findFrame(const std::shared_ptr<PxGraphic>& graphic,
                                                    const std::shared_ptr<math::PxPoint>& border = nullptr);
    // Adds one TexturePacker JSON record's frame.
    static void texturePackerHelper(const std::optional<std::string>& name,
                                    const nlohmann::ordered_json& record, PxAtlasFrames& collection);
    // The two numbers of a libGDX line such as "size: 16, 24": from the first colon to the first comma, and
    // from there to the end; each a decimal (or 0x hexadecimal) integer after blanks, 0 when none.
    static std::array<std::int32_t, 2>& getDimensions(const std::string& line,
                                                      std::array<std::int32_t, 2>& size);

    // The atlas collection of the same graphic whose frames are these shrunk by border on every side (made
    // once per total border). A weak border goes back to its pool.
    std::shared_ptr<PxFramesCollection> addBorder(const std::shared_ptr<math::PxPoint>& border) override;
};

}  // namespace pxe::graphics::frames

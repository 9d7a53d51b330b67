// Fuzzes the atlas description readers: any bytes must be read or refused with a PxAtlasFramesError, never
// crash, hang or read out of range. The first byte picks the format; the rest is the description.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/PxG.hpp"
#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/frames/PxAtlasFrames.hpp"
#include "kit/BitmapData.hpp"

using pxe::graphics::PxGraphic;
using pxe::graphics::frames::PxAtlasFrames;
using pxe::graphics::frames::PxAtlasFramesError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool ready = (pxe::PxG::resetStatics(), true);
    (void)ready;
    // A fresh uncached graphic per input, so that no earlier collection answers.
    const auto graphic = PxGraphic::fromBitmapData(std::make_shared<kit::BitmapData>(64, 64, true, 0), false,
                                                   std::nullopt, false);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        std::shared_ptr<PxAtlasFrames> frames;
        switch (data[0] % 5) {
            case 0:
                frames = PxAtlasFrames::fromTexturePackerJson(graphic, text);
                break;
            case 1:
                frames = PxAtlasFrames::fromTexturePackerXml(graphic, text);
                break;
            case 2:
                frames = PxAtlasFrames::fromSparrow(graphic, text);
                break;
            case 3:
                frames = PxAtlasFrames::fromSpriteSheetPacker(graphic, text);
                break;
            default:
                frames = PxAtlasFrames::fromLibGdx(graphic, text);
                break;
        }
        // Use what was read as a sprite would: every frame painted, and a bordered copy.
        if (frames) {
            for (const auto& frame : frames->frames) frame->paint();
            frames->addBorder(pxe::math::PxPoint::weak(1, 1));
        }
    } catch (const PxAtlasFramesError&) {
        // refused with a clear error: what a reader must do with a malformed description
    }
    graphic->destroy();
    return 0;
}

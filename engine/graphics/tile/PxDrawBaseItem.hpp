// PxDrawBaseItem: the base of a camera's draw batches (quads or triangles of one graphic with one set of
// render settings), with the links by which a camera chains and recycles them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/graphics/PxGraphic.hpp"
#include "engine/graphics/tile/IPxDrawTarget.hpp"
#include "kit/BlendMode.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Matrix.hpp"

namespace pxe::graphics::frames {
class PxFrame;
}

namespace pxe::graphics::tile {

enum class PxDrawItemType { TILES, TRIANGLES };

// Batches are made by the camera (or taken from its class-wide free lists), filled during the draw, rendered
// once at its end and reset back onto a free list at the start of the next draw; they are never freed.
class PxDrawBaseItem {
public:
    PxDrawBaseItem() = default;
    PxDrawBaseItem(const PxDrawBaseItem&) = delete;
    PxDrawBaseItem& operator=(const PxDrawBaseItem&) = delete;
    virtual ~PxDrawBaseItem() = default;

    // Blend bits of the flag word: ADD 0x10000, MULTIPLY 0x20000, SCREEN 0x40000, SUBTRACT 0x80000; every
    // other mode and none give 0.
    static std::int32_t blendToInt(std::optional<kit::BlendMode> blend);

    // Clears graphics, antialiasing and both links, ready for reuse.
    virtual void reset();
    // Clears graphics, both links and the type, for a batch released for good.
    virtual void dispose();
    // Hands the batch to the kit on the camera's canvas; the base draws nothing.
    virtual void render(IPxDrawTarget& camera);
    // Appends one quad of frame placed by matrix; the base adds nothing.
    virtual void addQuad(const frames::PxFrame& frame, const kit::Matrix& matrix,
                         const kit::ColorTransform* transform = nullptr);
    // Statistics.
    virtual std::int32_t get_numVertices() const { return 0; }
    virtual std::int32_t get_numTriangles() const { return 0; }

    // The previous batch of the same type on a camera (newest first), or the next free batch while this one
    // waits for reuse. These chains (from the camera's newest batch of each type, and from each free list)
    // own the batches.
    std::shared_ptr<PxDrawBaseItem> nextTyped;
    // The batch opened after this one on a camera: the drawing order. Not owning, as it runs against the
    // type chains and would close a cycle with them; the type chain holds that batch.
    PxDrawBaseItem* next = nullptr;
    // The graphic whose bitmap every quad samples.
    std::shared_ptr<PxGraphic> graphics;
    bool antialiasing = false;
    // Quads carry red, green and blue multipliers.
    bool colored = false;
    // Only keeps such quads apart when the camera matches batches; the tile layout carries no offsets.
    bool hasColorOffsets = false;
    std::int32_t blending = 0;
    std::optional<PxDrawItemType> type;
};

}  // namespace pxe::graphics::tile

// PxBitmapDataPool: a small class-level cache of scratch bitmaps, most recently returned first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/util/PxColor.hpp"
#include "kit/BitmapData.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::util {

// One kept bitmap in the pool's doubly linked list; the list owns its nodes forwards, prev is a back link.
class PxBitmapDataPoolNode {
public:
    explicit PxBitmapDataPoolNode(std::shared_ptr<kit::BitmapData> bmd_ = nullptr,
                                  const std::shared_ptr<PxBitmapDataPoolNode>& prev_ = nullptr,
                                  std::shared_ptr<PxBitmapDataPoolNode> next_ = nullptr)
        : bmd(std::move(bmd_)), prev(prev_), next(std::move(next_)) {}

    std::shared_ptr<kit::BitmapData> bmd;
    std::weak_ptr<PxBitmapDataPoolNode> prev;
    std::shared_ptr<PxBitmapDataPoolNode> next;
};

// Never instantiated. Bitmaps handed out by get belong to the caller until put back; a bitmap pushed out of
// the pool (or dropped by clear or a smaller capacity) is disposed.
class PxBitmapDataPool {
public:
    PxBitmapDataPool() = delete;

    // The first kept bitmap (newest first) of that transparency at least w x h (exactly, with exactSize),
    // filled over (0, 0, w, h) with fillColor when one is given; otherwise a new w x h bitmap filled with
    // fillColor, or opaque white without one.
    static std::shared_ptr<kit::BitmapData> get(std::int32_t w, std::int32_t h, bool transparent = true,
                                                std::optional<PxColor> fillColor = std::nullopt,
                                                bool exactSize = false);
    // Keeps the bitmap as the newest; when full, the oldest is disposed first. Null is ignored.
    static void put(const std::shared_ptr<kit::BitmapData>& bmd);
    // Disposes every kept bitmap.
    static void clear();
    // Disposes the oldest bitmaps beyond n; returns n.
    static std::int32_t set_maxLength(std::int32_t n);

    static std::int32_t get_maxLength() { return maxLength; }
    static std::int32_t get_length() { return length; }

private:
    static void unlink(const std::shared_ptr<PxBitmapDataPoolNode>& node);

    // Most bitmaps kept: 8 at start.
    static inline std::int32_t maxLength = 8;
    static inline std::int32_t length = 0;
    static inline std::shared_ptr<PxBitmapDataPoolNode> _head;
    static inline std::shared_ptr<PxBitmapDataPoolNode> _tail;
    static inline kit::Rectangle _rect;
};

}  // namespace pxe::util

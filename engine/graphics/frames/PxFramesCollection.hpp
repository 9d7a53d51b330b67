// PxFramesCollection: the ordered, name-indexed frames cut from one cached graphic; base of the image, tile
// and atlas collections.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/graphics/frames/PxFrame.hpp"
#include "engine/graphics/frames/PxFrameCollectionType.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/util/IPxDestroyable.hpp"

namespace pxe::graphics {
class PxGraphic;
}

namespace pxe::graphics::frames {

// A collection registers itself with its graphic, which owns it from then on and destroys it with itself;
// that needs the collection to be held by a shared_ptr, so collections are made through create (or a
// subclass's factories), never by a bare constructor call.
class PxFramesCollection : public util::IPxDestroyable,
                           public std::enable_shared_from_this<PxFramesCollection> {
public:
    // border: the total border the frames are shrunk by; a pooled (0, 0) when null.
    PxFramesCollection(const std::shared_ptr<PxGraphic>& parent, std::optional<PxFrameCollectionType> type,
                       std::shared_ptr<math::PxPoint> border = nullptr);
    ~PxFramesCollection() override = default;

    static std::shared_ptr<PxFramesCollection> create(const std::shared_ptr<PxGraphic>& parent,
                                                      std::optional<PxFrameCollectionType> type,
                                                      std::shared_ptr<math::PxPoint> border = nullptr) {
        return make<PxFramesCollection>(parent, type, std::move(border));
    }

    std::shared_ptr<PxFrame> getByName(const std::string& name) const;
    // Null outside 0 .. numFrames - 1.
    std::shared_ptr<PxFrame> getByIndex(std::int32_t index) const;
    // The first frame of that name (a null name finds the first unnamed frame), or -1.
    std::int32_t getIndexByName(const std::optional<std::string>& name) const;
    // The position of this very frame object, or -1.
    std::int32_t getFrameIndex(const std::shared_ptr<PxFrame>& frame) const;
    std::int32_t get_numFrames() const { return static_cast<std::int32_t>(frames.size()); }

    // Appends an unnamed empty frame of the size's width and height (region (0, 0, 0, 0), no matrices).
    std::shared_ptr<PxFrame> addEmptyFrame(const std::shared_ptr<math::PxRect>& size);
    // Appends an unturned, unnamed frame; region is clamped in place and becomes the frame's region.
    std::shared_ptr<PxFrame> addSpriteSheetFrame(const std::shared_ptr<math::PxRect>& region);
    // Appends a possibly trimmed, turned or mirrored frame; a name already present returns its frame and
    // leaves the arguments alone. Otherwise region becomes the frame's, and sourceSize and offset go back to
    // their pool.
    std::shared_ptr<PxFrame> addAtlasFrame(const std::shared_ptr<math::PxRect>& region,
                                           const std::shared_ptr<math::PxPoint>& sourceSize,
                                           const std::shared_ptr<math::PxPoint>& offset,
                                           const std::optional<std::string>& name = std::nullopt,
                                           std::int32_t angle = 0, bool flipX = false, bool flipY = false);
    // Clamps the region to the parent's bitmap, in place.
    const std::shared_ptr<math::PxRect>& checkFrame(const std::shared_ptr<math::PxRect>& region) const;
    // Appends the frame and caches its matrices, unless its name is taken: then the frame holding the name
    // is returned and the offered one is left alone.
    std::shared_ptr<PxFrame> pushFrame(const std::shared_ptr<PxFrame>& frame);

    // A collection of the same kind whose frames are these shrunk by border on every side.
    virtual std::shared_ptr<PxFramesCollection> addBorder(const std::shared_ptr<math::PxPoint>& border);
    // Destroys the frames and returns the border; the graphic's registry keeps the (now empty) collection.
    void destroy() override;
    std::string toString() const;

    std::shared_ptr<PxGraphic> get_parent() const { return parent.lock(); }

    std::vector<std::shared_ptr<PxFrame>> frames;
    // The first frame of each name.
    std::unordered_map<std::string, std::shared_ptr<PxFrame>> framesHash;
    // The graphic owns the collection, so the collection only looks back at it.
    std::weak_ptr<PxGraphic> parent;
    std::optional<PxFrameCollectionType> type;
    std::shared_ptr<math::PxPoint> border;

protected:
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto collection = std::make_shared<T>(std::forward<Args>(args)...);
        collection->registerWithParent();
        return collection;
    }

private:
    void registerWithParent();
};

}  // namespace pxe::graphics::frames

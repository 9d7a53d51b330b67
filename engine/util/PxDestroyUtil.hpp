// PxDestroyUtil: null-safe release operations that return null, so a field is released and cleared in one
// step.
#pragma once

#include <memory>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/DisplayObjectContainer.hpp"

namespace pxe::util {

// Usage: sprite = PxDestroyUtil::destroy(sprite);
class PxDestroyUtil {
public:
    PxDestroyUtil() = delete;

    template <class T>
    static std::shared_ptr<T> destroy(const std::shared_ptr<T>& object) {
        if (object) object->destroy();
        return nullptr;
    }

    // Destroys every non-null entry in index order, then empties the list (which stays).
    template <class T>
    static void destroyArray(std::vector<std::shared_ptr<T>>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto entry = list[i];
            if (entry) entry->destroy();
        }
        list.clear();
    }

    // Hands a pooled object back to its pool.
    template <class T>
    static std::shared_ptr<T> put(const std::shared_ptr<T>& object) {
        if (object) object->put();
        return nullptr;
    }

    template <class T>
    static void putArray(std::vector<std::shared_ptr<T>>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto entry = list[i];
            if (entry) entry->put();
        }
        list.clear();
    }

    // Frees the bitmap's pixels.
    static std::shared_ptr<kit::BitmapData> dispose(const std::shared_ptr<kit::BitmapData>& bitmap);
    // Keeps a reusable buffer only while it has the wanted size: the same bitmap when it does,
    // otherwise it is disposed and null comes back.
    static std::shared_ptr<kit::BitmapData> disposeIfNotEqual(const std::shared_ptr<kit::BitmapData>& bitmap,
                                                              double width, double height);
    // Takes child out of container when both are given and the container holds it.
    static std::shared_ptr<kit::DisplayObject> removeChild(
        const std::shared_ptr<kit::DisplayObjectContainer>& container,
        const std::shared_ptr<kit::DisplayObject>& child);
};

}  // namespace pxe::util

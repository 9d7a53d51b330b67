// PxDestroyUtil: the release operations on kit bitmaps and display objects.
#include "engine/util/PxDestroyUtil.hpp"

namespace pxe::util {

// These release calls accept null and return what the caller should store in its field: null,
// except when disposeIfNotEqual keeps a bitmap of the wanted size.
std::shared_ptr<kit::BitmapData> PxDestroyUtil::dispose(const std::shared_ptr<kit::BitmapData>& bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
}

std::shared_ptr<kit::BitmapData> PxDestroyUtil::disposeIfNotEqual(
    const std::shared_ptr<kit::BitmapData>& bitmap, double width, double height) {
    if (!bitmap) return nullptr;
    // Both sides must match exactly: a 64 by 32 buffer is disposed when 64.5 by 32 is wanted.
    if (bitmap->width() == width && bitmap->height() == height) return bitmap;
    bitmap->dispose();
    return nullptr;
}

std::shared_ptr<kit::DisplayObject> PxDestroyUtil::removeChild(
    const std::shared_ptr<kit::DisplayObjectContainer>& container,
    const std::shared_ptr<kit::DisplayObject>& child) {
    if (container && child && container->contains(child)) container->removeChild(child);
    return nullptr;
}

}  // namespace pxe::util

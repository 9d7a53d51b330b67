// Binding the game's stores with an in-memory record when the kit cannot open them.
#include "game/helpers/detail/StoreBinding.hpp"

#include "engine/util/PxSave.hpp"
#include "kit/DataFolderLock.hpp"
#include "kit/SharedObject.hpp"

namespace helpers::detail {

bool bindOrKeepInMemory(pxe::util::PxSave& save, const std::string& storeName) {
    if (save.bind(storeName)) return true;
    save.data = pxe::util::makeSaveRecord();
    return false;
}

bool rebindIfUnbound(pxe::util::PxSave& save, const std::string& storeName) {
    if (save.checkBinding()) return true;
    const auto kept = save.data;
    if (save.bind(storeName)) return true;
    save.data = kept ? kept : pxe::util::makeSaveRecord();
    return false;
}

std::string storeFilePath(const std::string& fileName) {
    return (kit::SharedObject::storageDirectory() / fileName).string();
}

bool refusedForGood(const std::string& storeName) {
    return kit::DataFolderLock::writesRefused(storeFilePath(pxe::util::PxSave::fileName(storeName)));
}

}  // namespace helpers::detail

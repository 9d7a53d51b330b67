// Binding the game's stores with an in-memory record when the kit cannot open them; a store's whole path and
// the console's line for a failed save of it.
#include "game/helpers/detail/StoreBinding.hpp"

#include <cstdio>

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

void sayNotSaved(const std::string& storeName, const NotSavedLines& lines, bool atQuit) {
    if (atQuit) {
        std::fputs(lines.atQuit, stderr);
        return;
    }
    const bool forGood =
        kit::DataFolderLock::writesRefused(storeFilePath(pxe::util::PxSave::fileName(storeName)));
    std::fputs(forGood ? lines.forGood : lines.yet, stderr);
}

}  // namespace helpers::detail

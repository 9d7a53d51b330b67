// Binding the game's stores with an in-memory record when the kit cannot open them.
#include "game/helpers/detail/StoreBinding.hpp"

#include "engine/util/PxSave.hpp"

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

}  // namespace helpers::detail

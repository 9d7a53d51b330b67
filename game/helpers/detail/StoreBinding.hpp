// Binding the game's stores so that a store the kit cannot open never leaves a save without a record.
#pragma once

#include <string>

namespace pxe::util {
class PxSave;
}

namespace helpers::detail {

// Binds the save to the store; when that fails the save stays unbound with an empty record in memory, so
// readers find nothing and writers have somewhere to write. True when bound.
bool bindOrKeepInMemory(pxe::util::PxSave& save, const std::string& storeName);
// Before a write: a save whose bind failed tries again. Once bound, the store's record replaces the one in
// memory (the caller then writes its keys). True when bound.
bool rebindIfUnbound(pxe::util::PxSave& save, const std::string& storeName);

}  // namespace helpers::detail

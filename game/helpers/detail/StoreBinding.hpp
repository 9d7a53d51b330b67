// Binding the game's stores so that a store the kit cannot open never leaves a save without a record, and the
// words that name a store's file and a failed save of it.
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

// The whole path of a store's file (PxSave::fileName) in the data folder, as messages name it.
std::string storeFilePath(const std::string& fileName);

// The console's lines for a store not saved: at quit, for now (the next save writes what it holds), and for
// the rest of the run (the data folder's guard found the file changed since the game last read or wrote it:
// deleted, or saved by another game, so it refuses every later save of it).
struct NotSavedLines {
    const char* atQuit;
    const char* yet;
    const char* forGood;
};
// Says on stderr the line of lines that fits the store's failed save.
void sayNotSaved(const std::string& storeName, const NotSavedLines& lines, bool atQuit);

}  // namespace helpers::detail

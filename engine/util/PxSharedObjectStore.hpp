// The default store backend: the kit's shared-object stores in the per-user data directory.
#pragma once
#include <optional>
#include <string>

#include "engine/util/PxSave.hpp"

namespace pxe::util {

// Store files live in kit::SharedObject's per-user storage directory under its rules for names, and are
// written with the kit's atomic whole-file write; existence, bounded reads that tell a missing file from an
// unreadable one, and moving a bad file aside are done on the same files directly.
class PxSharedObjectStore : public IPxStoreBackend {
public:
    bool accepts(const std::string& storeName) override;
    bool exists(const std::string& file) override;
    std::optional<std::string> read(const std::string& file) override;
    // Only "<store>.sol" files, which is all PxSave writes.
    bool write(const std::string& file, const std::string& text) override;
    bool writeKeeping(const std::string& file, const std::string& text, const std::string& backup,
                      std::string& note) override;
    PxSaveStatus writeInBackground(const std::string& file, std::string text, const std::string& backup,
                                   kit::WriteTurn turn, WriteDone done) override;
    bool remove(const std::string& file) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool sameFile(const std::string& a, const std::string& b) override;
    bool isRegular(const std::string& file) override;
    std::string whyNotRegular(const std::string& file) override;
    void removeStaleTemporaries(const std::string& file) override;
    std::optional<std::string> unwritable() override;

private:
    // Only "<store>.sol" files of names the store accepts, which is all PxSave writes.
    bool acceptsFile(const std::string& file);
};

}  // namespace pxe::util

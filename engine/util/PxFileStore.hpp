// A store backend over one directory of the file system, with atomic replacement of files.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/util/PxSave.hpp"

namespace pxe::util {

class PxFileStore : public IPxStoreBackend {
public:
    explicit PxFileStore(std::filesystem::path directory) : _dir(std::move(directory)) {}

    const std::filesystem::path& directory() const { return _dir; }

    bool accepts(const std::string& storeName) override;
    bool exists(const std::string& file) override;
    std::optional<std::string> read(const std::string& file) override;
    // Replaces the file atomically through the kit (temporary file, sync, rename, sync of the directory).
    bool write(const std::string& file, const std::string& text) override;
    // The same, keeping the replaced file as backup (a second name of it, or a copy) through the kit.
    bool writeKeeping(const std::string& file, const std::string& text, const std::string& backup,
                      std::string& note) override;
    // The same writes by the kit's store writer thread.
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
    std::filesystem::path path(const std::string& file) const { return _dir / file; }

    std::filesystem::path _dir;
};

}  // namespace pxe::util

// A store backend over one directory of the file system, with atomic replacement of files.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/util/PxSave.hpp"

namespace pxe::util {

class PxFileStore : public IPxStoreBackend {
public:
    // A store file larger than this is not read at all (64 MiB; the game's stores are a few kilobytes).
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

    explicit PxFileStore(std::filesystem::path directory) : _dir(std::move(directory)) {}

    const std::filesystem::path& directory() const { return _dir; }

    bool exists(const std::string& file) override;
    std::optional<std::string> read(const std::string& file) override;
    // Writes "<file>.tmp", syncs it, renames it over the file and syncs the directory.
    bool write(const std::string& file, const std::string& text) override;
    bool remove(const std::string& file) override;
    bool rename(const std::string& from, const std::string& to) override;

private:
    std::filesystem::path path(const std::string& file) const { return _dir / file; }

    std::filesystem::path _dir;
};

}  // namespace pxe::util

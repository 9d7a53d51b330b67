/*
 * Backs the engine's store interface with a single map from file name to text. Writes replace an
 * entry whole, reads hand out a copy, and the contents last only as long as the object.
 */
#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/util/PxSave.hpp"

namespace replay {

// The game's stores kept in memory, so that a replay or a benchmark never touches the player's saves.
class MemoryStore : public pxe::util::IPxStoreBackend {
public:
    bool accepts(const std::string&) override { return true; }
    bool exists(const std::string& file) override { return files.count(file) != 0; }
    std::optional<std::string> read(const std::string& file) override {
        const auto it = files.find(file);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool write(const std::string& file, const std::string& text) override {
        files[file] = text;
        return true;
    }
    bool remove(const std::string& file) override {
        // Succeeds for an absent file too, since erasing a missing key does nothing.
        files.erase(file);
        return true;
    }
    bool rename(const std::string& from, const std::string& to) override {
        // An existing target is refused, not overwritten, so renaming a file to itself fails as
        // well. Checking the source first keeps files[from] from creating an empty entry.
        if (files.count(to) || !files.count(from)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool isRegular(const std::string& file) override { return exists(file); }
    void removeStaleTemporaries(const std::string&) override {}
    std::optional<std::string> unwritable() override { return std::nullopt; }

    std::map<std::string, std::string> files;
};

}  // namespace replay

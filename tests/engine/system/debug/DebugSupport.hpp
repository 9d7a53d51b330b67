// Shared set-up of the debug overlay tests: an engine save over a store in memory, the overlay's icons and
// font from the source tree, and overlay statics as at program start.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/system/debug/Window.hpp"
#include "engine/system/debug/tooltip/Tooltip.hpp"
#include "engine/util/PxSave.hpp"
#include "kit/Assets.hpp"
#include "kit/EmbeddedFile.hpp"
#include "kit/Font.hpp"

namespace debugsupport {

// Store files kept in a map; counts the writes.
class MemoryStore : public pxe::util::IPxStoreBackend {
public:
    bool accepts(const std::string&) override { return true; }
    bool exists(const std::string& file) override { return files.count(file) != 0; }
    std::optional<std::string> read(const std::string& file) override {
        const auto it = files.find(file);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool write(const std::string& file, const std::string& text) override {
        ++writes;
        files[file] = text;
        return true;
    }
    bool remove(const std::string& file) override {
        files.erase(file);
        return true;
    }
    bool rename(const std::string& from, const std::string& to) override {
        if (exists(to) || !exists(from)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool isRegular(const std::string&) override { return true; }
    void removeStaleTemporaries(const std::string&) override {}
    std::optional<std::string> unwritable() override { return std::nullopt; }

    std::map<std::string, std::string> files;
    int writes = 0;
};

// The engine save "pxe" over a fresh memory store; returns the store.
inline std::shared_ptr<MemoryStore> useMemorySave() {
    auto store = std::make_shared<MemoryStore>();
    pxe::PxG::save = std::make_shared<pxe::util::PxSave>(store);
    pxe::PxG::save->bind("pxe");
    return store;
}

inline std::vector<unsigned char> sourceFile(const std::string& path) {
    std::ifstream in(std::string(PIKON_SOURCE_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The overlay's icons under their asset ids and Round Sans, read once from the source tree.
inline void registerOverlayAssets() {
    static std::vector<std::string> ids;
    static std::vector<std::vector<unsigned char>> bytes;
    static std::vector<kit::EmbeddedFile> files;
    if (files.empty()) {
        for (const char* name :
             {"windowHandle", "closeButton", "cursorCross", "moverTool", "interactive", "eraserTool"}) {
            ids.push_back(std::string("pxe/images/debugger/") + name + ".png");
            auto data = sourceFile("assets/" + ids.back());
            data.push_back(0);
            bytes.push_back(std::move(data));
        }
        for (std::size_t i = 0; i < ids.size(); ++i)
            files.push_back({ids[i].c_str(), bytes[i].data(), bytes[i].size() - 1});
        kit::Font::registerFont(kit::Font::fromBytes(sourceFile("assets/pxe/fonts/roundsans.ttf")));
    }
    kit::Assets::registerLibrary(files);
}

// Overlay statics as at program start.
inline void resetOverlay() {
    pxe::system::debug::Window::WINDOW_AMOUNT = 0;
    pxe::system::debug::tooltip::Tooltip::reset();
}

}  // namespace debugsupport

// Shared pieces of the sound tests: the fixture sounds and an engine store in a temporary folder that counts
// its writes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxG.hpp"
#include "engine/system/PxSound.hpp"
#include "engine/system/frontEnds/SoundFrontEnd.hpp"
#include "engine/util/PxSave.hpp"
#include "engine/util/PxSharedObjectStore.hpp"
#include "kit/Assets.hpp"
#include "kit/SharedObject.hpp"
#include "test_assets.hpp"

namespace soundtest {

// A square wave at half of full scale, 1000 ms (WAV), and a 500 ms OGG.
inline constexpr const char* BEEP_WAV = "pxe/test/beep.wav";
inline constexpr const char* BEEP_OGG = "pxe/test/beep.ogg";
// A tolerance for positions read on the fake clock: one frame at 60 per second, ms.
inline constexpr double FRAME_MS = 1000.0 / 60;

inline void registerTestAssets() {
    kit::Assets::registerLibrary(test_assets_files());
    // The tray's beep under its engine id, with the bytes of the fixture OGG.
    static kit::EmbeddedFile beep{"pxe/sounds/beep.ogg", nullptr, 0};
    const auto bytes = kit::Assets::getBytes(BEEP_OGG);
    beep.data = bytes.data();
    beep.size = bytes.size();
    kit::Assets::registerLibrary(std::span<const kit::EmbeddedFile>(&beep, 1));
}

// The kit's stores, pointed at a fresh temporary folder, counting every write of a store file.
class CountingStore : public pxe::util::PxSharedObjectStore {
public:
    bool write(const std::string& file, const std::string& text) override {
        if (file == "pxe.sol") ++writes;
        return PxSharedObjectStore::write(file, text);
    }
    bool writeKeeping(const std::string& file, const std::string& text, const std::string& backup,
                      std::string& note) override {
        if (file == "pxe.sol") ++writes;
        return PxSharedObjectStore::writeKeeping(file, text, backup, note);
    }
    int writes = 0;
};

// The engine store "pxe" in a temporary folder, installed as the front end's engine save.
class EngineStore {
public:
    EngineStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pxsound-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        dir = pattern;
        kit::SharedObject::setStorageDirectory(dir);
        backend = std::make_shared<CountingStore>();
    }
    ~EngineStore() {
        pxe::system::frontEnds::SoundFrontEnd::engineSave = nullptr;
        kit::SharedObject::setStorageDirectory({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    // Writes the store file as it would be on disk before the run.
    void seed(const std::string& text) const {
        ASSERT_TRUE(backend->write("pxe.sol", text));
        --backend->writes;
    }
    // Binds the engine save and installs it, as PxG.save too, so that a game started later (whose init
    // binds PxG.save to "pxe" again) keeps this counting store.
    std::shared_ptr<pxe::util::PxSave> bind() {
        save = std::make_shared<pxe::util::PxSave>(backend);
        EXPECT_TRUE(save->bind("pxe"));
        pxe::PxG::save = save;
        pxe::system::frontEnds::SoundFrontEnd::engineSave = [s = save] { return s; };
        return save;
    }
    // The store file's text, empty when there is none.
    std::string fileText() const {
        const auto text = backend->read("pxe.sol");
        return text ? *text : std::string();
    }

    std::filesystem::path dir;
    std::shared_ptr<CountingStore> backend;
    std::shared_ptr<pxe::util::PxSave> save;
};

}  // namespace soundtest

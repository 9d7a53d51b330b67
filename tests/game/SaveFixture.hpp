// Shared set-up of the store tests: the kit's stores and the working directory in a fresh temporary folder,
// the registry and the input bindings as at program start, and a level catalogue over small fixture maps.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/util/PxSave.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/LevelManager.hpp"
#include "kit/Assets.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"
#include "pikon_assets.hpp"
#include "test_assets.hpp"
#include "tests/game/helpers/CatalogueFixture.hpp"
#include "tests/support/engine/StoreFolder.hpp"

namespace savetest {

struct SaveTest : ::testing::Test {
    void SetUp() override {
        folder.emplace("saves");
        dir = folder->path();
        kit::Assets::clear();
        kit::Assets::registerLibrary(pikon_assets_files());
        kit::Assets::registerLibrary(test_assets_files());
        freshRun();
    }
    void TearDown() override {
        Reg::resetStatics();
        helpers::Controller::resetStatics();
        kit::Assets::clear();
        folder.reset();
    }

    // What a new run of the game holds before it reads any store: the registry's and the bindings' initial
    // values and a new catalogue.
    static void freshRun() {
        Reg::resetStatics();
        helpers::Controller::resetStatics();
        Reg::levelManager = std::make_shared<helpers::LevelManager>(catalogue::usualMaps());
    }

    std::filesystem::path storeFile(const std::string& name) const {
        return dir / "stores" / (name + ".sol");
    }
    // The file as it is once the store writes handed over have landed.
    static std::string readFile(const std::filesystem::path& file) {
        kit::waitForWrites();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const std::filesystem::path& file, const std::string& text) {
        kit::waitForWrites();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    // A store as it would be on disk before the run, through a save of its own.
    static void seedStore(const std::string& name,
                          const std::function<void(pxe::util::PxSaveRecord&)>& fill) {
        pxe::util::PxSave save;
        ASSERT_TRUE(save.bind(name));
        fill(*save.data);
        ASSERT_TRUE(save.flush());
    }
    // The store's record as a new save object reads it.
    static std::shared_ptr<pxe::util::PxSaveRecord> readStore(const std::string& name) {
        pxe::util::PxSave save;
        EXPECT_TRUE(save.bind(name));
        return save.data;
    }
    // Runs body in a forked child, whose failures make its exit status non-zero; the status is returned.
    // The child stands for the next run of the game, which starts after this one's writes have landed.
    static int inChild(const std::function<void()>& body) {
        kit::waitForWrites();
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            body();
            std::fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }

    // The working folder; its "stores" holds the stores.
    std::optional<testsupport::StoreFolder> folder;
    std::filesystem::path dir;
};

}  // namespace savetest

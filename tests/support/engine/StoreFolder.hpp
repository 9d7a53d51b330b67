// StoreFolder: a fresh temporary folder made the working folder, its "stores" the kit's store folder and the
// engine's default store a new one over it; when it goes, the store writes under way land, the default store
// and the kit's store folder are new again, the previous working folder is back and the folder is removed.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/util/PxSave.hpp"
#include "engine/util/PxSharedObjectStore.hpp"
#include "kit/Files.hpp"
#include "kit/SharedObject.hpp"
#include "tests/support/TempFolder.hpp"

namespace testsupport {

class StoreFolder {
public:
    // tag names the folder: "pikon-" + tag + "-" and six random characters.
    explicit StoreFolder(const std::string& tag) : _folder(tag) {
        _folder.enter();
        kit::SharedObject::setStorageDirectory(_folder.path() / "stores");
        pxe::util::PxSave::setDefaultStore(std::make_shared<pxe::util::PxSharedObjectStore>());
    }
    ~StoreFolder() {
        // A store write still under way would make the folder again as it goes.
        kit::waitForWrites();
        pxe::util::PxSave::setDefaultStore(std::make_shared<pxe::util::PxSharedObjectStore>());
        kit::SharedObject::setStorageDirectory({});
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    const std::filesystem::path& path() const { return _folder.path(); }

private:
    TempFolder _folder;
};

}  // namespace testsupport

// PxBaseKeyList: a query object bound to one input state of a key manager.
#pragma once

#include <cstdint>

namespace pxe::input::keyboard {

class PxKeyManager;

class PxBaseKeyList {
public:
    PxBaseKeyList(std::int32_t status_, PxKeyManager* keyManager_)
        : status(status_), keyManager(keyManager_) {}
    virtual ~PxBaseKeyList() = default;

    // Whether the key of this code is in the list's state.
    bool check(std::int32_t code) const;
    // Whether any key is in the list's state.
    bool get_ANY() const;

    const std::int32_t status;
    // The manager owns this list.
    PxKeyManager* const keyManager;
};

}  // namespace pxe::input::keyboard

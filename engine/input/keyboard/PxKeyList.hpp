// PxKeyList: the keyboard's query object with one boolean per key name (justPressed->get_SPACE() ...).
#pragma once

#include "engine/input/keyboard/PxBaseKeyList.hpp"
#include "engine/input/keyboard/PxKey.hpp"

namespace pxe::input::keyboard {

class PxKeyList : public PxBaseKeyList {
public:
    using PxBaseKeyList::PxBaseKeyList;

#define PXE_KEY_PROPERTY(name, code) \
    bool get_##name() const {        \
        return check(PxKey::name);   \
    }
    PXE_KEY_CODES(PXE_KEY_PROPERTY)
#undef PXE_KEY_PROPERTY
};

}  // namespace pxe::input::keyboard

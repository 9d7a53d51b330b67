// The interface of objects that go back to a pool of their own (points, rectangles, vectors).
#pragma once

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::util {

class IPxPooled : public IPxDestroyable {
public:
    // Hands the object back to its pool; a second put while it is there changes nothing.
    virtual void put() = 0;

    // True while the object sits in its pool; lets put() refuse a second insertion without a search.
    bool _inPool = false;
};

}  // namespace pxe::util

// BitmapLogFrontEnd: the debugger's bitmap viewer; without the debug overlay every call does nothing.
#pragma once

#include <memory>
#include <string>

#include "kit/BitmapData.hpp"

namespace pxe::system::frontEnds {

class BitmapLogFrontEnd {
public:
    void add(const std::shared_ptr<kit::BitmapData>&, const std::string& = {}) {}
    void clear() {}
    void clearAt(int = -1) {}
    void viewCache() {}
};

}  // namespace pxe::system::frontEnds

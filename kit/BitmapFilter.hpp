// A display-object filter; the kit stores filters on display objects but does not draw them.
#pragma once
#include <memory>

namespace kit {

class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual std::shared_ptr<BitmapFilter> clone() const { return std::make_shared<BitmapFilter>(*this); }
};

}  // namespace kit

// ConsoleFrontEnd: the debug console's registrations; without the debug overlay they do nothing.
#pragma once

#include <any>
#include <string>

namespace pxe::system::frontEnds {

class ConsoleFrontEnd {
public:
    void registerFunction(const std::string&, const std::any&) {}
    void registerObject(const std::string&, const std::any&) {}
    void registerClass(const std::any&) {}

    bool autoPause = true;
    bool stepAfterCommand = true;
};

}  // namespace pxe::system::frontEnds

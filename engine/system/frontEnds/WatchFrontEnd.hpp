// WatchFrontEnd: the debugger's watch list; without the debug overlay every call does nothing.
#pragma once

#include <any>
#include <string>

namespace pxe::system::frontEnds {

class WatchFrontEnd {
public:
    void add(const std::any&, const std::string&, const std::string& = {}) {}
    void remove(const std::any&, const std::string& = {}) {}
    void addQuick(const std::string&, const std::any&) {}
    void removeQuick(const std::string&) {}
    void addExpression(const std::string&, const std::string& = {}) {}
    void removeExpression(const std::string&) {}
    void addMouse() {}
    void removeMouse() {}
};

}  // namespace pxe::system::frontEnds

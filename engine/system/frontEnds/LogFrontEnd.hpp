// LogFrontEnd: the debug log; this build keeps no log, so every entry is dropped without output.
#pragma once

#include <any>
#include <string>
#include <vector>

namespace pxe::system::frontEnds {

class LogFrontEnd {
public:
    void add(const std::any&) {}
    void warn(const std::any&) {}
    void error(const std::any&) {}
    void notice(const std::any&) {}
    void advanced(const std::any&, const std::any& = {}, bool = false) {}
    void clear() {}

    // C++ has no runtime trace to capture, so routing it changes nothing but the stored flag.
    bool set_redirectTraces(bool on) { return redirectTraces = on; }
    // Gathers the data and the position's extra values into one list and discards it.
    void processTraceData(const std::any& data, const std::vector<std::any>& positionExtras = {}) {
        std::vector<std::any> all{data};
        all.insert(all.end(), positionExtras.begin(), positionExtras.end());
    }

    bool redirectTraces = false;
};

}  // namespace pxe::system::frontEnds

// PxVersion: the engine's version record, written as "Corvane 4.3.0".
#pragma once

#include <cstdint>
#include <string>

namespace pxe {

class PxVersion {
public:
    PxVersion(std::int32_t major_, std::int32_t minor_, std::int32_t patch_)
        : major{major_}, minor{minor_}, patch{patch_} {}

    // "Corvane major.minor.patch", then "@" and the first seven characters of sha when it is set.
    std::string toString() const;

    std::int32_t major;
    std::int32_t minor;
    std::int32_t patch;
    // The source revision, empty in this build.
    static inline std::string sha;
};

}  // namespace pxe

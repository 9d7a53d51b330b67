// PxVersion: the version text.
#include "engine/PxVersion.hpp"

namespace pxe {

// Joins the three numbers with dots; a sha shorter than seven characters is appended whole.
std::string PxVersion::toString() const {
    std::string text =
        "Corvane " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!sha.empty()) text += "@" + sha.substr(0, 7);
    return text;
}

}  // namespace pxe

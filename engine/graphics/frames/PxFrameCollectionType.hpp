// PxFrameCollectionType: the kinds of frame collection, which also key a graphic's registry of collections.
#pragma once

#include <string>

namespace pxe::graphics::frames {

// FONT, USER and FILTER are declared for completeness; no collection of those kinds is ever made, so USER
// carries no text here.
enum class PxFrameCollectionType { IMAGE, TILES, ATLAS, FONT, USER, FILTER };

inline std::string toString(PxFrameCollectionType type) {
    switch (type) {
        case PxFrameCollectionType::IMAGE:
            return "IMAGE";
        case PxFrameCollectionType::TILES:
            return "TILES";
        case PxFrameCollectionType::ATLAS:
            return "ATLAS";
        case PxFrameCollectionType::FONT:
            return "FONT";
        case PxFrameCollectionType::USER:
            return "USER";
        case PxFrameCollectionType::FILTER:
            return "FILTER";
    }
    return "";
}

}  // namespace pxe::graphics::frames

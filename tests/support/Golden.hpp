// Golden-image checks: compare a bitmap (or a rendered display tree) with a PNG committed beside the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/BitmapData.hpp"
#include "kit/DisplayObject.hpp"

namespace testsupport {

class Golden {
public:
    // How far the actual image may stray: per-channel difference allowed for a pixel to count as equal, and
    // how many pixels may still differ beyond that.
    struct Tolerance {
        int channel = 0;
        int maxPixels = 0;
    };

    // Compares with the PNG at path (relative to the source tree). A missing golden or a size mismatch fails.
    // On failure the actual image and a difference image (differing pixels red over a dimmed copy) are
    // written to <build>/golden-failures/. With PIKON_UPDATE_GOLDEN=1 in the environment the golden file is
    // (re)written from the actual image instead and the check passes.
    static ::testing::AssertionResult matches(const kit::BitmapData& actual, const std::string& path,
                                              Tolerance tolerance);
    // Renders the tree into a new opaque width x height bitmap filled with background, then compares.
    static ::testing::AssertionResult matches(const kit::DisplayObject& root, int width, int height,
                                              std::uint32_t background, const std::string& path,
                                              Tolerance tolerance);
};

}  // namespace testsupport

// Golden-image comparison with failure images and an update switch.
#include "tests/support/Golden.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "kit/Png.hpp"
#include "kit/Renderer.hpp"

namespace testsupport {
namespace {

// Flattens the golden's path into one file name, so images from different folders can share one
// output folder: "a/b/c.png" gives the stem "a_b_c", to which callers add "-actual.png" or
// "-diff.png".
std::string failureStem(const std::string& path) {
    std::string stem = path;
    for (char& c : stem)
        if (c == '/' || c == '\\') c = '_';
    if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".png") stem.resize(stem.size() - 4);
    return (std::filesystem::path(PIKON_BINARY_DIR) / "golden-failures" / stem).string();
}

// Largest difference over the four 8-bit channels, alpha included. For 0xFF102030 and 0xFF10282F
// the differences are 1, 8, 0 and 0 from the lowest byte up, so the result is 8.
int channelDiff(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        worst = std::max(worst, d);
    }
    return worst;
}

}  // namespace

::testing::AssertionResult Golden::matches(const kit::BitmapData& actual, const std::string& path,
                                           Tolerance tolerance) {
    const std::filesystem::path golden = std::filesystem::path(PIKON_SOURCE_DIR) / path;
    const char* update = std::getenv("PIKON_UPDATE_GOLDEN");
    // Only the exact value "1" switches to writing. This branch returns before any comparison, so
    // an update run passes whatever the image looks like, as long as the file can be saved.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::string error;
        if (!kit::Png::save(actual, golden.string(), &error))
            return ::testing::AssertionFailure() << "cannot write golden " << golden << ": " << error;
        return ::testing::AssertionSuccess() << "golden " << golden << " written";
    }

    // Saves the actual image, and the difference image if there is one, and returns the stem for
    // the failure message. Save results are not checked here.
    auto writeFailure = [&](const kit::BitmapData* diff) {
        std::string stem = failureStem(path);
        std::filesystem::create_directories(std::filesystem::path(stem).parent_path());
        kit::Png::save(actual, stem + "-actual.png");
        if (diff) kit::Png::save(*diff, stem + "-diff.png");
        return stem;
    };

    if (!std::filesystem::exists(golden)) {
        std::string stem = writeFailure(nullptr);
        return ::testing::AssertionFailure() << "no golden image " << golden << " (actual written to " << stem
                                             << "-actual.png; run with PIKON_UPDATE_GOLDEN=1 to create it)";
    }
    std::string error;
    auto expected = kit::Png::load(golden.string(), &error);
    if (!expected) return ::testing::AssertionFailure() << "cannot read golden " << golden << ": " << error;
    // The pixel loop reads both images at the same coordinates, so sizes must agree first. No
    // difference image exists at this point, hence the null argument.
    if (expected->width() != actual.width() || expected->height() != actual.height()) {
        std::string stem = writeFailure(nullptr);
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << " differs from golden " << expected->width() << "x"
                                             << expected->height() << " (" << golden << ")";
    }

    kit::BitmapData diff(actual.width(), actual.height(), false, 0xFF000000);
    int differing = 0, worst = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            std::uint32_t a = actual.getPixel32(x, y), e = expected->getPixel32(x, y);
            int d = channelDiff(a, e);
            // Tracked for pixels within tolerance too, so the message gives the worst difference
            // of the whole image.
            worst = std::max(worst, d);
            if (d > tolerance.channel) {
                // The scan runs row by row, so this is the leftmost differing pixel of the topmost
                // affected row.
                if (differing++ == 0) firstX = x, firstY = y;
                diff.setPixel32(x, y, 0xFFFF0000);
            } else {
                // Quarters each colour channel; the mask clears the two bits that slide in from
                // the channel above. 0xFF8040 shifts to 0x3FE010 and is masked to 0x3F2010, that
                // is 63, 32 and 16.
                std::uint32_t dim = ((a >> 2) & 0x003F3F3Fu);
                diff.setPixel32(x, y, 0xFF000000u | dim);
            }
        }
    }
    // Exactly maxPixels differing pixels still pass, and nothing is written then.
    if (differing <= tolerance.maxPixels) return ::testing::AssertionSuccess();
    std::string stem = writeFailure(&diff);
    std::ostringstream msg;
    msg << differing << " pixels differ by more than " << tolerance.channel << " from " << golden
        << " (allowed " << tolerance.maxPixels << ", worst channel difference " << worst << ", first at " << firstX
        << "," << firstY << "); see " << stem << "-actual.png and -diff.png";
    return ::testing::AssertionFailure() << msg.str();
}

::testing::AssertionResult Golden::matches(const kit::DisplayObject& root, int width, int height,
                                           std::uint32_t background, const std::string& path,
                                           Tolerance tolerance) {
    kit::BitmapData frame(width, height, false, background);
    kit::Renderer::render(root, frame);
    return matches(frame, path, tolerance);
}

}  // namespace testsupport

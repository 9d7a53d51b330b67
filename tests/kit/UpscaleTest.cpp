// The enlargement written only where the picture changed: after any run of changes the window's pixels are
// what a whole enlargement of the current picture writes, at whole zooms, letterboxed at other zooms and with
// runs too long for the vector stores, into rows longer than the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit/BitmapData.hpp"
#include "kit/StagePicture.hpp"
#include "kit/detail/Upscale.hpp"

namespace {

constexpr std::uint32_t ROW_PADDING = 0xDEADBEEFu;  // past the window's width in each row; never written

struct UpscaledWindow {
    std::string name;
    int width, height;
    kit::StagePicture view;
    int padding;  // pixels per row past the window's width
};

TEST(Upscale, WritingOnlyTheChangesLeavesTheWindowAsAWholeEnlargement) {
    const UpscaledWindow windows[] = {
        {"zoom 3", 96, 72, {0, 0, 96, 72, 32, 24}, 0},
        {"letterboxed, 2.5 times", 100, 60, {10, 0, 80, 60, 32, 24}, 3},
        {"runs of 18 and 19 pixels", 600, 50, {0, 0, 600, 50, 32, 24}, 1},
    };
    std::mt19937 rng(54);
    auto colour = [&rng] {
        return 0xFF000000u | std::uniform_int_distribution<std::uint32_t>(0, 0xFFFFFF)(rng);
    };
    for (const auto& w : windows) {
        kit::detail::Enlargement e(w.width, w.height, w.view);
        kit::BitmapData& picture = e.drawn;
        const int pw = picture.width(), ph = picture.height();
        ASSERT_GT(pw, 8) << w.name;
        auto set = [&](int x, int y) { picture.data()[y * pw + x] = colour(); };
        // Each step changes the picture; the window is then brought up to it.
        const std::pair<const char*, std::function<void()>> steps[] = {
            {"nothing", [] {}},
            {"one pixel inside a row", [&] { set(pw / 2, ph / 2); }},
            {"a row's first and last pixels",
             [&] {
                 set(0, 3);
                 set(pw - 1, 3);
             }},
            {"a span at the right edge",
             [&] {
                 set(pw - 3, 5);
                 set(pw - 1, 5);
             }},
            {"the first pixel of the first row and the last of the last",
             [&] {
                 set(0, 0);
                 set(pw - 1, ph - 1);
             }},
            {"every pixel",
             [&] {
                 for (int y = 0; y < ph; ++y)
                     for (int x = 0; x < pw; ++x) set(x, y);
             }},
        };
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) set(x, y);
        const std::ptrdiff_t pitch = w.width + w.padding;
        std::vector<std::uint32_t> window(std::size_t(pitch) * std::size_t(w.height), ROW_PADDING), row;
        kit::detail::upscale(picture, e.x, e.y, window.data(), pitch, row);
        std::vector<std::uint32_t> shown(picture.data(), picture.data() + pw * ph);
        for (const auto& [name, change] : steps) {
            change();
            kit::detail::upscaleChanges(picture, shown, e.x, e.y, window.data(), pitch, row);
            std::vector<std::uint32_t> whole(window.size(), ROW_PADDING);
            kit::detail::upscale(picture, e.x, e.y, whole.data(), pitch, row);
            int wrong = 0, first = -1;
            for (std::size_t i = 0; i < window.size(); ++i)
                if (window[i] != whole[i] && wrong++ == 0) first = int(i);
            EXPECT_EQ(wrong, 0) << w.name << ", after " << name << ": first at " << first % pitch << ", "
                                << first / pitch;
            EXPECT_EQ(shown, std::vector<std::uint32_t>(picture.data(), picture.data() + pw * ph))
                << w.name << ", " << name;
        }
    }
}

}  // namespace

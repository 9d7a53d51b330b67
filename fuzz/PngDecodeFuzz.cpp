// Fuzzes the kit's image decoding (PNG bytes to a bitmap): any bytes must give a bitmap within the size
// limits or a refusal with a reason, never a crash or an allocation the limits forbid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "kit/Png.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto bitmap = kit::Png::decode(std::span<const std::uint8_t>(data, size), &error);
    if (!bitmap) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto width = static_cast<std::uint64_t>(bitmap->width());
    const auto height = static_cast<std::uint64_t>(bitmap->height());
    if (width == 0 || height == 0 || width > kit::Png::MAX_SIDE || height > kit::Png::MAX_SIDE ||
        width * height > kit::Png::MAX_PIXELS)
        std::abort();
    // Every pixel is there to be read.
    std::uint32_t sum = 0;
    for (std::uint64_t i = 0; i < width * height; ++i) sum += bitmap->data()[i];
    volatile std::uint32_t sink = sum;
    (void)sink;
    return 0;
}

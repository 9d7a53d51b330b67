// The PNG codec: PNG bytes to a BitmapData and back.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kit/BitmapData.hpp"

namespace kit {

class Png {
public:
    // Largest image decoded: pixels per side, and pixels in all (32 Mi, 128 MiB as ARGB).
    static constexpr std::uint32_t MAX_SIDE = 8192;
    static constexpr std::uint64_t MAX_PIXELS = std::uint64_t{32} << 20;

    // A transparent bitmap of the PNG image, or null (with the reason in *error when given) for bytes that
    // are not a readable PNG image. An image larger than the limits above is refused from its header,
    // before anything is decoded.
    static std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    // decode of the file's bytes.
    static std::shared_ptr<BitmapData> load(const std::string& path, std::string* error = nullptr);
    // The bitmap as PNG bytes (RGBA, 8 bits per channel); empty on failure.
    static std::vector<std::uint8_t> encode(const BitmapData& bitmap, std::string* error = nullptr);
    // Writes the PNG file; false (with the reason) on failure.
    static bool save(const BitmapData& bitmap, const std::string& path, std::string* error = nullptr);
};

}  // namespace kit

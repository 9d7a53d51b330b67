// The one conversion from double to a 32-bit integer used everywhere a number becomes an int.
#pragma once
#include <cmath>
#include <cstdint>

namespace kit {

// Truncates toward zero; outside the int range the low 32 bits of the 64-bit truncation are kept;
// NaN (and values beyond 64 bits) give -2147483648. A plain cast is undefined in those cases.
inline std::int32_t toInt32(double v) {
    if (std::isnan(v)) return INT32_MIN;
    if (v >= -2147483648.0 && v < 2147483648.0) return static_cast<std::int32_t>(v);
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return INT32_MIN;
    auto wide = static_cast<std::int64_t>(v);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

// floor(v + 0.5): halves go up, so -2.5 gives -2.
inline std::int32_t roundInt32(double v) {
    return toInt32(std::floor(v + 0.5));
}
inline std::int32_t floorInt32(double v) {
    return toInt32(std::floor(v));
}
inline std::int32_t ceilInt32(double v) {
    return toInt32(std::ceil(v));
}

}  // namespace kit

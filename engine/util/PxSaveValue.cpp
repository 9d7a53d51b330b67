// Type-checked reads of store values.
#include "engine/util/PxSaveValue.hpp"

#include <cmath>

namespace pxe::util {

std::optional<bool> PxSaveValue::asBool() const {
    if (auto p = std::get_if<bool>(&_v)) return *p;
    return std::nullopt;
}

std::optional<std::int32_t> PxSaveValue::asInt() const {
    if (auto p = std::get_if<std::int32_t>(&_v)) return *p;
    return std::nullopt;
}

std::optional<double> PxSaveValue::asNumber() const {
    auto v = asFloat();
    if (v && std::isfinite(*v)) return v;
    return std::nullopt;
}

std::optional<double> PxSaveValue::asFloat() const {
    if (auto p = std::get_if<double>(&_v)) return *p;
    if (auto p = std::get_if<std::int32_t>(&_v)) return static_cast<double>(*p);
    return std::nullopt;
}

std::optional<PxSaveDate> PxSaveValue::asDate() const {
    if (auto p = std::get_if<PxSaveDate>(&_v)) return *p;
    return std::nullopt;
}

std::optional<std::string> PxSaveRecord::getString(const std::string& name) const {
    if (auto s = get(name).asString()) return *s;
    return std::nullopt;
}

}  // namespace pxe::util

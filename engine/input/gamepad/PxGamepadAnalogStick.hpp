// PxGamepadAnalogStick: which axes a layout's stick uses and which raw buttons stand for its four
// directions, with the threshold of those directions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pxe::input::gamepad {

// Whether a stick's movements press its direction buttons; its values are readable in every mode.
enum class PxAnalogToDigitalMode { BOTH, ONLY_DIGITAL, ONLY_ANALOG };

// The optional construction settings; an absent one keeps the descriptor's default.
struct PxGamepadAnalogStickSettings {
    std::optional<PxAnalogToDigitalMode> mode = std::nullopt;
    std::optional<std::int32_t> up = std::nullopt;
    std::optional<std::int32_t> down = std::nullopt;
    std::optional<std::int32_t> left = std::nullopt;
    std::optional<std::int32_t> right = std::nullopt;
    std::optional<double> threshold = std::nullopt;
};

// Fixed once made; layouts share one descriptor per stick between all pads of a model.
class PxGamepadAnalogStick {
public:
    PxGamepadAnalogStick(std::int32_t xAxis, std::int32_t yAxis,
                         const PxGamepadAnalogStickSettings& settings = {})
        : x(xAxis),
          y(yAxis),
          rawUp(settings.up.value_or(-1)),
          rawDown(settings.down.value_or(-1)),
          rawLeft(settings.left.value_or(-1)),
          rawRight(settings.right.value_or(-1)),
          digitalThreshold(settings.threshold.value_or(0.5)),
          mode(settings.mode.value_or(PxAnalogToDigitalMode::BOTH)) {}

    std::string toString() const;

    // Axis indices.
    const std::int32_t x;
    const std::int32_t y;
    // Raw button ids of the directions; -1 for none. Up is negative y, left negative x.
    const std::int32_t rawUp;
    const std::int32_t rawDown;
    const std::int32_t rawLeft;
    const std::int32_t rawRight;
    // How far an axis must go for a direction: 0.5 by default.
    const double digitalThreshold;
    const PxAnalogToDigitalMode mode;
};

}  // namespace pxe::input::gamepad

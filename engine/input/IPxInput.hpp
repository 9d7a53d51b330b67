// IPxInput: the four questions every digital input answers about its state in the current update step.
#pragma once

namespace pxe::input {

class IPxInput {
public:
    virtual ~IPxInput() = default;
    virtual bool get_justReleased() const = 0;
    virtual bool get_released() const = 0;
    virtual bool get_pressed() const = 0;
    virtual bool get_justPressed() const = 0;
};

}  // namespace pxe::input

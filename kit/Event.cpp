// The event object.
#include "kit/Event.hpp"

#include <utility>

namespace kit {

Event::Event(std::string type, bool bubbles, bool cancelable)
    : _type(std::move(type)), _bubbles(bubbles), _cancelable(cancelable) {}

}  // namespace kit

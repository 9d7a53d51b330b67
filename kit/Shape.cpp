// The shape: a leaf with its own graphics.
#include "kit/Shape.hpp"

namespace kit {

Shape::Shape() = default;
Shape::~Shape() = default;

}  // namespace kit

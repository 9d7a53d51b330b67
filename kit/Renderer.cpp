// The CPU compositor (first cut: walks nothing yet).
#include "kit/Renderer.hpp"

namespace kit {

void Renderer::render(const DisplayObject&, BitmapData&, const Matrix*, const ColorTransform*, BlendMode,
                      const Rectangle*, bool) {}

}  // namespace kit

// PxMouseControl: the plugin that gives a mouse press to one of the extended sprites under the mouse, tracks
// the drag that follows and measures the mouse's speed for throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"

namespace pxe::addons::display {
class PxExtendedSprite;
}

namespace pxe::addons::plugin {

// All state is static: one press and one drag for the whole program. Install one instance in the plugin
// front end before enabling any mouse behaviour of an extended sprite.
class PxMouseControl : public PxBasic {
public:
    using SpritePtr = std::shared_ptr<display::PxExtendedSprite>;

    static constexpr std::int32_t ASCENDING = -1;
    static constexpr std::int32_t DESCENDING = 1;

    // The numeric property by which sprites pressed together are ordered; the last in order wins.
    static inline std::string sortIndex = "y";
    static inline std::int32_t sortOrder = ASCENDING;
    static inline bool isDragging = false;
    static inline SpritePtr dragTarget;
    static inline SpritePtr clickTarget;
    // Screen pixels the mouse moved since the previous step.
    static inline std::int32_t speedX = 0;
    static inline std::int32_t speedY = 0;
    // World coordinates; presses outside are ignored and a held press is released on leaving it.
    static inline std::shared_ptr<math::PxRect> mouseZone;
    // Use the main camera's deadzone (screen coordinates) instead of mouseZone.
    static inline bool linkToDeadZone = false;
    static inline std::vector<SpritePtr> _clickStack;
    // The click target's own point object, taken at the press.
    static inline std::shared_ptr<math::PxPoint> _clickCoords;
    static inline bool _hasClickTarget = false;
    static inline std::int32_t _oldX = 0;
    static inline std::int32_t _oldY = 0;

    static void addToStack(const SpritePtr& sprite);
    static void releaseMouse();
    // Releases and stops what is held and drops every static reference.
    static void clear();

    std::int32_t sortHandler(const SpritePtr& item1, const SpritePtr& item2) const;
    void assignClickedSprite();
    void update(double elapsed) override;
    // Only clear: the instance itself stays usable.
    void destroy() override;
};

}  // namespace pxe::addons::plugin

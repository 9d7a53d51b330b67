// Tooltip: the registry of hover tooltips of the debug overlay's buttons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/system/debug/tooltip/TooltipOverlay.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::debug::tooltip {

class Tooltip {
public:
    Tooltip() = delete;

    // The sprite new tooltips are added to.
    static void init(const std::shared_ptr<kit::Sprite>& container);
    // A hidden tooltip for target with that text, sized to the text. Before init it is kept but shown
    // nowhere.
    static void add(const std::shared_ptr<kit::Sprite>& target, const std::string& text);
    // Destroys the first tooltip added for target; false when it has none.
    static bool remove(const std::shared_ptr<kit::Sprite>& target);

    static const std::vector<std::shared_ptr<TooltipOverlay>>& tooltips() { return _tooltips; }
    // Forgets the container and the tooltips (a new run of the overlay).
    static void reset();

private:
    static inline std::shared_ptr<kit::Sprite> _container;
    static inline std::vector<std::shared_ptr<TooltipOverlay>> _tooltips;
};

}  // namespace pxe::system::debug::tooltip

// Tooltip: adding and removing tooltips by their owner.
#include "engine/system/debug/tooltip/Tooltip.hpp"

namespace pxe::system::debug::tooltip {

// Keeps one static list of tooltips for the whole overlay, found again by comparing owner
// pointers. A tip added before this call has no parent, and setting the container later does not
// attach it.
void Tooltip::init(const std::shared_ptr<kit::Sprite>& container) {
    _container = container;
}

void Tooltip::add(const std::shared_ptr<kit::Sprite>& target, const std::string& text) {
    auto tip = TooltipOverlay::create(target, text);
    if (_container) _container->addChild(tip);
    _tooltips.push_back(std::move(tip));
}

bool Tooltip::remove(const std::shared_ptr<kit::Sprite>& target) {
    for (auto it = _tooltips.begin(); it != _tooltips.end(); ++it) {
        if ((*it)->owner != target) continue;
        // This copy keeps the tip alive past the erase, so that destroy can still run.
        const auto tip = *it;
        _tooltips.erase(it);
        tip->destroy();
        return true;
    }
    return false;
}

void Tooltip::reset() {
    _container.reset();
    _tooltips.clear();
}

}  // namespace pxe::system::debug::tooltip

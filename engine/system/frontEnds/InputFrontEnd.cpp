// InputFrontEnd: each call passed on to every input manager in list order.
#include "engine/system/frontEnds/InputFrontEnd.hpp"

namespace pxe::system::frontEnds {

namespace {
// By index, holding each manager for its call, so a manager may change the list.
template <class F>
void each(const std::vector<InputFrontEnd::Manager>& list, F&& call) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto manager = list[i];
        if (manager) call(*manager);
    }
}
}  // namespace

void InputFrontEnd::reset() {
    each(list, [](input::IPxInputManager& m) { m.reset(); });
}

void InputFrontEnd::update() {
    each(list, [](input::IPxInputManager& m) { m.update(); });
}

void InputFrontEnd::onFocus() {
    each(list, [](input::IPxInputManager& m) { m.onFocus(); });
}

void InputFrontEnd::onFocusLost() {
    each(list, [](input::IPxInputManager& m) { m.onFocusLost(); });
}

void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}

void InputFrontEnd::destroy() {
    each(list, [](input::IPxInputManager& m) { m.destroy(); });
}

}  // namespace pxe::system::frontEnds

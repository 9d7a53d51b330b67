// PluginFrontEnd: creation of the two managers and the update and draw walks.
#include "engine/system/frontEnds/PluginFrontEnd.hpp"

#include "engine/tweens/PxTweenManager.hpp"
#include "engine/util/PxTimerManager.hpp"

namespace pxe::system::frontEnds {

PluginFrontEnd::PluginFrontEnd() {
    util::PxTimer::globalManager = add(std::make_shared<util::PxTimerManager>());
    tweens::PxTween::globalManager = add(std::make_shared<tweens::PxTweenManager>());
}

// Walks by index and reads the length before each call: a plugin removed during the walk makes the one
// that moves into its place wait for the next walk.
void PluginFrontEnd::update(double elapsed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Plugin plugin = list[i];
        if (plugin && plugin->exists && plugin->active) plugin->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Plugin plugin = list[i];
        if (plugin && plugin->exists && plugin->visible) plugin->draw();
    }
}

}  // namespace pxe::system::frontEnds

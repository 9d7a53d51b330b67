// PxSoundGroup: membership and the group volume.
#include "engine/system/PxSoundGroup.hpp"

#include <algorithm>

#include "engine/system/PxSound.hpp"

namespace pxe::system {

// Holds a list that owns its sounds and a volume factor that each sound multiplies in through
// updateTransform. Membership has two halves, this list and the sound's weak back reference: add
// leaves both to PxSound::set_group, while remove undoes both itself. The group must be held by a
// shared_ptr for add to work.
bool PxSoundGroup::add(const std::shared_ptr<PxSound>& sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
    sound->set_group(shared_from_this());
    return true;
}

bool PxSoundGroup::remove(const std::shared_ptr<PxSound>& sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) == sounds.end()) return false;
    unlist(sound);
    if (sound->get_group().get() == this) sound->_group.reset();
    sound->updateTransform();
    return true;
}

void PxSoundGroup::pause() {
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto sound = sounds[i];
        sound->pause();
    }
}

// Starts every listed sound that is paused, including those paused on their own before the group
// was.
void PxSoundGroup::resume() {
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto sound = sounds[i];
        sound->resume();
    }
}

double PxSoundGroup::set_volume(double volume) {
    // Stored before the loop, because updateTransform reads it back through get_volume.
    _volume = volume;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto sound = sounds[i];
        sound->updateTransform();
    }
    return volume;
}

void PxSoundGroup::list(const std::shared_ptr<PxSound>& sound) {
    if (std::find(sounds.begin(), sounds.end(), sound) == sounds.end()) sounds.push_back(sound);
}

void PxSoundGroup::unlist(const std::shared_ptr<PxSound>& sound) {
    const auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it != sounds.end()) sounds.erase(it);
}

}  // namespace pxe::system

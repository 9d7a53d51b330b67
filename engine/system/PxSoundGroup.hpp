// PxSoundGroup: a set of sounds that share one extra volume factor.
#pragma once

#include <memory>
#include <vector>

namespace pxe::system {

class PxSound;

// The front end keeps one group for music and one for effects. A sound is in at most one group, listed
// once; the group holds its sounds, each sound refers back to its group weakly.
class PxSoundGroup : public std::enable_shared_from_this<PxSoundGroup> {
public:
    // volume: the group's factor, not bound to 0..1.
    explicit PxSoundGroup(double volume = 1) : _volume(volume) {}

    // False when the sound is listed here already; otherwise it leaves its old group and joins this one.
    bool add(const std::shared_ptr<PxSound>& sound);
    // False when the sound is not listed here; otherwise it leaves the group and has no group.
    bool remove(const std::shared_ptr<PxSound>& sound);
    void pause();
    void resume();

    double get_volume() const { return _volume; }
    // Every listed sound takes the new factor at once.
    double set_volume(double volume);

    std::vector<std::shared_ptr<PxSound>> sounds;

private:
    friend class PxSound;
    // Only the list: the sound keeps its own back reference.
    void list(const std::shared_ptr<PxSound>& sound);
    void unlist(const std::shared_ptr<PxSound>& sound);

    double _volume;
};

}  // namespace pxe::system

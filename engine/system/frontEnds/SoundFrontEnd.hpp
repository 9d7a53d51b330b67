// SoundFrontEnd: the sound list's hooks in the frame loop (PxG::sound).
#pragma once

namespace pxe::system::frontEnds {

// Holds only what the frame loop calls. The sound package fills these in with the music, the sound
// groups and the volume keys; the hooks are virtual so that a test can stand in for the sounds.
class SoundFrontEnd {
public:
    virtual ~SoundFrontEnd() = default;

    // elapsed: the step time in seconds; checks the volume keys and updates every sound.
    virtual void update(double) {}
    // Destroys the non-persistent sounds, or every sound with forceDestroy.
    virtual void destroy(bool = false) {}
    // Pauses every sound, remembering which were already paused.
    virtual void onFocusLost() {}
    // Resumes the sounds that the focus loss paused.
    virtual void onFocus() {}
};

}  // namespace pxe::system::frontEnds

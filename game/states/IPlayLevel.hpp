// IPlayLevel: what the in-level overlays ask of the play state that opened them.
#pragma once

namespace states {

class IPlayLevel {
public:
    virtual ~IPlayLevel() = default;
    // True: the next play state of this level starts play at once, without its level-start overlay.
    virtual void set_hasBeenReset(bool value) = 0;
};

}  // namespace states

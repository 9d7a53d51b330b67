// VCRFrontEnd: the replay controls; nothing records or replays, but the frame loop honours a pause.
#pragma once

namespace pxe::system::frontEnds {

class VCRFrontEnd {
public:
    // Shows the system cursor (unless the mouse uses it anyway) and pauses; nothing when already paused.
    void pause();
    // Hides the system cursor again (unless the mouse uses it) and resumes; nothing when not paused.
    void resume();

    // While set, a frame runs only on a step request or a pending state switch.
    bool paused = false;
    bool stepRequested = false;
};

}  // namespace pxe::system::frontEnds

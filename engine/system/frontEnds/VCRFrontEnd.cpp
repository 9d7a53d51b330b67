// VCRFrontEnd: pause and resume with the system cursor.
#include "engine/system/frontEnds/VCRFrontEnd.hpp"

#include "engine/PxG.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "kit/Lib.hpp"

namespace pxe::system::frontEnds {

namespace {
// False when there is no mouse, so pause and resume then switch the cursor themselves.
bool mouseUsesSystemCursor() {
    return PxG::mouse && PxG::mouse->get_useSystemCursor();
}
}  // namespace

void VCRFrontEnd::pause() {
    // Repeated calls stop here, so the cursor is shown once per pause and hidden once per resume.
    if (paused) return;
    if (!mouseUsesSystemCursor()) kit::Mouse::show();
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    if (!mouseUsesSystemCursor()) kit::Mouse::hide();
    paused = false;
}

}  // namespace pxe::system::frontEnds

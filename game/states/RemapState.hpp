// RemapState: the controls screen: the key and gamepad button of jump, weapon and reset, the default
// bindings, switching gamepad input off, and "Confirm & Exit", which saves the bindings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/PxState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/util/PxTimer.hpp"
#include "game/helpers/MenuBox.hpp"

namespace states {

// The three action entries hold one value each, "C / JOY_A"; confirm on one opens the remap overlay once the
// screen has been open for 0.5 s.
class RemapState : public pxe::PxState {
public:
    static constexpr double REMAP_DELAY = 0.5;  // seconds before an action entry opens the overlay

    void create() override;
    void update(double elapsed) override;

    // Menu callbacks; the entry's value is not read except by toggleForce ("$GEN_YES" disables the pad).
    void remapJump(const std::string& = "");
    void remapPikon(const std::string& = "");
    void remapReset(const std::string& = "");
    // The overlay for "Jump", "Pikon" or "Reset", whose result rebinds that action.
    void openSub(const std::string& name);
    void restoreDefaults(const std::string& = "");
    void toggleForce(const std::string& value);
    void addCursor();
    // Saves the options, then a fresh options screen.
    void exit(const std::string& = "");

    // The overlay's result: the pad or key binding of the named action and its entry; other names change
    // nothing.
    void applyRemap(const std::string& name, std::int32_t id, bool fromGamepad);

    // "C / JOY_A": the key's name, " / JOY_", the pad input's name.
    static std::string bindingText(std::int32_t key, std::int32_t padInput);
    static std::string keyName(std::int32_t key);

    std::shared_ptr<helpers::MenuBox> _menu;
    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::util::PxTimer> _delayTimer;
    bool _canRemap = false;

private:
    // The three action entries show both names, or key names only.
    void refreshActions(bool keysOnly);
    // Entry index (0 jump, 1 weapon, 2 reset) shows its action's bindings.
    void showAction(std::int32_t index, bool keysOnly);
};

}  // namespace states

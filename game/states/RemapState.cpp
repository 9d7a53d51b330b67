// RemapState: the controls screen's layout, the remap overlay's result, defaults, the gamepad switch and
// the way back.
#include "game/states/RemapState.hpp"

#include "engine/PxG.hpp"
#include "engine/input/gamepad/PxGamepadInputID.hpp"
#include "engine/input/keyboard/PxKey.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/detail/Localised.hpp"
#include "game/states/OptionsState.hpp"
#include "game/states/RemapSubState.hpp"
#include "game/states/detail/MenuScreen.hpp"

namespace states {

namespace {

using helpers::Controller;
using helpers::detail::localised;

// Builds a menu whose entries show the bindings held by Controller and change them through
// callbacks. Confirming an action entry opens an overlay for that action's name; the overlay's
// signal comes back to applyRemap, which writes Controller and then redraws the entry from it. The
// defaults entry and the gamepad switch work the same way, writing Controller first and refreshing
// the entries after. The callbacks hold the state weakly, so one that fires after the state is
// gone does nothing.
constexpr pxe::util::PxColor BACKDROP_TINT = static_cast<std::int32_t>(0xFF008751u);

// A code missing from the table is shown as its number.
std::string nameIn(const std::map<std::int32_t, std::string>& names, std::int32_t id) {
    const auto found = names.find(id);
    return found != names.end() ? found->second : std::to_string(id);
}

}  // namespace

std::string RemapState::keyName(std::int32_t key) {
    return nameIn(pxe::input::keyboard::PxKey::toStringMap(), key);
}

// An id without a name still gives a readable entry: if the pad table lacks 999, key C with pad
// input 999 reads "C / JOY_999".
std::string RemapState::bindingText(std::int32_t key, std::int32_t padInput) {
    return keyName(key) + " / JOY_" + nameIn(pxe::input::gamepad::PxGamepadInputID::toStringMap(), padInput);
}

void RemapState::create() {
    PxState::create();
    detail::addCheckerBackdrop(*this, BACKDROP_TINT);
    _title = detail::addScreenTitle(*this, "Controls");

    // shared_from_this needs a shared_ptr that already owns the state, so this works in create but
    // would not in a constructor. The state owns _menu, so a strong pointer kept by the menu's
    // callbacks would make a cycle.
    std::weak_ptr<RemapState> weak = std::static_pointer_cast<RemapState>(shared_from_this());
    // Turns a member function into a menu callback. It accepts one signature, which is why
    // handlers that ignore the entry's value still take it.
    const auto call = [weak](void (RemapState::*action)(const std::string&)) {
        return [weak, action](const std::string& value) {
            if (auto self = weak.lock()) (self.get()->*action)(value);
        };
    };
    _menu = std::make_shared<helpers::MenuBox>(*this);
    // The three action entries must come first and in this order, because showAction addresses
    // them as 0, 1 and 2.
    _menu->addItem(bindingText(Controller::ID_Jump, Controller::ID_Pad_Jump), call(&RemapState::remapJump),
                   "Jump: ");
    _menu->addItem(bindingText(Controller::ID_Pikon, Controller::ID_Pad_Pikon), call(&RemapState::remapPikon),
                   "Pikon: ");
    _menu->addItem(bindingText(Controller::ID_Reset, Controller::ID_Pad_Reset), call(&RemapState::remapReset),
                   "Reset: ");
    _menu->addItem(localised("$MRM_DEFAULTS"), call(&RemapState::restoreDefaults));
    // The last argument follows the order of the value list, 0 for no and 1 for yes. toggleForce
    // compares with the same localised text, so the two must stay in step.
    _menu->addValueItem({localised("$GEN_NO"), localised("$GEN_YES")}, call(&RemapState::toggleForce),
                        localised("$MRM_DISABLE") + ": ", "", Controller::forceDisableGamepad ? 1 : 0);
    _menu->addItem(localised("$MO_QUIT"), call(&RemapState::exit));
    _menu->positionBox(pxe::PxG::width * 0.5, pxe::PxG::height * 0.5);
    add(_menu);
    // Connected before flyInOptions starts the movement, so the signal cannot fire unheard.
    _menu->sigFlownIn.addOnce([weak] {
        if (auto self = weak.lock()) self->addCursor();
    });
    _menu->flyInOptions();

    _delayTimer = std::make_shared<pxe::util::PxTimer>();
    // Until this fires, the three remap handlers drop a confirm instead of queuing it. The other
    // entries do not look at _canRemap.
    _delayTimer->start(REMAP_DELAY, [weak](pxe::util::PxTimer&) {
        if (auto self = weak.lock()) self->_canRemap = true;
    });
}

void RemapState::update(double elapsed) {
    PxState::update(elapsed);
}

void RemapState::remapJump(const std::string&) {
    if (_canRemap) openSub("Jump");
}

void RemapState::remapPikon(const std::string&) {
    if (_canRemap) openSub("Pikon");
}

void RemapState::remapReset(const std::string&) {
    if (_canRemap) openSub("Reset");
}

void RemapState::openSub(const std::string& name) {
    auto overlay = std::make_shared<RemapSubState>(name);
    std::weak_ptr<RemapState> weak = std::static_pointer_cast<RemapState>(shared_from_this());
    // The callback copies name, since the caller's string may be gone by the time a key is chosen.
    // It is connected before the overlay opens.
    overlay->sigRemapped.add([weak, name](std::int32_t id, bool fromGamepad) {
        if (auto self = weak.lock()) self->applyRemap(name, id, fromGamepad);
    });
    openSubState(overlay);
}

// The setter has to run before showAction, which reads the binding back from Controller and is not
// given id. For ("Pikon", 5, true) the pad setter gets 5 and entry 1 is redrawn.
void RemapState::applyRemap(const std::string& name, std::int32_t id, bool fromGamepad) {
    std::int32_t index = 0;
    if (name == "Jump") {
        fromGamepad ? Controller::set_ID_Pad_Jump(id) : Controller::set_ID_Jump(id);
    } else if (name == "Pikon") {
        fromGamepad ? Controller::set_ID_Pad_Pikon(id) : Controller::set_ID_Pikon(id);
        index = 1;
    } else if (name == "Reset") {
        fromGamepad ? Controller::set_ID_Pad_Reset(id) : Controller::set_ID_Reset(id);
        index = 2;
    } else {
        return;
    }
    showAction(index, false);
}

void RemapState::restoreDefaults(const std::string&) {
    Controller::restoreDefaultMappings();
    refreshActions(false);
}

void RemapState::toggleForce(const std::string& value) {
    Controller::set_forceDisableGamepad(value == localised("$GEN_YES"));
    // Uses the flag just set: when it is on, an entry reads "C"; when off, "C / JOY_A".
    refreshActions(Controller::forceDisableGamepad);
}

void RemapState::refreshActions(bool keysOnly) {
    for (std::int32_t i = 0; i < 3; ++i) showAction(i, keysOnly);
}

void RemapState::showAction(std::int32_t index, bool keysOnly) {
    // Both arrays follow the menu order set in create and are filled on each call, so they hold
    // Controller's present values. index must be 0 to 2.
    const std::int32_t keys[] = {Controller::ID_Jump, Controller::ID_Pikon, Controller::ID_Reset};
    const std::int32_t pads[] = {Controller::ID_Pad_Jump, Controller::ID_Pad_Pikon, Controller::ID_Pad_Reset};
    if (auto entry = _menu->getValueAt(index))
        entry->forceValue(keysOnly ? keyName(keys[index]) : bindingText(keys[index], pads[index]));
}

void RemapState::addCursor() {
    _menu->setCursor(detail::menuCursor());
}

void RemapState::exit(const std::string&) {
    Reg::saveOptions();
    pxe::PxG::switchState(std::make_shared<OptionsState>());
}

}  // namespace states

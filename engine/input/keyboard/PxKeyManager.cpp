// PxKeyManager: key events into key states, and the queries the game asks of them.
#include "engine/input/keyboard/PxKeyManager.hpp"

#include <algorithm>

#include "kit/Stage.hpp"

namespace pxe::input::keyboard {

// Turns the stage's key events into key states and answers queries about them. An event goes
// through the virtual onKeyDown or onKeyUp to handleKey, which resolves its code, may stop the
// event, and then presses or releases the matching input. The same input objects sit in an array,
// which gives the key order, and in a map for lookup by code. The three key lists hold no state of
// their own: they ask the manager that built them at the moment of the query.
bool PxBaseKeyList::check(std::int32_t code) const {
    return keyManager->checkStatus(code, status);
}

bool PxBaseKeyList::get_ANY() const {
    for (const auto& key : keyManager->_keyListArray) {
        if (keyManager->checkStatus(key->ID, status)) return true;
    }
    return false;
}

PxKeyManager::PxKeyManager() {
    if (kit::Stage* stage = kit::Stage::current()) {
        // Held weakly, so the manager does not keep the stage alive and can tell later whether it
        // is gone.
        _stage = stage->weak_from_this();
        // The listeners capture this, so they must be removed before the manager is freed; the
        // destructor sees to that.
        _downListener = stage->addEventListener(kit::KeyboardEvent::KEY_DOWN, [this](kit::Event& e) {
            onKeyDown(static_cast<kit::KeyboardEvent&>(e));
        });
        _upListener = stage->addEventListener(kit::KeyboardEvent::KEY_UP, [this](kit::Event& e) {
            onKeyUp(static_cast<kit::KeyboardEvent&>(e));
        });
    }
    pressed = std::make_shared<PxKeyList>(InputState::PRESSED, this);
    justPressed = std::make_shared<PxKeyList>(InputState::JUST_PRESSED, this);
    justReleased = std::make_shared<PxKeyList>(InputState::JUST_RELEASED, this);
}

PxKeyManager::~PxKeyManager() {
    stopListening();
}

void PxKeyManager::stopListening() {
    if (const auto stage = _stage.lock()) {
        stage->removeEventListener(kit::KeyboardEvent::KEY_DOWN, _downListener);
        stage->removeEventListener(kit::KeyboardEvent::KEY_UP, _upListener);
    }
    // With the stage forgotten, a second call does nothing, as when the destructor follows
    // destroy().
    _stage.reset();
}

// Add a code once only: a repeat would stay in the array twice while the map, and so key events,
// reached just the newer input.
void PxKeyManager::addKey(std::int32_t code) {
    auto key = std::make_shared<PxInput>(code);
    _keyListArray.push_back(key);
    _keyListMap[code] = key;
}

void PxKeyManager::update() {
    for (const auto& key : _keyListArray) key->update();
}

void PxKeyManager::reset() {
    for (const auto& key : _keyListArray) key->release();
}

void PxKeyManager::destroy() {
    stopListening();
    _keyListArray.clear();
    _keyListMap.clear();
}

std::shared_ptr<PxInput> PxKeyManager::getKey(std::int32_t code) const {
    const auto it = _keyListMap.find(code);
    return it == _keyListMap.end() ? nullptr : it->second;
}

bool PxKeyManager::checkStatus(std::int32_t code, std::int32_t state) const {
    const auto key = getKey(code);
    // The null test makes a code without an input answer false, which also covers queries after
    // destroy().
    return key && key->hasState(state);
}

bool PxKeyManager::checkKeyArrayState(const std::vector<std::int32_t>* codes, std::int32_t state) const {
    if (!codes) return false;
    return std::any_of(codes->begin(), codes->end(),
                       [&](std::int32_t code) { return checkStatus(code, state); });
}

bool PxKeyManager::anyPressed(const std::vector<std::int32_t>& codes) const {
    return checkKeyArrayState(&codes, InputState::PRESSED);
}

bool PxKeyManager::anyJustPressed(const std::vector<std::int32_t>& codes) const {
    return checkKeyArrayState(&codes, InputState::JUST_PRESSED);
}

bool PxKeyManager::anyJustReleased(const std::vector<std::int32_t>& codes) const {
    return checkKeyArrayState(&codes, InputState::JUST_RELEASED);
}

std::int32_t PxKeyManager::firstPressed() const {
    for (const auto& key : _keyListArray)
        if (key->get_pressed()) return key->ID;
    return -1;
}

// Compares the exact state, so unlike firstPressed() it would pass over a just pressed key when
// asked for PRESSED.
std::int32_t PxKeyManager::firstWithCurrent(std::int32_t state) const {
    for (const auto& key : _keyListArray)
        if (key->current == state) return key->ID;
    return -1;
}

std::int32_t PxKeyManager::firstJustPressed() const {
    return firstWithCurrent(InputState::JUST_PRESSED);
}

std::int32_t PxKeyManager::firstJustReleased() const {
    return firstWithCurrent(InputState::JUST_RELEASED);
}

// The result shares the live inputs rather than copies, so their states go on changing after the
// call.
std::vector<std::shared_ptr<PxInput>> PxKeyManager::getIsDown() const {
    std::vector<std::shared_ptr<PxInput>> down;
    for (const auto& key : _keyListArray)
        if (key->get_pressed()) down.push_back(key);
    return down;
}

bool PxKeyManager::inKeyArray(const std::vector<std::int32_t>* codes, const kit::KeyboardEvent& event) {
    if (!codes) return false;
    const std::int32_t code = resolveKeyCode(event);
    // An ANY entry matches whatever the event's code is, even one that has no key input.
    return std::any_of(codes->begin(), codes->end(),
                       [&](std::int32_t entry) { return entry == code || entry == PxKey::ANY; });
}

void PxKeyManager::updateKeyStates(std::int32_t code, bool down) {
    const auto key = getKey(code);
    if (!key) return;
    if (down)
        key->press();
    else
        key->release();
}

void PxKeyManager::handlePreventDefaultKeys(std::int32_t code, kit::KeyboardEvent& event) {
    const auto key = getKey(code);
    if (!key) return;
    // The list is matched against resolved codes, so it must hold engine codes, not native ones.
    if (std::find(preventDefaultKeys.begin(), preventDefaultKeys.end(), key->ID) == preventDefaultKeys.end())
        return;
    event.stopImmediatePropagation();
    event.stopPropagation();
}

void PxKeyManager::handleKey(kit::KeyboardEvent& event, bool down) {
    const std::int32_t code = resolveKeyCode(event);
    // Done before the enabled test, so listed keys are kept from later listeners even while input
    // is off.
    handlePreventDefaultKeys(code, event);
    // Key-up events are dropped here too: a key held when enabled turns false keeps its state
    // until reset() or a later release.
    if (!enabled) return;
    updateKeyStates(code, down);
}

void PxKeyManager::onKeyUp(kit::KeyboardEvent& event) {
    handleKey(event, false);
}

void PxKeyManager::onKeyDown(kit::KeyboardEvent& event) {
    handleKey(event, true);
}

std::int32_t PxKeyManager::resolveKeyCode(const kit::KeyboardEvent& event) {
    return event.keyCode;
}

}  // namespace pxe::input::keyboard

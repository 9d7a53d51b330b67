// PxKeyManager: the key table fed by the stage's key events, and the status queries over it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/input/IPxInputManager.hpp"
#include "engine/input/PxInput.hpp"
#include "engine/input/keyboard/PxKeyList.hpp"
#include "kit/DisplayObject.hpp"
#include "kit/KeyboardEvent.hpp"

namespace pxe::input::keyboard {

// Listens to "keyDown" and "keyUp" on the stage that is current when it is made; stops listening when it is
// destroyed or freed. A code without a key input (ANY, NONE, unnamed codes) is never a key: queries answer
// false for it.
class PxKeyManager : public IPxInputManager {
public:
    PxKeyManager();
    ~PxKeyManager() override;
    PxKeyManager(const PxKeyManager&) = delete;
    PxKeyManager& operator=(const PxKeyManager&) = delete;

    // Every key input, once per update step, in key order.
    void update() override;
    // Releases every key: a held key is seen as just released in the next step.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Drops the key table and stops listening to the stage.
    void destroy() override;

    std::shared_ptr<PxInput> getKey(std::int32_t code) const;
    // state: an InputState value; PRESSED includes just pressed, RELEASED includes just released.
    bool checkStatus(std::int32_t code, std::int32_t state) const;
    // True when one key of the list is in the state; false for a missing or empty list.
    bool checkKeyArrayState(const std::vector<std::int32_t>* codes, std::int32_t state) const;
    bool checkKeyArrayState(const std::vector<std::int32_t>& codes, std::int32_t state) const {
        return checkKeyArrayState(&codes, state);
    }
    bool anyPressed(const std::vector<std::int32_t>& codes) const;
    bool anyJustPressed(const std::vector<std::int32_t>& codes) const;
    bool anyJustReleased(const std::vector<std::int32_t>& codes) const;
    // The first key, in key order, in that state; -1 when none.
    std::int32_t firstPressed() const;
    std::int32_t firstJustPressed() const;
    std::int32_t firstJustReleased() const;
    // The held key inputs, in key order.
    std::vector<std::shared_ptr<PxInput>> getIsDown() const;
    // Whether the list holds the event's resolved code or ANY; false for a missing list.
    bool inKeyArray(const std::vector<std::int32_t>* codes, const kit::KeyboardEvent& event);
    void updateKeyStates(std::int32_t code, bool down);
    void handlePreventDefaultKeys(std::int32_t code, kit::KeyboardEvent& event);

    virtual void onKeyUp(kit::KeyboardEvent& event);
    virtual void onKeyDown(kit::KeyboardEvent& event);
    virtual std::int32_t resolveKeyCode(const kit::KeyboardEvent& event);

    // While false, key events change no key state.
    bool enabled = true;
    // Keys whose events are stopped from reaching later listeners.
    std::vector<std::int32_t> preventDefaultKeys;
    std::shared_ptr<PxKeyList> pressed;
    std::shared_ptr<PxKeyList> justPressed;
    std::shared_ptr<PxKeyList> justReleased;

protected:
    // Appends a key input to the key order and the code map.
    void addKey(std::int32_t code);

    std::vector<std::shared_ptr<PxInput>> _keyListArray;
    std::unordered_map<std::int32_t, std::shared_ptr<PxInput>> _keyListMap;

private:
    friend class PxBaseKeyList;
    void handleKey(kit::KeyboardEvent& event, bool down);
    void stopListening();
    std::int32_t firstWithCurrent(std::int32_t state) const;

    std::weak_ptr<kit::DisplayObject> _stage;
    kit::EventDispatcher::ListenerId _downListener = 0;
    kit::EventDispatcher::ListenerId _upListener = 0;
};

}  // namespace pxe::input::keyboard

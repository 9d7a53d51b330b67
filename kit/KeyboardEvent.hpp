// A key press or release sent to the stage, in the engine's key numbering.
#pragma once
#include "kit/Event.hpp"

namespace kit {

class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    KeyboardEvent(std::string type, int charCode_, int keyCode_, bool ctrlKey_ = false, bool altKey_ = false,
                  bool shiftKey_ = false)
        : Event(std::move(type), true, false),
          charCode(charCode_),
          keyCode(keyCode_),
          ctrlKey(ctrlKey_),
          altKey(altKey_),
          shiftKey(shiftKey_) {}

    int charCode;  // the character the key types (letters keep theirs under Ctrl), 0 for none
    int keyCode;   // A-Z 65-90, 0-9 48-57, arrows 37-40, F1-F12 112-123, numpad 96-111 ...
    bool ctrlKey;
    bool altKey;
    bool shiftKey;
};

}  // namespace kit

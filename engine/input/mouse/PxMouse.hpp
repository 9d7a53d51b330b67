// PxMouse: the mouse as an input manager (PxG::mouse): position, the three buttons, the wheel, the cursor
// and the replay record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/input/IPxInputManager.hpp"
#include "engine/input/PxPointer.hpp"
#include "engine/input/mouse/PxMouseButton.hpp"
#include "engine/system/PxAssets.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/replay/MouseRecord.hpp"
#include "kit/Bitmap.hpp"
#include "kit/DisplayObject.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Sprite.hpp"

namespace pxe::input::mouse {

// Listens to the button, leave and wheel events of the stage that is current when it is made, until it is
// destroyed or freed. The cursor image lives in cursorContainer and follows the mouse while visible.
class PxMouse : public PxPointer, public IPxInputManager {
public:
    // The engine's own cursor: an arrow, 24 x 32 pixels.
    static inline const std::string DEFAULT_CURSOR = "pxe/images/ui/cursor.png";

    // cursorContainer: the root game object's input layer, which holds the cursor image; may be null.
    explicit PxMouse(std::shared_ptr<kit::Sprite> cursorContainer);
    ~PxMouse() override;
    PxMouse(const PxMouse&) = delete;
    PxMouse& operator=(const PxMouse&) = delete;

    // Position from the game object, the cursor, the buttons, then the wheel seen for one step only.
    void update() override;
    // The three buttons straight to released.
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    void destroy() override;

    // Replaces the cursor image: the default one for none, a bitmap, a bitmap class, or an asset id (an
    // image without pixels when there is no such asset). Offsets in pixels.
    void load(const system::PxImageSource& graphic = {}, double scale = 1, std::int32_t xOffset = 0,
              std::int32_t yOffset = 0);
    // Takes the image away, or puts the default one back while the cursor is shown.
    void unload();

    bool get_visible() const { return _visible; }
    bool set_visible(bool value);
    bool get_useSystemCursor() const { return _useSystemCursor; }
    bool set_useSystemCursor(bool value);
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();

    void onMouseWheel(const kit::MouseEvent& event);
    // The middle and right buttons are released; the left one is not.
    void onMouseLeave();
    void onGameStart();

    // This frame's state when it differs from the last one recorded, else none.
    std::optional<system::replay::MouseRecord> record();
    void playback(const system::replay::MouseRecord& record);

    // The left button; the Right and Middle forms for the others.
    bool get_pressed() const { return _leftButton && _leftButton->get_pressed(); }
    bool get_justPressed() const { return _leftButton && _leftButton->get_justPressed(); }
    bool get_justReleased() const { return _leftButton && _leftButton->get_justReleased(); }
    std::int32_t get_justPressedTimeInTicks() const { return ticksOf(_leftButton); }
    bool get_pressedRight() const { return _rightButton && _rightButton->get_pressed(); }
    bool get_justPressedRight() const { return _rightButton && _rightButton->get_justPressed(); }
    bool get_justReleasedRight() const { return _rightButton && _rightButton->get_justReleased(); }
    std::int32_t get_justPressedTimeInTicksRight() const { return ticksOf(_rightButton); }
    bool get_pressedMiddle() const { return _middleButton && _middleButton->get_pressed(); }
    bool get_justPressedMiddle() const { return _middleButton && _middleButton->get_justPressed(); }
    bool get_justReleasedMiddle() const { return _middleButton && _middleButton->get_justReleased(); }
    std::int32_t get_justPressedTimeInTicksMiddle() const { return ticksOf(_middleButton); }

    // While false, button and wheel events are ignored.
    bool enabled = true;
    // The wheel's delta in this update step; 0 when it did not turn.
    std::int32_t wheel = 0;
    std::shared_ptr<kit::Sprite> cursorContainer;
    std::shared_ptr<PxMouseButton> _leftButton;
    std::shared_ptr<PxMouseButton> _middleButton;
    std::shared_ptr<PxMouseButton> _rightButton;
    std::shared_ptr<kit::Bitmap> _cursor;
    std::shared_ptr<kit::BitmapData> _cursorBitmapData;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    std::int32_t _lastX = 0;
    std::int32_t _lastY = 0;
    std::int32_t _lastWheel = 0;
    std::int32_t _lastLeftButtonState = 0;

private:
    static std::int32_t ticksOf(const std::shared_ptr<PxMouseButton>& button) {
        return button ? button->justPressedTimeInTicks : -1;
    }
    void listen(const char* type, std::function<void(kit::Event&)> listener);
    void stopListening();
    void stopWatchingGameStart();

    bool _visible = true;
    bool _useSystemCursor = false;
    std::weak_ptr<kit::DisplayObject> _stage;
    std::vector<std::pair<const char*, kit::EventDispatcher::ListenerId>> _listeners;
    // The signal front end subscribed to, held weakly: it may be gone (or replaced) before this mouse.
    std::weak_ptr<system::frontEnds::SignalFrontEnd> _signals;
};

}  // namespace pxe::input::mouse

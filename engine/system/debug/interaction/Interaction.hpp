// Interaction: the "Tools" window: picks game objects with the mouse while the debugger is shown, moves the
// picked objects and kills or removes them, through its tools.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxObject.hpp"
#include "engine/PxState.hpp"
#include "engine/group/PxTypedGroup.hpp"
#include "engine/input/PxPointer.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/math/PxRect.hpp"
#include "engine/system/debug/Window.hpp"
#include "engine/system/debug/interaction/tools/Tool.hpp"
#include "kit/Graphics.hpp"
#include "kit/Sprite.hpp"

namespace pxe::system::debug::interaction {

// Cursor sprites and the window are in stage pixels; the pointer and selection areas in world pixels.
// Event handlers only record; the tools act on it in the next update step.
class Interaction : public Window {
public:
    // Kit key codes.
    static constexpr std::int32_t KEY_SHIFT = 16;
    static constexpr std::int32_t KEY_CONTROL = 17;
    static constexpr std::int32_t KEY_DELETE = 46;

    // The window over container (the overlay's sprite), with the Pointer, Mover and Eraser tools; listens
    // to the current stage.
    static std::shared_ptr<Interaction> create(const std::shared_ptr<kit::Sprite>& container);
    ~Interaction() override;

    void addTool(const std::shared_ptr<tools::Tool>& tool);
    template <class T>
    std::shared_ptr<T> getTool() const {
        for (const auto& tool : _tools)
            if (auto found = std::dynamic_pointer_cast<T>(tool)) return found;
        return nullptr;
    }
    // The active tool's button again switches it off.
    void setActiveTool(const std::shared_ptr<tools::Tool>& tool);
    // Empties the selection; the objects themselves are untouched.
    void clearSelection();
    // The engine debugger and this window are both shown.
    bool isActive() const;
    bool keyPressed(std::int32_t keyCode) const;
    // True during the second update step after the key's release, and only then.
    bool keyJustPressed(std::int32_t keyCode) const;
    // The shared drawing surface, cleared, in blit render mode; null otherwise.
    kit::Graphics* getDebugGraphics();
    // Sprites whose hitboxes overlap area strictly, topmost first, searching the state and its open
    // sub-states.
    static void findItemsWithinState(std::vector<std::shared_ptr<PxObject>>& items,
                                     const std::shared_ptr<PxState>& state, const math::PxRect& area);
    static void findItemsWithinArea(std::vector<std::shared_ptr<PxObject>>& items,
                                    const group::PxBaseTypedGroup& members, const math::PxRect& area);

    void registerCustomCursor(const std::string& name, const std::shared_ptr<kit::BitmapData>& image);
    void updateCustomCursors();
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    void setSystemCursorVisibility(bool show);
    void setToolsCursorVisibility(bool show);

    void updateMouse(double stageX, double stageY);
    void handleMouseClick(kit::Event& event);
    void handleMouseInDebugger(kit::Event& event);
    void handleKeyEvent(kit::Event& event);
    void postDraw();
    void handleDebuggerVisibilityChanged();
    static bool belongsToDebugger(const kit::DisplayObject* object);

    void update() override;
    void toggleVisible() override;
    void destroy() override;

    const std::vector<std::shared_ptr<tools::Tool>>& toolList() const { return _tools; }
    const std::shared_ptr<kit::Sprite>& customCursor() const { return _customCursor; }

    std::shared_ptr<tools::Tool> activeTool;
    std::shared_ptr<group::PxTypedGroup<PxObject>> selectedItems;
    std::shared_ptr<math::PxPoint> pxePointer;
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;

private:
    void drawItemsSelection();
    void disconnect();

    // The overlay sprite, which holds this window: a back reference.
    std::weak_ptr<kit::Sprite> _container;
    std::shared_ptr<kit::Sprite> _customCursor;
    std::vector<std::shared_ptr<tools::Tool>> _tools;
    std::int32_t _turn = 2;
    std::map<std::int32_t, bool> _keysDown;
    std::map<std::int32_t, std::int32_t> _keysUp;
    bool _wasMouseVisible = true;
    bool _wasUsingSystemCursor = false;
    bool _debuggerInteraction = false;
    std::shared_ptr<input::PxPointer> _pxePointer;
    bool _connected = false;  // listening to the engine's signals
    StageListeners _stageListeners;
};

}  // namespace pxe::system::debug::interaction

// Interaction: the tools window's recording of pointer and keys, tool switching, cursors and selection.
#include "engine/system/debug/interaction/Interaction.hpp"

#include "engine/PxCamera.hpp"
#include "engine/PxG.hpp"
#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/input/mouse/PxMouse.hpp"
#include "engine/system/debug/DebuggerIcons.hpp"
#include "engine/system/debug/PxDebugger.hpp"
#include "engine/system/debug/interaction/tools/Eraser.hpp"
#include "engine/system/debug/interaction/tools/Mover.hpp"
#include "engine/system/debug/interaction/tools/Pointer.hpp"
#include "engine/system/frontEnds/DebuggerFrontEnd.hpp"
#include "engine/system/frontEnds/SignalFrontEnd.hpp"
#include "engine/system/scaleModes/BaseScaleMode.hpp"
#include "engine/util/PxSpriteUtil.hpp"
#include "kit/Bitmap.hpp"
#include "kit/KeyboardEvent.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Stage.hpp"

namespace pxe::system::debug::interaction {

// Turns stage events into recorded state and runs the tools on it while the debugger and this
// window are shown. Mouse and key handlers store flags, positions and turn stamps; update lets the
// tools act on them and then clears the one-step flags, while postDraw handles their drawing and
// the selection outlines. The tools share the selection, the world pointer and the key state kept
// here. Choosing a tool also switches between the system cursor and the custom ones. Signals and
// stage handlers hold a bare pointer to the window, so they must be taken off before it goes.
std::shared_ptr<Interaction> Interaction::create(const std::shared_ptr<kit::Sprite>& container) {
    auto window = std::make_shared<Interaction>();
    auto* w = window.get();
    w->_pxePointer = std::make_shared<input::PxPointer>();
    w->pxePointer = std::make_shared<math::PxPoint>(0, 0);
    w->selectedItems = std::make_shared<group::PxTypedGroup<PxObject>>();
    w->build("Tools", GraphicInteractive()->create(0, 0), 40, 25, false, std::nullopt, false);
    w->reposition(2, 100);
    w->_container = container;
    // Has to exist before any cursor image is registered, since registerCustomCursor drops the
    // image without it.
    w->_customCursor = std::make_shared<kit::Sprite>();
    w->_customCursor->setMouseEnabled(false);
    w->_customCursor->setMouseChildren(false);
    if (container) container->addChild(w->_customCursor);
    // Tools update in the order they are added, and Pointer must come before Mover. On a
    // Shift-press Pointer starts its rubber band and Mover cancels it within the same step; the
    // other way round, Mover would find no band to cancel and the band would run along with the
    // drag.
    w->addTool(std::make_shared<tools::Pointer>());
    w->addTool(std::make_shared<tools::Mover>());
    w->addTool(std::make_shared<tools::Eraser>());

    if (PxG::signals) PxG::signals->postDraw.add({w, &Interaction::postDraw});
    if (PxG::debugger)
        PxG::debugger->visibilityChanged.add({w, &Interaction::handleDebuggerVisibilityChanged});
    w->_connected = true;

    auto* stage = kit::Stage::current();
    const auto stageObject = stage ? stage->weak_from_this().lock() : nullptr;
    w->_stageListeners.add(stageObject, kit::MouseEvent::MOUSE_MOVE, [w](kit::Event& e) {
        const auto& m = static_cast<kit::MouseEvent&>(e);
        w->updateMouse(m.stageX, m.stageY);
    });
    for (const char* type : {kit::MouseEvent::MOUSE_DOWN, kit::MouseEvent::MOUSE_UP})
        w->_stageListeners.add(stageObject, type, [w](kit::Event& e) { w->handleMouseClick(e); });
    for (const char* type : {kit::KeyboardEvent::KEY_DOWN, kit::KeyboardEvent::KEY_UP})
        w->_stageListeners.add(stageObject, type, [w](kit::Event& e) { w->handleKeyEvent(e); });
    for (const char* type : {kit::MouseEvent::MOUSE_OVER, kit::MouseEvent::MOUSE_OUT})
        w->_stageListeners.add(container, type, [w](kit::Event& e) { w->handleMouseInDebugger(e); });
    return window;
}

Interaction::~Interaction() {
    disconnect();
}

// Both destroy and the destructor come through here, so the flag lets the second call do nothing.
void Interaction::disconnect() {
    if (!_connected) return;
    _connected = false;
    if (PxG::signals) PxG::signals->postDraw.remove({this, &Interaction::postDraw});
    if (PxG::debugger)
        PxG::debugger->visibilityChanged.remove({this, &Interaction::handleDebuggerVisibilityChanged});
}

void Interaction::addTool(const std::shared_ptr<tools::Tool>& tool) {
    tool->init(*this);
    _tools.push_back(tool);
    if (!tool->button) return;
    // The new tool is already counted, and one without a button still takes up a place. The first
    // tool's button sits at x 10 and the third's at 50; the window is 55 wide for up to two tools
    // and 60 for three.
    const auto count = static_cast<double>(_tools.size());
    tool->button->setX(20 * count - 10);
    tool->button->setY(20);
    addChild(tool->button);
    resize(std::max(20 * count, 55.0), 35);
}

void Interaction::update() {
    if (!isActive()) return;
    updateCustomCursors();
    const auto tools = _tools;  // a tool may change the list
    for (const auto& tool : tools) tool->update();
    // The turn advances and the one-step flags drop only after the tools have run, so every tool
    // sees the same press or release in one step.
    _turn++;
    pointerJustPressed = pointerJustReleased = false;
}

void Interaction::postDraw() {
    if (!isActive()) return;
    const auto tools = _tools;
    for (const auto& tool : tools) tool->draw();
    drawItemsSelection();
}

void Interaction::updateMouse(double stageX, double stageY) {
    double offsetX = 0, offsetY = 0;
    const auto scaleMode = PxG::get_scaleMode();
    // A missing or zero scale counts as 1, which keeps the divisions below finite. A cursor 16
    // wide at scale 2 gives an offset of 16 / 2 / 2 = 4, added both to the cursor sprite and to
    // the world pointer.
    const double scaleX = scaleMode && scaleMode->scale->x != 0 ? scaleMode->scale->x : 1;
    const double scaleY = scaleMode && scaleMode->scale->y != 0 ? scaleMode->scale->y : 1;
    if (activeTool && activeTool->cursor) {
        offsetX = activeTool->cursor->width() / scaleX / 2;
        offsetY = activeTool->cursor->height() / scaleY / 2;
    }
    if (_customCursor) {
        _customCursor->setX(stageX + offsetX);
        _customCursor->setY(stageY + offsetY);
    }
    if (!_pxePointer || !pxePointer) return;
    _pxePointer->setGlobalScreenPositionUnsafe(stageX, stageY);
    // The stage position has to be set first and the pointer's own x and y brought up to date from
    // it before they are read below.
    _pxePointer->updatePositions();
    pxePointer->set(_pxePointer->x + offsetX, _pxePointer->y + offsetY);
}

void Interaction::handleMouseClick(kit::Event& event) {
    const bool down = event.type() == kit::MouseEvent::MOUSE_DOWN;
    // Only presses on the debugger are ignored. A release counts wherever it happens, so a drag
    // begun in the game also ends when the button comes up over a debugger window.
    if (down && belongsToDebugger(dynamic_cast<const kit::DisplayObject*>(event.target()))) return;
    pointerJustPressed = down;
    pointerJustReleased = !down;
    pointerPressed = down;
}

bool Interaction::belongsToDebugger(const kit::DisplayObject* object) {
    std::shared_ptr<kit::DisplayObjectContainer> hold;
    while (object) {
        if (dynamic_cast<const PxDebugger*>(object)) return true;
        // The owning pointer keeps the parent alive while the bare one is used in the next round.
        // An event target that is no display object arrives as null and ends in false.
        hold = object->parent();
        object = hold.get();
    }
    return false;
}

void Interaction::handleMouseInDebugger(kit::Event& event) {
    if (!isActive()) return;
    // While this is set, updateCustomCursors asks for the system cursor even though a tool is
    // active.
    _debuggerInteraction = event.type() == kit::MouseEvent::MOUSE_OVER;
    event.stopPropagation();
}

void Interaction::handleKeyEvent(kit::Event& event) {
    const auto code = static_cast<kit::KeyboardEvent&>(event).keyCode;
    if (event.type() == kit::KeyboardEvent::KEY_DOWN) {
        _keysDown[code] = true;
    } else {
        _keysDown[code] = false;
        // The stamp is the current turn, which keyJustPressed compares with later turns.
        _keysUp[code] = _turn;
    }
}

bool Interaction::keyPressed(std::int32_t keyCode) const {
    const auto it = _keysDown.find(keyCode);
    return it != _keysDown.end() && it->second;
}

bool Interaction::keyJustPressed(std::int32_t keyCode) const {
    const auto it = _keysUp.find(keyCode);
    // For a key released at turn 7, the step at turn 7 gives 0, the one at 8 gives 1 and is the
    // match, and the one at 9 gives 2. A key that was never released counts as 0, and since turns
    // start at 2 the difference cannot be 1.
    return _turn - (it == _keysUp.end() ? 0 : it->second) == 1;
}

bool Interaction::isActive() const {
    return PxG::debugger && PxG::debugger->visible && visible();
}

void Interaction::setActiveTool(const std::shared_ptr<tools::Tool>& tool) {
    // The parameter is a reference and may be activeTool itself, which is reassigned below, so the
    // choice is made on a copy.
    auto request = tool;
    if (activeTool) {
        activeTool->deactivate();
        if (activeTool->button) activeTool->button->set_toggled(true);
    }
    if (request == activeTool) request = nullptr;
    // Must be set before activate runs: a tool that switches itself off there, as Eraser does,
    // calls back into this method and has to be found as the active one.
    activeTool = request;
    if (activeTool) {
        setToolsCursorVisibility(true);
        if (activeTool->button) activeTool->button->set_toggled(false);
        const auto held = activeTool;  // activate may switch the tool off again
        held->activate();
        // Reads activeTool afresh, so a tool that has just switched itself off leaves the system
        // cursor on.
        updateCustomCursors();
    } else {
        setSystemCursorVisibility(true);
    }
}

// The name is the key by which updateCustomCursors picks the image to show, so it must equal the
// tool's getName. The sprite stays hidden until that tool is active.
void Interaction::registerCustomCursor(const std::string& name,
                                       const std::shared_ptr<kit::BitmapData>& image) {
    if (!image || !_customCursor) return;
    auto sprite = std::make_shared<kit::Sprite>();
    sprite->setName(name);
    sprite->setVisible(false);
    sprite->addChild(std::make_shared<kit::Bitmap>(image, kit::PixelSnapping::AUTO, false));
    _customCursor->addChild(sprite);
}

void Interaction::updateCustomCursors() {
    if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
        if (PxG::mouse) PxG::mouse->set_useSystemCursor(true);
        return;
    }
    if (!_customCursor) return;
    for (const auto& child : _customCursor->children())
        child->setVisible(child->name() == activeTool->getName());
}

// Remembers the game's cursor settings when the debugger appears, for restoreSystemCursor to put
// back when the debugger or this window is hidden. Without a mouse the earlier values stay.
void Interaction::saveSystemCursorInfo() {
    if (!PxG::mouse) return;
    _wasMouseVisible = PxG::mouse->get_visible();
    _wasUsingSystemCursor = PxG::mouse->get_useSystemCursor();
}

void Interaction::restoreSystemCursor() {
    if (PxG::mouse) {
        PxG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
        PxG::mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->setVisible(false);
}

void Interaction::handleDebuggerVisibilityChanged() {
    // The flag is read when the signal arrives, so it must already hold the new state by then.
    if (PxG::debugger && PxG::debugger->visible) {
        saveSystemCursorInfo();
    } else {
        restoreSystemCursor();
    }
}

void Interaction::setSystemCursorVisibility(bool show) {
    if (PxG::mouse) PxG::mouse->set_useSystemCursor(show);
    if (_customCursor) _customCursor->setVisible(!show);
}

// Unlike setSystemCursorVisibility this turns the system cursor off for either value. Hiding also
// hides each image, so that showing the holder again does not bring back the last tool's cursor.
void Interaction::setToolsCursorVisibility(bool show) {
    if (PxG::mouse) PxG::mouse->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->setVisible(show);
    if (show) return;
    for (const auto& child : _customCursor->children()) child->setVisible(false);
}

void Interaction::toggleVisible() {
    // The base call comes first because visible is tested for the new state.
    Window::toggleVisible();
    if (visible()) return;
    // Dropping the tool turns the system cursor on, so the saved settings must be restored after
    // it or they would be overwritten.
    setActiveTool(nullptr);
    restoreSystemCursor();
}

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

kit::Graphics* Interaction::getDebugGraphics() {
    if (!PxG::renderBlit) return nullptr;
    auto& graphics = util::PxSpriteUtil::flashGfx();
    graphics.clear();
    return &graphics;
}

void Interaction::drawItemsSelection() {
    auto* graphics = getDebugGraphics();
    if (!graphics || !selectedItems || !PxG::camera) return;
    for (const auto& member : selectedItems->members()) {
        if (!member || !member->scrollFactor || !member->isOnScreen(PxG::camera)) continue;
        graphics->lineStyle(0.9, 0xFF0000);
        // Objects are in world pixels, so the camera's scroll is taken off: an object at x 500
        // under a scroll of 420 is outlined at 80.
        graphics->drawRect(member->x - PxG::camera->scroll->x, member->y - PxG::camera->scroll->y,
                           member->width, member->height);
    }
}

void Interaction::findItemsWithinState(std::vector<std::shared_ptr<PxObject>>& items,
                                       const std::shared_ptr<PxState>& state, const math::PxRect& area) {
    // Hits are appended and items is not cleared first. The state's own come before those of its
    // sub-state, and so on down the chain.
    if (!state) return;
    findItemsWithinArea(items, *state, area);
    if (state->subState) findItemsWithinState(items, state->subState, area);
}

void Interaction::findItemsWithinArea(std::vector<std::shared_ptr<PxObject>>& items,
                                      const group::PxBaseTypedGroup& members, const math::PxRect& area) {
    // Walks from the last slot to the first so that later members come first in the result. The
    // test happens before the decrement takes effect, so an empty group ends at once despite the
    // unsigned index.
    for (std::size_t i = members.slotCount(); i-- > 0;) {
        const auto member = members.basicMember(i);
        if (!member || !member->visible || !member->exists) continue;
        if (const auto inner = group::PxBaseTypedGroup::resolveGroup(member)) {
            findItemsWithinArea(items, *inner, area);
            continue;
        }
        const auto sprite = std::dynamic_pointer_cast<PxSprite>(member);
        if (!sprite) continue;
        const auto box = sprite->getHitbox();
        // Touching edges do not count: a sprite spanning 10 to 26 is missed by an area starting at
        // 26. An area of no size, as left by a plain click, still hits when it lies inside: at 20,
        // 26 > 20 and 10 < 20.
        if (box->x + box->width > area.x && box->x < area.x + area.width && box->y + box->height > area.y &&
            box->y < area.y + area.height)
            items.push_back(sprite);
        // The box is given back here, so its values must not be read after this.
        box->put();
    }
}

void Interaction::destroy() {
    disconnect();
    // The handlers use the members released below, so they go first.
    _stageListeners.removeAll();
    if (_customCursor) {
        // The cursor is a child of the container and not of this window, so it has to be taken out
        // separately.
        if (const auto holder = _customCursor->parent()) holder->removeChild(_customCursor);
        _customCursor.reset();
    }
    for (const auto& tool : _tools) tool->destroy();
    _tools.clear();
    activeTool.reset();
    if (selectedItems) {
        // The selection only refers to the state's objects: they are let go, not destroyed with it.
        selectedItems->clear();
        selectedItems->destroy();
        selectedItems.reset();
    }
    pxePointer.reset();
    _keysDown.clear();
    _keysUp.clear();
}

}  // namespace pxe::system::debug::interaction

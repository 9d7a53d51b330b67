// Window: layout, dragging and resizing by the pointer, bounds, and the saved visibility.
#include "engine/system/debug/Window.hpp"

#include <algorithm>
#include <cmath>

#include "engine/PxG.hpp"
#include "engine/system/debug/DebuggerIcons.hpp"
#include "engine/system/debug/DebuggerUtil.hpp"
#include "engine/util/PxSave.hpp"
#include "kit/Int32.hpp"
#include "kit/MouseEvent.hpp"
#include "kit/Stage.hpp"

namespace pxe::system::debug {
namespace {
// Builds a floating panel from stretched bitmaps and lets the pointer move and resize it.
// Construction lays out the parts and reads the saved visibility, then an enter-frame listener
// waits until the window is on a stage before the mouse listeners are added. Pointer moves set the
// hover flags, a press turns them into a drag or a resize, and later moves carry that out until
// the release. Size changes go through one clamping layout step, and position is held inside the
// optional bounds separately.
std::shared_ptr<kit::Bitmap> filled(int width, int height, std::uint32_t color) {
    return std::make_shared<kit::Bitmap>(std::make_shared<kit::BitmapData>(width, height, true, color));
}

// Gives shared ownership of the current stage, or null when there is none; StageListeners ignores
// a null target.
std::shared_ptr<kit::DisplayObject> currentStage() {
    auto* stage = kit::Stage::current();
    return stage ? stage->weak_from_this().lock() : nullptr;
}

// The engine save's visibility list, or null when the save has no record to hold one.
std::shared_ptr<util::PxSaveRecord> saveData() {
    return PxG::save ? PxG::save->data : nullptr;
}
}  // namespace

std::shared_ptr<Window> Window::create(const std::string& title, const std::shared_ptr<kit::BitmapData>& icon,
                                       double width, double height, bool resizable,
                                       const std::optional<kit::Rectangle>& bounds, bool closable) {
    auto window = std::make_shared<Window>();
    window->build(title, icon, width, height, resizable, bounds, closable);
    return window;
}

void Window::build(const std::string& title, const std::shared_ptr<kit::BitmapData>& icon, double width,
                   double height, bool resizable, const std::optional<kit::Rectangle>& bounds,
                   bool closable) {
    minSize = kit::Point(50, 30);
    // Negative sizes count by magnitude, so -200 becomes 200. Clamping waits for updateSize().
    _width = kit::toInt32(std::abs(width));
    _height = kit::toInt32(std::abs(height));
    updateBounds(bounds);
    _drag = kit::Point(0, 0);
    _resizable = resizable;
    _closable = closable;

    // The bitmaps for shadow, background and header are one pixel wide, so updateSize() can use
    // the window's width directly as their horizontal scale.
    _shadow = filled(1, 2, 0xFF000000);
    _background = filled(1, 1, BG_COLOR);
    _header = filled(1, HEADER_HEIGHT, HEADER_COLOR);
    _background->setY(_header->height());
    _title = DebuggerUtil::createTextField(2, -1);
    _title->setAlpha(HEADER_ALPHA);
    _title->setText(title);
    // Children added later are drawn in front, so the shadow and background must go in before the
    // header and title.
    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        auto image = std::make_shared<kit::Bitmap>(DebuggerUtil::fixSize(icon));
        image->setX(5);
        image->setY(2);
        image->setAlpha(0.8);
        addChild(image);
        _title->setX(image->x() + image->width() + 2);
    }
    if (resizable) {
        _handle = std::make_shared<kit::Bitmap>(DebuggerUtil::fixSize(GraphicWindowHandle()->create(0, 0)));
        addChild(_handle);
    }
    if (closable) {
        _closeButton = PxSystemButton::create(GraphicCloseButton()->create(0, 0), [this] { close(); });
        _closeButton->setAlpha(HEADER_ALPHA);
        addChild(_closeButton);
    } else {
        // The id must be set before loadSaveData(), which uses it as the index. Ids follow
        // creation order, so creating the windows in another order would attach the saved values
        // to different windows.
        _id = WINDOW_AMOUNT;
        loadSaveData();
        WINDOW_AMOUNT++;
    }
    // 0 x 0 skips the layout, because updateSize() would raise it to the minimum of 50 x 30.
    if (_width != 0 || _height != 0) updateSize();
    bound();
    _listeners.add(currentStage(), kit::Event::ENTER_FRAME, [this](kit::Event&) { init(); });
}

void Window::updateBounds(const std::optional<kit::Rectangle>& bounds) {
    _bounds = bounds;
    // Without bounds the limit lies close to the largest double, so the clamp in updateSize() has
    // no practical effect.
    maxSize = bounds ? kit::Point(bounds->width, bounds->height) : kit::Point(1.79e308, 1.79e308);
}

void Window::updateSize() {
    // The maximum is applied last and wins over the minimum. With a minimum of 50 and bounds 400
    // wide, 20 becomes 50 and 600 becomes 400.
    _width = kit::toInt32(std::min(std::max(static_cast<double>(_width), minSize.x), maxSize.x));
    _height = kit::toInt32(std::min(std::max(static_cast<double>(_height), minSize.y), maxSize.y));
    if (_header) _header->setScaleX(_width);
    if (_background) {
        _background->setScaleX(_width);
        // The background starts below the header, so a window 100 high gives it 85.
        _background->setScaleY(_height - HEADER_HEIGHT);
    }
    if (_shadow) {
        _shadow->setScaleX(_width);
        _shadow->setY(_height);
    }
    if (_title) _title->setWidth(_width - 4);
    if (_handle) {
        _handle->setX(_width - _handle->width());
        _handle->setY(_height - _handle->height());
    }
    if (_closeButton) {
        // Keeps a 3 pixel margin at the right: a window 200 wide with an 8 pixel button puts it at
        // x 189.
        _closeButton->setX(_width - _closeButton->width() - 3);
        _closeButton->setY(3);
    }
}

void Window::resize(double width, double height) {
    _width = kit::toInt32(std::abs(width));
    _height = kit::toInt32(std::abs(height));
    updateSize();
}

void Window::reposition(double x, double y) {
    setX(x);
    setY(y);
    bound();
}

void Window::bound() {
    if (!_bounds) return;
    // The right limit is applied last. With bounds from 0 to 800 and a width of 200, an x of 700
    // becomes 600.
    setX(std::min(std::max(x(), _bounds->left()), _bounds->right() - _width));
    setY(std::min(std::max(y(), _bounds->top()), _bounds->bottom() - _height));
}

void Window::init() {
    // Not on a stage yet: the enter-frame listener stays and tries again next frame.
    if (!onStage()) return;
    // Ends the waiting, so the mouse listeners below are not added again on the next frame.
    _listeners.remove(kit::Event::ENTER_FRAME);
    const auto stage = root();
    // Move and release are heard on the stage, since the pointer can leave the window during a
    // drag; the press is heard on the window itself.
    _listeners.add(stage, kit::MouseEvent::MOUSE_MOVE, [this](kit::Event&) { onMouseMove(); });
    _listeners.add(stage, kit::MouseEvent::MOUSE_UP, [this](kit::Event&) { onMouseUp(); });
    _listeners.add(shared_from_this(), kit::MouseEvent::MOUSE_DOWN, [this](kit::Event&) { onMouseDown(); });
}

void Window::onMouseMove() {
    // Local coordinates left of or above the window become 0. Without this, resizing past the left
    // edge would grow the window again, because resize() takes magnitudes.
    const double mx = std::max(0.0, mouseX());
    const double my = std::max(0.0, mouseY());
    const auto owner = parent();
    if (!owner || !owner->visible()) {
        _overHeader = _overHandle = false;
        return;
    }
    // A drag or resize under way is handled before the hover test, so it goes on even when the
    // pointer has left the header or the handle.
    if (_dragging) {
        _overHeader = true;
        // Uses the parent's coordinates, because local ones shift as the window moves. Pressed at
        // local (30, 5), with the pointer now at (230, 105) in the parent, the window goes to
        // (200, 100).
        reposition(owner->mouseX() - _drag.x, owner->mouseY() - _drag.y);
    } else if (_resizing) {
        _overHandle = true;
        resize(mx + _drag.x, my + _drag.y);
    } else if (mx >= 0 && mx <= _width && my >= 0 && my <= _height) {
        _overHeader = _header && mx <= _header->width() && my <= _header->height();
        if (_resizable && _handle)
            _overHandle = mx >= _width - _handle->width() && my >= _height - _handle->height();
    } else {
        _overHeader = _overHandle = false;
    }
}

void Window::onMouseDown() {
    const double mx = std::max(0.0, mouseX());
    const double my = std::max(0.0, mouseY());
    // Relies on the flags from the last onMouseMove(). The header is tested first, so it wins if
    // both are set.
    if (_overHeader) {
        putOnTop();
        _dragging = true;
        _drag = kit::Point(mx, my);
    } else if (_overHandle) {
        putOnTop();
        _resizing = true;
        // Stores the gap between pointer and corner, so the size does not jump: pressed at 195 in
        // a width of 200 the gap is 5, and a pointer at 245 then gives 250.
        _drag = kit::Point(_width - mx, _height - my);
    }
}

void Window::onMouseUp() {
    _dragging = _resizing = false;
}

void Window::setVisible(bool value) {
    kit::Sprite::setVisible(value);
    if (!_closable) {
        if (const auto data = saveData()) {
            auto list = data->getArray("windowSettings");
            if (!list) {
                list = util::makeSaveArray();
                data->set("windowSettings", list);
            }
            const auto at = static_cast<std::size_t>(std::max(_id, 0));
            // The list grows to reach this window's index: id 12 in a list of 10 entries makes it
            // 13 long.
            if (list->items.size() <= at) list->items.resize(at + 1);
            list->items[at] = value;
            PxG::save->flush();  // a failed flush leaves the window as it is
        }
    }
    // The button's toggled state means hidden, hence the negation. set_toggled() does not run the
    // button's handler, so this cannot loop back here.
    if (toggleButton) toggleButton->set_toggled(!value);
    if (value) putOnTop();
}

void Window::toggleVisible() {
    setVisible(!visible());
}

void Window::putOnTop() {
    // Adding a child again to its own parent moves it to the front of the display order.
    if (const auto owner = parent()) owner->addChild(shared_from_this());
}

void Window::close() {
    // destroy() is virtual, so a derived window's own teardown runs when the close button is
    // clicked.
    destroy();
}

void Window::loadSaveData() {
    const auto data = saveData();
    if (!data) return;  // nothing to read or write: the window stays visible
    auto list = data->getArray("windowSettings");
    if (!list) {
        initSaveData();
        list = data->getArray("windowSettings");
        if (!list) return;
    }
    const auto at = static_cast<std::size_t>(std::max(_id, 0));
    // Calls the base method so that loading neither writes the save back nor reorders the windows.
    // An index past the list's end, or an entry that is not true, hides the window.
    kit::Sprite::setVisible(at < list->items.size() && list->items[at].asBool() == true);
}

void Window::initSaveData() {
    const auto data = saveData();
    if (!data) return;
    // All entries start as true, so windows covered by a fresh list are shown.
    data->set("windowSettings", util::makeSaveArray(std::vector<util::PxSaveValue>(SAVED_WINDOWS, true)));
    PxG::save->flush();
}

void Window::destroy() {
    for (auto* child : {&_shadow, &_background, &_header, &_handle}) {
        // A part is removed only while this window is still its parent. The pointers are then
        // reset, so a second call finds nothing left to remove.
        if (*child && (*child)->parent().get() == this) removeChild(*child);
        child->reset();
    }
    if (_title) {
        if (_title->parent().get() == this) removeChild(_title);
        _title.reset();
    }
    _bounds.reset();
    if (_closeButton) {
        _closeButton->destroy();
        _closeButton.reset();
    }
    _listeners.removeAll();
}

}  // namespace pxe::system::debug

// MenuBox: entries, layout, cursor, fly-in and the per-step menu input.
#include "game/helpers/MenuBox.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/PxG.hpp"
#include "engine/animation/PxAnimationController.hpp"
#include "engine/math/PxPoint.hpp"
#include "engine/tweens/PxEase.hpp"
#include "engine/tweens/PxTween.hpp"
#include "engine/tweens/misc/VarTween.hpp"
#include "game/Reg.hpp"
#include "game/helpers/Controller.hpp"
#include "game/helpers/SoundBank.hpp"
#include "kit/Int32.hpp"

namespace helpers {

namespace {

// Keeps a column of entries in the owning state and moves a cursor along it. Adding an entry or
// forcing its value remeasures the common width, and positions run down from the first entry, so
// placing that one places the rest. Each update may move the selection, then cycle or choose the
// selected entry. A shared_ptr must already own the box when entries are added or flown in,
// because both take a weak reference to it. Sounds are skipped while there is no sound bank.
void playSound(enums::Sounds sound, bool force) {
    if (Reg::soundBank) Reg::soundBank->playSound(sound, force);
}

}  // namespace

// Can run before a shared_ptr owns the box, because setCursor, unlike adding an entry, does not
// call shared_from_this.
MenuBox::MenuBox(pxe::PxState& state) : _state(&state) {
    // Fully transparent until a screen gives its own cursor.
    auto placeholder = std::make_shared<pxe::PxSprite>(8, 8);
    placeholder->makeGraphic(8, 8, 0);
    setCursor(placeholder);
}

std::shared_ptr<MenuItem> MenuBox::addItem(const std::string& text, MenuItem::Callback callback,
                                           const std::string& prefix, const std::string& suffix) {
    return handleNewItem(
        std::make_shared<MenuItem>(std::vector<std::string>{text}, std::move(callback), prefix, suffix, 0));
}

std::shared_ptr<MenuItem> MenuBox::addValueItem(const std::vector<std::string>& values,
                                                MenuItem::Callback callback, const std::string& prefix,
                                                const std::string& suffix, std::int32_t defaultIndex) {
    // Checked before the item exists, since its constructor may already call the callback. With
    // three values 0 to 2 pass; an empty list fails for every index.
    if (defaultIndex < 0 || static_cast<std::size_t>(defaultIndex) >= values.size())
        throw std::out_of_range("DefaultIndex out of bounds!");
    return handleNewItem(
        std::make_shared<MenuItem>(values, std::move(callback), prefix, suffix, defaultIndex));
}

std::shared_ptr<MenuItem> MenuBox::handleNewItem(const std::shared_ptr<MenuItem>& item) {
    // The box owns the entry and the entry's signal owns this handler, so a shared pointer here
    // would form a cycle and keep both alive.
    std::weak_ptr<MenuBox> weak = std::static_pointer_cast<MenuBox>(shared_from_this());
    item->sigForcedValue.add([weak] {
        if (auto box = weak.lock()) box->setFieldWidths();
    });
    item->set_alignment(pxe::text::PxTextAlign::LEFT);
    _array.push_back(item);
    _numItems = static_cast<std::int32_t>(_array.size());
    setFieldWidths();
    updatePositions();
    item->scrollFactor->set(0, 0);
    addToState(item);
    return item;
}

void MenuBox::setFieldWidths() {
    _maxWidth = 0;
    // The widest entry must be known before the second pass can apply it: widths 40 and 56 both
    // become 56.
    for (const auto& item : _array) _maxWidth = std::max(_maxWidth, item->get_width());
    for (const auto& item : _array) item->set_width(_maxWidth);
}

void MenuBox::updatePositions() {
    // Starts at the second entry because the first is the anchor. With the first at y 20, height
    // 10 and spacing 4, the second lands at 34.
    for (std::size_t i = 1; i < _array.size(); ++i) {
        const auto& previous = _array[i - 1];
        _array[i]->set_x(previous->x);
        _array[i]->set_y(previous->y + previous->get_height() + _spacing);
    }
}

void MenuBox::positionBox(double x, double y) {
    if (_array.empty()) return;
    // Half the width is rounded down to keep whole pixels: x 160 and a widest entry of 55 give a
    // left edge of 160 - 27 = 133.
    _array.front()->set_x(x - kit::toInt32(std::floor(_maxWidth * 0.5)));
    _array.front()->set_y(y);
    updatePositions();
    updateCursorPosition();
}

void MenuBox::updateCursorPosition() {
    if (_array.empty() || !_cursor) return;
    // The previously selected entry is not remembered, so every border is cleared before the
    // current entry gets its shadow.
    for (const auto& item : _array) item->setBorderStyle(pxe::text::PxTextBorderStyle::NONE, 0, 1, 1);
    const auto& selected = _array[static_cast<std::size_t>(_currentIndex)];
    _cursor->set_x(selected->x - _cursor->get_width() - 2);
    // Centres the cursor on the entry: y 20, entry height 12 and cursor height 8 give 20 + 6 - 4 =
    // 22.
    _cursor->set_y(
        kit::toInt32(std::floor(selected->y + selected->get_height() * 0.5 - _cursor->get_height() * 0.5)));
    selected->setBorderStyle(pxe::text::PxTextBorderStyle::SHADOW, Reg::COL_PINK, 1, 1);
}

void MenuBox::setCursor(const std::shared_ptr<pxe::PxSprite>& cursor) {
    // Setting the same cursor again must not destroy it, hence the comparison.
    if (_cursor && _cursor != cursor) {
        // Taken out of the state first, so that the state does not release it a second time.
        _state->remove(_cursor);
        _cursor->destroy();
    }
    _cursor = cursor;
    // A null cursor is allowed and leaves the box without one; the methods that use the cursor
    // test for it.
    if (!_cursor) return;
    if (_cursor->animation && _cursor->animation->getByName("default")) _cursor->animation->play("default");
    _cursor->scrollFactor->set(0, 0);
    addToState(_cursor);
    updateCursorPosition();
}

void MenuBox::addToState(const std::shared_ptr<pxe::PxBasic>& object) const {
    _state->add(object);
}

void MenuBox::flyInOptions() {
    using pxe::tweens::PxTween;
    // Without entries there is no last tween, so sigFlownIn is not sent.
    if (_array.empty()) return;
    std::weak_ptr<MenuBox> weak = std::static_pointer_cast<MenuBox>(shared_from_this());
    for (std::size_t i = 0; i < _array.size(); ++i) {
        const auto& item = _array[i];
        // The current y becomes the tween's target, so the box must be positioned first and no
        // earlier flight may still be moving the entries.
        const double laidOut = item->y;
        item->set_y(item->y + pxe::PxG::height);
        // With four entries the last one starts after 0.3 s and, at 0.5 s per flight, lands at 0.8
        // s.
        pxe::tweens::TweenOptions options{.ease = pxe::tweens::PxEase::cubeOut,
                                          .startDelay = static_cast<double>(i) * 0.1};
        // The last entry starts last and all flights are equally long, so its landing marks the
        // end for the whole column.
        if (i + 1 == _array.size())
            options.onComplete = [weak](PxTween&) {
                if (auto box = weak.lock()) box->sigFlownIn.dispatch();
            };
        PxTween::tween(item, {{"y", laidOut}}, 0.5, options);
    }
}

std::shared_ptr<MenuItem> MenuBox::getValueAt(std::int32_t index) const {
    if (index < 0 || index >= _numItems) return nullptr;
    return _array[static_cast<std::size_t>(index)];
}

void MenuBox::show() {
    for (const auto& item : _array) item->set_visible(true);
    if (_cursor) _cursor->set_visible(true);
}

void MenuBox::hide() {
    for (const auto& item : _array) item->set_visible(false);
    if (_cursor) _cursor->set_visible(false);
}

void MenuBox::disableIndex(std::int32_t index) {
    // Any alpha below 1 fails the confirm test in update. The cursor can still stop on the entry,
    // and left and right still cycle its values.
    if (auto item = getValueAt(index)) item->set_alpha(0.2);
}

void MenuBox::setSpacing(double spacing) {
    _spacing = spacing;
    updatePositions();
}

double MenuBox::get_height() const {
    double total = 0;
    for (const auto& item : _array) total += item->get_height();
    // There is one gap fewer than entries: three entries of height 10 with spacing 4 give 30 + 8 =
    // 38.
    return total + (static_cast<double>(_numItems) - 1) * _spacing;
}

void MenuBox::inc() {
    playSound(enums::Sounds::blip, true);
    _currentIndex = _currentIndex + 1 < _numItems ? _currentIndex + 1 : 0;
    updateCursorPosition();
}

void MenuBox::dec() {
    playSound(enums::Sounds::blip, true);
    // Going up from index 0 of three entries leads to 2, the mirror of the wrap in inc.
    _currentIndex = _currentIndex > 0 ? _currentIndex - 1 : _numItems - 1;
    updateCursorPosition();
}

void MenuBox::update(double elapsed) {
    PxBasic::update(elapsed);
    // Runs before the empty test, so a box without entries still checks for a gamepad.
    Controller::checkForGamepad();
    if (_array.empty()) return;
    // Up wins when both directions are pressed in the same step.
    if (Controller::justPressedUp())
        dec();
    else if (Controller::justPressedDown())
        inc();
    // The entry may be released by its own callback (a screen switch); hold it for the step.
    const auto selected = _array[static_cast<std::size_t>(_currentIndex)];
    // Acts on the entry selected after the move above, so up or down together with left changes
    // the new entry, not the old one.
    if (Controller::justPressedLeft())
        selected->dec();
    else if (Controller::justPressedRight())
        selected->inc();
    // Tested after left and right, so the callback gets the value that this step has just brought
    // up.
    if (Controller::justPressedConfirm() && selected->alpha >= 1) {
        playSound(enums::Sounds::select, false);
        selected->select();
    }
}

}  // namespace helpers

// MenuBox: a vertical list of menu entries with a cursor beside the selected one, driven by the menu inputs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PxBasic.hpp"
#include "engine/PxSprite.hpp"
#include "engine/PxState.hpp"
#include "engine/util/signal/PxSignal.hpp"
#include "game/helpers/MenuItem.hpp"

namespace helpers {

// Draws nothing itself: the entries and the cursor are members of the owning state, and the box is added
// to that state after it is filled so that its update runs once per step.
class MenuBox : public pxe::PxBasic {
public:
    // state: the owner of the entries, the cursor and the box, so it outlives the box.
    explicit MenuBox(pxe::PxState& state);

    // A fixed entry whose single value is text.
    std::shared_ptr<MenuItem> addItem(const std::string& text, MenuItem::Callback callback,
                                      const std::string& prefix = "", const std::string& suffix = "");
    // An entry cycling through values, showing values[defaultIndex] first; throws std::out_of_range
    // "DefaultIndex out of bounds!" unless 0 <= defaultIndex < number of values.
    std::shared_ptr<MenuItem> addValueItem(const std::vector<std::string>& values,
                                           MenuItem::Callback callback, const std::string& prefix = "",
                                           const std::string& suffix = "", std::int32_t defaultIndex = 0);
    // The previous cursor leaves the state and is destroyed.
    void setCursor(const std::shared_ptr<pxe::PxSprite>& cursor);
    // x: the horizontal centre of the widest entry; y: the top of the first entry.
    void positionBox(double x, double y);
    // Every entry rises from one screen height below, 0.1 s after the one above; sigFlownIn at the end.
    void flyInOptions();
    // Null outside 0 .. count - 1.
    std::shared_ptr<MenuItem> getValueAt(std::int32_t index) const;
    void show();
    void hide();
    // Dims the entry (alpha 0.2) so that it cannot be chosen; an index outside the list is ignored.
    void disableIndex(std::int32_t index);
    void setSpacing(double spacing);
    std::int32_t get__numItems() const { return _numItems; }
    double get_height() const;
    // Selection down and up, wrapping, with the blip sound.
    void inc();
    void dec();
    void update(double elapsed) override;

    std::int32_t get__currentIndex() const { return _currentIndex; }
    const std::shared_ptr<pxe::PxSprite>& get__cursor() const { return _cursor; }
    double get__maxWidth() const { return _maxWidth; }

    pxe::PxState* _state;
    std::vector<std::shared_ptr<MenuItem>> _array;
    double _spacing = 4;  // pixels between two entries
    std::int32_t _numItems = 0;
    std::int32_t _currentIndex = 0;
    std::shared_ptr<pxe::PxSprite> _cursor;
    double _maxWidth = 0;
    pxe::util::signal::PxSignal0 sigFlownIn;

private:
    std::shared_ptr<MenuItem> handleNewItem(const std::shared_ptr<MenuItem>& item);
    void setFieldWidths();
    void updatePositions();
    void updateCursorPosition();
    void addToState(const std::shared_ptr<pxe::PxBasic>& object) const;
};

}  // namespace helpers

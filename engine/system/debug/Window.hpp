// Window: a floating panel of the debug overlay: title bar, optional icon, drag by the header, resize by a
// corner handle, optional close button, kept inside a bounds rectangle, visibility kept in the engine save.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/system/debug/PxSystemButton.hpp"
#include "engine/system/debug/StageListeners.hpp"
#include "kit/Bitmap.hpp"
#include "kit/BitmapData.hpp"
#include "kit/Sprite.hpp"
#include "kit/TextField.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace pxe::system::debug {

// Stage pixels throughout; local coordinates have the window's top-left corner as origin.
class Window : public kit::Sprite {
public:
    static constexpr std::uint32_t BG_COLOR = 0xDD5F5F5F;
    static constexpr std::uint32_t HEADER_COLOR = 0xBB000000;
    static constexpr double HEADER_ALPHA = 0.8;
    static constexpr std::int32_t HEADER_HEIGHT = 15;
    // Non-closable windows made so far in this run: the next one's index in the saved visibility list.
    static inline std::int32_t WINDOW_AMOUNT = 0;
    // Entries of a fresh saved visibility list.
    static constexpr std::size_t SAVED_WINDOWS = 10;

    // Sizes are taken by magnitude; 0 x 0 stays until the first resize. A closable window has a close
    // button and no saved visibility.
    static std::shared_ptr<Window> create(const std::string& title,
                                          const std::shared_ptr<kit::BitmapData>& icon = nullptr,
                                          double width = 0, double height = 0, bool resizable = true,
                                          const std::optional<kit::Rectangle>& bounds = std::nullopt,
                                          bool closable = false);

    void resize(double width, double height);
    // Moves the window, then keeps it inside its bounds.
    void reposition(double x, double y);
    // The largest size becomes the bounds' size (unlimited without); size and place are not re-applied.
    void updateBounds(const std::optional<kit::Rectangle>& bounds);
    void updateSize();
    void bound();

    // Shows or hides; a non-closable window stores the value at its id and flushes the engine save.
    void setVisible(bool value);
    virtual void toggleVisible();
    void putOnTop();
    void close();
    virtual void update() {}
    virtual void destroy();

    void loadSaveData();
    void initSaveData();

    // Enter-frame: waits for a stage, then follows the pointer on it.
    void init();
    void onMouseMove();
    void onMouseDown();
    void onMouseUp();

    std::int32_t get_width() const { return _width; }
    std::int32_t get_height() const { return _height; }
    bool get_overHeader() const { return _overHeader; }
    bool get_overHandle() const { return _overHandle; }
    const std::shared_ptr<PxSystemButton>& closeButton() const { return _closeButton; }
    const std::shared_ptr<kit::TextField>& title() const { return _title; }
    std::int32_t id() const { return _id; }

    kit::Point minSize{50, 30};
    kit::Point maxSize{1.79e308, 1.79e308};
    // A button elsewhere that mirrors this window's visibility (dimmed while hidden).
    std::shared_ptr<PxSystemButton> toggleButton;

protected:
    // The construction proper, run by create() once the window is shared.
    void build(const std::string& title, const std::shared_ptr<kit::BitmapData>& icon, double width,
               double height, bool resizable, const std::optional<kit::Rectangle>& bounds, bool closable);

    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::optional<kit::Rectangle> _bounds;
    std::shared_ptr<kit::Bitmap> _background;
    std::shared_ptr<kit::Bitmap> _header;
    std::shared_ptr<kit::Bitmap> _shadow;
    std::shared_ptr<kit::TextField> _title;
    std::shared_ptr<kit::Bitmap> _handle;
    std::shared_ptr<PxSystemButton> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    kit::Point _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = true;
    bool _closable = false;
    std::int32_t _id = -1;
    // Stage and own listeners; the stage is the one current at construction.
    StageListeners _listeners;
};

}  // namespace pxe::system::debug

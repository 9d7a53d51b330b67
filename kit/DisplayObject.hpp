// A node of the display list: position, scale, rotation, alpha, colour transform, clip and parent link.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/BitmapFilter.hpp"
#include "kit/BlendMode.hpp"
#include "kit/EventDispatcher.hpp"
#include "kit/geom/ColorTransform.hpp"
#include "kit/geom/Matrix.hpp"
#include "kit/geom/Point.hpp"
#include "kit/geom/Rectangle.hpp"

namespace kit {

class DisplayObjectContainer;
class Graphics;

// Display objects are made with std::make_shared; the parent link is weak, children are owned by their
// container. Angles are in degrees, clockwise on screen.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    double x() const { return _matrix.tx; }
    double y() const { return _matrix.ty; }
    void setX(double v) { _matrix.tx = v; }
    void setY(double v) { _matrix.ty = v; }
    double scaleX() const { return _scaleX; }
    double scaleY() const { return _scaleY; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Degrees, kept in -180..180 as it is stored.
    double rotation() const { return _rotation; }
    void setRotation(double degrees);
    double alpha() const { return _alpha; }
    void setAlpha(double v) { _alpha = v; }
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }
    const std::string& name() const { return _name; }
    void setName(std::string n) { _name = std::move(n); }
    BlendMode blendMode() const { return _blendMode; }
    void setBlendMode(BlendMode m) { _blendMode = m; }

    // Shows only this rectangle of the object's local space, moved to the object's origin; nullopt for none.
    const std::optional<Rectangle>& scrollRect() const { return _scrollRect; }
    void setScrollRect(const std::optional<Rectangle>& r) { _scrollRect = r; }

    const ColorTransform& colorTransform() const { return _colorTransform; }
    void setColorTransform(const ColorTransform& ct) { _colorTransform = ct; }

    // Stored and given back; the renderer does not draw filters.
    const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return _filters; }
    void setFilters(std::vector<std::shared_ptr<BitmapFilter>> f) { _filters = std::move(f); }

    // The local-to-parent matrix; setting it also sets x, y, scale and rotation from it.
    const Matrix& transformMatrix() const { return _matrix; }
    void setTransformMatrix(const Matrix& m);
    // Local to the root's space (the stage's, once on it), through every ancestor.
    Matrix concatenatedMatrix() const;

    bool mouseEnabled() const { return _mouseEnabled; }
    void setMouseEnabled(bool v) { _mouseEnabled = v; }

    // The container holding this object, or null.
    std::shared_ptr<DisplayObjectContainer> parent() const { return _parent.lock(); }
    // The topmost ancestor (this object when it has no parent).
    std::shared_ptr<DisplayObject> root();
    // True for the stage itself; the stage's class answers true.
    virtual bool isStage() const { return false; }
    // True when the topmost ancestor is a stage.
    bool onStage() const;
    // Where the pointer is, in stage coordinates; the stage's class supplies it, (0, 0) elsewhere.
    virtual Point stageMousePosition() const { return {}; }
    // The pointer position in this object's local space.
    double mouseX() const;
    double mouseY() const;

    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;

    // The box around this object's content (its drawing and its visible children), in the space of target
    // (its own space when null).
    Rectangle getBounds(const DisplayObject* targetSpace = nullptr) const;
    // Size of the content in the parent's space; setting it changes the scale.
    double width() const;
    double height() const;
    void setWidth(double v);
    void setHeight(double v);

    // True when the stage point lies inside the content's bounds (or, with shapeFlag, on a drawn pixel of a
    // filled shape or bitmap, by the box of each drawn element).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;

    // The drawing of this node, when it has one (Sprite, Shape).
    virtual const Graphics* graphicsData() const { return nullptr; }
    // Local box of this node's own content, children excluded.
    virtual Rectangle contentBounds() const { return {}; }

protected:
    std::shared_ptr<EventDispatcher> eventParent() const override;
    std::shared_ptr<EventDispatcher> eventSelf() override;

private:
    friend class DisplayObjectContainer;
    void recompose();
    // Content and visible children, clipped by the scroll rectangle, in the space before this object's matrix.
    Rectangle outerBounds() const;

    Matrix _matrix;
    double _scaleX = 1.0;
    double _scaleY = 1.0;
    double _rotation = 0.0;
    double _alpha = 1.0;
    bool _visible = true;
    bool _mouseEnabled = true;
    BlendMode _blendMode = BlendMode::NORMAL;
    std::string _name;
    std::optional<Rectangle> _scrollRect;
    ColorTransform _colorTransform;
    std::vector<std::shared_ptr<BitmapFilter>> _filters;
    std::weak_ptr<DisplayObjectContainer> _parent;
};

}  // namespace kit

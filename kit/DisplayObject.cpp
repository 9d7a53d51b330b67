// Display-object transforms, coordinate conversion and bounds.
#include "kit/DisplayObject.hpp"

#include <cmath>
#include <numbers>

#include "kit/DisplayObjectContainer.hpp"
#include "kit/Graphics.hpp"

namespace kit {
namespace {

// Keeps a node's transform, converts points between spaces and measures content. The matrix and
// the scale and rotation fields describe one transform: the scale and rotation setters rebuild the
// matrix from the fields, and setTransformMatrix derives the fields from the matrix. Conversions
// multiply matrices up the weak parent links, with a shared_ptr holding each ancestor while it is
// read. Bounds are gathered recursively in the space before the node's own matrix, and sizes and
// hit tests start from that box.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Angles kept in -180..180, the way they are read back.
double wrapDegrees(double deg) {
    // NaN and infinities go back unchanged, since fmod cannot reduce them.
    if (!std::isfinite(deg)) return deg;
    deg = std::fmod(deg, 360.0);
    // 270 becomes -90 and -190 becomes 170; both 180 and -180 stay as they are.
    if (deg > 180.0) deg -= 360.0;
    if (deg < -180.0) deg += 360.0;
    return deg;
}

}  // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

// Rebuilds only a, b, c and d, so the position in tx and ty survives each scale or rotation
// change.
void DisplayObject::recompose() {
    double r = _rotation / kDegrees;
    double cs = 1.0, sn = 0.0;
    if (_rotation != 0.0) {
        cs = std::cos(r);
        sn = std::sin(r);
    }
    _matrix.a = _scaleX * cs;
    _matrix.b = _scaleX * sn;
    _matrix.c = -_scaleY * sn;
    _matrix.d = _scaleY * cs;
}

void DisplayObject::setScaleX(double v) {
    _scaleX = v;
    recompose();
}

void DisplayObject::setScaleY(double v) {
    _scaleY = v;
    recompose();
}

void DisplayObject::setRotation(double degrees) {
    _rotation = wrapDegrees(degrees);
    recompose();
}

void DisplayObject::setTransformMatrix(const Matrix& m) {
    _matrix = m;
    _scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    _scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    // Square roots lose the sign, so a mirrored matrix puts it on the y scale. With a = -1, d = 1,
    // b = c = 0 the fields become scales 1 and -1 and rotation 180, which recompose turns back
    // into the same flip.
    if (m.determinant() < 0) _scaleY = -_scaleY;
    _rotation = (m.a == 0 && m.b == 0) ? 0.0 : std::atan2(m.b, m.a) * kDegrees;
}

Matrix DisplayObject::concatenatedMatrix() const {
    // Content space to root space: each scroll rectangle moves its node's content back by its corner.
    Matrix result;
    const DisplayObject* node = this;
    std::shared_ptr<DisplayObjectContainer> hold;
    while (node) {
        // The shift must come before the node's own matrix: with a corner at x = 10 and the node
        // at x = 100, content x = 15 becomes 5, then 105.
        if (node->_scrollRect) result.translate(-node->_scrollRect->x, -node->_scrollRect->y);
        result.concat(node->_matrix);
        hold = node->_parent.lock();
        node = hold.get();
    }
    return result;
}

std::shared_ptr<DisplayObject> DisplayObject::root() {
    // Null when no shared_ptr owns this object.
    std::shared_ptr<DisplayObject> node = weak_from_this().lock();
    if (!node) return nullptr;
    while (auto p = node->parent()) node = p;
    return node;
}

bool DisplayObject::onStage() const {
    const DisplayObject* node = this;
    std::shared_ptr<DisplayObjectContainer> hold;
    while (true) {
        if (node->isStage()) return true;
        hold = node->_parent.lock();
        if (!hold) return false;
        node = hold.get();
    }
}

double DisplayObject::mouseX() const {
    const DisplayObject* node = this;
    std::shared_ptr<DisplayObjectContainer> hold;
    while ((hold = node->_parent.lock())) node = hold.get();
    // The topmost ancestor supplies the pointer position, so off the stage the default (0, 0) is
    // converted.
    return globalToLocal(node->stageMousePosition()).x;
}

double DisplayObject::mouseY() const {
    const DisplayObject* node = this;
    std::shared_ptr<DisplayObjectContainer> hold;
    while ((hold = node->_parent.lock())) node = hold.get();
    return globalToLocal(node->stageMousePosition()).y;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    m.invert();
    return m.transformPoint(p);
}

// Each child's box arrives already clipped by its own scroll rectangle and passes through the
// child's matrix into this space. Empty boxes are skipped, so a child without content adds
// nothing, wherever it stands.
Rectangle DisplayObject::outerBounds() const {
    Rectangle local = contentBounds();
    if (auto container = dynamic_cast<const DisplayObjectContainer*>(this)) {
        for (const auto& child : container->children()) {
            if (!child->visible()) continue;
            Rectangle cb = child->outerBounds();
            if (cb.isEmpty()) continue;
            local = local.unionWith(child->_matrix.transformRect(cb));
        }
    }
    if (_scrollRect) {
        // Clip first, then shift, as the rectangle is given in unshifted content coordinates:
        // content 0..100 with a rectangle 10..60 leaves 10..60, reported as 0..50.
        local = local.intersection(*_scrollRect);
        local.offset(-_scrollRect->x, -_scrollRect->y);
    }
    return local;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Rectangle local = outerBounds();
    if (!targetSpace || targetSpace == this) return local;
    // This object's outer space to the root, then into the target's content space.
    Matrix m = _matrix;
    std::shared_ptr<DisplayObjectContainer> p = _parent.lock();
    // Starts from _matrix and the parent's chain, not from this object's concatenatedMatrix,
    // because outerBounds has already applied its own scroll shift.
    if (p) m.concat(p->concatenatedMatrix());
    Matrix fromRoot = targetSpace->concatenatedMatrix();
    fromRoot.invert();
    m.concat(fromRoot);
    if (local.isEmpty()) return {m.tx, m.ty, 0, 0};
    return m.transformRect(local);
}

double DisplayObject::width() const {
    Rectangle b = outerBounds();
    if (b.isEmpty()) return 0.0;
    return _matrix.transformRect(b).width;
}

double DisplayObject::height() const {
    Rectangle b = outerBounds();
    if (b.isEmpty()) return 0.0;
    return _matrix.transformRect(b).height;
}

void DisplayObject::setWidth(double v) {
    Rectangle b = getBounds(nullptr);
    if (b.isEmpty() || b.width == 0) return;
    // The box is measured before this object's matrix, so the current scale does not enter:
    // content 50 wide set to 100 gives scale 2, however often it is called.
    setScaleX(v / b.width);
}

void DisplayObject::setHeight(double v) {
    Rectangle b = getBounds(nullptr);
    if (b.isEmpty() || b.height == 0) return;
    setScaleY(v / b.height);
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool) const {
    Matrix m = _matrix;
    if (auto p = _parent.lock()) m.concat(p->concatenatedMatrix());
    // Undoes the matrices but not this object's own scroll shift, which brings the point into the
    // space outerBounds reports in; globalToLocal would end in content space instead.
    m.invert();
    Point local = m.transformPoint({stageX, stageY});
    return outerBounds().contains(local.x, local.y);
}

std::shared_ptr<EventDispatcher> DisplayObject::eventParent() const { return _parent.lock(); }

std::shared_ptr<EventDispatcher> DisplayObject::eventSelf() {
    // lock gives null for an object no shared_ptr owns, where shared_from_this would throw.
    return std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
}

}  // namespace kit

// PxNamedProperties: the tables of the engine's objects.
#include "engine/tweens/misc/PxNamedProperties.hpp"

#include "engine/PxObject.hpp"
#include "engine/PxSprite.hpp"
#include "engine/math/PxPoint.hpp"

namespace pxe::tweens::misc {

namespace {

using Point = std::shared_ptr<math::PxPoint>;

// "name.x" and "name.y" of a point field, written through the point's setters; a destroyed object's
// missing point has neither.
template <class C>
void definePoint(const std::string& name, Point C::*field) {
    // The dotted name is one plain key, not a path that is taken apart at lookup: "velocity.x" is
    // found only as that whole string.
    PxNamedProperties::define<C>(
        name + ".x",
        [field](const C& object) -> std::optional<double> {
            const Point& point = object.*field;
            // An empty result makes PxNamedProperties::get answer MISSING, so a VarTween that
            // starts on such an object throws instead of starting from a made-up 0.
            if (!point) return std::nullopt;
            return point->x;
        },
        [field](C& object, double value) {
            // With no point the write is dropped quietly, yet PxNamedProperties::set still returns
            // true, since it only checks that a setter is registered.
            if (const Point& point = object.*field) point->set_x(value);
        });
    PxNamedProperties::define<C>(
        name + ".y",
        [field](const C& object) -> std::optional<double> {
            const Point& point = object.*field;
            if (!point) return std::nullopt;
            return point->y;
        },
        [field](C& object, double value) {
            if (const Point& point = object.*field) point->set_y(value);
        });
}

// A plain double field, written directly.
template <class C>
void defineField(const std::string& name, double C::*field) {
    // The getter's plain double converts to the optional that Getter returns, so a field
    // registered here always reads as NUMBER.
    PxNamedProperties::define<C>(
        name, [field](const C& object) { return object.*field; },
        [field](C& object, double value) { object.*field = value; });
}

void defineBasic() {
    // Registering the flags lets a VarTween report them as not numeric rather than as missing. The
    // entries sit in the PxBasic table, which also matches objects of its subclasses.
    for (const char* flag : {"active", "visible", "alive", "exists"})
        PxNamedProperties::defineOther<PxBasic>(flag);
}

void defineObject() {
    // Position, size and angle are written through their setters, so whatever a setter does beyond
    // storing the value also happens on each tween step.
    PxNamedProperties::define<PxObject>(
        "x", [](const PxObject& o) { return o.x; }, [](PxObject& o, double v) { o.set_x(v); });
    PxNamedProperties::define<PxObject>(
        "y", [](const PxObject& o) { return o.y; }, [](PxObject& o, double v) { o.set_y(v); });
    PxNamedProperties::define<PxObject>(
        "width", [](const PxObject& o) { return o.get_width(); },
        [](PxObject& o, double v) { o.set_width(v); });
    PxNamedProperties::define<PxObject>(
        "height", [](const PxObject& o) { return o.get_height(); },
        [](PxObject& o, double v) { o.set_height(v); });
    PxNamedProperties::define<PxObject>(
        "angle", [](const PxObject& o) { return o.angle; }, [](PxObject& o, double v) { o.set_angle(v); });
    defineField<PxObject>("angularVelocity", &PxObject::angularVelocity);
    defineField<PxObject>("angularAcceleration", &PxObject::angularAcceleration);
    defineField<PxObject>("angularDrag", &PxObject::angularDrag);
    defineField<PxObject>("maxAngular", &PxObject::maxAngular);
    defineField<PxObject>("elasticity", &PxObject::elasticity);
    defineField<PxObject>("mass", &PxObject::mass);
    defineField<PxObject>("health", &PxObject::health);
    // Registers "velocity.x" and "velocity.y" only; the bare name "velocity" has no entry and
    // reads as MISSING.
    definePoint<PxObject>("velocity", &PxObject::velocity);
    definePoint<PxObject>("acceleration", &PxObject::acceleration);
    definePoint<PxObject>("drag", &PxObject::drag);
    definePoint<PxObject>("maxVelocity", &PxObject::maxVelocity);
    definePoint<PxObject>("scrollFactor", &PxObject::scrollFactor);
}

void defineSprite() {
    // These names are found only on a PxSprite or a subclass: on a plain PxObject the table's isA
    // test fails and the search moves on.
    PxNamedProperties::define<PxSprite>(
        "alpha", [](const PxSprite& s) { return s.alpha; }, [](PxSprite& s, double v) { s.set_alpha(v); });
    definePoint<PxSprite>("scale", &PxSprite::scale);
    definePoint<PxSprite>("origin", &PxSprite::origin);
    definePoint<PxSprite>("offset", &PxSprite::offset);
}

// Display objects have a root class of their own, so their tables form a separate list and "x"
// here cannot clash with the "x" of PxObject.
void defineDisplayObject() {
    using D = kit::DisplayObject;
    PxNamedProperties::define<D>(
        "x", [](const D& d) { return d.x(); }, [](D& d, double v) { d.setX(v); });
    PxNamedProperties::define<D>(
        "y", [](const D& d) { return d.y(); }, [](D& d, double v) { d.setY(v); });
    PxNamedProperties::define<D>(
        "alpha", [](const D& d) { return d.alpha(); }, [](D& d, double v) { d.setAlpha(v); });
    PxNamedProperties::define<D>(
        "scaleX", [](const D& d) { return d.scaleX(); }, [](D& d, double v) { d.setScaleX(v); });
    PxNamedProperties::define<D>(
        "scaleY", [](const D& d) { return d.scaleY(); }, [](D& d, double v) { d.setScaleY(v); });
    PxNamedProperties::define<D>(
        "rotation", [](const D& d) { return d.rotation(); }, [](D& d, double v) { d.setRotation(v); });
    PxNamedProperties::defineOther<D>("visible");
}

}  // namespace

// Called by define, defineOther and find, so these tables come before those of any other class. As
// lookups run from the last table back, a subclass table added later wins.
void PxNamedProperties::installBuiltIns() {
    // Set before the tables are filled: each define comes back here.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The order matters, base classes first. Looking up "x" on a sprite tries the PxSprite table,
    // misses, and then finds the entry of PxObject.
    defineBasic();
    defineObject();
    defineSprite();
    defineDisplayObject();
}

}  // namespace pxe::tweens::misc

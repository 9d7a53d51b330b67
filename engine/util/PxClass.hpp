// PxClass: a class as a value: one descriptor per class, compared by identity, with the class's dotted name
// and a factory of new instances made without arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/util/IPxDestroyable.hpp"

namespace pxe::util {

// Descriptors live for the whole run and are handed out as `const PxClass*`: the same class always gives
// the same pointer, and null is the absent class. Classes made through descriptors are destroyable, since
// the pools that create them destroy what comes back.
class PxClass {
public:
    using Factory = std::function<std::shared_ptr<IPxDestroyable>()>;
    using InstanceTest = std::function<bool(const IPxDestroyable&)>;

    PxClass(const PxClass&) = delete;
    PxClass& operator=(const PxClass&) = delete;

    // The descriptor of T, able to create T and to recognise instances of T and of its subclasses.
    template <class T>
    static const PxClass* of() {
        static_assert(std::is_base_of_v<IPxDestroyable, T>, "class values are of destroyable classes");
        static_assert(std::is_default_constructible_v<T>,
                      "a class value creates instances without arguments");
        static const PxClass* const descriptor = define(
            typeid(T), [] { return std::static_pointer_cast<IPxDestroyable>(std::make_shared<T>()); },
            [](const IPxDestroyable& object) { return dynamic_cast<const T*>(&object) != nullptr; });
        return descriptor;
    }

    // The descriptor of the object's dynamic class; null for no object. A class not yet named through
    // of<T>() creates nothing and recognises only its exact instances until it is.
    template <class T>
    static const PxClass* ofObject(const T* object) {
        if (!object) return nullptr;
        return lookUp(typeid(*object));
    }
    template <class T>
    static const PxClass* ofObject(const std::shared_ptr<T>& object) {
        return ofObject(object.get());
    }

    // Namespaces and class joined by dots, as "entities.Jump".
    const std::string& name() const { return _name; }

    // A new instance seen as a T; null when the class is not a T or cannot be created.
    template <class T>
    std::shared_ptr<T> create() const {
        if (!_factory) return nullptr;
        return std::dynamic_pointer_cast<T>(_factory());
    }

    // True for an instance of this class or of a subclass.
    bool isInstance(const IPxDestroyable& object) const {
        return _isInstance ? _isInstance(object) : std::type_index(typeid(object)) == _type;
    }

private:
    PxClass(std::type_index type, std::string name) : _type(type), _name(std::move(name)) {}

    static const PxClass* define(const std::type_info& type, Factory factory, InstanceTest isInstance);
    static PxClass* lookUp(const std::type_info& type);

    std::type_index _type;
    std::string _name;
    Factory _factory;
    InstanceTest _isInstance;
};

}  // namespace pxe::util

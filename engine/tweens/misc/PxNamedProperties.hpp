// PxNamedProperties: the numeric fields of objects by name, each read and written through its class's own
// accessors, and PxTweenTarget, an object seen through them; a VarTween moves fields this way.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/PxBasic.hpp"
#include "kit/DisplayObject.hpp"

namespace pxe::tweens::misc {

// What reading a name gives: no such field, a field that is not a number, or a number.
struct PxPropertyValue {
    enum class Kind { MISSING, OTHER, NUMBER };
    Kind kind = Kind::MISSING;
    double number = 0;
};

// One table of names per class. A name is looked up in the tables of every class the object is an
// instance of, the table defined last first, so a subclass can add or override names. The engine's objects
// (PxObject, PxSprite and the kit's display objects) come with their tables.
class PxNamedProperties {
public:
    PxNamedProperties() = delete;

    // The field's value, or none when the object cannot give one (a point field of a destroyed object).
    template <class C>
    using Getter = std::function<std::optional<double>(const C&)>;
    template <class C>
    using Setter = std::function<void(C&, double)>;

    // Adds or replaces the numeric field `name` of C and its subclasses.
    template <class C>
    static void define(const std::string& name, Getter<C> get, Setter<C> set) {
        installBuiltIns();
        tableOf<C>().entries[name] = {adapt<C>(std::move(get)), adaptSetter<C>(std::move(set))};
    }
    // A field that exists but is not a number (a flag): reading it gives OTHER, so it cannot be tweened.
    template <class C>
    static void defineOther(const std::string& name) {
        installBuiltIns();
        tableOf<C>().entries[name] = {};
    }

    template <class T>
    static PxPropertyValue get(T& object, const std::string& name) {
        const Entry<RootOf<T>>* entry = find(object, name);
        if (!entry) return {};
        if (!entry->get) return {PxPropertyValue::Kind::OTHER, 0};
        const auto value = entry->get(object);
        if (!value) return {};
        return {PxPropertyValue::Kind::NUMBER, *value};
    }
    // False when the object has no numeric field of that name.
    template <class T>
    static bool set(T& object, const std::string& name, double value) {
        const Entry<RootOf<T>>* entry = find(object, name);
        if (!entry || !entry->set) return false;
        entry->set(object, value);
        return true;
    }

private:
    // Where a class's tables are kept: with the engine objects', the display objects', or its own.
    template <class C>
    using RootOf = std::conditional_t<std::is_base_of_v<PxBasic, C>, PxBasic,
                                      std::conditional_t<std::is_base_of_v<kit::DisplayObject, C>,
                                                         kit::DisplayObject, std::remove_cv_t<C>>>;

    template <class R>
    struct Entry {
        std::function<std::optional<double>(R&)> get;
        std::function<void(R&, double)> set;
    };
    template <class R>
    struct Table {
        const std::type_info* type;
        bool (*isA)(R&);
        std::unordered_map<std::string, Entry<R>> entries;
    };

    template <class R>
    static std::vector<Table<R>>& tables() {
        static std::vector<Table<R>> list;
        return list;
    }

    template <class C>
    static C& as(RootOf<C>& object) {
        if constexpr (std::is_same_v<RootOf<C>, C>)
            return object;
        else
            return dynamic_cast<C&>(object);
    }

    template <class C>
    static Table<RootOf<C>>& tableOf() {
        using R = RootOf<C>;
        auto& list = tables<R>();
        for (auto& table : list)
            if (*table.type == typeid(C)) return table;
        bool (*isA)(R&) = [](R& object) {
            if constexpr (std::is_same_v<R, C>)
                return true;
            else
                return dynamic_cast<C*>(&object) != nullptr;
        };
        list.push_back({&typeid(C), isA, {}});
        return list.back();
    }

    template <class C>
    static std::function<std::optional<double>(RootOf<C>&)> adapt(Getter<C> get) {
        if (!get) return [](RootOf<C>&) -> std::optional<double> { return std::nullopt; };
        return [get = std::move(get)](RootOf<C>& object) { return get(as<C>(object)); };
    }
    template <class C>
    static std::function<void(RootOf<C>&, double)> adaptSetter(Setter<C> set) {
        if (!set) return [](RootOf<C>&, double) {};
        return [set = std::move(set)](RootOf<C>& object, double value) { set(as<C>(object), value); };
    }

    template <class T>
    static const Entry<RootOf<T>>* find(T& object, const std::string& name) {
        installBuiltIns();
        using R = RootOf<T>;
        R& root = object;
        const auto& list = tables<R>();
        for (auto table = list.rbegin(); table != list.rend(); ++table) {
            if (!table->isA(root)) continue;
            const auto found = table->entries.find(name);
            if (found != table->entries.end()) return &found->second;
        }
        return nullptr;
    }

    // The engine objects' tables, made on first use.
    static void installBuiltIns();
};

// An object whose fields a VarTween reads and writes by name, or none. Made from any shared object; the
// target keeps the object alive.
class PxTweenTarget {
public:
    PxTweenTarget() = default;
    PxTweenTarget(std::nullptr_t) {}
    template <class T>
    PxTweenTarget(const std::shared_ptr<T>& object) : _object(object) {
        static_assert(!std::is_const_v<T>, "a tween writes its target's fields");
        if (!object) return;
        _get = [](void* target, const std::string& name) {
            return PxNamedProperties::get(*static_cast<T*>(target), name);
        };
        _set = [](void* target, const std::string& name, double value) {
            return PxNamedProperties::set(*static_cast<T*>(target), name, value);
        };
    }

    explicit operator bool() const { return _object != nullptr; }
    const std::shared_ptr<void>& object() const { return _object; }
    // MISSING for no object.
    PxPropertyValue get(const std::string& name) const {
        return _object ? _get(_object.get(), name) : PxPropertyValue{};
    }
    // False for no object or no numeric field of that name.
    bool set(const std::string& name, double value) const {
        return _object && _set(_object.get(), name, value);
    }

private:
    std::shared_ptr<void> _object;
    PxPropertyValue (*_get)(void*, const std::string&) = nullptr;
    bool (*_set)(void*, const std::string&, double) = nullptr;
};

}  // namespace pxe::tweens::misc

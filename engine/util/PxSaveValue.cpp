// Type-checked reads of store values, and the release of value trees without recursion.
#include "engine/util/PxSaveValue.hpp"

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

namespace pxe::util {

// Containers whose last reference goes are taken apart on an explicit stack: each one hands its container
// values to the stack before it is freed, so freeing it never reaches another container.
struct detail::SaveRelease {
    using Storage = PxSaveValue::Storage;

    // The kinds that hold other values (bytes are shared too, but hold none).
    static bool isContainer(const Storage& s) {
        const auto kind = static_cast<PxSaveKind>(s.index());
        return kind >= PxSaveKind::Array && kind <= PxSaveKind::ObjectMap;
    }
    static long owners(const Storage& s) {
        return std::visit(
            [](const auto& v) -> long {
                if constexpr (requires { v.use_count(); })
                    return v.use_count();
                else
                    return 0;
            },
            s);
    }
    static void take(PxSaveValue& v, std::vector<Storage>& stack) {
        if (isContainer(v._v)) stack.push_back(std::exchange(v._v, Storage()));
    }
    template <typename Key>
    static void takeAll(PxOrderedMap<Key>& map, std::vector<Storage>& stack) {
        for (auto& entry : map._entries) take(entry.second, stack);
    }
    static void takeChildren(Storage& s, std::vector<Storage>& stack) {
        if (auto* a = std::get_if<std::shared_ptr<PxSaveArray>>(&s))
            for (auto& v : (*a)->items) take(v, stack);
        else if (auto* l = std::get_if<std::shared_ptr<PxSaveList>>(&s))
            for (auto& v : (*l)->items) take(v, stack);
        else if (auto* r = std::get_if<std::shared_ptr<PxSaveRecord>>(&s))
            takeAll(**r, stack);
        else if (auto* names = std::get_if<std::shared_ptr<PxSaveStringMap>>(&s))
            takeAll(**names, stack);
        else if (auto* numbers = std::get_if<std::shared_ptr<PxSaveIntMap>>(&s))
            takeAll(**numbers, stack);
        else if (auto* o = std::get_if<std::shared_ptr<PxSaveObjectMap>>(&s))
            for (auto& [key, value] : (*o)->entries) {
                take(key, stack);
                take(value, stack);
            }
    }

    static void release(Storage& root) {
        std::vector<Storage> stack;
        stack.push_back(std::exchange(root, Storage()));
        while (!stack.empty()) {
            Storage s = std::move(stack.back());
            stack.pop_back();
            // A container still referenced elsewhere only loses this reference.
            if (owners(s) == 1) takeChildren(s, stack);
        }
    }
};

PxSaveValue::~PxSaveValue() {
    if (detail::SaveRelease::isContainer(_v) && detail::SaveRelease::owners(_v) == 1)
        detail::SaveRelease::release(_v);
}

std::optional<bool> PxSaveValue::asBool() const {
    if (auto p = std::get_if<bool>(&_v)) return *p;
    return std::nullopt;
}

std::optional<std::int32_t> PxSaveValue::asInt() const {
    if (auto p = std::get_if<std::int32_t>(&_v)) return *p;
    return std::nullopt;
}

std::optional<double> PxSaveValue::asNumber() const {
    auto v = asFloat();
    if (v && std::isfinite(*v)) return v;
    return std::nullopt;
}

std::optional<double> PxSaveValue::asFloat() const {
    if (auto p = std::get_if<double>(&_v)) return *p;
    if (auto p = std::get_if<std::int32_t>(&_v)) return static_cast<double>(*p);
    return std::nullopt;
}

std::optional<PxSaveDate> PxSaveValue::asDate() const {
    if (auto p = std::get_if<PxSaveDate>(&_v)) return *p;
    return std::nullopt;
}

std::optional<std::string> PxSaveRecord::getString(const std::string& name) const {
    if (auto s = get(name).asString()) return *s;
    return std::nullopt;
}

}  // namespace pxe::util

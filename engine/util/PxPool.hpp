// PxPool: a stack of spare objects of one type, reused instead of freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pxe::util {

// The type-free view of a pool, for owners that keep pools of several element types side by side.
class IPxPool {
public:
    virtual ~IPxPool() = default;
    virtual void preAllocate(std::int32_t count) = 0;
    // The same as the typed pool's clear(), with the elements seen as untyped references.
    virtual std::vector<std::shared_ptr<void>> clearAny() = 0;
};

// Elements need a destroy() (the IPxDestroyable contract), which runs whenever one comes back.
// The pool never frees what it holds: the storage keeps a reference even to objects handed out,
// until a later insertion overwrites their position.
template <class T>
class PxPool : public IPxPool {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    // factory stands for the element class: it makes a new element with every argument at its default.
    explicit PxPool(Factory factory = [] { return std::make_shared<T>(); }) : _class(std::move(factory)) {}

    // The spare object on top, or a new one when the pool is empty.
    std::shared_ptr<T> get() {
        if (_count == 0) return _class();
        --_count;
        return _pool[static_cast<std::size_t>(_count)];
    }

    // Guarded insertion: an object already among the spares is ignored.
    void put(const std::shared_ptr<T>& object) {
        if (!object) return;
        for (std::size_t i = 0; i < _pool.size(); ++i) {
            if (_pool[i] == object) {
                if (i < static_cast<std::size_t>(_count)) return;
                break;
            }
        }
        push(object);
    }

    // Unguarded insertion, for callers that track membership themselves (the _inPool flags).
    void putUnsafe(const std::shared_ptr<T>& object) {
        if (!object) return;
        push(object);
    }

    void preAllocate(std::int32_t count) override {
        for (std::int32_t i = 0; i < count; ++i) store(_class());
    }

    // Empties the pool and gives the old storage, with every reference it held, to the caller.
    std::vector<std::shared_ptr<T>> clear() {
        _count = 0;
        return std::exchange(_pool, {});
    }

    std::vector<std::shared_ptr<void>> clearAny() override {
        auto typed = clear();
        return {typed.begin(), typed.end()};
    }

    std::int32_t length() const { return _count; }

private:
    void push(const std::shared_ptr<T>& object) {
        object->destroy();
        store(object);
    }

    void store(std::shared_ptr<T> object) {
        const auto at = static_cast<std::size_t>(_count);
        if (at == _pool.size())
            _pool.push_back(std::move(object));
        else
            _pool[at] = std::move(object);
        ++_count;
    }

    std::vector<std::shared_ptr<T>> _pool;
    Factory _class;
    std::int32_t _count = 0;
};

}  // namespace pxe::util

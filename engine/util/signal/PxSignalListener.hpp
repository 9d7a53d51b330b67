// PxSignalListener: a signal's callback together with the identity by which the signal finds it again.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace pxe::util::signal {

// Identity rules: a bound method equals every other binding of the same method to the same object,
// however separately the two were made; a free function equals itself; any other callable equals
// only the listener made from it and that listener's copies. A default listener is null.
template <class... Args>
class PxSignalListener {
public:
    PxSignalListener() = default;
    PxSignalListener(std::nullptr_t) {}

    // This clang-format misplaces requires-clauses, so the constructors keep their own layout.
    // clang-format off
    template <class R, class... Params>
        requires std::is_invocable_v<R (*)(Params...), Args...>
    PxSignalListener(R (*function)(Params...)) {
        if (!function) return;
        _call = std::make_shared<const Call>(function);
        _kind = Kind::Function;
        _type = &typeid(function);
        static_assert(sizeof(function) <= sizeof(_code));
        std::memcpy(_code, &function, sizeof(function));
    }

    // A method of an object that outlives its registration (it removes itself in its destroy()).
    template <class Object, class Class, class R, class... Params>
        requires std::is_base_of_v<Class, Object>
    PxSignalListener(Object* object, R (Class::*method)(Params...)) {
        if (!object || !method) return;
        Class* target = object;
        _call = std::make_shared<const Call>(
            [target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); });
        setMethodIdentity(target, method);
    }

    // A method of a shared object, held weakly: once the object is gone the listener does nothing.
    // During the call the object is held strongly.
    template <class Object, class Class, class R, class... Params>
        requires std::is_base_of_v<Class, Object>
    PxSignalListener(const std::shared_ptr<Object>& object, R (Class::*method)(Params...)) {
        if (!object || !method) return;
        std::weak_ptr<Class> weak = std::static_pointer_cast<Class>(object);
        _call = std::make_shared<const Call>([weak, method](Args... args) {
            if (auto held = weak.lock()) (held.get()->*method)(std::forward<Args>(args)...);
        });
        setMethodIdentity(static_cast<Class*>(object.get()), method);
    }

    // Any other callable (a lambda, a std::function): identity by this listener value and its copies.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, PxSignalListener> &&
                 !std::is_pointer_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, Args...>)
    PxSignalListener(F&& callable) {
        if constexpr (requires { callable == nullptr; }) {
            if (callable == nullptr) return;
        }
        _call = std::make_shared<const Call>(std::forward<F>(callable));
        _kind = Kind::Callable;
        _object = _call.get();
    }
    // clang-format on

    explicit operator bool() const { return _kind != Kind::None; }

    void operator()(Args... args) const { (*_call)(std::forward<Args>(args)...); }

    friend bool operator==(const PxSignalListener& a, const PxSignalListener& b) {
        if (a._kind != b._kind) return false;
        switch (a._kind) {
            case Kind::None:
                return true;
            case Kind::Callable:
                return a._object == b._object;
            case Kind::Function:
            case Kind::Method:
                return a._object == b._object && *a._type == *b._type &&
                       std::memcmp(a._code, b._code, sizeof a._code) == 0;
        }
        return false;
    }

private:
    using Call = std::function<void(Args...)>;
    enum class Kind { None, Function, Method, Callable };

    template <class Class, class Method>
    void setMethodIdentity(Class* target, Method method) {
        _kind = Kind::Method;
        _object = target;
        _type = &typeid(Method);
        static_assert(sizeof(Method) <= sizeof(_code), "member function pointer too large");
        std::memcpy(_code, &method, sizeof(Method));
    }

    std::shared_ptr<const Call> _call;
    Kind _kind = Kind::None;
    const void* _object = nullptr;                // the bound object, or the callable's own storage
    const std::type_info* _type = nullptr;        // type of the function or member pointer
    unsigned char _code[2 * sizeof(void*)] = {};  // the function or member pointer's bytes
};

}  // namespace pxe::util::signal

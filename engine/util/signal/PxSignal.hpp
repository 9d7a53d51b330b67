// PxSignal: a signal with zero to four dispatch arguments, and the names by which the engine declares them.
#pragma once

#include "engine/util/signal/PxBaseSignal.hpp"

namespace pxe::util::signal {

template <class... Args>
class PxSignal : public PxBaseSignal<Args...> {
    static_assert(sizeof...(Args) <= 4, "signals carry at most four arguments");

public:
    // Calls every listener, in registration order, with these arguments. Listeners added during the
    // dispatch run in it too; removals asked for during it take effect at its end; addOnce listeners
    // are removed after their call. A listener's exception ends the dispatch and reaches the caller.
    void dispatch(Args... args) { this->dispatchListeners(args...); }
};

using PxSignal0 = PxSignal<>;
template <class A>
using PxSignal1 = PxSignal<A>;
template <class A, class B>
using PxSignal2 = PxSignal<A, B>;
template <class A, class B, class C>
using PxSignal3 = PxSignal<A, B, C>;
template <class A, class B, class C, class D>
using PxSignal4 = PxSignal<A, B, C, D>;

namespace detail {
template <class Signature>
struct TypedSignal;
template <class R, class... Args>
struct TypedSignal<R(Args...)> {
    using type = PxSignal<Args...>;
};
}  // namespace detail

// A signal named by its listeners' signature: PxTypedSignal<void(int, int)> is PxSignal2<int, int>.
template <class Signature>
using PxTypedSignal = typename detail::TypedSignal<Signature>::type;

}  // namespace pxe::util::signal

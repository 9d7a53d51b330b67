// LabelValuePair: one labelled value of an object's debug text, recycled through a pool of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "engine/util/IPxDestroyable.hpp"
#include "engine/util/PxPool.hpp"

namespace pxe::util {

class LabelValuePair : public IPxDestroyable, public std::enable_shared_from_this<LabelValuePair> {
public:
    // A debug value: null (monostate), a flag, an integer, a number or a text. An object is given
    // as its own toString() text.
    using Value = std::variant<std::monostate, bool, std::int32_t, double, std::string>;

    LabelValuePair() = default;

    // Sets both fields; returns this pair.
    LabelValuePair& create(std::string label, Value value);

    // A pair from the pool, set with create; meant to go straight to the debug-text builder,
    // which puts it back.
    static std::shared_ptr<LabelValuePair> weak(std::string label, Value value);

    // Guarded return to the pool (a pair already there is ignored).
    void put();

    // The label becomes empty and the value null.
    void destroy() override;

    static PxPool<LabelValuePair>& pool();

    std::string label;
    Value value;
};

}  // namespace pxe::util

// LabelValuePair: setting, pooling and clearing of debug-text pairs.
#include "engine/util/LabelValuePair.hpp"

#include <utility>

namespace pxe::util {

LabelValuePair& LabelValuePair::create(std::string newLabel, Value newValue) {
    label = std::move(newLabel);
    value = std::move(newValue);
    return *this;
}

std::shared_ptr<LabelValuePair> LabelValuePair::weak(std::string label, Value value) {
    auto pair = pool().get();
    pair->create(std::move(label), std::move(value));
    return pair;
}

void LabelValuePair::put() {
    // A pair that is not held by a shared_ptr cannot live in the pool; it stays with its owner.
    if (auto self = weak_from_this().lock()) pool().put(self);
}

void LabelValuePair::destroy() {
    label.clear();
    value = std::monostate{};
}

PxPool<LabelValuePair>& LabelValuePair::pool() {
    static PxPool<LabelValuePair> instance;
    return instance;
}

}  // namespace pxe::util

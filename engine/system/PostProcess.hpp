// PostProcess: one link of the root game object's post-process chain.
#pragma once

#include <memory>

#include "kit/Sprite.hpp"

namespace pxe::system {

// The effects package fills in the effect; the engine only keeps the chain and calls these in order.
class PostProcess : public kit::Sprite {
public:
    // elapsed: the step time in seconds.
    virtual void update(double) {}
    virtual void capture() {}
    virtual void rebuild() {}

    // The next effect of the chain, or none.
    std::shared_ptr<PostProcess> to;
};

}  // namespace pxe::system

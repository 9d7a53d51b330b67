// PostProcess: one link of the root game object's post-process chain, as the engine drives it.
#pragma once

#include <memory>

#include "kit/OpenGLView.hpp"

namespace pxe::system {

// The effects package fills in the effect; the engine only keeps the chain and calls these in order.
class PostProcess : public kit::OpenGLView {
public:
    // elapsed: the step time in seconds.
    virtual void update(double) {}
    virtual void capture() {}
    virtual void rebuild() {}
    // Chains this link to the next one, or to the screen with null.
    virtual std::shared_ptr<PostProcess> set_to(const std::shared_ptr<PostProcess>& next) {
        return to = next;
    }

    // The next effect of the chain, or none.
    std::shared_ptr<PostProcess> to;
};

}  // namespace pxe::system

// PxState: one screen of the game, a group of objects that may open a sub-state over itself.
#pragma once

#include <functional>
#include <memory>

#include "engine/group/PxTypedGroup.hpp"
#include "engine/util/PxColor.hpp"

namespace pxe {

class PxState;
class PxSubState;

// A state type: makes a fresh instance with no arguments.
using PxStateType = std::function<std::shared_ptr<PxState>()>;

// Opening and closing a sub-state are requests, applied in the state's next tryUpdate. While a sub-state is
// open the state's members are updated only with persistentUpdate and drawn only with persistentDraw.
class PxState : public group::PxTypedGroup<PxBasic> {
public:
    // maxSize: the group's limit, 0 for none.
    explicit PxState(std::int32_t maxSize = 0) : PxTypedGroup(maxSize) {}

    // Runs once, when the state becomes current (after the previous one is destroyed).
    virtual void create() {}
    // The window is now width x height pixels.
    virtual void onResize(std::int32_t, std::int32_t) {}
    // The camera front end's background colour.
    virtual util::PxColor get_bgColor() const;
    virtual util::PxColor set_bgColor(util::PxColor color);

    void onFocus() {}
    void onFocusLost() {}
    // Asked before a switch to nextState is requested; false keeps this state.
    virtual bool switchTo(const std::shared_ptr<PxState>&) { return true; }

    void openSubState(const std::shared_ptr<PxSubState>& subState);
    void closeSubState();
    // Applies the pending sub-state change: closes the open one and opens the requested one, if any.
    void resetSubState();
    // One update step of the state and its chain of sub-states; elapsed in seconds.
    void tryUpdate(double elapsed);

    // The members (unless hidden by an open sub-state without persistentDraw), then the open sub-state.
    void draw() override;
    // Destroys the open sub-state too, whatever destroySubStates says.
    void destroy() override;

    // How to make another state of this one's type (PxG::resetState); set by PxG::switchState and the game
    // object when they know the type, empty otherwise.
    PxStateType _type;

    bool persistentUpdate = false;
    bool persistentDraw = true;
    bool destroySubStates = true;
    std::shared_ptr<PxSubState> subState;
    std::shared_ptr<PxSubState> _requestedSubState;
    bool _requestSubStateReset = false;
};

}  // namespace pxe

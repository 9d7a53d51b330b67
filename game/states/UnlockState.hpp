// UnlockState: the announcement of a newly earned unlock (time attack or the bonus world): title, message
// and greeting fly in one after another, then jump saves the progress and returns to the title screen.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PxState.hpp"
#include "engine/text/PxText.hpp"
#include "engine/tweens/PxTween.hpp"
#include "game/enums/Unlocks.hpp"
#include "game/helpers/Prompt.hpp"

namespace states {

// Sets the unlock's seen flag when it is created; the flag is stored when the player leaves.
class UnlockState : public pxe::PxState {
public:
    explicit UnlockState(enums::Unlocks unlockType);

    void create() override;
    // Jump, once the prompt shows: saves the progress and requests the title screen.
    void update(double elapsed) override;
    // The three steps of the fly-in, each run by the end of the tween before (which is not read).
    void flyInMessage(pxe::tweens::PxTween&);
    void flyInHiya(pxe::tweens::PxTween&);
    void showPrompt(pxe::tweens::PxTween&);

    enums::Unlocks _unlockType;
    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::text::PxText> _message;
    std::shared_ptr<pxe::text::PxText> _hiya;
    std::shared_ptr<helpers::Prompt> _prompt;
    bool _canClose = false;
    std::int32_t _counter = 0;
};

}  // namespace states

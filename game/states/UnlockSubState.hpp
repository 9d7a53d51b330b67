// UnlockSubState: the unlock announcement as an overlay on opaque black, title and message only; no screen
// of the game opens it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/PxSubState.hpp"
#include "engine/text/PxText.hpp"
#include "game/enums/Unlocks.hpp"
#include "game/helpers/Prompt.hpp"

namespace states {

// Jump is read only after its first 61 steps; it saves the progress and closes the overlay.
class UnlockSubState : public pxe::PxSubState {
public:
    static constexpr std::int32_t CLOSE_AFTER_STEPS = 60;

    explicit UnlockSubState(enums::Unlocks unlockType);

    void create() override;
    void update(double elapsed) override;

    enums::Unlocks _unlockType;
    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::text::PxText> _message;
    std::shared_ptr<helpers::Prompt> _prompt;
    bool _canClose = false;
    std::int32_t _counter = 0;  // update steps since opening
};

}  // namespace states

// An empty state: where no screen of the game is wanted (the headless replays, the frame benchmarks).
#pragma once
#include <cstdint>
#include <memory>

#include "engine/PxState.hpp"
#include "kit/Shape.hpp"

namespace states {

// Holds no object; so that the window shows that the loop runs, it lays one flat fill over the game area
// where the cameras will go.
class EmptyState : public pxe::PxState {
public:
    static constexpr std::uint32_t FILL_COLOR = 0x29366F;

    void create() override;
    void destroy() override;

private:
    std::shared_ptr<kit::Shape> _fill;
};

}  // namespace states

// CreditState: the credits, one centred block with pink section titles and a green closing line, left with
// the weapon control for the state given at construction.
#pragma once

#include <memory>
#include <string>

#include "engine/PxState.hpp"
#include "engine/text/PxText.hpp"
#include "game/helpers/Prompt.hpp"

namespace states {

// Holds the state to return to until the player leaves; when the credits are left any other way the held
// state is destroyed with them.
class CreditState : public pxe::PxState {
public:
    // The credits text: section titles between "<T>" markers, the closing line between "<M>" markers.
    static const std::string CONTENT;

    explicit CreditState(std::shared_ptr<pxe::PxState> callingState);

    void create() override;
    // The weapon control just pressed requests _callingState; the members are not updated.
    void update(double elapsed) override;
    void destroy() override;

    std::shared_ptr<pxe::PxState> _callingState;
    std::string _content;
    std::shared_ptr<pxe::text::PxText> _credits;
    std::shared_ptr<helpers::Prompt> _prompt;
};

}  // namespace states

// AssistSubState: the framed offer to skip a level the player keeps failing, with Yes and No.
#pragma once

#include <memory>
#include <string>

#include "engine/PxSprite.hpp"
#include "engine/PxSubState.hpp"
#include "engine/text/PxText.hpp"
#include "game/helpers/MenuBox.hpp"
#include "game/helpers/Prompt.hpp"

namespace states {

// Everything is built when it is made (make), so it can be opened any number of times.
class AssistSubState : public pxe::PxSubState {
public:
    // The overlay with its frame, texts and menu; the menu needs the overlay already shared.
    static std::shared_ptr<AssistSubState> make(pxe::util::PxColor bgColor = 0);
    explicit AssistSubState(pxe::util::PxColor bgColor = 0);

    // Escape or start closes.
    void update(double elapsed) override;
    // Yes: the try is recorded as not beaten, the level skipped, the progress saved, the next level loaded.
    void enableHelp(const std::string& = "");
    // No: the level restarts without its level-start overlay.
    void ignoreHelp(const std::string& = "");
    // No entry calls these three.
    void resumeGame(const std::string& = "");
    void quitGame(const std::string& = "");
    void restartStage(const std::string& = "");

    std::shared_ptr<pxe::PxSprite> _bg;
    std::shared_ptr<pxe::text::PxText> _title;
    std::shared_ptr<pxe::text::PxText> _msg;
    std::shared_ptr<helpers::MenuBox> _menu;
    std::shared_ptr<pxe::text::PxText> _hint;
    std::shared_ptr<helpers::Prompt> _prompt;

private:
    void build();
};

}  // namespace states

/*
 * Builds the two texts and, as a side effect, marks the unlock as seen in Reg, so a caller must
 * not build them just to measure or preview. The title is placed first because the message's
 * position is worked out from it.
 */
#include "game/states/detail/UnlockTexts.hpp"

#include <string>

#include "engine/PxG.hpp"
#include "engine/util/PxAxes.hpp"
#include "game/Reg.hpp"
#include "game/helpers/detail/Localised.hpp"

namespace states::detail {

UnlockTexts makeUnlockTexts(enums::Unlocks unlock) {
    using helpers::detail::localised;
    UnlockTexts texts;
    texts.title = std::make_shared<pxe::text::PxText>(0, 32, 0, localised("$UNLOCK_TITLE"), 16);
    texts.title->screenCenter(pxe::util::PxAxes::X);
    // With the title at 32, the message starts at 32 + title height + 16.
    texts.message = std::make_shared<pxe::text::PxText>(0, texts.title->y + texts.title->get_height() + 16,
                                                        pxe::PxG::width * 0.5, std::string(), 8);
    if (unlock == enums::Unlocks::timeattack) {
        texts.message->set_text(localised("$UNLOCK_TA"));
        Reg::seenUnlockTimeattack = true;
    } else {
        // Every unlock other than timeattack lands here.
        texts.message->set_text(localised("$UNLOCK_BW"));
        Reg::seenUnlockBonusworld = true;
    }
    texts.message->screenCenter(pxe::util::PxAxes::X);
    for (const auto& text : {texts.title, texts.message}) text->set_alignment("center");
    return texts;
}

}  // namespace states::detail
